// Runs a script of private-profile calls (see profile_script.h) and prints
// the results: profile_runner <script file> <folder for the files>.
#include <fstream>
#include <iostream>
#include <iterator>

#include "profile_script.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: profile_runner <script> <folder>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 2;
    }
    std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        std::cout << mvb_test::RunProfileScript(script, argv[2]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
