// Speed of the simulated runtime's key-file reader (LoadKeyFile): files of
// 10 000 and 100 000 boxes, each box with two entries, spread over ten
// ports, with one server. The time per box is what shows whether reading
// is linear: it stays about the same from the small file to the large one.
//
// The two files are read in turn, small large small large ..., from the
// page cache; the median and the spread (lowest and highest) of the rounds
// are printed.
//
// Usage: key_file_bench [folder for the files]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sim/key_file.h"

namespace {

const int Rounds = 7;
const int Ports = 10;

std::string Generate(int boxes) {
    std::string text = "[Runtime]\nInfo=bench machine\nVersion=6.70.2893.500\n";
    for (int p = 0; p < Ports; ++p)
        text += "[Port P" + std::to_string(p) + "]\nNumber=" + std::to_string(p + 1) + "\n";
    for (int b = 1; b <= boxes; ++b) {
        const std::string n = std::to_string(b);
        text += "[Box B" + n + "]\nPort=P" + std::to_string(b % Ports) + "\nSerial=" + n + "\nMask=1\n" +
                "Entry1=10, " + n + ", 0x1, 0\nEntry2=20, " + n + "\n";
    }
    text += "[Server S]\nDescription=bench server\nCluster1=C, 10, 1, 5\nUsers1=a, b\n";
    return text;
}

struct Spread {
    double median, low, high;
};

Spread Of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.front(), v.back()};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? std::string(argv[1]) + "/" : std::string();
    const int sizes[] = {10000, 100000};
    std::vector<std::string> paths;
    std::vector<std::vector<double>> seconds(2);
    for (int size : sizes) {
        paths.push_back(folder + "key_file_bench_" + std::to_string(size) + ".ini");
        std::ofstream(paths.back(), std::ios::binary) << Generate(size);
    }
    for (int round = 0; round < Rounds; ++round)
        for (std::size_t i = 0; i < paths.size(); ++i) {
            tzsim::KeySet keys;
            std::string error;
            const auto start = std::chrono::steady_clock::now();
            const bool ok = tzsim::LoadKeyFile(paths[i], keys, error);
            seconds[i].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (!ok || keys.boxes.size() != static_cast<std::size_t>(sizes[i])) {
                std::fprintf(stderr, "key_file_bench: %s\n", error.c_str());
                return 1;
            }
        }
    std::printf("LoadKeyFile, %d rounds interleaved: median (lowest-highest)\n", Rounds);
    std::printf("%10s  %22s  %26s\n", "boxes", "whole file, ms", "per box, us");
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const Spread s = Of(seconds[i]);
        const double per = 1e6 / sizes[i];
        std::printf("%10d  %8.1f (%5.1f-%6.1f)  %8.2f (%6.2f-%6.2f)\n", sizes[i], s.median * 1e3, s.low * 1e3,
                    s.high * 1e3, s.median * per, s.low * per, s.high * per);
        std::remove(paths[i].c_str());
    }
    return 0;
}
