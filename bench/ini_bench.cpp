// Speed of the INI back-end: Load and Serialize of a generated file of
// about 20 MiB in 100 000 sections, beside the inih parser reading the same
// file in the same run. Prints MB/s (10^6 bytes per second) of the best of
// several runs. Usage: ini_bench [folder for the file]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <ini.h>

#include "profiling/profiling_ini.h"

namespace {

const int Sections = 100000;
const int ValuesPerSection = 7;
const int Runs = 5;

std::string Generate() {
    std::string text;
    text.reserve(22 << 20);
    char line[128];
    for (int s = 0; s < Sections; ++s) {
        std::snprintf(line, sizeof line, "[Section%06d]\r\n", s);
        text += line;
        for (int v = 0; v < ValuesPerSection; ++v) {
            std::snprintf(line, sizeof line, "key%d = value %03d of %06d\r\n", v, v * 7919 % 1000, s);
            text += line;
        }
        text += "\r\n";
    }
    return text;
}

struct Timing {
    double first;  // the first run, on memory the process has not used yet
    double best;   // the best of Runs runs
};

// Times Runs calls of run, in seconds; prepare runs untimed before each.
Timing Time(const std::function<void()>& run, const std::function<void()>& prepare = [] {}) {
    Timing t{0, 1e30};
    for (int i = 0; i < Runs; ++i) {
        prepare();
        auto start = std::chrono::steady_clock::now();
        run();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (i == 0) t.first = took.count();
        if (took.count() < t.best) t.best = took.count();
    }
    return t;
}

int CountValue(void* user, const char*, const char*, const char*) {
    ++*static_cast<long*>(user);
    return 1;
}

void Report(const char* what, std::size_t bytes, Timing t) {
    std::printf("%-24s best %7.1f ms %7.1f MB/s   first %7.1f ms %7.1f MB/s\n", what, t.best * 1e3,
                bytes / t.best / 1e6, t.first * 1e3, bytes / t.first / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
    std::string path = (folder / "mvb_ini_bench.ini").string();
    const std::string text = Generate();
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    std::printf("file: %zu bytes, %d sections, %d values\n", text.size(), Sections,
                Sections * ValuesPerSection);

    long values = 0;
    Timing inih = Time([&] {
        values = 0;
        ini_parse(path.c_str(), CountValue, &values);
    });
    // Each run loads into a new back-end; destroying the one before is not
    // timed.
    std::unique_ptr<mvb::ProfilingIni> loaded;
    Timing load = Time([&] { loaded->SetFileName(path); },
                       [&] {
                           loaded.reset();
                           loaded = std::make_unique<mvb::ProfilingIni>();
                       });
    if (loaded->SectionOrder().size() != Sections) std::printf("unexpected model\n");
    loaded.reset();
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    mvb::String written;
    Timing serialize = Time([&] { written = ini.Serialize(); });

    Report("inih ini_parse", text.size(), inih);
    Report("ProfilingIni Load", text.size(), load);
    Report("ProfilingIni Serialize", written.size(), serialize);
    std::printf("Load / inih time: best %.2f, first %.2f (%ld values seen by inih)\n",
                load.best / inih.best, load.first / inih.first, values);
    if (!std::getenv("MVB_KEEP")) std::filesystem::remove(path);
    return 0;
}
