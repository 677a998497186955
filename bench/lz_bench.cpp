// Speed of the LZ codec against the system's compress program on the same
// data: 4 MiB of text and 4 MiB of machine code, packed in blocks of up to
// 4096 codes (8-bit symbols, three child slots per code) and expanded back.
// compress runs as a child process on a file and is timed by the wall
// clock, start-up included. Every benchmark reports the plain bytes per
// second as "MB=<n>/s" (MB of 10^6 bytes) and the ratio packed / plain.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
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
#include <vector>

#include "base/lz.h"

extern char** environ;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kDataSize = 4 << 20;
constexpr int kSymbolBits = 8;
constexpr int kTableParameter = 11;  // 4096 codes
constexpr int kSlots = 3;
// Input offered to one Pack call. Pack clears as many output bytes as it is
// offered, so the offer is kept well above what one 4096-code block takes
// but far below the whole data.
constexpr std::uint32_t kOffer = 128 << 10;

// Text: lines of words from a vocabulary with a skewed (Zipf-like) choice.
Bytes MakeText() {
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
    text.reserve(kDataSize);
    std::size_t lineLength = 0;
    while (text.size() < kDataSize) {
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
    text.resize(kDataSize);
    return text;
}

// Binary: this program's own machine code and data, repeated as needed.
Bytes MakeBinary() {
    std::ifstream file("/proc/self/exe", std::ios::binary);
    const Bytes image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (image.empty()) {
        std::fprintf(stderr, "cannot read the program image\n");
        std::exit(1);
    }
    Bytes data;
    data.reserve(kDataSize);
    while (data.size() < kDataSize) {
        data.insert(data.end(), image.begin(), image.begin() + std::ptrdiff_t(std::min(image.size(), kDataSize - data.size())));
    }
    return data;
}

const Bytes& Data(int kind) {
    static const Bytes text = MakeText();
    static const Bytes binary = MakeBinary();
    return kind == 0 ? text : binary;
}

// One packed block: its bytes in the packed stream, or stored as it is.
struct Block {
    std::uint32_t plain;   // input bytes the block covers
    std::uint32_t packed;  // packed bytes; plain when stored
    bool stored;
};

struct Packed {
    Bytes bytes;
    std::vector<Block> blocks;
};

Packed PackAll(mvb::LzPackBufVar& packer, const Bytes& input, Bytes& scratch) {
    Packed out;
    out.bytes.reserve(input.size());
    std::size_t pos = 0;
    while (pos < input.size()) {
        std::uint32_t length = std::uint32_t(std::min<std::size_t>(kOffer, input.size() - pos));
        const std::uint32_t result = packer.Pack(scratch.data(), input.data() + pos, length);
        if (result == mvb::LzPackBufVar::NotShorter) {
            out.bytes.insert(out.bytes.end(), input.begin() + std::ptrdiff_t(pos),
                             input.begin() + std::ptrdiff_t(pos + length));
            out.blocks.push_back({length, length, true});
        } else {
            out.bytes.insert(out.bytes.end(), scratch.begin(), scratch.begin() + result);
            out.blocks.push_back({length, result, false});
        }
        pos += length;
    }
    return out;
}

void ExpandAll(mvb::LzExpandBufVar& expander, const Packed& packed, Bytes& output) {
    std::size_t in = 0, out = 0;
    for (const Block& block : packed.blocks) {
        if (block.stored) {
            std::memcpy(output.data() + out, packed.bytes.data() + in, block.plain);
        } else {
            expander.Expand(output.data() + out, block.plain, packed.bytes.data() + in, block.packed);
        }
        in += block.packed;
        out += block.plain;
    }
}

void Report(benchmark::State& state, std::size_t plain, std::size_t packed) {
    state.counters["MB"] = benchmark::Counter(double(plain) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ratio"] = double(packed) / double(plain);
}

void BM_LzPack(benchmark::State& state, int kind) {
    const Bytes& input = Data(kind);
    mvb::LzPackBufVar packer(kSymbolBits, kTableParameter, kSlots);
    Bytes scratch(kOffer);
    Packed packed;
    for (auto _ : state) {
        packed = PackAll(packer, input, scratch);
        benchmark::DoNotOptimize(packed.bytes.data());
    }
    Report(state, input.size(), packed.bytes.size());
}

void BM_LzExpand(benchmark::State& state, int kind) {
    const Bytes& input = Data(kind);
    mvb::LzPackBufVar packer(kSymbolBits, kTableParameter, kSlots);
    mvb::LzExpandBufVar expander(kSymbolBits, kTableParameter);
    Bytes scratch(kOffer);
    const Packed packed = PackAll(packer, input, scratch);
    Bytes output(input.size());
    ExpandAll(expander, packed, output);
    if (output != input) {
        state.SkipWithError("the expanded data differ from the input");
        return;
    }
    for (auto _ : state) {
        ExpandAll(expander, packed, output);
        benchmark::DoNotOptimize(output.data());
    }
    Report(state, input.size(), packed.bytes.size());
}

// --- compress as a child process --------------------------------------------

struct TempFile {
    TempFile() {
        std::string name = (std::filesystem::temp_directory_path() / "lz_bench_XXXXXX").string();
        const int fd = mkstemp(name.data());
        if (fd < 0) std::abort();
        close(fd);
        path = name;
    }
    ~TempFile() { unlink(path.c_str()); }
    std::string path;
};

void WriteFile(const std::string& path, const Bytes& data) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

std::size_t FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? std::size_t(st.st_size) : 0;
}

// Runs compress with the given options, stdin and stdout redirected to
// files; returns the wall-clock seconds, or a negative value on failure.
double RunCompress(const char* options, const std::string& in, const std::string& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char program[] = "compress";
    std::string opts = options;
    char* argv[] = {program, opts.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Compress(benchmark::State& state, int kind, bool expand) {
    const char* const options = expand ? "-dc" : "-c";
    const Bytes& input = Data(kind);
    TempFile plain, packed, restored;
    WriteFile(plain.path, input);
    if (RunCompress("-c", plain.path, packed.path) < 0) {
        state.SkipWithError("compress is not available");
        return;
    }
    for (auto _ : state) {
        const double seconds = expand ? RunCompress(options, packed.path, restored.path)
                                      : RunCompress(options, plain.path, packed.path);
        if (seconds < 0) {
            state.SkipWithError("compress failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    if (expand && FileSize(restored.path) != input.size()) state.SkipWithError("compress -d gave other data");
    Report(state, input.size(), FileSize(packed.path));
}

void BM_CompressPack(benchmark::State& state, int kind) { BM_Compress(state, kind, false); }
void BM_CompressExpand(benchmark::State& state, int kind) { BM_Compress(state, kind, true); }

}  // namespace

BENCHMARK_CAPTURE(BM_LzPack, text, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CompressPack, text, 0)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_LzExpand, text, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CompressExpand, text, 0)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_LzPack, binary, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CompressPack, binary, 1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_LzExpand, binary, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CompressExpand, binary, 1)->Unit(benchmark::kMillisecond)->UseManualTime();

BENCHMARK_MAIN();
