// Failure reports of the base library. An exception carries a code of the
// message table, up to three text arguments and the error context of the
// thread that made it; its message is built on demand:
//
//   <module>[, <context>]: <severity> [<id><code>] - <text>.
//
// Codes below 2000 are fatal errors, from 2000 errors, from 4000 warnings.
// The codes 1000, 2000 and 4000 carry their own text in the first argument
// (with %1 and %2 filled from the second and third) and show no code.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "base/string.h"

namespace mvb {

class Exception : public std::exception {
public:
    Exception();
    Exception(std::int64_t code, const String& arg1 = EmptyString(), const String& arg2 = EmptyString(),
              const String& arg3 = EmptyString(), const String& context = EmptyString());
    Exception(const Exception& other);
    Exception& operator=(const Exception& other);
    ~Exception() override;

    const char* what() const noexcept override;
    // Builds the message again; the pointer stays valid until the next
    // Message or what on this object.
    virtual const char* Message() const;

    std::int64_t Code() const { return code; }
    void SetCode(std::int64_t newCode) { code = newCode; }
    const String& Arg1() const { return arg1; }
    const String& Arg2() const { return arg2; }
    const String& Arg3() const { return arg3; }
    const String& Context() const { return context; }

protected:
    // Builds the message of this exception's code from the three message
    // arguments.
    const char* BuildMessage(const String& m1, const String& m2, const String& m3) const;

private:
    std::int64_t code = 0;
    String arg1;
    String arg2;
    String arg3;
    String context;
    mutable std::unique_ptr<String> messageBuffer;
};

// A file error: the file name is shown through DisplayPath as %1, the
// arguments follow as %2 and %3.
class FileException : public Exception {
public:
    FileException(std::int64_t code, const String& arg1 = EmptyString(), const String& arg2 = EmptyString(),
                  const String& arg3 = EmptyString(), const String& context = EmptyString());

    const char* Message() const override;

    void SetFileName(const String& name) { fileName = name; }
    const String& FileName() const { return fileName; }
    void SetSystemError(std::uint64_t error) { systemError = error; }
    std::uint64_t SystemError() const { return systemError; }

private:
    String fileName;
    std::uint64_t systemError = 0;
};

// The calling thread's error context: the texts of its chained context
// entries from the outermost to the innermost, separated by ", ".
String ErrorContext();

// Pushes a context entry on the calling thread's stack for its lifetime.
// `chain` true joins the entry to the one below it.
class ErrorContextScope {
public:
    ErrorContextScope(const String& text, bool chain);
    ErrorContextScope(const ErrorContextScope&) = delete;
    ErrorContextScope& operator=(const ErrorContextScope&) = delete;
    ~ErrorContextScope();

private:
    bool active = false;
    std::size_t count = 0;  // entries pushed
};

}  // namespace mvb
