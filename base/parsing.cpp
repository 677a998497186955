/*
 * Scans zero-terminated text through one cursor, with two pointers marking the current token. The
 * methods move the cursor over blanks, single characters, keywords or whole strings and stop at
 * the terminating zero. ReadKeyword and ReadStringToken set the token start, which TokenText and
 * the throwing helpers use to put the offending text into the exception. ReadStringToken hands a
 * ReadContext with the output, flags and error code to three hooks, which can refuse a string or
 * take over its escapes.
 */
#include "base/parsing.h"

#include <algorithm>
#include <cstring>

#include "base/exception.h"
#include "base/sysinfo.h"

namespace mvb {

namespace {

// The C locale's lower-case mapping.
unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

bool IsLineEnd(unsigned char c) { return c == '\n' || c == '\r'; }

// The -1 for anything but a hex digit is what ends the digit loop of a \x escape.
int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A longer word is read to its end but compared by its first 32 characters, which bounds the local
// buffer.
constexpr std::size_t kKeywordLength = 32;

}  // namespace

// On false the reason is left in error, where the string reader's fail picks it up.
bool ReadContext::AppendChar(char ch) {
    if (appended >= limit) {
        error = ParseErrorStringTooLong;
        return false;
    }
    output->push_back(ch);
    return true;
}

// Raw output keeps the escape as a backslash and an n; otherwise a line end becomes CR LF,
// whichever form the text used.
bool ReadContext::AppendLineEnd() {
    if (flags & ParseRaw) return AppendChar('\\') && AppendChar('n');
    return AppendChar('\r') && AppendChar('\n');
}

Parsing::~Parsing() = default;

// These answers leave ReadStringToken to its standard course: true accepts the string, and false
// from HandleEscape with no error set means the built-in escapes apply.
bool Parsing::BeginString(ReadContext&) { return true; }
bool Parsing::EndString(ReadContext&) { return true; }
bool Parsing::HandleEscape(ReadContext&) { return false; }

// Line ends are blanks only while SystemInfo reports ANSI file functions, so whether SkipBlanks
// crosses lines depends on that setting.
bool Parsing::IsBlankChar(unsigned char c) {
    if (c == ' ' || c == '\t') return true;
    return IsLineEnd(c) && SystemInfo().FileApisAnsi();
}

// The token start moves to the new text too: a pointer into the old text
// may no longer be valid.
void Parsing::SetText(const char* text) {
    // Only pointers are kept, so the text must outlive its scanning. The null token end makes
    // TokenText look for one itself.
    cursor = text;
    tokenStart = text;
    tokenEnd = nullptr;
}

void Parsing::SkipBlanks() {
    while (IsBlankChar(static_cast<unsigned char>(*cursor))) ++cursor;
}

bool Parsing::IsBlank() const { return IsBlankChar(static_cast<unsigned char>(*cursor)); }

unsigned Parsing::Peek(bool skip) {
    if (skip) SkipBlanks();
    return static_cast<unsigned char>(*cursor);
}

// At the terminating zero the cursor stays where it is.
unsigned Parsing::NextChar(bool skip) {
    if (*cursor != '\0') ++cursor;
    if (skip) SkipBlanks();
    return static_cast<unsigned char>(*cursor);
}

bool Parsing::AtEnd(bool skip) {
    if (skip) SkipBlanks();
    return *cursor == '\0';
}

// Stops at the terminating zero.
void Parsing::Skip(std::size_t count) {
    while (count > 0 && *cursor != '\0') {
        ++cursor;
        --count;
    }
}

// Finds the end by the mask bits: none takes the rest of the text, the cursor bit alone takes the
// cursor, and all bits take the first blank or the cursor, whichever comes first. For "ab cd" with
// the cursor on c, the cursor alone gives "ab " and all bits give "ab".
void Parsing::FindTokenEnd(std::uint32_t flags) {
    const char* p = tokenStart;
    switch (flags & TokenEndMask) {
        case 0:
            tokenEnd = p + std::strlen(p);
            return;
        case TokenEndAtCursor:
            tokenEnd = cursor;
            return;
        default:
            break;
    }
    const bool stopAtCursor = (flags & TokenEndMask) == TokenEndMask;
    while (*p != '\0' && !IsBlankChar(static_cast<unsigned char>(*p)) && !(stopAtCursor && p == cursor)) ++p;
    tokenEnd = p;
}

StringBase<char>& Parsing::TokenText(StringBase<char>& out, std::uint32_t flags) {
    out.clear();
    if (tokenStart == nullptr) return out;
    // Without flags an end found earlier is reused, unless it is unset or lies before a token
    // start that has since moved.
    if (flags != 0)
        FindTokenEnd(flags);
    else if (tokenEnd == nullptr || tokenEnd < tokenStart)
        FindTokenEnd(TokenEndAtBlank);
    // The cursor, and with it a token end taken from it, can lie before the
    // token start; such a token is empty.
    if (tokenEnd > tokenStart) out.assign(tokenStart, static_cast<std::uint32_t>(tokenEnd - tokenStart));
    return out;
}

void Parsing::ThrowAtToken(std::int64_t code, const char* text) {
    StringBase<char> token;
    TokenText(token, 0);
    throw Exception(code, token, StringBase<char>(text), EmptyString(), EmptyString());
}

// Returns the 1-based place of the word in a tab-separated list, 0 if no word is there, or -1 if
// the list lacks it. Only the text is lowered, so entries must be in lower case. Unless
// ParseWholeWords is set, a prefix is enough: in "open\tclose\tclear", "clo" gives 2 and "cl"
// throws as ambiguous.
std::int32_t Parsing::ReadKeyword(const char* list, std::uint32_t flags) {
    if (flags & ParseSkipBlanks) SkipBlanks();
    tokenStart = cursor;

    char word[kKeywordLength];
    std::size_t length = 0;
    for (;;) {
        const unsigned char c = Lower(static_cast<unsigned char>(*cursor));
        const bool letter = c >= 'a' && c <= 'z';
        const bool digit = (flags & ParseDigitsInWords) && c >= '0' && c <= '9';
        if (!letter && !digit) break;
        if (length < kKeywordLength) word[length++] = static_cast<char>(c);
        ++cursor;
    }
    if (length == 0) return 0;

    std::int32_t result = 0;
    std::int32_t number = 0;
    const char* entry = list == nullptr ? "" : list;
    for (;;) {
        const char* end = std::strchr(entry, '\t');
        if (end == nullptr) end = entry + std::strlen(entry);
        if (end == entry && entry != list) break;  // an empty entry after a tab ends the list
        // An empty first entry is counted too: in "\tgo", the word go has number 2.
        ++number;
        const std::size_t entryLength = static_cast<std::size_t>(end - entry);
        if (entryLength >= length && std::memcmp(entry, word, length) == 0) {
            if (flags & ParseWholeWords) {
                if (entryLength == length) {
                    result = number;
                    break;
                }
            } else if (result != 0) {
                // An exact match gets no preference here: "in" is ambiguous in "in\tinput" unless
                // whole words are asked for.
                ThrowAtToken(ParseErrorAmbiguous, nullptr);
            } else {
                result = number;
            }
        }
        if (*end == '\0') break;
        entry = end + 1;
    }
    if (result == 0) {
        // An unknown word is left unread so that the caller can try something else at the same
        // place.
        cursor = tokenStart;
        result = -1;
    }
    if (flags & ParseSkipBlanks) SkipBlanks();
    return result;
}

// On a mismatch the character stays unread, but blanks skipped before it stay skipped.
bool Parsing::Expect(char c, std::uint32_t flags) {
    if (flags & ParseSkipBlanks) SkipBlanks();
    unsigned char here = static_cast<unsigned char>(*cursor);
    unsigned char wanted = static_cast<unsigned char>(c);
    if (flags & ExpectIgnoreCase) {
        here = Lower(here);
        wanted = Lower(wanted);
    }
    if (here != wanted) return false;
    // The terminating zero matches but is never consumed.
    if (here != '\0') ++cursor;
    if (flags & ParseSkipBlanks) SkipBlanks();
    return true;
}

// Passes on the whole text from the token start, not just one token.
void Parsing::ThrowFromToken(ReadContext& context) const {
    throw Exception(context.error, StringBase<char>(tokenStart), EmptyString(), EmptyString(), EmptyString());
}

void Parsing::ReadStringToken(StringBase<char>& out, std::uint32_t flags, std::size_t limit,
                              std::uint64_t userData) {
    out.clear();
    // Room for the whole string up front, but never more than the rest of
    // the text can fill: a huge limit must not allocate gigabytes.
    out.reserve(std::min(limit, 2 * std::strlen(cursor) + 2));
    ReadContext context;
    context.limit = static_cast<std::int32_t>(static_cast<std::uint32_t>(limit));
    context.flags = flags;
    context.userData = userData;
    context.output = &out;
    const bool raw = (flags & ParseRaw) != 0;
    const bool lineEnds = (flags & ParseLineEnds) != 0;
    bool quoted = false;

    // EndString runs before the throw to let a hook finish its work. It can run without a
    // BeginString, since some checks fail before that call. The code after each fail relies on it
    // not returning.
    auto fail = [&]() {
        EndString(context);
        ThrowFromToken(context);
    };
    auto failWith = [&](std::int32_t code) {
        context.error = code;
        fail();
    };
    // Past a CR LF or LF CR pair's second half.
    auto skipPairedLineEnd = [&](unsigned char first) {
        // Only a differing second character belongs to the pair: CR LF is one line end, LF LF is
        // two.
        const unsigned char next = static_cast<unsigned char>(*cursor);
        if (IsLineEnd(next) && next != first) ++cursor;
    };

    if (IsBlankChar(static_cast<unsigned char>(*cursor))) {
        tokenStart = cursor;
        if (flags & ParseSkipBlanks) SkipBlanks();
        // With ParseStopAtBlank, only a quoted string may follow leading blanks; otherwise the
        // blank itself ends the string before it begins. The cursor goes back to the first blank
        // before the error.
        if ((flags & ParseStopAtBlank) && *cursor != '"') {
            cursor = tokenStart;
            failWith(ParseErrorNoString);
        }
    }
    tokenStart = cursor;
    if (*cursor == '"') {
        quoted = true;
        ++cursor;
    } else if (*cursor == '\0') {
        failWith(ParseErrorNoString);
    } else if (flags & ParseQuotedOnly) {
        failWith(ParseErrorNotQuoted);
    }

    if (!BeginString(context)) fail();
    if (quoted && raw && !context.AppendChar('"')) fail();

    for (;;) {
        const unsigned char c = static_cast<unsigned char>(*cursor);
        // Reaching the limit ends the loop without an error; the closing quote is then checked
        // below.
        if (c == '\0' || out.size() >= limit) break;
        ++cursor;
        if (c == '\\') {
            const unsigned char d = static_cast<unsigned char>(*cursor);
            // Raw mode copies the backslash together with the next character, so an escaped quote
            // does not end the string.
            if (raw) {
                if (!context.AppendChar('\\')) fail();
                if (d != '\0') {
                    if (!context.AppendChar(static_cast<char>(d))) fail();
                    ++cursor;
                }
                continue;
            }
            // A hook that returns true must have moved the cursor past the escape itself, or its
            // characters are read again as text. False with an error set stops the reading.
            if (HandleEscape(context)) continue;
            if (context.error != 0) fail();
            char value = 0;
            bool simple = true;
            switch (d) {
                case 't': value = 9; break;
                case 'v': value = 11; break;
                case 'b': value = 8; break;
                case 'r': value = 13; break;
                case 'f': value = 12; break;
                case 'a': value = 7; break;
                case '\\': value = 92; break;
                case '?': value = 63; break;
                case '\'': value = 39; break;
                case '"': value = 34; break;
                default: simple = false; break;
            }
            if (simple) {
                ++cursor;
                if (!context.AppendChar(value)) fail();
            } else if (d == 'n') {
                ++cursor;
                if (!context.AppendLineEnd()) fail();
            } else if (d >= '0' && d <= '7') {
                // Takes at most three octal digits: \101 is 64 + 0 + 1 = 65, the letter A.
                unsigned number = 0;
                for (int digits = 0; digits < 3 && *cursor >= '0' && *cursor <= '7'; ++digits)
                    number = number * 8 + static_cast<unsigned>(*cursor++ - '0');
                if (!context.AppendChar(static_cast<char>(number))) fail();
            } else if (d == 'x') {
                ++cursor;
                // Takes every hex digit that follows and keeps the low 8 bits, so \x141 also gives
                // A. With no digits the result is a NUL character.
                unsigned number = 0;
                for (int digit; (digit = HexValue(static_cast<unsigned char>(*cursor))) >= 0; ++cursor)
                    number = number * 16 + static_cast<unsigned>(digit);
                if (!context.AppendChar(static_cast<char>(number))) fail();
            }
            // Any other character is read as an ordinary one by the next pass.
            continue;
        }
        // Adjacent quoted pieces are joined: "ab""cd" reads as abcd. Raw mode keeps the inner
        // quotes, except where line ends between the pieces were added to the text; there the
        // pieces merge into one literal.
        if (c == '"' && quoted) {
            bool joined = false;
            for (;;) {
                if (flags & ParseSkipBlanks) SkipBlanks();
                const unsigned char e = static_cast<unsigned char>(*cursor);
                if (!lineEnds || !IsLineEnd(e)) break;
                ++cursor;
                if (!context.AppendLineEnd()) fail();
                joined = true;
                skipPairedLineEnd(e);
            }
            if (raw && !joined && !context.AppendChar('"')) fail();
            if (*cursor != '"') goto complete;
            ++cursor;
            if (raw && !joined && !context.AppendChar('"')) fail();
            continue;
        }
        if ((c == ' ' || c == '\t') && !quoted && (flags & ParseStopAtBlank)) {
            // Steps back so that the blank stays unread for the caller.
            --cursor;
            goto complete;
        }
        // As c is unsigned, bytes from 128 up pass as ordinary characters.
        if (c > 31) {
            if (!context.AppendChar(static_cast<char>(c))) fail();
            continue;
        }
        if (IsLineEnd(c) && lineEnds) {
            if (!context.AppendLineEnd()) fail();
            skipPairedLineEnd(c);
            continue;
        }
        // Control characters end here, among them a literal tab inside quotes and a line end
        // without ParseLineEnds.
        failWith(ParseErrorNoEndOfString);
    }

    // The end of the text or the length limit.
    if (quoted) {
        // With limit 3 and no raw mode, "abc" stops right before its closing quote and is
        // accepted, while "abcd" stops at d and fails.
        if (*cursor != '"') {
            cursor = tokenStart;
            failWith(ParseErrorNoEndOfString);
        }
        ++cursor;
    }

complete:
    // Throws directly instead of through fail, which would call EndString a second time.
    if (!EndString(context)) ThrowFromToken(context);
    out.shrink_to_fit();
}

}  // namespace mvb
