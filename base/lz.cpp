#include "base/lz.h"

#include "base/exception.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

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
      childSlots(AllocateTable<LzCode>(std::uint64_t(tableSize) * std::uint64_t(this->slots))),
      prefixTable(AllocateTable<LzCode>(tableSize)),
      symbolTable(AllocateTable<std::uint8_t>(tableSize)),
      matchCode(tableSize) {
    // Twice as many places as entries keeps the probe sequences short.
    overflowShift = 64 - (static_cast<unsigned>(tableParameter) + 2);
    overflow = AllocateTable<LzCode>(std::uint64_t(2) * tableSize);
    overflowMask = std::size_t(2) * tableSize - 1;
    std::fill_n(childSlots.get(), std::size_t(tableSize) * std::size_t(this->slots), tableSize);
    std::fill_n(overflow.get(), overflowMask + 1, tableSize);
    std::fill_n(prefixTable.get(), tableSize, tableSize);
    std::fill_n(symbolTable.get(), tableSize, std::uint8_t(0));
}

LzPack::~LzPack() = default;

void LzPack::Restart(bool /*again*/) {
    // Only codes below nextCode can have children in their slots.
    std::fill_n(childSlots.get(), std::size_t(nextCode) * std::size_t(slots), tableSize);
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

LzCode LzPack::Lookup(LzCode prefix, std::uint8_t symbol, LzCode*& place) {
    // Nothing matched yet: the string is the literal itself.
    if (prefix == tableSize) return symbol;

    LzCode* const children = childSlots.get() + std::size_t(prefix) * std::size_t(slots);
    LzCode* freeSlot = nullptr;
    for (std::int32_t j = 0; j < slots; ++j) {
        const LzCode x = children[j];
        if (x == tableSize) {
            freeSlot = children + j;  // the highest free slot is taken
        } else if (symbolTable[x] == symbol) {
            return x;
        }
    }
    if (freeSlot != nullptr) {
        place = freeSlot;
        return tableSize;
    }

    // All slots taken: the entry, if any, is among the overflow entries.
    const std::uint64_t key = (std::uint64_t(prefix) << 8) | symbol;
    std::size_t h = std::size_t((key * 0x9E3779B97F4A7C15ull) >> overflowShift) & overflowMask;
    for (;; h = (h + 1) & overflowMask) {
        const LzCode x = overflow[h];
        if (x == tableSize) break;
        if (prefixTable[x] == prefix && symbolTable[x] == symbol) return x;
    }
    place = overflow.get() + h;
    overflowUsed = true;
    return tableSize;
}

void LzPack::PackSymbols() {
    Restart(false);
    std::uint8_t c;
    if (GetSymbol(c)) {
        do {
            lastSymbol = c;
            LzCode* place = nullptr;
            const LzCode found = Lookup(matchCode, c, place);
            if (found != tableSize) {
                matchCode = found;
                continue;
            }
            if (nextCode == tableSize) {
                if (!EndBlock(true)) return;
                Restart(true);
                matchCode = c;
                continue;
            }
            prefixTable[nextCode] = matchCode;
            symbolTable[nextCode] = c;
            *place = nextCode;
            if (!PutCode(matchCode)) {
                matchCode = tableSize;
                break;
            }
            ++nextCode;
            matchCode = c;
        } while (GetSymbol(c));
    }
    EndBlock(false);
}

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
    if (bitPos != 0 && outputPos < outputEnd) ++outputPos;
    return true;
}

bool LzPackBufBase::PutCode(LzCode code) {
    if (outputPos >= outputEnd) return false;
    // The flag bit and the value go out as one field of n + 1 bits.
    if (code >= firstCode) {
        while (nextCode > firstCode + indexCapacity) {
            indexCapacity *= 2;
            ++indexWidth;
        }
        return PutBits(((code - firstCode) << 1) | 1u, indexWidth + 1);
    }
    return PutBits(code << 1, unsigned(symbolBits) + 1);
}

bool LzPackBufBase::PutBits(std::uint32_t value, unsigned n) {
    std::uint64_t v = std::uint64_t(value) << bitPos;
    unsigned total = n + bitPos;
    *outputPos |= std::uint8_t(v);
    while (total >= 8) {
        // A byte is complete only once the position has moved past it, and
        // the position may never reach the output end.
        if (++outputPos == outputEnd) return false;
        total -= 8;
        v >>= 8;
        *outputPos = std::uint8_t(v);
    }
    bitPos = total;
    return true;
}

LzPackBufVar::LzPackBufVar(std::int32_t symbolBits, std::int32_t tableParameter, std::int32_t slots)
    : LzPackBufBase(symbolBits, tableParameter, slots) {}

bool LzPackBufVar::EndBlock(bool restart) {
    LzPackBufBase::EndBlock(restart);
    if (restart) --symbolsRead;  // the unmatched symbol belongs to the next block
    return false;
}

bool LzPackBufVar::GetSymbol(std::uint8_t& symbol) {
    if (symbolsRead == inputSymbols) return false;
    if (symbolBits == 8) {
        symbol = input[symbolsRead++];
        return true;
    }
    // The field spans at most two bytes; bits past the input read as zero.
    const std::uint64_t bit = symbolsRead * std::uint64_t(symbolBits);
    const std::size_t byte = std::size_t(bit / 8);
    unsigned bits = input[byte];
    if (byte + 1 < inputBytes) bits |= unsigned(input[byte + 1]) << 8;
    symbol = std::uint8_t((bits >> (bit % 8)) & (firstCode - 1));
    ++symbolsRead;
    return true;
}

std::uint32_t LzPackBufVar::Pack(void* outputBuffer, const void* inputBuffer, std::uint32_t& length) {
    const std::uint64_t b = std::uint64_t(symbolBits);
    input = static_cast<const std::uint8_t*>(inputBuffer);
    inputBytes = length;
    inputSymbols = (8 * std::uint64_t(length) + b - 1) / b;
    symbolsRead = 0;

    outputStart = outputPos = static_cast<std::uint8_t*>(outputBuffer);
    outputEnd = outputStart + length;
    if (length != 0) std::memset(outputStart, 0, length);

    PackSymbols();

    if (outputPos >= outputEnd) return NotShorter;
    length = std::uint32_t(b * symbolsRead / 8);
    return std::uint32_t(outputPos - outputStart);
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

void LzExpand::ExpandCodes() {
    Restart();
    LzCode code;
    // A reference in the first token names no defined entry: only damaged
    // data have one, and it is rejected like any other undefined code.
    if (!GetCode(code)) return EndBlock();
    if (code >= nextCode) ThrowCorruptData(code, nextCode);
    firstSymbol = symbolTable[code];
    if (!PutSymbol(firstSymbol)) return EndBlock();
    previous = code;

    std::uint8_t* const stackBottom = stack.get() + tableSize;
    while (GetCode(code)) {
        // A code may name the entry about to be defined (nextCode), never
        // one beyond it, nor the "none" value of a full dictionary.
        if (code > nextCode || code >= tableSize) ThrowCorruptData(code, nextCode);
        const LzCode incoming = code;
        std::uint8_t* top = stackBottom;
        if (code == nextCode) {
            *--top = firstSymbol;
            code = previous;
        }
        while (code >= firstCode) {
            *--top = symbolTable[code];
            code = prefixTable[code];
        }
        firstSymbol = symbolTable[code];
        *--top = firstSymbol;
        if (nextCode < tableSize) {
            prefixTable[nextCode] = previous;
            symbolTable[nextCode] = firstSymbol;
            ++nextCode;
        }
        previous = incoming;
        for (stackTop = top; stackTop != stackBottom; ++stackTop) {
            if (!PutSymbol(*stackTop)) return EndBlock();
        }
    }
    EndBlock();
}

LzExpandBufBase::LzExpandBufBase(std::int32_t symbolBits, std::int32_t tableParameter)
    : LzExpand(symbolBits, tableParameter) {}

LzExpandBufVar::LzExpandBufVar(std::int32_t symbolBits, std::int32_t tableParameter)
    : LzExpandBufBase(symbolBits, tableParameter) {}

void LzExpandBufVar::Restart() {
    LzExpand::Restart();
    indexWidth = 1;
    indexCapacity = 2;
    bitCount = 0;
    bitBuffer = 0;
}

bool LzExpandBufVar::GetBits(unsigned n, std::uint32_t& value) {
    while (bitCount < n) {
        if (inputPos == inputEnd) return false;
        bitBuffer |= std::uint64_t(*inputPos++) << bitCount;
        bitCount += 8;
    }
    value = std::uint32_t(bitBuffer & ((std::uint64_t(1) << n) - 1));
    bitBuffer >>= n;
    bitCount -= n;
    return true;
}

bool LzExpandBufVar::GetCode(LzCode& code) {
    std::uint32_t flag, value;
    if (!GetBits(1, flag)) return false;
    if (flag == 0) {
        if (!GetBits(unsigned(symbolBits), value)) return false;
        code = value;
        return true;
    }
    while (nextCode >= firstCode + indexCapacity) {
        indexCapacity *= 2;
        ++indexWidth;
    }
    if (!GetBits(indexWidth, value)) return false;
    code = firstCode + value;
    return true;
}

bool LzExpandBufVar::PutSymbol(std::uint8_t symbol) {
    if (symbolsWritten == outputCapacity) return false;
    if (symbolBits == 8) {
        output[symbolsWritten++] = symbol;
        return true;
    }
    // The field spans at most two bytes; bits past the output are dropped.
    const std::uint64_t bit = symbolsWritten * std::uint64_t(symbolBits);
    const std::size_t byte = std::size_t(bit / 8);
    const unsigned shift = unsigned(bit % 8);
    const unsigned mask = (firstCode - 1) << shift;
    const unsigned bits = unsigned(symbol) << shift;
    output[byte] = std::uint8_t((output[byte] & ~mask) | bits);
    if ((mask >> 8) != 0 && byte + 1 < outputBytes) {
        output[byte + 1] = std::uint8_t((output[byte + 1] & ~(mask >> 8)) | (bits >> 8));
    }
    ++symbolsWritten;
    return true;
}

std::uint32_t LzExpandBufVar::Expand(void* outputBuffer, std::uint32_t outputSize, const void* input,
                                     std::uint32_t inputSize) {
    const std::uint64_t b = std::uint64_t(symbolBits);
    output = static_cast<std::uint8_t*>(outputBuffer);
    outputBytes = outputSize;
    outputCapacity = (8 * std::uint64_t(outputSize) + b - 1) / b;
    symbolsWritten = 0;
    inputPos = static_cast<const std::uint8_t*>(input);
    inputEnd = inputPos + inputSize;

    ExpandCodes();

    return std::uint32_t(symbolsWritten * b / 8);
}

}  // namespace mvb
