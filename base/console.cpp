/*
 * Sends each write to standard output and, when a log file is set, to that file as well. Single
 * characters arrive through overflow and are passed on to xsputn, which does all the output.
 * Commits of the log are paced by a global counter that the instances share.
 */
#include "base/console.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "base/autoinit.h"
#include "base/file.h"

namespace mvb {

std::uint32_t LogColumn = 0;

namespace {

constexpr std::uint32_t kLogLineWidth = 80;

}  // namespace

// The console entry is the second of the auto-initialisation list, after
// the system information.
static AutoInitRegistration<ConsoleStreamBuf> consoleEntry MVB_INIT_PRIORITY(MVB_INIT_PRIORITY_CONSOLE);

AutoInit<ConsoleStreamBuf>* ConsoleAutoInit() { return consoleEntry.entry; }

ConsoleStreamBuf::~ConsoleStreamBuf() { SetLogFile(nullptr); }

void ConsoleStreamBuf::SetLogFile(File* file) {
    // Setting the file already held must not delete it, hence the comparison.
    if (logFile != nullptr && logFile != file) {
        logFile->Commit();
        delete logFile;
    }
    logFile = file;
}

std::streamsize ConsoleStreamBuf::xsputn(const char_type* text, std::streamsize count) {
    if (count <= 0) return 0;
    if (count == 1) {
        std::putchar(static_cast<unsigned char>(*text));
    } else {
        // Formatted output stops at a zero byte; a count beyond the range of
        // the precision argument is written in parts.
        const void* zero = std::memchr(text, '\0', static_cast<std::size_t>(count));
        // For "ab", a zero byte and "cd" with count 5, the console gets "ab", while the log below
        // receives all 5 bytes and 5 is returned.
        std::size_t rest = zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - text)
                                           : static_cast<std::size_t>(count);
        for (const char* part = text; rest > 0;) {
            const int n = rest > INT_MAX ? INT_MAX : static_cast<int>(rest);
            std::printf("%.*s", n, part);
            part += n;
            rest -= static_cast<std::size_t>(n);
        }
    }
    std::fflush(stdout);

    if (logFile != nullptr) {
        for (std::streamsize done = 0; done < count;) {
            const std::streamsize part = count - done > UINT32_MAX ? UINT32_MAX : count - done;
            logFile->Write(text + done, static_cast<std::uint32_t>(part));
            done += part;
        }
        LogColumn += static_cast<std::uint32_t>(count);
        const char last = text[count - 1];
        // Only the last character of a write is checked for a line end. A write of "a", LF, "b"
        // just adds 3 to the counter, whereas 70 counted characters and 10 more reach 80 and
        // commit.
        if (LogColumn >= kLogLineWidth || last == '\n' || last == '\r') {
            logFile->Commit();
            LogColumn = 0;
        }
    }
    return count;
}

ConsoleStreamBuf::int_type ConsoleStreamBuf::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return ch;
    const char_type c = traits_type::to_char_type(ch);
    xsputn(&c, 1);
    return ch;
}

}  // namespace mvb
