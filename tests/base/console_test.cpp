#include "base/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "base/file.h"

namespace {

class OpenConsoleStreamBuf : public mvb::ConsoleStreamBuf {
public:
    using mvb::ConsoleStreamBuf::overflow;
};

// What the call prints on standard output.
template <class F>
std::string Printed(F&& call) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

TEST(ConsoleStreamBuf, WritesStraightToStandardOutput) {
    struct Case {
        std::string bytes;
        std::string printed;
    };
    const Case cases[] = {
        {"ab", "ab"},
        {"", ""},
        {"x", "x"},
        {std::string("ab\0cd", 5), "ab"},  // formatted output stops at the zero byte
        {std::string("\0", 1), std::string("\0", 1)},  // one character goes out as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        OpenConsoleStreamBuf buffer;
        std::streamsize result = -1;
        EXPECT_EQ(Printed([&] { result = buffer.sputn(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size())); }),
                  c.printed);
        EXPECT_EQ(result, static_cast<std::streamsize>(c.bytes.size()));
    }
}

TEST(ConsoleStreamBuf, OverflowWritesOneCharacterAndPassesEndOfFile) {
    OpenConsoleStreamBuf buffer;
    using traits = std::char_traits<char>;
    int result = 0;
    EXPECT_EQ(Printed([&] { result = buffer.overflow(traits::eof()); }), "");
    EXPECT_EQ(result, traits::eof());
    EXPECT_EQ(Printed([&] { result = buffer.overflow('q'); }), "q");
    EXPECT_EQ(result, 'q');

    // A stream over the buffer reaches it through both operations.
    std::ostream out(&buffer);
    EXPECT_EQ(Printed([&] { out << "line " << 42 << '\n' << std::flush; }), "line 42\n");
}

TEST(ConsoleStreamBuf, LogFileGetsEverythingAndIsCommittedPerLine) {
    namespace fs = std::filesystem;
    const std::string path = (fs::temp_directory_path() / "mvb_console_log.txt").string();
    fs::remove(path);
    auto* log = new mvb::File;
    log->SetName(path.c_str());
    log->Create(mvb::FileRead | mvb::FileShareWrite);
    {
        OpenConsoleStreamBuf buffer;
        buffer.SetLogFile(log);
        mvb::LogColumn = 0;
        Printed([&] { buffer.sputn("ab", 2); });
        EXPECT_EQ(mvb::LogColumn, 2u);
        Printed([&] { buffer.sputn("c\0d\n", 4); });
        EXPECT_EQ(mvb::LogColumn, 0u);  // a line end commits
        Printed([&] { buffer.sputn(std::string(79, 'x').data(), 79); });
        EXPECT_EQ(mvb::LogColumn, 79u);
        Printed([&] { buffer.sputn("y", 1); });
        EXPECT_EQ(mvb::LogColumn, 0u);  // so does the 80th column
        Printed([&] { buffer.sputn("", 0); });
        EXPECT_EQ(mvb::LogColumn, 0u);
    }  // the buffer commits and deletes its log file
    std::ifstream in(path, std::ios::binary);
    const std::string logged((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(logged, std::string("abc\0d\n", 6) + std::string(79, 'x') + "y");
    in.close();
    fs::remove(path);
}

}  // namespace
