// A second program for the tests of several processes on one file:
//   store_worker ini <file> <rounds> <sections>
//     loads the file with the INI back-end <rounds> times, changes one value
//     and flushes after each load; the exit status is the number of loads
//     that did not see <sections> sections (at most 100).
//   store_worker add <file> <id> <rounds> [<together>]
//     <rounds> times: loads the file with the INI back-end, writes the value
//     k<id>_<round>=<round> to the topic W and flushes. With <together>, the
//     first Flush waits until <together> workers (ids 0 to <together> - 1)
//     have loaded the file, so that every one of them writes over a file it
//     read before the others wrote; the exit status is the number of failed
//     rounds.
//   store_worker profile <file> <id> <keys>
//     writes the keys w<id>_<n>=<n> (n below <keys>) to the section S one
//     call of the base library's private-profile engine at a time; the exit status is the number of calls that failed.
//   store_worker flushes <file> <id> <rounds> <done>
//     as add, and writes the name of each key whose Flush succeeded to the
//     file <done>, one a line.
//   store_worker system <file> <id> <keys> <done>
//     as profile, through the platform's private-profile call (on Windows
//     the system's), and writes the name of each key whose call succeeded to
//     the file <done>, one a line.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "base/os/profile.h"
#include "base/private_profile.h"
#include "profiling/profiling_ini.h"

namespace {

// A mark beside the file that worker id has loaded it.
std::string LoadedMark(const std::string& file, int id) { return file + ".loaded" + std::to_string(id); }

// Marks this worker's load and waits for the marks of all of them; false
// when they are not all there within a minute.
bool LoadedTogether(const std::string& file, int id, int together) {
    std::ofstream(LoadedMark(file, id)).put('1');
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        int there = 0;
        for (int other = 0; other < together; ++other)
            if (std::filesystem::exists(LoadedMark(file, other))) ++there;
        if (there == together) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool listed = mode == "flushes" || mode == "system";
    if (argc != 5 && !(mode == "add" && argc == 6) && !(listed && argc == 6)) {
        std::cerr << "usage: store_worker ini|add|profile <file> <n> <m> [<together>]\n"
                     "       store_worker flushes|system <file> <id> <count> <done>\n";
        return 100;
    }
    const std::string file = argv[2];
    const int n = std::atoi(argv[3]), m = std::atoi(argv[4]);
    int bad = 0;
    if (listed) {
        std::ofstream done(argv[5], std::ios::binary);
        for (int k = 0; k < m; ++k) {
            bool ok = false;
            std::string key;
            if (mode == "flushes") {
                key = "k" + std::to_string(n) + "_" + std::to_string(k);
                try {
                    mvb::ProfilingIni ini;
                    ini.SetFileName(file.c_str());
                    ini.SetTopic("W");
                    ini.WriteString(key.c_str(), std::to_string(k).c_str());
                    ok = ini.Flush();
                } catch (const std::exception&) {
                }
            } else {
                key = "w" + std::to_string(n) + "_" + std::to_string(k);
                ok = mvb::os::ProfileWriteString("S", key.c_str(), std::to_string(k).c_str(), file.c_str());
            }
            if (ok)
                done << key << "\n";
            else
                ++bad;
        }
    } else if (mode == "add") {
        const int together = argc == 6 ? std::atoi(argv[5]) : 0;
        for (int round = 0; round < m; ++round) {
            try {
                mvb::ProfilingIni ini;
                ini.SetFileName(file.c_str());
                ini.SetTopic("W");
                const std::string key = "k" + std::to_string(n) + "_" + std::to_string(round);
                ini.WriteString(key.c_str(), std::to_string(round).c_str());
                if (round == 0 && together > 0 && !LoadedTogether(file, n, together)) ++bad;
                ini.Flush();
            } catch (const std::exception& e) {
                std::cerr << e.what() << "\n";
                ++bad;
            }
        }
    } else if (mode == "ini") {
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
