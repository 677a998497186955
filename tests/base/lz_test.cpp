#include "base/lz.h"

#include "base/exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/base/test_module.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kNotShorter = 0xFFFFFFFFu;
constexpr int kSystemTable = 11;  // 4096 codes
constexpr int kSystemSlots = 3;

Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// --- an independent encoder, written straight from the stream format -------

// Bit i of a stream is bit (i mod 8) of byte (i div 8).
class BitWriter {
public:
    void Put(std::uint64_t value, unsigned n) {
        for (unsigned i = 0; i < n; ++i, ++bits) {
            if (bits % 8 == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() |= std::uint8_t(1u << (bits % 8));
        }
    }
    Bytes bytes;
    std::uint64_t bits = 0;
};

std::uint64_t ReadBits(const Bytes& data, std::uint64_t pos, unsigned n) {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < n; ++i, ++pos) {
        const std::uint64_t bit = pos / 8 < data.size() ? (data[pos / 8] >> (pos % 8)) & 1 : 0;
        value |= bit << i;
    }
    return value;
}

// Width of the index in token k: the smallest w >= 1 with 2^w >= k.
unsigned RefWidth(std::uint64_t k) {
    unsigned w = 1;
    while ((std::uint64_t(1) << w) < k) ++w;
    return w;
}

struct RefBlock {
    Bytes bytes;
    std::uint64_t bits = 0;     // stream length before the zero fill
    std::uint64_t symbols = 0;  // plain symbols the block consumed
};

// Writes token k for a code; F is the first dictionary code.
void PutToken(BitWriter& out, std::uint64_t k, std::uint32_t code, std::uint32_t F, unsigned b) {
    if (code < F) {
        out.Put(0, 1);
        out.Put(code, b);
    } else {
        out.Put(1, 1);
        out.Put(code - F, RefWidth(k));
    }
}

RefBlock RefEncode(const Bytes& data, unsigned b, int t) {
    const std::uint32_t F = 1u << b;
    const std::uint64_t T = std::uint64_t(1) << (t + 1);
    const std::uint64_t count = (8 * data.size() + b - 1) / b;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> dictionary;
    std::uint64_t next = F;
    BitWriter out;
    std::uint64_t k = 0;
    RefBlock block;
    if (count == 0) return block;

    std::uint32_t match = std::uint32_t(ReadBits(data, 0, b));
    std::uint64_t i = 1;
    for (; i < count; ++i) {
        const std::uint32_t c = std::uint32_t(ReadBits(data, i * b, b));
        const auto found = dictionary.find({match, c});
        if (found != dictionary.end()) {
            match = found->second;
            continue;
        }
        if (next == T) break;  // full: c is left for the next block
        dictionary[{match, c}] = std::uint32_t(next++);
        PutToken(out, k++, match, F, b);
        match = c;
    }
    PutToken(out, k, match, F, b);
    block.bytes = out.bytes;
    block.bits = out.bits;
    block.symbols = i;
    return block;
}

struct PackResult {
    std::uint32_t result;
    std::uint32_t length;
    Bytes packed;
};

PackResult PackAll(mvb::LzPackBufVar& packer, const Bytes& input) {
    PackResult r;
    r.length = std::uint32_t(input.size());
    Bytes output(input.size() + 1, 0xA5);  // one guard byte
    r.result = packer.Pack(output.data(), input.data(), r.length);
    EXPECT_EQ(output.back(), 0xA5) << "Pack wrote past its output";
    if (r.result != kNotShorter) r.packed.assign(output.begin(), output.begin() + r.result);
    return r;
}

// Expands into exactly `size` bytes followed by a guard byte.
Bytes ExpandTo(mvb::LzExpandBufVar& expander, const Bytes& packed, std::size_t size,
               std::uint32_t* count = nullptr) {
    Bytes output(size + 1, 0x5A);
    const std::uint32_t n =
        expander.Expand(output.data(), std::uint32_t(size), packed.data(), std::uint32_t(packed.size()));
    EXPECT_EQ(output.back(), 0x5A) << "Expand wrote past its output";
    output.pop_back();
    if (count != nullptr) *count = n;
    return output;
}

// Text-like data: words from a small vocabulary, so blocks compress.
Bytes WordData(std::size_t size, std::uint32_t seed) {
    static const char* const words[] = {"alpha ", "beta ", "gamma ", "delta ", "key ", "box ",
                                        "port ", "server ", "entry ", "memory ", "\n", "0123 "};
    std::mt19937 random(seed);
    Bytes data;
    while (data.size() < size) {
        const char* w = words[random() % (sizeof words / sizeof *words)];
        while (*w && data.size() < size) data.push_back(std::uint8_t(*w++));
    }
    return data;
}

// --- bit fields ---------------------------------------------------------------

TEST(LzBitField, ReadsAndWritesFieldsWithinAndAcrossWords) {
    struct Case {
        std::uint32_t offset;
        unsigned width;
        std::uint32_t value;
    };
    const Case cases[] = {
        {0, 1, 1}, {3, 5, 0x15}, {28, 8, 0xA7}, {31, 2, 2}, {32, 32, 0xDEADBEEF}, {45, 32, 0x80000001}, {63, 1, 1},
    };
    for (const Case& c : cases) {
        std::uint32_t words[3] = {0x12345678, 0x9ABCDEF0, 0x0F1E2D3C};
        const std::uint32_t before[3] = {words[0], words[1], words[2]};
        mvb::SetBitField(words, c.offset, c.value, c.width);
        EXPECT_EQ(mvb::GetBitField(words, c.offset, c.width), c.value) << c.offset << "/" << c.width;
        // Every bit outside the field is unchanged.
        for (std::uint32_t bit = 0; bit < 96; ++bit) {
            if (bit >= c.offset && bit < c.offset + c.width) continue;
            ASSERT_EQ((words[bit / 32] >> (bit % 32)) & 1, (before[bit / 32] >> (bit % 32)) & 1)
                << "bit " << bit << " changed by field " << c.offset << "/" << c.width;
        }
    }
}

TEST(LzBitField, WordsAreLittleEndianBitStrings) {
    const std::uint32_t words[2] = {0x80000000u, 0x00000003u};
    EXPECT_EQ(mvb::GetBitField(words, 31, 3), 7u);
    EXPECT_EQ(mvb::GetBitField(words, 30, 2), 2u);
    EXPECT_EQ(mvb::GetBitField(words, 33, 5), 1u);
}

// --- construction --------------------------------------------------------------

TEST(LzConstruct, RejectsWidthsAndTablesTheTablesCannotHold) {
    struct Case {
        int b, t;
    };
    for (const Case& c : {Case{0, 11}, Case{9, 11}, Case{-1, 11}, Case{8, 6}, Case{3, 1}, Case{8, 31}, Case{1, -1}}) {
        EXPECT_THROW(mvb::LzPackBufVar(c.b, c.t, 3), std::invalid_argument) << c.b << "/" << c.t;
        EXPECT_THROW(mvb::LzExpandBufVar(c.b, c.t), std::invalid_argument) << c.b << "/" << c.t;
    }
    for (const Case& c : {Case{1, 0}, Case{8, 7}, Case{8, 11}, Case{4, 15}}) {
        EXPECT_NO_THROW(mvb::LzPackBufVar(c.b, c.t, 3)) << c.b << "/" << c.t;
        EXPECT_NO_THROW(mvb::LzExpandBufVar(c.b, c.t)) << c.b << "/" << c.t;
    }
}

// --- packing --------------------------------------------------------------------

TEST(LzPack, AlternatingLettersPackIntoThreeBytesAndExpandBack) {
    mvb::LzPackBufVar packer(8, kSystemTable, kSystemSlots);
    const Bytes input = FromText("ABABABA");
    const PackResult r = PackAll(packer, input);
    ASSERT_EQ(r.result, 3u);
    EXPECT_EQ(r.length, 7u);
    EXPECT_EQ(r.packed, (Bytes{0x82, 0x08, 0x55}));

    mvb::LzExpandBufVar expander(8, kSystemTable);
    std::uint32_t count = 0;
    EXPECT_EQ(ExpandTo(expander, r.packed, 7, &count), input);
    EXPECT_EQ(count, 7u);
}

TEST(LzPack, BlockNotShorterThanItsInputIsRejected) {
    struct Case {
        const char* name;
        Bytes input;
    };
    // "AB" packs into 18 bits (3 bytes); "AABACAA" into 7 bytes, exactly
    // its own length.
    const Case cases[] = {
        {"empty", {}},
        {"single byte", {0x41}},
        {"longer", FromText("AB")},
        {"as long", FromText("AABACAA")},
    };
    mvb::LzPackBufVar packer(8, kSystemTable, kSystemSlots);
    for (const Case& c : cases) {
        const RefBlock ref = RefEncode(c.input, 8, kSystemTable);
        ASSERT_GE(ref.bytes.size(), c.input.size()) << c.name;
        const PackResult r = PackAll(packer, c.input);
        EXPECT_EQ(r.result, kNotShorter) << c.name;
        EXPECT_EQ(r.length, c.input.size()) << c.name << ": length must stay unchanged";
    }
    EXPECT_EQ(RefEncode(FromText("AABACAA"), 8, kSystemTable).bytes.size(), 7u);
}

// A block counts as packed only when it is shorter than the input it
// consumed, not merely shorter than the whole offer: a dictionary that
// fills early can end a block that took no whole byte, or that grew.
TEST(LzPack, BlockNotShorterThanWhatItConsumedIsRejected) {
    struct Case {
        std::string name;
        unsigned b;
        int t;
        Bytes input;
    };
    std::vector<Case> cases;
    // t = b - 1: the table holds the literals only, so the first unmatched
    // symbol ends the block after one token, before a whole byte is read.
    for (unsigned b = 1; b < 8; ++b) cases.push_back({"literals only, b=" + std::to_string(b), b, int(b) - 1, WordData(64, b)});
    // Two entries: three tokens of two bits read three bits.
    cases.push_back({"b=1 t=1", 1, 1, WordData(64, 1)});
    // Random bytes: the first full block is longer than the bytes it took,
    // while still shorter than the whole offer.
    Bytes noise(70000);
    std::mt19937 random(15);
    for (auto& byte : noise) byte = std::uint8_t(random());
    cases.push_back({"random bytes", 8, kSystemTable, noise});

    for (const Case& c : cases) {
        const RefBlock ref = RefEncode(c.input, c.b, c.t);
        const std::uint64_t consumed = ref.symbols * c.b / 8;
        ASSERT_LT(consumed, c.input.size()) << c.name << ": the block must end early";
        ASSERT_GE(ref.bytes.size(), consumed) << c.name;
        mvb::LzPackBufVar packer(int(c.b), c.t, kSystemSlots);
        const PackResult r = PackAll(packer, c.input);
        EXPECT_EQ(r.result, kNotShorter) << c.name << ": " << r.result << " bytes for " << r.length;
        EXPECT_EQ(r.length, c.input.size()) << c.name << ": length must stay unchanged";
    }
}

// Token k is a reference to the first entry (index 0); the tokens before it
// are literals or references, so the width is seen to follow the position
// of the token alone.
TEST(LzPack, ReferenceWidthFollowsTokenPosition) {
    struct Case {
        unsigned k;
        unsigned width;
        bool literalsBefore;
    };
    const Case cases[] = {
        {2, 1, true}, {3, 2, true}, {5, 3, true}, {17, 5, true},
        {2, 1, false}, {3, 2, false}, {5, 3, false}, {17, 5, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(RefWidth(c.k), c.width);
        Bytes input;
        std::uint64_t tokenBit = 0;  // bit position of token k
        if (c.literalsBefore) {
            // k different letters, then the first two again: tokens 0..k-1
            // are literals, token k names the entry of the first pair.
            for (unsigned j = 0; j < c.k; ++j) input.push_back(std::uint8_t('a' + j));
            input.push_back('a');
            input.push_back('b');
            tokenBit = 9 * c.k;
        } else {
            // A run of A: token j (j >= 1) names the entry defined just
            // before it, the string of j + 1 letters. Then "AA" once more.
            input.assign(c.k * (c.k + 1) / 2 + 2, 'A');
            tokenBit = 9;
            for (unsigned j = 1; j < c.k; ++j) tokenBit += 1 + RefWidth(j);
        }
        input.push_back('B');
        input.insert(input.end(), 300, 'Z');  // makes every case compressible

        mvb::LzPackBufVar packer(8, kSystemTable, kSystemSlots);
        const PackResult r = PackAll(packer, input);
        ASSERT_NE(r.result, kNotShorter);
        const std::string name = std::to_string(c.k) + (c.literalsBefore ? " after literals" : " after references");
        EXPECT_EQ(ReadBits(r.packed, tokenBit, 1), 1u) << name;
        EXPECT_EQ(ReadBits(r.packed, tokenBit + 1, c.width), 0u) << name;
        // The literal B follows right after the index.
        EXPECT_EQ(ReadBits(r.packed, tokenBit + 1 + c.width, 9), std::uint64_t('B') << 1) << name;

        mvb::LzExpandBufVar expander(8, kSystemTable);
        EXPECT_EQ(ExpandTo(expander, r.packed, input.size()), input) << name;
    }
}

TEST(LzPack, ReferenceToTheEntryBeingDefined) {
    // ABBB: literal A, literal B, then code F + 1 in token 2: the string of
    // token 1 (B) followed by its own first symbol.
    BitWriter stream;
    stream.Put(0, 1), stream.Put('A', 8);
    stream.Put(0, 1), stream.Put('B', 8);
    stream.Put(1, 1), stream.Put(1, 1);

    mvb::LzPackBufVar packer(8, kSystemTable, kSystemSlots);
    const PackResult r = PackAll(packer, FromText("ABBB"));
    EXPECT_EQ(r.packed, stream.bytes);

    mvb::LzExpandBufVar expander(8, kSystemTable);
    EXPECT_EQ(ExpandTo(expander, stream.bytes, 4), FromText("ABBB"));
}

// Packs and expands block after block, checking each block against the
// reference encoder; returns the number of blocks.
int RoundTripInBlocks(const Bytes& input, unsigned b, int t, int slots) {
    mvb::LzPackBufVar packer(int(b), t, slots);
    mvb::LzExpandBufVar expander(int(b), t);
    Bytes restored;
    std::size_t pos = 0;
    int blocks = 0;
    while (pos < input.size()) {
        const Bytes rest(input.begin() + std::ptrdiff_t(pos), input.end());
        const RefBlock ref = RefEncode(rest, b, t);
        const PackResult r = PackAll(packer, rest);
        // A block that is not shorter than what it consumed is refused;
        // the caller keeps the rest as it is.
        const std::uint64_t consumed = ref.symbols * b / 8;
        if (consumed == 0 || ref.bytes.size() >= consumed) {
            EXPECT_EQ(r.result, kNotShorter) << "block " << blocks << " at byte " << pos;
            EXPECT_EQ(r.length, rest.size());
            restored.insert(restored.end(), rest.begin(), rest.end());  // stored as it is
            break;
        }
        EXPECT_EQ(r.packed, ref.bytes) << "block " << blocks << " at byte " << pos;
        EXPECT_EQ(r.length, ref.symbols * b / 8);
        if (r.result == kNotShorter || r.length == 0) {
            ADD_FAILURE() << "no progress at byte " << pos;
            break;
        }
        // The block's last symbol may reach into the next byte; that byte
        // is rewritten by the next block with the same bits.
        const Bytes part = ExpandTo(expander, r.packed, r.length);
        restored.insert(restored.end(), part.begin(), part.end());
        pos += r.length;
        ++blocks;
    }
    EXPECT_EQ(restored, input) << "b=" << b << " t=" << t << " slots=" << slots;
    return blocks;
}

TEST(LzPack, FullDictionaryEndsTheBlockAndTheRestPacksInFurtherBlocks) {
    struct Case {
        unsigned b;
        int t;
        Bytes input;
    };
    // Narrow symbols cut text across its letters; bytes of a four-letter
    // alphabet still give blocks shorter than what they consume.
    Bytes skewed(2000);
    std::mt19937 random(5);
    for (auto& byte : skewed) byte = std::uint8_t("\x00\x01\x10\xFF"[random() % 4]);
    const Case cases[] = {
        {8, 8, WordData(6000, 7)}, {8, kSystemTable, WordData(60000, 7)}, {3, 5, skewed}, {1, 7, skewed},
    };
    for (const Case& c : cases) {
        EXPECT_GT(RoundTripInBlocks(c.input, c.b, c.t, kSystemSlots), 1) << "b=" << c.b << " t=" << c.t;
    }
}

TEST(LzPack, FullDictionaryBlockStopsAtTheFirstUnmatchedSymbol) {
    // T = 512: entries 256 to 511. The block holds exactly 257 tokens and
    // the symbol that found no entry after code 511 is left unread.
    const Bytes input = WordData(4000, 3);
    mvb::LzPackBufVar packer(8, 8, kSystemSlots);
    const PackResult r = PackAll(packer, input);
    const RefBlock ref = RefEncode(input, 8, 8);
    ASSERT_NE(r.result, kNotShorter);
    EXPECT_LT(r.length, input.size());
    EXPECT_EQ(r.length, ref.symbols);
    EXPECT_EQ(r.packed, ref.bytes);

    // Expanding the block alone gives exactly the consumed bytes.
    mvb::LzExpandBufVar expander(8, 8);
    std::uint32_t count = 0;
    const Bytes part = ExpandTo(expander, r.packed, input.size(), &count);
    EXPECT_EQ(count, r.length);
    EXPECT_TRUE(std::equal(input.begin(), input.begin() + r.length, part.begin()));
}

TEST(LzPack, RandomDataRoundTripsForEverySymbolWidth) {
    std::mt19937 random(20240611);
    for (unsigned b = 1; b <= 8; ++b) {
        for (std::size_t size : {1u, 2u, 3u, 7u, 64u, 1000u, 20000u}) {
            // Uniform bytes (rarely shorter when packed) and bytes from a
            // small alphabet (mostly shorter).
            Bytes uniform(size), skewed(size);
            for (auto& byte : uniform) byte = std::uint8_t(random());
            for (auto& byte : skewed) byte = std::uint8_t("\x00\x01\x10\xFF"[random() % 4]);
            RoundTripInBlocks(uniform, b, kSystemTable, kSystemSlots);
            RoundTripInBlocks(skewed, b, kSystemTable, kSystemSlots);
        }
    }
}

TEST(LzPack, OutputDoesNotDependOnTheNumberOfSlots) {
    const Bytes input = WordData(30000, 11);
    for (int slots : {-1, 0, 1, 2, 3, 8}) {
        RoundTripInBlocks(input, 8, kSystemTable, slots);
        RoundTripInBlocks(input, 5, 9, slots);
    }
}

// --- expanding ------------------------------------------------------------------

TEST(LzExpand, ZeroFillFormsOneMoreLiteralForNarrowSymbols) {
    // Fill bits after the last token read as literal 0 tokens of b + 1
    // bits each; for b of 7 or 8 the fill is always too short for one.
    for (unsigned b = 1; b <= 8; ++b) {
        bool seen = false;
        for (std::size_t size = 4; size < 400 && !seen; ++size) {
            Bytes input(size, 0x00);  // long runs: short blocks for every b
            input[0] = 0x5A;
            const RefBlock ref = RefEncode(input, b, kSystemTable);
            if (ref.bytes.size() >= input.size()) continue;
            const std::uint64_t fill = 8 * ref.bytes.size() - ref.bits;
            const std::uint64_t extra = fill / (b + 1);
            if (b <= 6 && extra == 0) continue;
            seen = true;

            mvb::LzExpandBufVar expander(int(b), kSystemTable);
            Bytes output(input.size() + 2, 0xFF);
            const std::uint32_t count = expander.Expand(output.data(), std::uint32_t(output.size()),
                                                        ref.bytes.data(), std::uint32_t(ref.bytes.size()));
            const std::uint64_t symbols = (8 * input.size() + b - 1) / b + extra;
            EXPECT_EQ(count, symbols * b / 8) << "b=" << b;
            EXPECT_TRUE(std::equal(input.begin(), input.end(), output.begin())) << "b=" << b;
            const std::uint64_t dataBits = (8 * input.size() + b - 1) / b * b;
            EXPECT_EQ(ReadBits(output, dataBits, unsigned(extra * b)), 0u) << "b=" << b;
            // Nothing after the extra symbols is touched.
            for (std::uint64_t bit = dataBits + extra * b; bit < 8 * output.size(); ++bit) {
                ASSERT_EQ(ReadBits(output, bit, 1), 1u) << "b=" << b << " bit " << bit;
            }
            if (b >= 7) {
                EXPECT_EQ(extra, 0u);
            }
        }
        EXPECT_TRUE(seen) << "no case for b=" << b;
    }
}

TEST(LzExpand, CodeBeyondTheDictionaryIsCorruptData) {
    struct Case {
        const char* name;
        unsigned b;
        int t;
        std::vector<std::uint32_t> tokens;  // good codes before the bad one
        unsigned plainBits;  // what the good codes expand to
        std::uint32_t badIndex;
        const char* argument;
    };
    // Token k may name codes up to F + k - 1, the entry it defines.
    const Case cases[] = {
        {"beyond the next entry", 8, kSystemTable, {'A', 'B', 256, 258, 'C'}, 64, 5, ": code 261260"},
        {"far beyond", 8, kSystemTable, {'A', 'B', 256, 258, 'C'}, 64, 7, ": code 263260"},
        {"reference in token 0", 2, kSystemTable, {}, 0, 0, ": code 44"},
        {"beyond in token 1", 2, kSystemTable, {1}, 2, 1, ": code 54"},
        // T = 4: codes 2 and 3 are defined by tokens 1 and 2; the value 4
        // then means "none" and names no string.
        {"code T of a full dictionary", 1, 1, {1, 0, 1}, 3, 2, ": code 44"},
    };
    for (const Case& c : cases) {
        const std::uint32_t F = 1u << c.b;
        BitWriter good;
        for (std::size_t k = 0; k < c.tokens.size(); ++k) PutToken(good, k, c.tokens[k], F, c.b);
        BitWriter bad = good;
        bad.Put(1, 1);
        bad.Put(c.badIndex, RefWidth(c.tokens.size()));
        bad.Put(0, 1), bad.Put(1, c.b);  // a good literal after it

        mvb::LzExpandBufVar expander(int(c.b), c.t);
        Bytes output(16, 0xEE);
        try {
            expander.Expand(output.data(), std::uint32_t(output.size()), bad.bytes.data(),
                            std::uint32_t(bad.bytes.size()));
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const mvb::Exception& e) {
            EXPECT_EQ(e.Code(), 1031) << c.name;
            EXPECT_EQ(e.Arg1(), c.argument) << c.name;
            EXPECT_EQ(e.Arg2(), "");
            EXPECT_EQ(e.Arg3(), "");
        }
        // The symbols written before the bad token stay in the output, and
        // nothing else is written.
        Bytes expected(16, 0xEE);
        expander.Expand(expected.data(), std::uint32_t(expected.size()), good.bytes.data(),
                        std::uint32_t(good.bytes.size()));
        EXPECT_EQ(ReadBits(output, 0, c.plainBits), ReadBits(expected, 0, c.plainBits)) << c.name;
        for (unsigned bit = c.plainBits; bit < 128; ++bit) {
            ASSERT_EQ(ReadBits(output, bit, 1), ReadBits(Bytes(16, 0xEE), bit, 1)) << c.name << " bit " << bit;
        }
    }
}

TEST(LzExpand, CorruptDataMessageRunsTheNumbersTogether) {
    mvb_test::RestoreModuleId();
    // b = 1: token 0 literal 1, token 1 names code 3 while the next entry
    // would be code 2.
    const Bytes stream = {0b00001110};
    mvb::LzExpandBufVar expander(1, kSystemTable);
    std::uint8_t output[4] = {};
    try {
        expander.Expand(output, sizeof output, stream.data(), std::uint32_t(stream.size()));
        ADD_FAILURE() << "no exception";
    } catch (const mvb::Exception& e) {
        EXPECT_STREQ(e.what(), "tezraljni: fatal error MV1031 - file is corrupt: code 32.");
    }
}

TEST(LzExpand, SmallOutputStopsExpansionAtItsSize) {
    struct Case {
        unsigned b;
        std::size_t outputSize;
    };
    const Bytes input = WordData(3000, 9);
    for (const Case& c : {Case{8, 0}, Case{8, 1}, Case{8, 100}, Case{3, 1}, Case{3, 101}, Case{5, 777}, Case{1, 2}}) {
        const RefBlock ref = RefEncode(input, c.b, kSystemTable);
        mvb::LzExpandBufVar expander(int(c.b), kSystemTable);
        std::uint32_t count = 0;
        const Bytes part = ExpandTo(expander, ref.bytes, c.outputSize, &count);
        const std::uint64_t capacity = (8 * c.outputSize + c.b - 1) / c.b;
        EXPECT_EQ(count, capacity * c.b / 8) << c.b << "/" << c.outputSize;
        EXPECT_EQ(count, c.outputSize);
        EXPECT_TRUE(std::equal(part.begin(), part.end(), input.begin())) << c.b << "/" << c.outputSize;
    }
}

TEST(LzExpand, DataEndingInsideATokenStopQuietly) {
    mvb::LzExpandBufVar expander(8, kSystemTable);
    // 82 08 55 is ABABABA; its first two bytes hold token 0 (bits 0 to 8)
    // and only part of token 1.
    const Bytes cut = {0x82, 0x08};
    std::uint32_t count = 0;
    const Bytes part = ExpandTo(expander, cut, 7, &count);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(part, (Bytes{'A', 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A}));
    EXPECT_EQ(ExpandTo(expander, {}, 7, &count), Bytes(7, 0x5A));
    EXPECT_EQ(count, 0u);
}

TEST(LzExpand, ObjectsServeManyCallsWithAFreshDictionary) {
    mvb::LzPackBufVar packer(8, kSystemTable, kSystemSlots);
    mvb::LzExpandBufVar expander(8, kSystemTable);
    const Bytes first = WordData(5000, 1);
    const Bytes second = FromText("ABABABA");
    const PackResult a = PackAll(packer, first);
    const PackResult b = PackAll(packer, second);
    EXPECT_EQ(b.packed, (Bytes{0x82, 0x08, 0x55}));
    EXPECT_EQ(ExpandTo(expander, a.packed, first.size()), first);
    EXPECT_EQ(ExpandTo(expander, b.packed, second.size()), second);
    EXPECT_EQ(PackAll(packer, first).packed, a.packed);
}

// A block that runs out of output stops in the middle of defining an
// entry; the next call must not find that entry.
TEST(LzPack, BlockThatFilledItsOutputLeavesNothingForTheNextCall) {
    std::mt19937 random(17);
    for (int round = 0; round < 8; ++round) {
        // 40 random bytes need 45 packed; twice, the repeat packs short.
        Bytes noise(40);
        for (auto& byte : noise) byte = std::uint8_t(random());
        Bytes twice = noise;
        twice.insert(twice.end(), noise.begin(), noise.end());
        mvb::LzPackBufVar packer(8, kSystemTable, kSystemSlots);
        ASSERT_EQ(PackAll(packer, noise).result, kNotShorter);
        const PackResult r = PackAll(packer, twice);
        ASSERT_NE(r.result, kNotShorter);
        EXPECT_EQ(r.packed, RefEncode(twice, 8, kSystemTable).bytes) << "round " << round;
    }
}

// Further classes: their overrides are called, and the stream is the same
// as with the buffer classes themselves.
class CountingPacker : public mvb::LzPackBufVar {
public:
    using LzPackBufVar::LzPackBufVar;
    int symbols = 0, codes = 0;

protected:
    bool GetSymbol(std::uint8_t& symbol) override {
        ++symbols;
        return LzPackBufVar::GetSymbol(symbol);
    }
    bool PutCode(mvb::LzCode code) override {
        ++codes;
        return LzPackBufVar::PutCode(code);
    }
};

class CountingExpander : public mvb::LzExpandBufVar {
public:
    using LzExpandBufVar::LzExpandBufVar;
    int codes = 0, symbols = 0;

protected:
    bool GetCode(mvb::LzCode& code) override {
        ++codes;
        return LzExpandBufVar::GetCode(code);
    }
    bool PutSymbol(std::uint8_t symbol) override {
        ++symbols;
        return LzExpandBufVar::PutSymbol(symbol);
    }
};

TEST(LzDerived, OverridesOfFurtherClassesAreCalled) {
    for (unsigned b : {8u, 3u}) {
        const Bytes input = WordData(20000, 4);
        mvb::LzPackBufVar plainPacker(int(b), 9, kSystemSlots);
        CountingPacker packer(int(b), 9, kSystemSlots);
        const PackResult expected = PackAll(plainPacker, input);
        const PackResult r = PackAll(packer, input);
        ASSERT_NE(r.result, kNotShorter);
        EXPECT_EQ(r.packed, expected.packed) << "b=" << b;
        EXPECT_EQ(r.length, expected.length) << "b=" << b;
        // Every symbol read (one given back at the full dictionary) and one
        // code per token.
        EXPECT_EQ(std::uint64_t(packer.symbols), RefEncode(input, b, 9).symbols + 1) << "b=" << b;
        EXPECT_EQ(packer.codes, (1 << (9 + 1)) - (1 << b) + 1) << "b=" << b;

        CountingExpander expander(int(b), 9);
        const Bytes part = ExpandTo(expander, r.packed, r.length);
        EXPECT_EQ(part, Bytes(input.begin(), input.begin() + r.length)) << "b=" << b;
        EXPECT_GT(expander.symbols, 0);
        EXPECT_GT(expander.codes, 0);
    }
}

// A further class may go on after a full dictionary: the blocks follow
// each other in the same output, each completed to its byte, over an
// output buffer that held other bytes before.
class ContinuingPacker : public mvb::LzPackBufVar {
public:
    using LzPackBufVar::LzPackBufVar;

protected:
    bool EndBlock(bool restart) override {
        LzPackBufBase::EndBlock(restart);
        return true;
    }
};

TEST(LzDerived, PackerThatContinuesAfterAFullDictionaryWritesTheBlocksInARow) {
    const Bytes input = WordData(20000, 8);
    Bytes expected;
    int blocks = 0;
    for (std::size_t pos = 0; pos < input.size(); ++blocks) {
        const RefBlock ref = RefEncode(Bytes(input.begin() + std::ptrdiff_t(pos), input.end()), 8, 8);
        expected.insert(expected.end(), ref.bytes.begin(), ref.bytes.end());
        pos += ref.symbols;
    }
    ASSERT_GT(blocks, 3);
    ContinuingPacker packer(8, 8, kSystemSlots);
    const PackResult r = PackAll(packer, input);
    EXPECT_EQ(r.length, input.size());
    EXPECT_EQ(r.packed, expected);
}

}  // namespace
