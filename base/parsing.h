// A scanner for hand-written text. It walks a cursor over a zero-terminated
// narrow text that the caller owns, reads keywords (abbreviations allowed)
// and strings in a C-like notation, and throws mvb::Exception for syntax
// errors. It keeps only pointers into the text and never moves past its
// terminating zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/string.h"

namespace mvb {

// Flag bits of the reading operations; each operation reads only its own.
enum ParsingFlags : std::uint32_t {
    ParseSkipBlanks = 0x1,        // skip blanks before (and where stated after)
    ParseQuotedOnly = 0x20,       // ReadStringToken: the string must be quoted
    ParseStopAtBlank = 0x40,      // ReadStringToken: unquoted text ends at a space or tab
    ParseRaw = 0x80,              // ReadStringToken: quotes and escapes stay as written
    ParseLineEnds = 0x100,        // ReadStringToken: line ends may occur in the string
    ParseDigitsInWords = 0x400,   // ReadKeyword: digits belong to words
    ParseWholeWords = 0x800,      // ReadKeyword: no abbreviations
    TokenEndAtBlank = 0x100000,   // TokenText / FindTokenEnd: first blank
    TokenEndAtCursor = 0x200000,  // TokenText / FindTokenEnd: the cursor
    TokenEndMask = 0x300000,      // both: the first blank, not beyond the cursor
    ExpectIgnoreCase = 0x800000,  // Expect: compare without regard to case
};

// Message codes of the scanner.
enum ParsingError : std::int32_t {
    ParseErrorNoEndOfString = 2006,
    ParseErrorStringTooLong = 2007,
    ParseErrorNotQuoted = 2023,
    ParseErrorNoString = 2024,
    ParseErrorAmbiguous = 2025,
};

// The state of one ReadStringToken call, handed to the hooks.
struct ReadContext {
    std::int32_t limit = 0;     // the length limit, taken as a signed 32-bit number
    std::int32_t appended = 0;  // not advanced by ReadStringToken
    std::uint32_t flags = 0;
    std::uint64_t userData = 0;
    StringBase<char>* output = nullptr;
    std::int32_t error = 0;  // message code; 0 until an error is set

    bool AppendChar(char ch);
    // Backslash and n in raw mode, otherwise CR LF.
    bool AppendLineEnd();
};

class Parsing {
public:
    Parsing() = default;
    Parsing(const Parsing&) = default;
    Parsing& operator=(const Parsing&) = default;
    virtual ~Parsing();

    // Called once a string's opening has been accepted; false aborts.
    virtual bool BeginString(ReadContext& context);
    // Called when a string ends and on every error path; false turns a
    // complete string into an error.
    virtual bool EndString(ReadContext& context);
    // Called for a backslash sequence in processed mode, with the cursor on
    // the character after the backslash; true: the hook dealt with it.
    virtual bool HandleEscape(ReadContext& context);

    void SetText(const char* text);
    void SkipBlanks();
    bool IsBlank() const;
    unsigned Peek(bool skip);
    unsigned NextChar(bool skip);
    bool AtEnd(bool skip);
    void Skip(std::size_t count);

    const char* TokenStart() const { return tokenStart; }
    const char* Cursor() const { return cursor; }
    StringBase<char>& TokenText(StringBase<char>& out, std::uint32_t flags);
    void FindTokenEnd(std::uint32_t flags);

    // 1-based number of the entry read, 0 without a word at the cursor, -1
    // for a word that matches no entry. The list holds lower-case entries
    // separated by tabs.
    std::int32_t ReadKeyword(const char* list, std::uint32_t flags);
    void ReadStringToken(StringBase<char>& out, std::uint32_t flags, std::size_t limit,
                         std::uint64_t userData);
    bool Expect(char c, std::uint32_t flags);
    [[noreturn]] void ThrowAtToken(std::int64_t code, const char* text);

protected:
    // Moves the cursor; for hooks that consume an escape sequence.
    void SetCursor(const char* position) { cursor = position; }

private:
    static bool IsBlankChar(unsigned char c);
    [[noreturn]] void ThrowFromToken(ReadContext& context) const;

    const char* tokenStart = nullptr;
    const char* tokenEnd = nullptr;
    const char* cursor = nullptr;
};

}  // namespace mvb
