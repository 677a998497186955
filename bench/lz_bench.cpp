// The LZ codec beside the system's compress (Debian package ncompress), the
// way a program pays for it: both sides are whole processes that read the
// same file from the page cache on standard input and write a file on
// standard output. Ours is lz_file (8-bit symbols, t = 11, three slots;
// see lz_file.cpp), the peer `compress -c` and `compress -dc` with their
// defaults. Rows: text, machine code and random bytes of 1 and 64 MiB,
// packed and expanded. Every round runs every pair once, the order within
// a pair alternating, so a drift of the machine's speed hits both sides.
//
// A second table times Pack in memory over the same text offered in one
// call of 1, 4, 16 or 64 MiB, beside offers of 128 KiB, in MB/s.
//
// Prints, per row, the median and the range (min to max) of the wall-clock
// milliseconds of each side, the median of the pair ratios ours / peer with
// their range, and each side's packed size / plain size.
//
//   lz_bench [--rounds N] [--max-mib N] [--help]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/lz.h"
#include "bench_options.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Text: lines of words from a vocabulary with a skewed (Zipf-like) choice.
Bytes MakeText(std::size_t size) {
    static const char* const vocabulary[] = {
        "the", "of", "and", "to", "a", "in", "is", "key", "port", "server", "that", "for", "it", "with",
        "as", "was", "on", "box", "entry", "memory", "handle", "runtime", "network", "cluster", "user",
        "state", "version", "error", "value", "table", "string", "record", "buffer", "serial", "number",
        "library", "module", "system", "returns", "reads", "writes", "opens", "closes", "lists", "queries",
        "hardware", "configuration", "monitoring", "information", "status", "subsystem", "extended"};
    const std::size_t n = sizeof vocabulary / sizeof *vocabulary;
    std::vector<double> weights(n);
    for (std::size_t i = 0; i < n; ++i) weights[i] = 1.0 / double(i + 1);
    std::mt19937 random(42);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    Bytes text;
    text.reserve(size + 64);
    std::size_t lineLength = 0;
    while (text.size() < size) {
        const char* word = vocabulary[pick(random)];
        text.insert(text.end(), word, word + std::strlen(word));
        lineLength += std::strlen(word) + 1;
        if (random() % 11 == 0) text.push_back(',');
        if (lineLength > 64) {
            text.insert(text.end(), {'.', '\n'});
            lineLength = 0;
        } else {
            text.push_back(' ');
        }
        if (random() % 97 == 0) {
            const std::string number = std::to_string(random() % 100000);
            text.insert(text.end(), number.begin(), number.end());
            text.push_back(' ');
        }
    }
    text.resize(size);
    return text;
}

Bytes ReadWhole(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Machine code: the codec's own filter program and this one, repeated.
Bytes MakeCode(std::size_t size, const fs::path& dir) {
    Bytes image = ReadWhole(dir / "lz_file");
    const Bytes self = ReadWhole("/proc/self/exe");
    image.insert(image.end(), self.begin(), self.end());
    if (image.empty()) {
        std::fprintf(stderr, "lz_bench: cannot read the program images\n");
        std::exit(1);
    }
    Bytes data;
    data.reserve(size);
    while (data.size() < size) {
        data.insert(data.end(), image.begin(), image.begin() + std::ptrdiff_t(std::min(image.size(), size - data.size())));
    }
    return data;
}

Bytes MakeRandom(std::size_t size) {
    std::mt19937_64 random(7);
    Bytes data(size);
    for (std::size_t i = 0; i < size; i += 8) {
        const std::uint64_t word = random();
        std::memcpy(data.data() + i, &word, std::min<std::size_t>(8, size - i));
    }
    return data;
}

void WriteWhole(const fs::path& path, const Bytes& data) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// Runs a program with standard input and output redirected to files;
// returns the wall-clock milliseconds, or a negative value on failure.
double Run(const std::vector<std::string>& args, const fs::path& in, const fs::path& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
    // compress exits with 2 when its output is not smaller, after writing it.
    const int code = WEXITSTATUS(status);
    if (code != 0 && !(code == 2 && args[0] == "compress")) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Spread {
    double median, min, max;
};

Spread Summary(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

struct Pair {
    std::string name;
    std::vector<std::string> ours, peer;
    fs::path oursIn, peerIn, oursOut, peerOut;
    double oursRatio = 0, peerRatio = 0;  // packed / plain
    std::vector<double> oursMs, peerMs, ratios;
};

std::string Format(const Spread& s, int decimals) {
    char text[96];
    std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", decimals, s.median, decimals, s.min, decimals, s.max);
    return text;
}

[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "lz_bench: %s\n", what.c_str());
    std::exit(1);
}

// Pack of a whole buffer, `offer` bytes (or the rest) per call; returns
// the packed bytes.
std::size_t PackInMemory(mvb::LzPackBufVar& packer, const Bytes& input, std::size_t offer, Bytes& scratch) {
    std::size_t pos = 0, packed = 0;
    while (pos < input.size()) {
        std::uint32_t length = std::uint32_t(std::min(offer, input.size() - pos));
        const std::uint32_t result = packer.Pack(scratch.data(), input.data() + pos, length);
        packed += result == mvb::LzPackBufVar::NotShorter ? length : result;
        pos += length;
    }
    return packed;
}

}  // namespace

const char kUsage[] =
    "usage: lz_bench [--rounds N] [--max-mib N] [--help]\n"
    "\n"
    "Times lz_file (beside this program) against compress as whole processes, and Pack in memory.\n"
    "\n"
    "  --rounds N    rounds of every pair (default 7)\n"
    "  --max-mib N   leave out the files and offers larger than N MiB (default 64; 1 keeps the 1 MiB rows)\n"
    "  --help        print this text\n";

int main(int argc, char** argv) {
    int rounds = 7;
    std::size_t maxMiB = 64;
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (std::strcmp(option, "--help") == 0) bench::Help(kUsage);
        const bool known = std::strcmp(option, "--rounds") == 0 || std::strcmp(option, "--max-mib") == 0;
        if (!known) bench::Refuse("lz_bench", kUsage, "unknown option ", option);
        if (i + 1 == argc) bench::Refuse("lz_bench", kUsage, "a value is missing after ", option);
        const char* value = argv[++i];
        if (std::strcmp(option, "--rounds") == 0) {
            rounds = int(bench::Count("lz_bench", kUsage, option, value, 1000));
        } else {
            maxMiB = std::size_t(bench::Count("lz_bench", kUsage, option, value, 1024));
        }
    }
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    const std::string lzFile = (bin / "lz_file").string();
    const fs::path dir = fs::temp_directory_path() / ("lz_bench." + std::to_string(getpid()));
    fs::create_directories(dir);

    struct Kind {
        const char* name;
        Bytes (*make)(std::size_t, const fs::path&);
    };
    const Kind kinds[] = {
        {"text", [](std::size_t n, const fs::path&) { return MakeText(n); }},
        {"machine code", MakeCode},
        {"random", [](std::size_t n, const fs::path&) { return MakeRandom(n); }},
    };
    std::vector<Pair> pairs;
    for (std::size_t mib : {std::size_t(1), std::size_t(64)}) {
        if (mib > maxMiB) continue;
        for (const Kind& kind : kinds) {
            const std::string stem = std::string(kind.name) + " " + std::to_string(mib) + " MiB";
            const fs::path base = dir / (std::to_string(pairs.size()));
            const Bytes data = kind.make(mib << 20, bin);
            const fs::path plain = base.string() + ".plain", lz = base.string() + ".lz", z = base.string() + ".Z";
            WriteWhole(plain, data);
            // Both packed forms, and a check that each comes back whole.
            if (Run({lzFile, "-c"}, plain, lz) < 0) Die("lz_file -c failed");
            if (Run({"compress", "-c"}, plain, z) < 0) {
                Die("compress failed; it is in the Debian package ncompress (apt-get install ncompress)");
            }
            const fs::path back = base.string() + ".back";
            if (Run({lzFile, "-d"}, lz, back) < 0 || ReadWhole(back) != data) Die("lz_file -d gave other data");
            if (Run({"compress", "-dc"}, z, back) < 0 || ReadWhole(back) != data) Die("compress -dc gave other data");
            const double oursRatio = double(fs::file_size(lz)) / double(data.size());
            const double peerRatio = double(fs::file_size(z)) / double(data.size());

            const auto add = [&](const char* op, std::vector<std::string> ours, std::vector<std::string> peer,
                                 const fs::path& oursIn, const fs::path& peerIn) {
                Pair p;
                p.name = op + (" " + stem);
                p.ours = std::move(ours);
                p.peer = std::move(peer);
                p.oursIn = oursIn;
                p.peerIn = peerIn;
                p.oursOut = base.string() + "." + op + ".ours";
                p.peerOut = base.string() + "." + op + ".peer";
                p.oursRatio = oursRatio;
                p.peerRatio = peerRatio;
                pairs.push_back(std::move(p));
            };
            add("pack", {lzFile, "-c"}, {"compress", "-c"}, plain, plain);
            add("expand", {lzFile, "-d"}, {"compress", "-dc"}, lz, z);
        }
    }

    // The offers of one Pack call, over text in memory.
    const std::size_t offerSizes[] = {1, 4, 16, 64};
    struct Offer {
        std::size_t mib;
        Bytes text;
        std::vector<double> whole, small;  // MB/s
    };
    std::vector<Offer> offers;
    for (std::size_t mib : offerSizes) {
        if (mib <= maxMiB) offers.push_back({mib, MakeText(mib << 20), {}, {}});
    }
    mvb::LzPackBufVar packer(8, 11, 3);
    Bytes scratch(offers.empty() ? 0 : offers.back().text.size());

    for (int round = 0; round < rounds; ++round) {
        for (Pair& p : pairs) {
            double ours = 0, peer = 0;
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == (round % 2 == 0)) {
                    ours = Run(p.ours, p.oursIn, p.oursOut);
                } else {
                    peer = Run(p.peer, p.peerIn, p.peerOut);
                }
            }
            if (ours < 0 || peer < 0) Die(p.name + ": a run failed");
            p.oursMs.push_back(ours);
            p.peerMs.push_back(peer);
            p.ratios.push_back(ours / peer);
        }
        for (Offer& o : offers) {
            for (int side = 0; side < 2; ++side) {
                const bool whole = (side == 0) == (round % 2 == 0);
                const auto start = std::chrono::steady_clock::now();
                PackInMemory(packer, o.text, whole ? o.text.size() : std::size_t(128) << 10, scratch);
                const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                (whole ? o.whole : o.small).push_back(double(o.text.size()) / 1e6 / s);
            }
        }
        std::fprintf(stderr, "round %d of %d done\n", round + 1, rounds);
    }

    std::printf("Whole processes, %d rounds: wall ms, median (min-max); ours / peer, median of the pairs (min-max)\n\n",
                rounds);
    std::printf("| row | ours ms | compress ms | ours / compress | size ours | size compress |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    for (const Pair& p : pairs) {
        std::printf("| %s | %s | %s | %s | %.3f | %.3f |\n", p.name.c_str(), Format(Summary(p.oursMs), 1).c_str(),
                    Format(Summary(p.peerMs), 1).c_str(), Format(Summary(p.ratios), 2).c_str(), p.oursRatio,
                    p.peerRatio);
    }
    if (!offers.empty()) {
        std::printf("\nPack in memory, text, MB/s median (min-max)\n\n");
        std::printf("| offer | whole in one call | 128 KiB per call |\n|---|---:|---:|\n");
        for (const Offer& o : offers) {
            std::printf("| %zu MiB | %s | %s |\n", o.mib, Format(Summary(o.whole), 0).c_str(),
                        Format(Summary(o.small), 0).c_str());
        }
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return 0;
}
