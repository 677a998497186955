// Speed of the INI back-end beside its peers, measured as a program pays:
//
// - Load of a generated file of about 20 MB and 100 MB in a fresh process
//   that ends after destroying the store, beside a fresh process running
//   inih's parse of the same file (a callback that counts the values).
//   Wall time and the peak memory of each process; the two run in turn,
//   A B A B, over the same file from the page cache. Beside them a third
//   process loads the file and then asks SectionOrder() (the inspection
//   list of the section names), to show what the list adds to the Load.
// - In one process, beside those: Load alone (the store destroyed outside
//   the timing) and Serialize.
// - SetTopic + ReadString in one hot section, copying the value out,
//   beside a two-level unordered_map find and copy of the same value.
//
// Every pair is interleaved in one run; the median and the spread (lowest
// and highest) of the rounds are printed.
//
// Usage: ini_bench [folder for the files]               (the whole table)
//        ini_bench load FILE | inih FILE | order FILE    (one child process)
//        ini_bench --help
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <ini.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench_options.h"
#include "profiling/profiling_ini_membuff.h"

extern char** environ;

namespace {

const int ValuesPerSection = 7;
const int ProcessRounds = 7;
const int InProcessRounds = 5;
const int LookupRounds = 9;

// A file of sections of seven values each, about bytes long.
std::string Generate(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 256);
    char line[128];
    for (int s = 0; text.size() < bytes; ++s) {
        std::snprintf(line, sizeof line, "[Section%07d]\r\n", s);
        text += line;
        for (int v = 0; v < ValuesPerSection; ++v) {
            std::snprintf(line, sizeof line, "key%d = value %03d of %07d\r\n", v, v * 7919 % 1000, s);
            text += line;
        }
        text += "\r\n";
    }
    return text;
}

int CountValue(void* user, const char*, const char*, const char*) {
    ++*static_cast<long*>(user);
    return 1;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Spread {
    double median, low, high;
};

Spread Of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

// One child process of this program: wall seconds and peak memory (bytes).
struct ProcessRun {
    double seconds;
    double peakBytes;
};

// The child reports its own peak (VmHWM of its address space after exec):
// the peak that the kernel's accounting gives a spawned child also counts
// the address space of the parent it was spawned from.
ProcessRun RunChild(const std::string& self, const char* mode, const std::string& file) {
    std::vector<char*> argv = {const_cast<char*>(self.c_str()), const_cast<char*>(mode),
                               const_cast<char*>(file.c_str()), nullptr};
    int report[2];
    if (pipe(report) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], 1);
    posix_spawn_file_actions_addclose(&actions, report[0]);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    close(report[1]);
    char text[64] = {};
    ssize_t got = read(report[0], text, sizeof text - 1);
    int status = 0;
    waitpid(pid, &status, 0);
    double took = Seconds(start);
    close(report[0]);
    posix_spawn_file_actions_destroy(&actions);
    if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s failed\n", mode, file.c_str());
        std::exit(1);
    }
    return {took, std::atof(text) * 1024.0};
}

// The peak resident size of this process's address space, in KiB.
long PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// The child processes.
int Child(const char* mode, const char* file) {
    bool done = false;
    if (std::strcmp(mode, "inih") == 0) {
        long values = 0;
        done = ini_parse(file, CountValue, &values) == 0 && values > 0;
    } else if (std::strcmp(mode, "load") == 0) {
        auto ini = std::make_unique<mvb::ProfilingIni>();
        ini->SetFileName(file);
        done = ini->SectionCount() != 0;
        ini.reset();
    } else if (std::strcmp(mode, "order") == 0) {
        auto ini = std::make_unique<mvb::ProfilingIni>();
        ini->SetFileName(file);
        done = ini->SectionOrder().size() == ini->SectionCount() && ini->SectionCount() != 0;
        ini.reset();
    }
    std::printf("%ld\n", PeakKiB());
    return done ? 0 : 1;
}

void PrintRow(const char* work, const char* who, const Spread& s, const char* unit, double scale) {
    std::printf("| %-34s | %-28s | %9.1f | %9.1f .. %-9.1f | %s |\n", work, who, s.median * scale, s.low * scale,
                s.high * scale, unit);
}

void PrintRatio(const char* work, const Spread& s) {
    std::printf("| %-34s | %-28s | %9.2f | %9.2f .. %-9.2f | ratio |\n", work, "ours / peer", s.median, s.low,
                s.high);
}

void WholeProcessLoad(const std::string& self, const std::string& path, std::size_t bytes, const char* label) {
    std::vector<double> oursT, peerT, ratioT, oursM, peerM, orderT, orderRatioT, orderM;
    RunChild(self, "load", path);  // the file into the page cache, the program too
    RunChild(self, "inih", path);
    RunChild(self, "order", path);
    for (int r = 0; r < ProcessRounds; ++r) {
        ProcessRun ours = RunChild(self, "load", path);
        ProcessRun peer = RunChild(self, "inih", path);
        ProcessRun order = RunChild(self, "order", path);
        oursT.push_back(ours.seconds);
        peerT.push_back(peer.seconds);
        ratioT.push_back(ours.seconds / peer.seconds);
        oursM.push_back(ours.peakBytes / bytes);
        peerM.push_back(peer.peakBytes / bytes);
        orderT.push_back(order.seconds);
        orderRatioT.push_back(order.seconds / ours.seconds);
        orderM.push_back(order.peakBytes / bytes);
    }
    std::string work = std::string("Load, fresh process, ") + label;
    PrintRow(work.c_str(), "ProfilingIni (SetFileName)", Of(oursT), "ms", 1e3);
    PrintRow(work.c_str(), "inih ini_parse", Of(peerT), "ms", 1e3);
    PrintRatio(work.c_str(), Of(ratioT));
    std::string memory = std::string("peak memory, ") + label;
    PrintRow(memory.c_str(), "ProfilingIni", Of(oursM), "bytes per file byte", 1);
    PrintRow(memory.c_str(), "inih ini_parse", Of(peerM), "bytes per file byte", 1);
    std::string order = std::string("Load + SectionOrder, ") + label;
    PrintRow(order.c_str(), "ProfilingIni", Of(orderT), "ms", 1e3);
    std::printf("| %-34s | %-28s | %9.2f | %9.2f .. %-9.2f | ratio |\n", order.c_str(), "with list / Load alone",
                Of(orderRatioT).median, Of(orderRatioT).low, Of(orderRatioT).high);
    PrintRow(memory.c_str(), "ProfilingIni + SectionOrder", Of(orderM), "bytes per file byte", 1);
}

void InProcess(const std::string& path, std::size_t bytes) {
    std::vector<double> load, inih, serialize;
    for (int r = 0; r < InProcessRounds; ++r) {
        auto ini = std::make_unique<mvb::ProfilingIni>();
        auto start = std::chrono::steady_clock::now();
        ini->SetFileName(path);
        load.push_back(Seconds(start));
        start = std::chrono::steady_clock::now();
        mvb::String written = ini->Serialize();
        serialize.push_back(Seconds(start));
        ini.reset();
        long values = 0;
        start = std::chrono::steady_clock::now();
        ini_parse(path.c_str(), CountValue, &values);
        inih.push_back(Seconds(start));
    }
    PrintRow("in process: Load (no destruction)", "ProfilingIni", Of(load), "ms", 1e3);
    PrintRow("in process: parse", "inih ini_parse", Of(inih), "ms", 1e3);
    PrintRow("in process: Serialize", "ProfilingIni", Of(serialize), "ms", 1e3);
    (void)bytes;
}

// SetTopic + ReadString of one value in a hot section, the value copied out,
// against a two-level map find and copy. Nanoseconds per lookup.
void HotLookup() {
    const int sections = 1000, perSection = 20, lookups = 2000000;
    mvb::String text;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> maps;
    for (int s = 0; s < sections; ++s) {
        std::string section = "Section" + std::to_string(s);
        text += "[" + section + "]\r\n";
        for (int v = 0; v < perSection; ++v) {
            std::string name = "key" + std::to_string(v);
            std::string value = "value of " + name + " in " + section + " somewhat long";
            text += name + "=" + value + "\r\n";
            maps[section][name] = value;
        }
    }
    mvb::ProfilingIniMemBuff ini;
    ini.ImportText(text.data(), text.size());
    const mvb::String topic = "Section500";
    const mvb::String name = "key13";
    const std::string mapTopic = topic, mapName = name;
    mvb::String out;
    std::string mapOut;
    std::size_t sink = 0;
    std::vector<double> ours, peer, ratio;
    for (int r = 0; r < LookupRounds; ++r) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < lookups; ++i) {
            ini.SetTopic(topic);
            ini.ReadString(name, out);
            sink += out.size();
        }
        double a = Seconds(start) / lookups;
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < lookups; ++i) {
            auto s = maps.find(mapTopic);
            if (s != maps.end()) {
                auto v = s->second.find(mapName);
                mapOut = v != s->second.end() ? v->second : std::string();
            }
            sink += mapOut.size();
        }
        double b = Seconds(start) / lookups;
        ours.push_back(a);
        peer.push_back(b);
        ratio.push_back(a / b);
    }
    const char* work = "SetTopic + ReadString, hot section";
    PrintRow(work, "ProfilingIni (memory buffer)", Of(ours), "ns", 1e9);
    PrintRow(work, "two-level unordered_map", Of(peer), "ns", 1e9);
    PrintRatio(work, Of(ratio));
    if (sink == 0) std::printf("(nothing read)\n");
}

}  // namespace

const char kUsage[] =
    "usage: ini_bench [FOLDER]                          the whole table; its files are written to FOLDER\n"
    "                                                   (default: the temporary folder)\n"
    "       ini_bench load|inih|order FILE              one child process of the table\n"
    "       ini_bench --help                            print this text\n";

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) bench::Help(kUsage);
        if (argv[i][0] == '-') bench::Refuse("ini_bench", kUsage, "unknown option ", argv[i]);
    }
    if (argc > 3) bench::Refuse("ini_bench", kUsage, "too many arguments");
    if (argc == 3) {
        const char* mode = argv[1];
        if (std::strcmp(mode, "load") != 0 && std::strcmp(mode, "inih") != 0 && std::strcmp(mode, "order") != 0) {
            bench::Refuse("ini_bench", kUsage, "unknown child mode ", mode);
        }
        return Child(mode, argv[2]);
    }
    std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) bench::Refuse("ini_bench", kUsage, "not a folder: ", argv[1]);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::printf("| work | who | median | spread (lowest .. highest) | unit |\n|---|---|---|---|---|\n");
    struct Size {
        std::size_t bytes;
        const char* label;
    } sizes[] = {{20000000, "20 MB"}, {100000000, "100 MB"}};
    for (const Size& size : sizes) {
        std::string path = (folder / ("mvb_ini_bench_" + std::to_string(size.bytes) + ".ini")).string();
        {
            const std::string text = Generate(size.bytes);
            std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        }
        std::size_t bytes = std::filesystem::file_size(path);
        WholeProcessLoad(self, path, bytes, size.label);
        if (size.bytes == 20000000) InProcess(path, bytes);
        if (!std::getenv("MVB_KEEP")) std::filesystem::remove(path);
    }
    HotLookup();
    std::printf("(%d whole-process rounds A B A B, %d in-process rounds, %d lookup rounds of 2 000 000)\n",
                ProcessRounds, InProcessRounds, LookupRounds);
    return 0;
}
