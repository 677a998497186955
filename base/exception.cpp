/*
 * Builds exception messages and keeps the per-thread stacks of context texts that go into them.
 * Scopes push entries on their thread's stack, and an exception copies the joined text when it is
 * constructed, so the context outlives the scopes that unwinding ends. The message itself is put
 * together anew from code, arguments and context at each request.
 */
#include "base/exception.h"

#include <map>
#include <mutex>

#include "base/message.h"
#include "base/os/thread.h"
#include "base/path.h"
#include "base/startup.h"

namespace mvb {

namespace {

struct ContextEntry {
    String text;
    bool chain;
};

// The error contexts of all threads, by thread id. A thread's slot stays
// (empty) once made.
struct ContextMap {
    std::mutex mutex;
    std::map<std::uint32_t, std::vector<ContextEntry>> stacks;
};

ContextMap& Contexts() {
    static ContextMap* map = new ContextMap;  // kept until the process ends
    return *map;
}

bool HasOwnText(std::int64_t code) { return code == 1000 || code == 2000 || code == 4000; }

String Decimal(std::int64_t code) { return String(std::to_string(static_cast<std::int32_t>(code))); }

String SourceName() {
    if (HasFirstStartUp()) return FirstStartUp()->ModuleName();
    String name = FileNamePart(ProcessFilePath(), false);
    return name.empty() ? String("<unknown>") : name;
}

}  // namespace

String ErrorContext() {
    ContextMap& map = Contexts();
    std::lock_guard<std::mutex> lock(map.mutex);
    // Looks the slot up with find, so asking for the context does not create one for a thread that
    // has none.
    const auto slot = map.stacks.find(os::CurrentThreadId());
    if (slot == map.stacks.end() || slot->second.empty()) return String();
    const std::vector<ContextEntry>& stack = slot->second;
    std::size_t at = stack.size() - 1;
    String result = stack[at].text;
    // Goes down from the innermost entry while entries are chained. With A, B and C pushed, B and
    // C chained, the result is "A, B, C"; if B is not chained, it is "B, C".
    while (stack[at].chain && at > 0) {
        --at;
        result = stack[at].text + ", " + result;
    }
    return result;
}

ErrorContextScope::ErrorContextScope(const String& text, bool chain) {
    ContextMap& map = Contexts();
    std::lock_guard<std::mutex> lock(map.mutex);
    map.stacks[os::CurrentThreadId()].push_back(ContextEntry{text, chain});
    active = true;
    count = 1;
}

ErrorContextScope::~ErrorContextScope() {
    if (!active) return;
    ContextMap& map = Contexts();
    std::lock_guard<std::mutex> lock(map.mutex);
    std::vector<ContextEntry>& stack = map.stacks[os::CurrentThreadId()];
    // Entries are taken off the top of the current thread's stack, so scopes must end on the
    // thread that made them and in reverse order.
    for (std::size_t i = 0; i < count && !stack.empty(); ++i) stack.pop_back();
}

Exception::Exception() : context(ErrorContext()) {}

Exception::Exception(std::int64_t code, const String& arg1, const String& arg2, const String& arg3,
                     const String& contextText)
    : code(code), arg1(arg1), arg2(arg2), arg3(arg3) {
    if (contextText.empty()) {
        context = ErrorContext();
    } else {
        // Pushes the given text just long enough to read the joined context with it as the last
        // part. ErrorContext takes the same non-recursive mutex, which the scope's constructor has
        // released by then.
        ErrorContextScope scope(contextText, true);
        context = ErrorContext();
    }
}

// The message buffer is not copied; the copy makes its own when its message is first built.
Exception::Exception(const Exception& other)
    : std::exception(other), code(other.code), arg1(other.arg1), arg2(other.arg2), arg3(other.arg3),
      context(other.context) {}

Exception& Exception::operator=(const Exception& other) {
    if (this != &other) {
        code = other.code;
        arg1 = other.arg1;
        arg2 = other.arg2;
        arg3 = other.arg3;
        context = other.context;
    }
    return *this;
}

Exception::~Exception() = default;

// Calls the virtual Message, so a FileException caught as std::exception still shows its file. An
// exception must not leave a noexcept function, hence the empty text.
const char* Exception::what() const noexcept {
    try {
        return Message();
    } catch (...) {
        return "";  // no memory for the message
    }
}

const char* Exception::Message() const { return BuildMessage(arg1, arg2, arg3); }

const char* Exception::BuildMessage(const String& m1, const String& m2, const String& m3) const {
    if (!messageBuffer) messageBuffer = std::make_unique<String>();
    String& message = *messageBuffer;
    message.clear();

    String text;
    String format;
    if (HasOwnText(code)) {
        // Here the first argument is the format itself, so %1 and %2 come from m2 and m3.
        FormatPlaceholders(text, m1.c_str(), {m2, m3});
    } else if (code >= 0 && code <= 0xFFFF  // table ids are 16 bits wide
               && LoadMessageText(static_cast<unsigned>(code), format)) {
        FormatPlaceholders(text, format.c_str(), {m1, m2, m3});
    } else {
        // A code without table text gets the general text, with the code and the non-empty
        // arguments as %1, for example "1500, a, b".
        LoadMessageText(MessageUndocumented, format);
        String detail = Decimal(code);
        for (const String* argument : {&m1, &m2, &m3})
            if (!argument->empty()) detail += ", " + *argument;
        FormatPlaceholders(text, format.c_str(), {detail});
    }

    String severity;
    LoadMessageText(code < 2000 ? MessageFatalError : code < 4000 ? MessageError : MessageWarning, severity);

    message = SourceName();
    if (!context.empty()) message += ", " + context;
    message += ": " + severity;
    if (!HasOwnText(code)) message += String(" ") + ModuleId + Decimal(code);
    message += " - " + text + ".";
    return message.c_str();
}

FileException::FileException(std::int64_t code, const String& arg1, const String& arg2, const String& arg3,
                             const String& context)
    : Exception(code, arg1, arg2, arg3, context) {}

const char* FileException::Message() const {
    // The file name takes the first place, so Arg3 does not appear in the message.
    return BuildMessage(DisplayPath(fileName, 0, DisplayRelative), Arg1(), Arg2());
}

}  // namespace mvb
