// The LZ codec of the base library: a dictionary coder that packs a buffer
// into a shorter bit stream and expands such a stream back.
//
// Plain data are read as a string of b-bit symbols (b from 1 to 8). Both
// sides build the same dictionary while they code. Every code travels as a
// flagged token, least significant bit first:
//   - a literal (code below F = 2^b): the bit 0, then the code in b bits;
//   - a reference (code F or more): the bit 1, then code - F in w(k) bits,
//     where k is the position of the token in the block and w(k) is the
//     smallest w >= 1 with 2^w >= k.
// One call codes one block: no header, no length, no end marker. A block
// ends with the input or when the dictionary of T = 2^(t+1) codes is full.
//
// The coding loops live in LzPack and LzExpand and reach the data through
// virtual operations only; the buffer classes supply those over memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace mvb {

// A dictionary code. The value tableSize stands for "none" in every table.
using LzCode = std::uint32_t;

// The coding loops, written once for any coder class (lz.cpp).
struct LzCodingLoops;

// Reads the field of `width` bits (0 to 32) that starts at bit `bitOffset`
// of an array of 32-bit words; bit i is bit (i mod 32) of word (i div 32).
// A field may span two neighbouring words.
std::uint32_t GetBitField(const std::uint32_t* words, std::uint32_t bitOffset, unsigned width);

// Writes the low `width` bits (0 to 32) of `value` into the field at bit
// `bitOffset`; every other bit of the words stays as it is.
void SetBitField(std::uint32_t* words, std::uint32_t bitOffset, std::uint32_t value, unsigned width);

// The packer's dictionary and coding loop.
class LzPack {
    friend struct LzCodingLoops;

public:
    // symbolBits b: 1 to 8. tableParameter t: the dictionary has 2^(t+1)
    // codes; t runs from b - 1 (room for the literals only) to 30. slots:
    // child slots per code (0 or less: none). Other values throw
    // std::invalid_argument; failure to allocate throws std::bad_alloc.
    LzPack(std::int32_t symbolBits, std::int32_t tableParameter, std::int32_t slots);
    LzPack(const LzPack&) = delete;
    LzPack& operator=(const LzPack&) = delete;
    virtual ~LzPack();

protected:
    // Empties the dictionary. `again` is true after a full dictionary.
    virtual void Restart(bool again);
    // Writes the pending code; the result tells PackSymbols to go on in the
    // same output with a fresh dictionary (true) or to stop (false).
    virtual bool EndBlock(bool restart);
    // The next plain symbol; false at the end of the input.
    virtual bool GetSymbol(std::uint8_t& symbol) = 0;
    // Writes one code as a token; false when the output is full.
    virtual bool PutCode(LzCode code) = 0;

    // Codes one block: every symbol GetSymbol yields until the input ends,
    // the output is full or EndBlock(true) says stop.
    void PackSymbols();

    const std::int32_t symbolBits;
    const LzCode firstCode;
    LzCode nextCode;
    const std::int32_t slots;
    const LzCode tableSize;
    // tableSize * slots; slot j of x at x * slots + j. A slot holds a child
    // code in its low 32 bits and the child's symbol above them, so the
    // lookup need not visit the symbol table; an empty slot holds none.
    std::unique_ptr<std::uint64_t[]> childSlots;
    std::unique_ptr<LzCode[]> prefixTable;    // tableSize
    std::unique_ptr<std::uint8_t[]> symbolTable;  // tableSize
    LzCode matchCode;
    std::uint8_t lastSymbol = 0;

private:
    // Entries of codes whose child slots were all taken, found by a hash of
    // (prefix, symbol) instead of a scan of the whole dictionary. Lookups
    // give the same codes either way; only the speed differs.
    std::unique_ptr<LzCode[]> overflow;
    std::size_t overflowMask;
    unsigned overflowShift;
    bool overflowUsed = false;
};

// The token writer over an output buffer.
class LzPackBufBase : public LzPack {
    friend struct LzCodingLoops;

public:
    LzPackBufBase(std::int32_t symbolBits, std::int32_t tableParameter, std::int32_t slots);

protected:
    void Restart(bool again) override;
    bool EndBlock(bool restart) override;
    bool PutCode(LzCode code) override;

    // ORs the low n bits of value into the output at the bit position and
    // stores the further bytes; fails when the output position reaches the
    // output end. The bits of the byte at the position from the bit
    // position up must be zero beforehand; Pack and EndBlock see to it.
    bool PutBits(std::uint32_t value, unsigned n);

    std::uint8_t* outputStart = nullptr;
    std::uint8_t* outputPos = nullptr;
    std::uint8_t* outputEnd = nullptr;
    unsigned bitPos = 0;
    unsigned indexWidth = 1;
    std::uint64_t indexCapacity = 2;
};

// Packs one memory buffer into another.
class LzPackBufVar : public LzPackBufBase {
    friend struct LzCodingLoops;

public:
    LzPackBufVar(std::int32_t symbolBits, std::int32_t tableParameter, std::int32_t slots);

    // Packs the `length` bytes at input into output, which must have room
    // for `length` bytes. Returns the number of packed bytes and sets
    // `length` to the input bytes the block consumed (less than all when
    // the dictionary filled). Returns 0xFFFFFFFF, with `length` unchanged,
    // when the packed block would not be shorter than the input bytes it
    // consumed (a block that consumed no whole byte included). The bytes of
    // output after the packed block are not part of the result: Pack
    // leaves them as they were or uses them as scratch.
    std::uint32_t Pack(void* output, const void* input, std::uint32_t& length);

    static constexpr std::uint32_t NotShorter = 0xFFFFFFFFu;

protected:
    bool EndBlock(bool restart) override;
    bool GetSymbol(std::uint8_t& symbol) override;

private:
    const std::uint8_t* input = nullptr;
    std::uint32_t inputBytes = 0;
    std::uint64_t inputSymbols = 0;
    std::uint64_t symbolsRead = 0;
    // With 8-bit symbols and up to 4096 codes, Pack on an object of exactly
    // this class finds entries through one open-addressed table of 2T
    // places, each (prefix, symbol, code) in 32 bits, instead of the child
    // slots; `placeOf` remembers the place of each entry, so a restart
    // clears only the places taken. Allocated by the constructor for those
    // parameters only.
    std::unique_ptr<std::uint32_t[]> pairTable;
    std::unique_ptr<std::uint32_t[]> placeOf;
};

// The expander's dictionary and decoding loop.
class LzExpand {
    friend struct LzCodingLoops;

public:
    // symbolBits and tableParameter as for LzPack.
    LzExpand(std::int32_t symbolBits, std::int32_t tableParameter);
    LzExpand(const LzExpand&) = delete;
    LzExpand& operator=(const LzExpand&) = delete;
    virtual ~LzExpand();

protected:
    // Empties the dictionary.
    virtual void Restart();
    virtual void EndBlock();
    // The code of the next token; false at the end of the data.
    virtual bool GetCode(LzCode& code) = 0;
    // Stores one plain symbol; false when the output is full.
    virtual bool PutSymbol(std::uint8_t symbol) = 0;

    // Decodes one block. Throws mvb::Exception 1031 on a code that the
    // dictionary cannot hold yet.
    void ExpandCodes();

    const std::int32_t symbolBits;
    const LzCode firstCode;
    LzCode nextCode;
    const LzCode tableSize;
    std::unique_ptr<LzCode[]> prefixTable;        // tableSize
    std::unique_ptr<std::uint8_t[]> symbolTable;  // tableSize
    LzCode previous;
    std::unique_ptr<std::uint8_t[]> stack;        // tableSize; filled from its end
    std::uint8_t* stackTop = nullptr;
    std::uint8_t firstSymbol = 0;
};

// The buffer layer of the expander family; the concrete buffer class
// below supplies the operations.
class LzExpandBufBase : public LzExpand {
public:
    LzExpandBufBase(std::int32_t symbolBits, std::int32_t tableParameter);
};

// Expands one memory buffer into another.
class LzExpandBufVar : public LzExpandBufBase {
    friend struct LzCodingLoops;

public:
    LzExpandBufVar(std::int32_t symbolBits, std::int32_t tableParameter);

    // Expands the block of `inputSize` bytes at input into output and
    // returns the number of bytes written. Stops quietly when the data end
    // inside a token or the output is full; throws mvb::Exception 1031 on
    // corrupt data (the symbols written so far stay in the output).
    std::uint32_t Expand(void* output, std::uint32_t outputSize, const void* input,
                         std::uint32_t inputSize);

protected:
    void Restart() override;
    bool GetCode(LzCode& code) override;
    bool PutSymbol(std::uint8_t symbol) override;

private:
    const std::uint8_t* inputPos = nullptr;
    const std::uint8_t* inputEnd = nullptr;
    std::uint64_t bitBuffer = 0;
    unsigned bitCount = 0;
    unsigned indexWidth = 1;
    std::uint64_t indexCapacity = 2;
    std::uint8_t* output = nullptr;
    std::uint32_t outputBytes = 0;
    std::uint64_t outputCapacity = 0;
    std::uint64_t symbolsWritten = 0;
    // With 8-bit symbols, every string of the block lies in the output
    // already: entry x holds the output offset of its string (low 32 bits)
    // and its length (high 32 bits), so a code is expanded by a copy from
    // earlier output instead of a walk down its prefix chain. Allocated by
    // the constructor for b = 8 only.
    std::unique_ptr<std::uint64_t[]> strings;
};

}  // namespace mvb
