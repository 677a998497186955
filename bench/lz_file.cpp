// A stream filter over the LZ codec, the way a program packs a file:
//   lz_file -c  < plain  > packed
//   lz_file -d  < packed > plain
// The packed stream is a sequence of blocks, each a header of two 32-bit
// little-endian numbers (plain bytes, packed bytes) and then the block; a
// block whose packed size equals its plain size is kept as it is (Pack
// refused it: it would not have been shorter). Every Pack call is offered
// up to 64 KiB, more than one block of 4096 codes takes. Input and output
// go through buffers of 512 KiB, so memory stays flat whatever the file.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "base/lz.h"
#include "bench_options.h"

namespace {

constexpr int kSymbolBits = 8;
constexpr int kTableParameter = 11;  // 4096 codes
constexpr int kSlots = 3;
constexpr std::uint32_t kOffer = 64 << 10;
constexpr std::size_t kBuffer = 512 << 10;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "lz_file: %s: %s\n", what, errno != 0 ? std::strerror(errno) : "bad data");
    std::exit(1);
}

// A window over standard input: Have(n) makes up to n bytes available at
// Data() (fewer only at the end of the input); Take(n) consumes them.
class Reader {
public:
    Reader() : buffer(new std::uint8_t[kBuffer]) {}
    std::size_t Have(std::size_t n) {
        if (end - pos >= n || eof) return end - pos;
        std::memmove(buffer.get(), buffer.get() + pos, end - pos);
        end -= pos;
        pos = 0;
        while (end < kBuffer && !eof) {
            const ssize_t got = read(0, buffer.get() + end, kBuffer - end);
            if (got < 0) {
                if (errno == EINTR) continue;
                Fail("read");
            }
            if (got == 0) eof = true;
            end += std::size_t(got);
        }
        return end - pos;
    }
    const std::uint8_t* Data() const { return buffer.get() + pos; }
    void Take(std::size_t n) { pos += n; }

private:
    std::unique_ptr<std::uint8_t[]> buffer;
    std::size_t pos = 0, end = 0;
    bool eof = false;
};

// A buffer before standard output: Room(n) gives n writable bytes,
// Put(n) keeps the first n of them.
class Writer {
public:
    Writer() : buffer(new std::uint8_t[kBuffer]) {}
    ~Writer() { Flush(); }
    std::uint8_t* Room(std::size_t n) {
        if (kBuffer - used < n) Flush();
        return buffer.get() + used;
    }
    void Put(std::size_t n) { used += n; }
    void Flush() {
        for (std::size_t done = 0; done < used;) {
            const ssize_t wrote = write(1, buffer.get() + done, used - done);
            if (wrote < 0) {
                if (errno == EINTR) continue;
                Fail("write");
            }
            done += std::size_t(wrote);
        }
        used = 0;
    }

private:
    std::unique_ptr<std::uint8_t[]> buffer;
    std::size_t used = 0;
};

void PutHeader(std::uint8_t* at, std::uint32_t plain, std::uint32_t packed) {
    for (int i = 0; i < 4; ++i) at[i] = std::uint8_t(plain >> (8 * i));
    for (int i = 0; i < 4; ++i) at[4 + i] = std::uint8_t(packed >> (8 * i));
}

std::uint32_t GetWord(const std::uint8_t* at) {
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

void PackStream() {
    mvb::LzPackBufVar packer(kSymbolBits, kTableParameter, kSlots);
    Reader in;
    Writer out;
    for (;;) {
        const std::size_t have = in.Have(kOffer);
        if (have == 0) break;
        std::uint32_t length = std::uint32_t(have < kOffer ? have : kOffer);
        std::uint8_t* const room = out.Room(8 + length);
        const std::uint32_t packed = packer.Pack(room + 8, in.Data(), length);
        if (packed == mvb::LzPackBufVar::NotShorter) {
            std::memcpy(room + 8, in.Data(), length);
            PutHeader(room, length, length);
            out.Put(8 + length);
        } else {
            PutHeader(room, length, packed);
            out.Put(8 + packed);
        }
        in.Take(length);
    }
}

void ExpandStream() {
    mvb::LzExpandBufVar expander(kSymbolBits, kTableParameter);
    Reader in;
    Writer out;
    for (;;) {
        const std::size_t have = in.Have(8);
        if (have == 0) break;
        if (have < 8) Fail("truncated header");
        const std::uint32_t plain = GetWord(in.Data()), packed = GetWord(in.Data() + 4);
        in.Take(8);
        if (packed > plain || plain > kBuffer / 2 || in.Have(packed) < packed) Fail("bad block");
        std::uint8_t* const room = out.Room(plain);
        if (packed == plain) {
            std::memcpy(room, in.Data(), plain);
        } else if (expander.Expand(room, plain, in.Data(), packed) != plain) {
            Fail("short block");
        }
        out.Put(plain);
        in.Take(packed);
    }
}

}  // namespace

const char kUsage[] =
    "usage: lz_file -c|-d <input >output\n"
    "\n"
    "  -c   pack standard input to standard output\n"
    "  -d   expand standard input to standard output\n";

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) bench::Help(kUsage);
    if (argc != 2) bench::Refuse("lz_file", kUsage, argc < 2 ? "-c or -d is missing" : "one option only, -c or -d");
    if (std::strcmp(argv[1], "-c") != 0 && std::strcmp(argv[1], "-d") != 0) {
        bench::Refuse("lz_file", kUsage, "unknown option ", argv[1]);
    }
    try {
        if (argv[1][1] == 'c') {
            PackStream();
        } else {
            ExpandStream();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lz_file: %s\n", e.what());
        return 1;
    }
    return 0;
}
