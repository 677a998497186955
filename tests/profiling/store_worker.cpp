// A second program for the tests of several processes on one file:
//   store_worker ini <file> <rounds> <sections>
//     loads the file with the INI back-end <rounds> times, changes one value
//     and flushes after each load; the exit status is the number of loads
//     that did not see <sections> sections (at most 100).
//   store_worker profile <file> <id> <keys>
//     writes the keys w<id>_<n>=<n> (n below <keys>) to the section S one
//     call of the base library's private-profile engine at a time; the exit status is the number of calls that failed.
#include <cstdlib>
#include <iostream>
#include <string>

#include "base/private_profile.h"
#include "profiling/profiling_ini.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: store_worker ini|profile <file> <n> <m>\n";
        return 100;
    }
    const std::string mode = argv[1], file = argv[2];
    const int n = std::atoi(argv[3]), m = std::atoi(argv[4]);
    int bad = 0;
    if (mode == "ini") {
        for (int round = 0; round < n; ++round) {
            try {
                mvb::ProfilingIni ini;
                ini.SetFileName(file.c_str());
                if (static_cast<int>(ini.SectionOrder().size()) != m) ++bad;
                ini.SetTopic("S0");
                ini.WriteString("round", std::to_string(round).c_str());
                ini.Flush();
            } catch (const std::exception& e) {
                std::cerr << e.what() << "\n";
                ++bad;
            }
        }
    } else {
        for (int k = 0; k < m; ++k) {
            const std::string key = "w" + std::string(argv[3]) + "_" + std::to_string(k);
            if (!mvb::IniWriteString("S", key.c_str(), std::to_string(k).c_str(), file.c_str())) ++bad;
        }
    }
    return bad > 100 ? 100 : bad;
}
