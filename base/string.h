// Strings of the base library: narrow text in the ANSI code page and wide
// text in UTF-16 code units, the process-wide constant strings, the
// case-insensitive comparison and a small tokenizer.
#pragma once

#include <cstddef>
#include <string>

#include "base/os/platform.h"

namespace mvb {

// The element of wide text: a UTF-16 code unit. On Windows that is wchar_t,
// so the wide string is StringBase<wchar_t>; elsewhere wchar_t is 32 bits
// wide and the 16-bit char16_t takes its place.
using WideChar = os::WideUnit;

// A growable, contiguous, zero-terminated string with the operations of the
// standard string. A null character pointer makes the empty string.
template <class C>
class StringBase : public std::basic_string<C> {
public:
    using Base = std::basic_string<C>;
    using Base::Base;

    StringBase() = default;
    StringBase(const C* text) : Base(text != nullptr ? text : EmptyText()) {}
    StringBase(const C* text, std::size_t count) : Base(text != nullptr ? Base(text, count) : Base()) {}
    StringBase(const Base& other) : Base(other) {}
    StringBase(Base&& other) noexcept : Base(std::move(other)) {}

    StringBase& operator=(const C* text) {
        Base::operator=(text != nullptr ? text : EmptyText());
        return *this;
    }
    StringBase& operator=(const Base& other) {
        Base::operator=(other);
        return *this;
    }
    StringBase& operator=(Base&& other) noexcept {
        Base::operator=(std::move(other));
        return *this;
    }
    StringBase& operator=(C c) {
        Base::operator=(c);
        return *this;
    }

    // assign as the standard string has it, a null pointer giving the
    // empty string as in the constructors.
    using Base::assign;
    StringBase& assign(const C* text) {
        Base::assign(text != nullptr ? text : EmptyText());
        return *this;
    }
    StringBase& assign(const C* text, typename Base::size_type count) {
        if (text != nullptr) {
            Base::assign(text, count);
        } else {
            Base::clear();
        }
        return *this;
    }

    StringBase substr(typename Base::size_type pos = 0, typename Base::size_type count = Base::npos) const {
        return StringBase(Base::substr(pos, count));
    }

private:
    static const C* EmptyText() {
        static const C empty[1] = {};
        return empty;
    }
};

using String = StringBase<char>;
using WideString = StringBase<WideChar>;

// Constant strings, made on first use and kept while the module that holds
// them is loaded (to the end of the process in a program).
const String& EmptyString();    // the default of omitted text arguments
const String& LineEnd();        // CR LF
const String& PathSeparator();  // one backslash
const String& PathSeparators(); // backslash and slash

// Negative, 0 or positive as `a` sorts before, equal to or after `b`
// without regard to case (the ANSI upper-case mapping); a string that is a
// prefix of the other sorts first (-1 or 1).
int CompareNoCase(const String& a, const String& b);

// The system's ANSI upper-case mapping, one entry per byte value, made on
// first use (on Windows the mapping is a user32 call, which does not belong
// in a DLL's start-up); AnsiUpper maps a text in place through it.
const unsigned char* AnsiUpperTable();
void AnsiUpper(String& text);

// Narrow text from wide text; a failed conversion gives one '?' per wide
// character.
String FromWide(const WideString& wide);
String FromWide(const WideChar* wide, std::size_t count);

namespace detail {
// FromWide over a given conversion (the code-page service's signature).
using WideToAnsiFunction = std::size_t (*)(const WideChar* units, std::size_t count, bool compositeCheck, char* out,
                                           std::size_t capacity);
String FromWideWith(const WideChar* wide, std::size_t count, WideToAnsiFunction convert);
}  // namespace detail

// Splits a text at any of a set of separator characters. Each separator
// ends one token: a leading separator or two adjacent ones give empty
// tokens, a trailing one gives no empty last token.
class StringTokenizer {
public:
    StringTokenizer(const String& text, const String& separators);

    String Next();
    bool Done() const { return rest.empty(); }

private:
    String separators;
    String rest;
};

}  // namespace mvb
