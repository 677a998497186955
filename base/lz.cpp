#include "base/lz.h"

#include "base/exception.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace mvb {

namespace {

constexpr std::int32_t kMaxTableParameter = 30;  // 2^31 codes

std::int32_t CheckedSymbolBits(std::int32_t symbolBits) {
    if (symbolBits < 1 || symbolBits > 8) {
        throw std::invalid_argument("LZ symbol width " + std::to_string(symbolBits) +
                                    " is outside 1 to 8 bits");
    }
    return symbolBits;
}

// T = 2^(t+1); the table must at least hold the 2^b literal codes.
LzCode CheckedTableSize(std::int32_t symbolBits, std::int32_t tableParameter) {
    CheckedSymbolBits(symbolBits);
    if (tableParameter < symbolBits - 1 || tableParameter > kMaxTableParameter) {
        throw std::invalid_argument("LZ table parameter " + std::to_string(tableParameter) +
                                    " is outside " + std::to_string(symbolBits - 1) + " to " +
                                    std::to_string(kMaxTableParameter) + " for " +
                                    std::to_string(symbolBits) + "-bit symbols");
    }
    return LzCode(1) << (tableParameter + 1);
}

// count * size bytes, or the standard allocation failure when that does
// not fit in the address space.
template <typename T>
std::unique_ptr<T[]> AllocateTable(std::uint64_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    return std::unique_ptr<T[]>(new T[static_cast<std::size_t>(count)]);
}

// "file is corrupt: code <code><nextCode>", the two numbers run together.
[[noreturn]] void ThrowCorruptData(LzCode code, LzCode nextCode) {
    throw Exception(1031, ": code " + std::to_string(code) + std::to_string(nextCode));
}

}  // namespace

// --- the coding loops ----------------------------------------------------------

// The coding loops and the operations they call on every symbol. Each loop
// is written once. Instantiated for LzPack or LzExpand it reaches the data
// through the virtual operations; instantiated for a buffer class it calls
// the buffer operations below directly, so they are inlined. The buffer
// classes take the direct form only when the object is of exactly their
// class, so an override in a further class is never skipped. The virtual
// operations of the buffer classes call the same functions.
struct LzCodingLoops {
    template <class C>
    static constexpr bool kDirect = !std::is_same_v<C, LzPack> && !std::is_same_v<C, LzExpand>;

    // Where a new entry for a pair is recorded: a free child slot of its
    // prefix, or else a free place among the overflow entries.
    struct Place {
        std::uint64_t* slot = nullptr;
        LzCode* overflow = nullptr;
    };

    // The code of the entry (prefix, symbol), or none; when there is none,
    // `place` tells where a new entry for the pair is to be recorded.
    static LzCode Lookup(LzPack& c, LzCode prefix, std::uint8_t symbol, Place& place) {
        const LzCode none = c.tableSize;
        // Nothing matched yet: the string is the literal itself.
        if (prefix == none) return symbol;

        // A new child takes the highest free slot, so the taken slots are
        // always the top ones: scanning down, the first free slot ends the
        // search, and it is the one a new entry gets.
        std::uint64_t* const children = c.childSlots.get() + std::size_t(prefix) * std::size_t(c.slots);
        for (std::int32_t j = c.slots - 1; j >= 0; --j) {
            const std::uint64_t slot = children[j];
            if (slot == none) {
                place.slot = children + j;
                return none;
            }
            if ((slot >> 32) == symbol) return LzCode(slot);
        }

        // All slots taken: the entry, if any, is among the overflow entries.
        const std::uint64_t key = (std::uint64_t(prefix) << 8) | symbol;
        std::size_t h = std::size_t((key * 0x9E3779B97F4A7C15ull) >> c.overflowShift) & c.overflowMask;
        for (;; h = (h + 1) & c.overflowMask) {
            const LzCode x = c.overflow[h];
            if (x == none) break;
            if (c.prefixTable[x] == prefix && c.symbolTable[x] == symbol) return x;
        }
        place.overflow = c.overflow.get() + h;
        c.overflowUsed = true;
        return none;
    }

    // ORs the low n bits of value into the output at the bit position and
    // stores the bytes after it; only the byte at the position must be
    // clear beforehand above the bit position.
    static bool PutBits(LzPackBufBase& c, std::uint32_t value, unsigned n) {
        std::uint8_t* pos = c.outputPos;
        std::uint64_t v = std::uint64_t(value) << c.bitPos;
        unsigned total = n + c.bitPos;
        *pos |= std::uint8_t(v);
        while (total >= 8) {
            // A byte is complete only once the position has moved past it,
            // and the position may never reach the output end.
            if (++pos == c.outputEnd) {
                c.outputPos = pos;
                return false;
            }
            total -= 8;
            v >>= 8;
            *pos = std::uint8_t(v);
        }
        c.outputPos = pos;
        c.bitPos = total;
        return true;
    }

    static bool PutCode(LzPackBufBase& c, LzCode code) {
        if (c.outputPos >= c.outputEnd) return false;
        // The flag bit and the value go out as one field of n + 1 bits.
        if (code >= c.firstCode) {
            while (c.nextCode > c.firstCode + c.indexCapacity) {
                c.indexCapacity *= 2;
                ++c.indexWidth;
            }
            return PutBits(c, ((code - c.firstCode) << 1) | 1u, c.indexWidth + 1);
        }
        return PutBits(c, code << 1, unsigned(c.symbolBits) + 1);
    }

    static bool GetSymbol(LzPackBufVar& c, std::uint8_t& symbol) {
        const std::uint64_t k = c.symbolsRead;
        if (k == c.inputSymbols) return false;
        c.symbolsRead = k + 1;
        if (c.symbolBits == 8) {
            symbol = c.input[k];
            return true;
        }
        // The field spans at most two bytes; bits past the input read as 0.
        const std::uint64_t bit = k * std::uint64_t(c.symbolBits);
        const std::size_t byte = std::size_t(bit / 8);
        unsigned bits = c.input[byte];
        if (byte + 1 < c.inputBytes) bits |= unsigned(c.input[byte + 1]) << 8;
        symbol = std::uint8_t((bits >> (bit % 8)) & (c.firstCode - 1));
        return true;
    }

    static bool GetBits(LzExpandBufVar& c, unsigned n, std::uint32_t& value) {
        while (c.bitCount < n) {
            if (c.inputPos == c.inputEnd) return false;
            c.bitBuffer |= std::uint64_t(*c.inputPos++) << c.bitCount;
            c.bitCount += 8;
        }
        value = std::uint32_t(c.bitBuffer & ((std::uint64_t(1) << n) - 1));
        c.bitBuffer >>= n;
        c.bitCount -= n;
        return true;
    }

    static bool GetCode(LzExpandBufVar& c, LzCode& code) {
        std::uint32_t flag, value;
        if (!GetBits(c, 1, flag)) return false;
        if (flag == 0) {
            if (!GetBits(c, unsigned(c.symbolBits), value)) return false;
            code = value;
            return true;
        }
        while (c.nextCode >= c.firstCode + c.indexCapacity) {
            c.indexCapacity *= 2;
            ++c.indexWidth;
        }
        if (!GetBits(c, c.indexWidth, value)) return false;
        code = c.firstCode + value;
        return true;
    }

    static bool PutSymbol(LzExpandBufVar& c, std::uint8_t symbol) {
        const std::uint64_t k = c.symbolsWritten;
        if (k == c.outputCapacity) return false;
        c.symbolsWritten = k + 1;
        if (c.symbolBits == 8) {
            c.output[k] = symbol;
            return true;
        }
        // The field spans at most two bytes; bits past the output are dropped.
        const std::uint64_t bit = k * std::uint64_t(c.symbolBits);
        const std::size_t byte = std::size_t(bit / 8);
        const unsigned shift = unsigned(bit % 8);
        const unsigned mask = (c.firstCode - 1) << shift;
        const unsigned bits = unsigned(symbol) << shift;
        c.output[byte] = std::uint8_t((c.output[byte] & ~mask) | bits);
        if ((mask >> 8) != 0 && byte + 1 < c.outputBytes) {
            c.output[byte + 1] = std::uint8_t((c.output[byte + 1] & ~(mask >> 8)) | (bits >> 8));
        }
        return true;
    }

    // Hands the symbols from first to last to PutSymbol in order; false as
    // soon as the output is full.
    static bool PutSymbols(LzExpandBufVar& c, const std::uint8_t* first, const std::uint8_t* last) {
        if (c.symbolBits != 8) {
            for (; first != last; ++first) {
                if (!PutSymbol(c, *first)) return false;
            }
            return true;
        }
        const std::size_t n = std::size_t(last - first);
        const std::uint64_t written = c.symbolsWritten;
        const std::size_t room = std::size_t(c.outputCapacity - written);
        const std::size_t count = n < room ? n : room;
        std::uint8_t* const out = c.output + written;
        for (std::size_t i = 0; i < count; ++i) out[i] = first[i];
        c.symbolsWritten = written + count;
        return count == n;
    }

    // The operations as the loops call them.
    template <class C>
    static bool NextSymbol(C& c, std::uint8_t& symbol) {
        if constexpr (kDirect<C>) return GetSymbol(c, symbol); else return c.GetSymbol(symbol);
    }
    template <class C>
    static bool WriteCode(C& c, LzCode code) {
        if constexpr (kDirect<C>) return PutCode(c, code); else return c.PutCode(code);
    }
    template <class C>
    static bool NextCode(C& c, LzCode& code) {
        if constexpr (kDirect<C>) return GetCode(c, code); else return c.GetCode(code);
    }
    template <class C>
    static bool WriteSymbol(C& c, std::uint8_t symbol) {
        if constexpr (kDirect<C>) return PutSymbol(c, symbol); else return c.PutSymbol(symbol);
    }
    template <class C>
    static bool WriteSymbols(C& c, const std::uint8_t* first, const std::uint8_t* last) {
        if constexpr (kDirect<C>) {
            return PutSymbols(c, first, last);
        } else {
            for (; first != last; ++first) {
                if (!c.PutSymbol(*first)) return false;
            }
            return true;
        }
    }
    template <class C>
    static void Restart(C& c, bool again) {
        if constexpr (kDirect<C>) c.C::Restart(again); else c.Restart(again);
    }
    template <class C>
    static bool EndBlock(C& c, bool restart) {
        if constexpr (kDirect<C>) return c.C::EndBlock(restart); else return c.EndBlock(restart);
    }
    template <class C>
    static void Restart(C& c) {
        if constexpr (kDirect<C>) c.C::Restart(); else c.Restart();
    }
    template <class C>
    static void EndBlock(C& c) {
        if constexpr (kDirect<C>) c.C::EndBlock(); else c.EndBlock();
    }

    template <class C>
    static void PackSymbols(C& c);
    template <class C>
    static void ExpandCodes(C& c);
    static void ExpandBytes(LzExpandBufVar& c);
    static void PackBytes(LzPackBufVar& c);
};

// PackSymbols for 8-bit symbols and up to 4096 codes on an object of
// exactly LzPackBufVar. A place of the pair table holds the prefix in bits
// 20 to 31, the symbol in bits 12 to 19 and the entry's code in bits 0 to
// 11; 0 marks a free place (no entry has code 0). Tokens gather in a 64-bit
// accumulator and leave it a word at a time. The tokens, where the block
// ends and the state Pack reads afterwards are those of PackSymbols.
void LzCodingLoops::PackBytes(LzPackBufVar& c) {
    const LzCode F = c.firstCode;
    const LzCode T = c.tableSize;
    std::uint32_t* const table = c.pairTable.get();
    std::uint32_t* const placeOf = c.placeOf.get();
    const std::uint32_t mask = 2 * T - 1;
    const unsigned shift = 32 - (unsigned(__builtin_ctz(T)) + 1);  // 2T places
    const std::uint8_t* const first = c.input;
    const std::uint8_t* p = first;
    const std::uint8_t* const last = first + c.inputBytes;
    std::uint8_t* out = c.outputStart;
    std::uint8_t* const outEnd = c.outputEnd;
    std::uint64_t acc = 0;  // bits not yet stored, from bit 0
    unsigned count = 0;
    unsigned width = 1;
    LzCode widthLimit = F + 2;
    LzCode next = F;
    bool full = false;  // the output has reached its end

    // Stores the whole bytes of the accumulator (fewer than 8); reaching
    // the output end ends the block unpacked, as PutBits does. Far from
    // the end, one word store (little-endian, as both targets are) puts
    // them; the bytes it writes beyond them are written again later.
    const auto drain = [&]() __attribute__((always_inline)) {
        if (outEnd - out >= 8) {
            std::memcpy(out, &acc, 8);
            const unsigned bytes = count >> 3;
            out += bytes;
            acc >>= 8 * bytes;
            count &= 7;
            return;
        }
        while (count >= 8) {
            *out = std::uint8_t(acc);
            acc >>= 8;
            count -= 8;
            if (++out == outEnd) {
                full = true;
                return;
            }
        }
    };
    const auto put = [&](LzCode code) __attribute__((always_inline)) {
        if (code >= F) {
            while (next > widthLimit) {
                widthLimit = F + ((widthLimit - F) << 1);
                ++width;
            }
            acc |= std::uint64_t(((code - F) << 1) | 1u) << count;
            count += width + 1;
        } else {
            acc |= std::uint64_t(code << 1) << count;
            count += 9;
        }
        if (count >= 32) drain();
    };

    if (p != last) {
        LzCode match = *p++;
        while (p != last) {
            const std::uint32_t key = (match << 8) | *p;
            std::uint32_t h = (key * 0x9E3779B1u) >> shift;
            std::uint32_t place;
            while ((place = table[h]) != 0 && (place >> 12) != key) h = (h + 1) & mask;
            if (place != 0) {
                match = place & 0xFFF;
                ++p;
                continue;
            }
            if (next == T) break;  // full: the symbol stays for the next block
            table[h] = (key << 12) | next;
            placeOf[next] = h;
            put(match);
            ++next;  // counted even when the output is full: its place is cleared
            if (full) break;
            match = *p++;
        }
        if (!full) {
            put(match);
            if (!full && count != 0) {
                count = (count + 7) & ~7u;  // the last byte, completed by zeros
                drain();
            }
        }
    }
    for (LzCode x = F; x < next; ++x) table[placeOf[x]] = 0;

    c.symbolsRead = std::uint64_t(p - first);
    c.nextCode = next;
    c.bitPos = 0;
    c.outputPos = full ? outEnd : out;
}

namespace {

// Copies n bytes (from one to two words W) as a word at each end; the
// two words may overlap each other, never the source.
template <typename W>
inline void CopyEnds(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t n) {
    W head, tail;
    std::memcpy(&head, src, sizeof(W));
    std::memcpy(&tail, src + n - sizeof(W), sizeof(W));
    std::memcpy(dst, &head, sizeof(W));
    std::memcpy(dst + n - sizeof(W), &tail, sizeof(W));
}

// Copies n bytes from src to dst, which lies after src; when the two
// overlap (dst - src < n) the copy runs forward, so it repeats the bytes
// at src, as a copy of symbols one by one would.
inline void CopyForward(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t n) {
    const std::size_t distance = std::size_t(dst - src);
    if (distance >= n) {
        // Apart: whole words, the last ones overlapping each other.
        if (n >= 8) {
            std::uint32_t i = 0;
            for (; i + 8 < n; i += 8) std::memcpy(dst + i, src + i, 8);
            std::memcpy(dst + n - 8, src + n - 8, 8);
        } else if (n >= 4) {
            CopyEnds<std::uint32_t>(dst, src, n);
        } else if (n >= 2) {
            CopyEnds<std::uint16_t>(dst, src, n);
        } else if (n == 1) {
            *dst = *src;
        }
        return;
    }
    std::uint32_t i = 0;
    if (distance >= 8) {
        for (; i + 8 <= n; i += 8) std::memcpy(dst + i, src + i, 8);
    }
    for (; i < n; ++i) dst[i] = src[i];
}

}  // namespace

// The decoding loop of ExpandCodes for 8-bit symbols on an object of
// exactly LzExpandBufVar. Entry D of the dictionary is the string of the
// previous token followed by the first symbol of the current one; both lie
// side by side in the output, so the entry is recorded as the place and
// length of that output, and a reference is expanded by copying it. Codes,
// errors and where the expansion stops are those of ExpandCodes.
void LzCodingLoops::ExpandBytes(LzExpandBufVar& c) {
    c.LzExpandBufVar::Restart();
    const LzCode F = c.firstCode;
    const LzCode T = c.tableSize;
    std::uint64_t* const strings = c.strings.get();
    std::uint8_t* const out = c.output;
    const std::uint32_t capacity = c.outputBytes;
    const std::uint8_t* in = c.inputPos;
    const std::uint8_t* const end = c.inputEnd;
    std::uint64_t bits = 0;  // the next bits of the input, from bit 0
    unsigned count = 0;      // how many of them are valid
    unsigned width = 1;      // index width of a reference
    LzCode widthLimit = F + 2;
    LzCode D = F;
    std::uint32_t written = 0;

    // Loads the buffer to at least 56 bits, or to the end of the input.
    // A word load may leave bits of the next byte above the valid ones;
    // they are the same bits the next load puts there.
    const auto refill = [&]() __attribute__((always_inline)) {
        if (end - in >= 8) {
            std::uint64_t word;
            std::memcpy(&word, in, 8);
            bits |= word << count;
            in += (63 - count) >> 3;
            count |= 56;
        } else {
            while (count <= 56 && in != end) {
                bits |= std::uint64_t(*in++) << count;
                count += 8;
            }
        }
    };
    // The next code, or false when the data end inside its token.
    const auto next = [&](LzCode& code) __attribute__((always_inline)) {
        if (count < 32) refill();
        if ((bits & 1) == 0) {
            if (count < 9) return false;
            code = LzCode((bits >> 1) & 0xFF);
            bits >>= 9;
            count -= 9;
            return true;
        }
        while (D >= widthLimit) {
            widthLimit = F + ((widthLimit - F) << 1);
            ++width;
        }
        if (count < width + 1) return false;
        code = F + LzCode((bits >> 1) & ((std::uint64_t(1) << width) - 1));
        bits >>= width + 1;
        count -= width + 1;
        return true;
    };
    const auto finish = [&] {
        c.symbolsWritten = written;
        c.inputPos = in;
    };

    LzCode code;
    if (!next(code)) return finish();
    if (code >= D) ThrowCorruptData(code, D);
    if (written == capacity) return finish();
    out[written++] = std::uint8_t(code);
    std::uint32_t previousStart = 0, previousLength = 1;

    while (next(code)) {
        if (code > D || code >= T) {
            finish();
            ThrowCorruptData(code, D);
        }
        const std::uint32_t room = capacity - written;
        std::uint32_t length = 1;
        if (code < F) {
            if (room == 0) break;
            out[written] = std::uint8_t(code);
        } else {
            std::uint32_t start;
            if (code < D) {
                start = std::uint32_t(strings[code]);
                length = std::uint32_t(strings[code] >> 32);
            } else {
                // The entry being defined: the previous string and its own
                // first symbol.
                start = previousStart;
                length = previousLength + 1;
            }
            if (length > room) {
                CopyForward(out + written, out + start, room);
                written = capacity;
                break;
            }
            CopyForward(out + written, out + start, length);
        }
        if (D < T) strings[D++] = (std::uint64_t(previousLength + 1) << 32) | previousStart;
        previousStart = written;
        previousLength = length;
        written += length;
    }
    finish();
}

template <class C>
void LzCodingLoops::PackSymbols(C& c) {
    const LzCode none = c.tableSize;
    Restart(c, false);
    std::uint8_t symbol;
    if (NextSymbol(c, symbol)) {
        do {
            c.lastSymbol = symbol;
            Place place;
            const LzCode found = Lookup(c, c.matchCode, symbol, place);
            if (found != none) {
                c.matchCode = found;
                continue;
            }
            if (c.nextCode == c.tableSize) {
                if (!EndBlock(c, true)) return;
                Restart(c, true);
                c.matchCode = symbol;
                continue;
            }
            c.prefixTable[c.nextCode] = c.matchCode;
            c.symbolTable[c.nextCode] = symbol;
            if (place.slot != nullptr) {
                *place.slot = (std::uint64_t(symbol) << 32) | c.nextCode;
            } else {
                *place.overflow = c.nextCode;
            }
            if (!WriteCode(c, c.matchCode)) {
                c.matchCode = none;
                break;
            }
            ++c.nextCode;
            c.matchCode = symbol;
        } while (NextSymbol(c, symbol));
    }
    EndBlock(c, false);
}

template <class C>
void LzCodingLoops::ExpandCodes(C& c) {
    const LzCode F = c.firstCode;
    const LzCode* const prefixTable = c.prefixTable.get();
    const std::uint8_t* const symbolTable = c.symbolTable.get();
    Restart(c);
    LzCode code;
    // A reference in the first token names no defined entry: only damaged
    // data have one, and it is rejected like any other undefined code.
    if (!NextCode(c, code)) return EndBlock(c);
    if (code >= c.nextCode) ThrowCorruptData(code, c.nextCode);
    c.firstSymbol = symbolTable[code];
    if (!WriteSymbol(c, c.firstSymbol)) return EndBlock(c);
    c.previous = code;

    std::uint8_t* const stackBottom = c.stack.get() + c.tableSize;
    while (NextCode(c, code)) {
        // A code may name the entry about to be defined (nextCode), never
        // one beyond it, nor the "none" value of a full dictionary.
        if (code > c.nextCode || code >= c.tableSize) ThrowCorruptData(code, c.nextCode);
        const LzCode incoming = code;
        std::uint8_t* top = stackBottom;
        if (code == c.nextCode) {
            *--top = c.firstSymbol;
            code = c.previous;
        }
        while (code >= F) {
            *--top = symbolTable[code];
            code = prefixTable[code];
        }
        c.firstSymbol = symbolTable[code];
        *--top = c.firstSymbol;
        if (c.nextCode < c.tableSize) {
            c.prefixTable[c.nextCode] = c.previous;
            c.symbolTable[c.nextCode] = c.firstSymbol;
            ++c.nextCode;
        }
        c.previous = incoming;
        c.stackTop = top;
        if (!WriteSymbols(c, top, stackBottom)) return EndBlock(c);
        c.stackTop = stackBottom;
    }
    EndBlock(c);
}

// --- bit fields over 32-bit words ------------------------------------------

std::uint32_t GetBitField(const std::uint32_t* words, std::uint32_t bitOffset, unsigned width) {
    if (width == 0) return 0;
    const std::uint32_t word = bitOffset / 32;
    const unsigned shift = bitOffset % 32;
    std::uint64_t bits = words[word] >> shift;
    if (shift + width > 32) bits |= std::uint64_t(words[word + 1]) << (32 - shift);
    const std::uint64_t mask = (std::uint64_t(1) << width) - 1;
    return std::uint32_t(bits & mask);
}

void SetBitField(std::uint32_t* words, std::uint32_t bitOffset, std::uint32_t value, unsigned width) {
    if (width == 0) return;
    const std::uint32_t word = bitOffset / 32;
    const unsigned shift = bitOffset % 32;
    const std::uint64_t mask = ((std::uint64_t(1) << width) - 1) << shift;
    const std::uint64_t bits = std::uint64_t(value) << shift;
    words[word] = std::uint32_t((words[word] & ~mask) | (bits & mask));
    if (shift + width > 32) {
        words[word + 1] = std::uint32_t((words[word + 1] & ~(mask >> 32)) | ((bits & mask) >> 32));
    }
}

// --- packer -------------------------------------------------------------------

LzPack::LzPack(std::int32_t symbolBits, std::int32_t tableParameter, std::int32_t slots)
    : symbolBits(CheckedSymbolBits(symbolBits)),
      firstCode(LzCode(1) << symbolBits),
      nextCode(firstCode),
      slots(slots > 0 ? slots : 0),
      tableSize(CheckedTableSize(symbolBits, tableParameter)),
      childSlots(AllocateTable<std::uint64_t>(std::uint64_t(tableSize) * std::uint64_t(this->slots))),
      prefixTable(AllocateTable<LzCode>(tableSize)),
      symbolTable(AllocateTable<std::uint8_t>(tableSize)),
      matchCode(tableSize) {
    // Twice as many places as entries keeps the probe sequences short.
    overflowShift = 64 - (static_cast<unsigned>(tableParameter) + 2);
    overflow = AllocateTable<LzCode>(std::uint64_t(2) * tableSize);
    overflowMask = std::size_t(2) * tableSize - 1;
    std::fill_n(childSlots.get(), std::size_t(tableSize) * std::size_t(this->slots), std::uint64_t(tableSize));
    std::fill_n(overflow.get(), overflowMask + 1, tableSize);
    std::fill_n(prefixTable.get(), tableSize, tableSize);
    std::fill_n(symbolTable.get(), tableSize, std::uint8_t(0));
}

LzPack::~LzPack() = default;

void LzPack::Restart(bool /*again*/) {
    // Only codes below nextCode can have children in their slots.
    std::fill_n(childSlots.get(), std::size_t(nextCode) * std::size_t(slots), std::uint64_t(tableSize));
    if (overflowUsed) {
        std::fill_n(overflow.get(), overflowMask + 1, tableSize);
        overflowUsed = false;
    }
    nextCode = firstCode;
    for (LzCode x = 0; x < firstCode; ++x) {
        prefixTable[x] = tableSize;
        symbolTable[x] = std::uint8_t(x);
    }
    matchCode = tableSize;
}

bool LzPack::EndBlock(bool /*restart*/) {
    if (matchCode != tableSize) PutCode(matchCode);
    return true;
}

void LzPack::PackSymbols() { LzCodingLoops::PackSymbols(*this); }

LzPackBufBase::LzPackBufBase(std::int32_t symbolBits, std::int32_t tableParameter, std::int32_t slots)
    : LzPack(symbolBits, tableParameter, slots) {}

void LzPackBufBase::Restart(bool again) {
    LzPack::Restart(again);
    bitPos = 0;
    indexWidth = 1;
    indexCapacity = 2;
}

bool LzPackBufBase::EndBlock(bool restart) {
    LzPack::EndBlock(restart);
    if (bitPos != 0 && outputPos < outputEnd) {
        // A packer that goes on writes its next block from this byte.
        if (++outputPos < outputEnd) *outputPos = 0;
    }
    return true;
}

bool LzPackBufBase::PutCode(LzCode code) { return LzCodingLoops::PutCode(*this, code); }

bool LzPackBufBase::PutBits(std::uint32_t value, unsigned n) { return LzCodingLoops::PutBits(*this, value, n); }

LzPackBufVar::LzPackBufVar(std::int32_t symbolBits, std::int32_t tableParameter, std::int32_t slots)
    : LzPackBufBase(symbolBits, tableParameter, slots) {
    if (symbolBits == 8 && tableSize <= 4096) {
        pairTable = AllocateTable<std::uint32_t>(2 * std::uint64_t(tableSize));
        placeOf = AllocateTable<std::uint32_t>(tableSize);
        std::fill_n(pairTable.get(), 2 * std::size_t(tableSize), 0u);
    }
}

bool LzPackBufVar::EndBlock(bool restart) {
    LzPackBufBase::EndBlock(restart);
    if (restart) --symbolsRead;  // the unmatched symbol belongs to the next block
    return false;
}

bool LzPackBufVar::GetSymbol(std::uint8_t& symbol) { return LzCodingLoops::GetSymbol(*this, symbol); }

std::uint32_t LzPackBufVar::Pack(void* outputBuffer, const void* inputBuffer, std::uint32_t& length) {
    const std::uint64_t b = std::uint64_t(symbolBits);
    input = static_cast<const std::uint8_t*>(inputBuffer);
    inputBytes = length;
    inputSymbols = (8 * std::uint64_t(length) + b - 1) / b;
    symbolsRead = 0;

    outputStart = outputPos = static_cast<std::uint8_t*>(outputBuffer);
    outputEnd = outputStart + length;
    // PutBits stores every byte it moves onto and ORs only into the byte at
    // the position, so only that byte has to be clear: clearing the whole
    // offer would cost as much as the offer for every block.
    if (length != 0) *outputStart = 0;

    if (typeid(*this) == typeid(LzPackBufVar) && pairTable) {
        LzCodingLoops::PackBytes(*this);
    } else if (typeid(*this) == typeid(LzPackBufVar)) {
        LzCodingLoops::PackSymbols(*this);
    } else {
        PackSymbols();
    }

    // The block counts only when it is shorter than the bytes it consumed:
    // a dictionary that fills early may end it before a whole byte is read,
    // or after it has grown past its input.
    const std::uint32_t consumed = std::uint32_t(b * symbolsRead / 8);
    const std::uint32_t packed = std::uint32_t(outputPos - outputStart);
    if (outputPos >= outputEnd || packed >= consumed) return NotShorter;
    length = consumed;
    return packed;
}

// --- expander -----------------------------------------------------------------

LzExpand::LzExpand(std::int32_t symbolBits, std::int32_t tableParameter)
    : symbolBits(CheckedSymbolBits(symbolBits)),
      firstCode(LzCode(1) << symbolBits),
      nextCode(firstCode),
      tableSize(CheckedTableSize(symbolBits, tableParameter)),
      prefixTable(AllocateTable<LzCode>(tableSize)),
      symbolTable(AllocateTable<std::uint8_t>(tableSize)),
      previous(tableSize),
      stack(AllocateTable<std::uint8_t>(tableSize)) {
    std::fill_n(prefixTable.get(), tableSize, tableSize);
    std::fill_n(symbolTable.get(), tableSize, std::uint8_t(0));
    stackTop = stack.get() + tableSize;
}

LzExpand::~LzExpand() = default;

void LzExpand::Restart() {
    nextCode = firstCode;
    previous = tableSize;
    stackTop = stack.get() + tableSize;
    for (LzCode x = 0; x < firstCode; ++x) {
        prefixTable[x] = tableSize;
        symbolTable[x] = std::uint8_t(x);
    }
}

void LzExpand::EndBlock() {}

void LzExpand::ExpandCodes() { LzCodingLoops::ExpandCodes(*this); }

LzExpandBufBase::LzExpandBufBase(std::int32_t symbolBits, std::int32_t tableParameter)
    : LzExpand(symbolBits, tableParameter) {}

LzExpandBufVar::LzExpandBufVar(std::int32_t symbolBits, std::int32_t tableParameter)
    : LzExpandBufBase(symbolBits, tableParameter) {
    if (symbolBits == 8) strings = AllocateTable<std::uint64_t>(tableSize);
}

void LzExpandBufVar::Restart() {
    LzExpand::Restart();
    indexWidth = 1;
    indexCapacity = 2;
    bitCount = 0;
    bitBuffer = 0;
}

bool LzExpandBufVar::GetCode(LzCode& code) { return LzCodingLoops::GetCode(*this, code); }

bool LzExpandBufVar::PutSymbol(std::uint8_t symbol) { return LzCodingLoops::PutSymbol(*this, symbol); }

std::uint32_t LzExpandBufVar::Expand(void* outputBuffer, std::uint32_t outputSize, const void* input,
                                     std::uint32_t inputSize) {
    const std::uint64_t b = std::uint64_t(symbolBits);
    output = static_cast<std::uint8_t*>(outputBuffer);
    outputBytes = outputSize;
    outputCapacity = (8 * std::uint64_t(outputSize) + b - 1) / b;
    symbolsWritten = 0;
    inputPos = static_cast<const std::uint8_t*>(input);
    inputEnd = inputPos + inputSize;

    if (typeid(*this) == typeid(LzExpandBufVar) && symbolBits == 8) {
        LzCodingLoops::ExpandBytes(*this);
    } else if (typeid(*this) == typeid(LzExpandBufVar)) {
        LzCodingLoops::ExpandCodes(*this);
    } else {
        ExpandCodes();
    }

    return std::uint32_t(symbolsWritten * b / 8);
}

}  // namespace mvb
