// The INI back-end on a file: loading in the file's encoding, creating a
// missing file, writing in place on Flush and keeping changes a failed
// write could not store.
#include <filesystem>

#include <gtest/gtest.h>

#include "base/path.h"
#include "profiling_fixture.h"

using mvb_test::CrLf;
using mvb_test::ReadBytes;
using mvb_test::TempFolder;
using mvb_test::WriteBytes;

namespace {

// Pins what SetFileName does with a path whose folder exists but whose file does not: the file
// appears at once with zero bytes, before any write or Flush. FileName is compared through
// FullPath because the store reports the completed path, not the text it was given.
TEST(IniFile, SetFileNameOnAMissingPathCreatesAnEmptyFile) {
    TempFolder dir;
    std::string path = dir.Path("new.ini");
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    EXPECT_EQ(ini.FileName(), mvb::FullPath(path));
    EXPECT_TRUE(ini.SectionOrder().empty());

    // No topic was chosen, so the value lands in the default section, as the "[General]" header in
    // the expected bytes shows.
    ini.WriteString("k", "v");
    EXPECT_TRUE(ini.Flush());
    EXPECT_EQ(ReadBytes(path), CrLf({"[General]", "k=v", ""}));
}

TEST(IniFile, FlushWithoutChangesLeavesTheFileAlone) {
    TempFolder dir;
    std::string path = dir.Path("a.ini");
    // Not in the form Serialize writes, so a rewrite would show.
    const std::string original = "[A]\nx = 1\n\n;c\n";
    WriteBytes(path, original);
    // The time is set an hour back so that a rewrite shows even if it produced the same bytes;
    // with a fresh time, a quick rewrite could fall within the clock's resolution and go
    // unnoticed.
    auto old = std::filesystem::last_write_time(path) - std::chrono::hours(1);
    std::filesystem::last_write_time(path, old);

    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    String value;
    ini.SetTopic("A");
    ini.ReadString("x", value);
    EXPECT_EQ(value, "1");
    // Flush reports success although there is nothing to store; a true result therefore does not
    // mean that the file was written.
    EXPECT_TRUE(ini.Flush());
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_EQ(std::filesystem::last_write_time(path), old);
}

// The bytes of a Latin-1 text in one of the encodings a file may have.
enum class Encoding { Ansi, Utf8Mark, Utf16LeMark, Utf16BeMark, Utf16Le, Utf16Be };

// Builds both the input file and the expected output. A Latin-1 byte equals its code point, so no
// character needs more than two UTF-8 bytes, and in UTF-16 the high byte is zero.
std::string Encode(const std::string& latin1, Encoding e) {
    std::string out;
    switch (e) {
        case Encoding::Ansi:
            return latin1;
        case Encoding::Utf8Mark:
            out = "\xEF\xBB\xBF";
            for (char c : latin1) {
                // Without the cast a byte such as 0xE4 would be negative where char is signed,
                // pass the test below 0x80 and be copied as one byte. With it, 0xE4 gives 0xC0 | 3
                // = 0xC3 and 0x80 | 0x24 = 0xA4.
                unsigned char u = static_cast<unsigned char>(c);
                if (u < 0x80) {
                    out += c;
                } else {
                    out += static_cast<char>(0xC0 | (u >> 6));
                    out += static_cast<char>(0x80 | (u & 0x3F));
                }
            }
            return out;
        case Encoding::Utf16LeMark:
        case Encoding::Utf16BeMark:
        case Encoding::Utf16Le:
        case Encoding::Utf16Be: {
            bool big = e == Encoding::Utf16BeMark || e == Encoding::Utf16Be;
            if (e == Encoding::Utf16LeMark) out = "\xFF\xFE";
            if (e == Encoding::Utf16BeMark) out = "\xFE\xFF";
            for (char c : latin1) {
                // The zero high byte goes before the character for big endian and after it for
                // little endian: "[" becomes 00 5B or 5B 00.
                if (big) out += '\0';
                out += c;
                if (!big) out += '\0';
            }
            return out;
        }
    }
    // Every enumerator returns inside the switch; this line only gives a result for a value
    // outside the enumeration.
    return out;
}

struct EncodingCase {
    const char* what;
    Encoding encoding;
};

class IniFileEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(IniFileEncoding, LoadsLikeTheAnsiFormAndIsRewrittenInItsOwnEncoding) {
    TempFolder dir;
    std::string path = dir.Path("enc.ini");
    // The second section has a blank before and after its "=". Only the one before is lost on
    // rewriting, so "x = caf" comes back as "x= caf" in each encoding.
    WriteBytes(path, Encode("[A]\r\nk=\xE4\r\n[B \xE9]\r\nx = caf\xE9\r\n", GetParam().encoding));
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    ini.SetTopic("A");
    String value;
    ini.ReadString("k", value);
    EXPECT_EQ(value, "\xE4");
    // The added value is not ASCII either, so the Flush has to encode new text, not just copy old
    // bytes, in the encoding the file was loaded with.
    ini.WriteString("n", "\xFC");
    ini.Flush();
    EXPECT_EQ(ReadBytes(path),
              Encode(CrLf({"[A]", "k=\xE4", "n=\xFC", "", "[B \xE9]", "x= caf\xE9", ""}), GetParam().encoding))
        << GetParam().what;
    // The memory buffer holds ANSI text whatever it was given.
    mvb::ProfilingIniMemBuff buffer;
    // These bytes are still in the file's encoding, so ImportText has to detect and decode it
    // again before the buffer can hold the ANSI form.
    std::string bytes = ReadBytes(path);
    buffer.ImportText(bytes.data(), bytes.size());
    buffer.Flush();
    EXPECT_EQ(buffer.Buffer(), CrLf({"[A]", "k=\xE4", "n=\xFC", "", "[B \xE9]", "x= caf\xE9", ""}));
}

// The two UTF-16 cases without a mark have only the position of their zero bytes to tell them from
// ANSI and from each other.
INSTANTIATE_TEST_SUITE_P(Cases, IniFileEncoding,
                         ::testing::Values(EncodingCase{"UTF-16 LE with mark", Encoding::Utf16LeMark},
                                           EncodingCase{"UTF-16 BE with mark", Encoding::Utf16BeMark},
                                           EncodingCase{"UTF-16 LE without mark", Encoding::Utf16Le},
                                           EncodingCase{"UTF-16 BE without mark", Encoding::Utf16Be},
                                           EncodingCase{"UTF-8 with mark", Encoding::Utf8Mark},
                                           EncodingCase{"ANSI", Encoding::Ansi}));

// Unlike the missing path above, the file exists here before SetFileName; loading nothing must not
// count as a change.
TEST(IniFile, ZeroLengthFileLoadsAsEmpty) {
    TempFolder dir;
    std::string path = dir.Path("empty.ini");
    WriteBytes(path, "");
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    EXPECT_TRUE(ini.Sections().empty());
    EXPECT_FALSE(ini.Modified());
}

TEST(IniFile, LoadDiscardsUnsavedChanges) {
    TempFolder dir;
    std::string path = dir.Path("a.ini");
    WriteBytes(path, "[A]\nk=1\n");
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    ini.SetTopic("A");
    ini.WriteString("k", "2");
    // Load builds the model from the file again, which still says k=1. The current topic survives
    // it, since the read below finds the value without another SetTopic.
    ini.Load();
    String value;
    ini.ReadString("k", value);
    EXPECT_EQ(value, "1");
    EXPECT_FALSE(ini.Modified());
}

TEST(IniFile, DestructionDoesNotFlush) {
    TempFolder dir;
    std::string path = dir.Path("a.ini");
    {
        mvb::ProfilingIni ini;
        ini.SetFileName(path);
        ini.WriteString("k", "v");
    }
    // The empty file is the one SetFileName created; the unsaved "k" went away with the object.
    EXPECT_EQ(ReadBytes(path), "");
}

TEST(IniFile, AFailedFlushKeepsTheChangesForTheNextFlush) {
    TempFolder dir;
    std::string folder = dir.Path("later");
    std::string path = folder + "/a.ini";
    mvb::ProfilingIni ini;
    // A missing folder is no error yet; it first shows when Flush has to write.
    ini.SetFileName(path);  // the folder is missing: nothing is created
    ini.WriteString("k", "v");
    EXPECT_THROW(ini.Flush(), mvb::FileException);
    EXPECT_TRUE(ini.Modified());

    std::filesystem::create_directory(folder);
    // The file starts empty and no value is written again, so the bytes checked below can only
    // come from the change kept after the failed Flush.
    WriteBytes(path, "");
    EXPECT_TRUE(ini.Flush());
    EXPECT_FALSE(ini.Modified());
    EXPECT_EQ(ReadBytes(path), CrLf({"[General]", "k=v", ""}));
}

TEST(IniFile, WritingWithoutAFileName) {
    mvb::ProfilingIni ini;
    EXPECT_TRUE(ini.WriteFileText("ignored"));  // no sections: nothing to lose
    ini.WriteString("k", "v");
    // A try block instead of EXPECT_THROW, because the code and argument of the caught exception
    // are checked too.
    try {
        ini.Flush();
        ADD_FAILURE() << "no exception";
    } catch (const mvb::FileException& e) {
        EXPECT_EQ(e.Code(), 1016);
        EXPECT_EQ(e.Arg1(), "");
    }
    // The refused write must leave the change pending, or a Flush after a later SetFileName would
    // have nothing to report as unsaved.
    EXPECT_TRUE(ini.Modified());
}

}  // namespace
