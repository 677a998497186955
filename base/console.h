// The stream buffer for console output: everything written to it goes
// straight to the process's standard output, flushed after each write, and
// to an optional log file.
#pragma once

#include <cstdint>
#include <streambuf>

namespace mvb {

class File;
template <class T>
class AutoInit;

// Characters written to a console log file since its last commit.
extern std::uint32_t LogColumn;

class ConsoleStreamBuf : public std::streambuf {
public:
    ConsoleStreamBuf() = default;
    ConsoleStreamBuf(const ConsoleStreamBuf&) = delete;
    ConsoleStreamBuf& operator=(const ConsoleStreamBuf&) = delete;
    // Commits and deletes the log file.
    ~ConsoleStreamBuf() override;

    // Takes ownership of the file; null removes (and deletes) the current one.
    void SetLogFile(File* file);
    File* LogFile() const { return logFile; }

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char_type* text, std::streamsize count) override;

private:
    File* logFile = nullptr;
};

// The auto-initialisation entry that owns the module's instance (created
// when the process attaches). A module that links the base library
// statically refers to it so that the entry is linked in and registered.
AutoInit<ConsoleStreamBuf>* ConsoleAutoInit();

}  // namespace mvb
