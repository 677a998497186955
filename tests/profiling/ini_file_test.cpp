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

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.what; }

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

// The bytes of a text given as UTF-8 in one of the Unicode encodings a file
// may have (Ansi is not one of them here).
std::string EncodeUnicode(const std::string& utf8, Encoding e) {
    if (e == Encoding::Utf8Mark) return "\xEF\xBB\xBF" + utf8;
    std::string out;
    if (e == Encoding::Utf16LeMark) out = "\xFF\xFE";
    if (e == Encoding::Utf16BeMark) out = "\xFE\xFF";
    const bool big = e == Encoding::Utf16BeMark || e == Encoding::Utf16Be;
    auto unit = [&](unsigned u) {
        out += static_cast<char>(big ? u >> 8 : u & 0xFF);
        out += static_cast<char>(big ? u & 0xFF : u >> 8);
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        unsigned c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

// Every value of every section of a store, as "section/name=value" lines.
String AllValues(mvb::ProfilingIni& ini) {
    String all;
    for (const String& section : ini.SectionOrder()) {
        ini.SetTopic(section);
        mvb::TextList names;
        ini.EnumValues(names);
        for (const String& name : names) {
            String value;
            ini.ReadString(name, value);
            all += section + "/" + name + "=" + value + "\n";
        }
    }
    return all;
}

class IniFileUnicode : public ::testing::TestWithParam<EncodingCase> {};

// Greek, Cyrillic, CJK (上 is 4E 0A, a byte of LF in UTF-16) and a character
// outside the BMP, most of them without an ANSI form. The lines the caller
// does not change keep their characters; so do the names of the values the
// caller changes, and the values a later section of the same name gives.
TEST_P(IniFileUnicode, UntouchedTextKeepsItsBytes) {
    const Encoding e = GetParam().encoding;
    TempFolder dir;
    std::string path = dir.Path("unicode.ini");
    WriteBytes(path, EncodeUnicode("[Keep]\r\n"
                                   "greek=\xCE\xB1\xCE\xB2\xCE\xB3 \xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82\r\n"
                                   "name \xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87 = \xD0\x9A\xD0\xB8\xD1\x80\r\n"
                                   "  cjk=\xE4\xB8\x8A\xE6\xB5\xB7  \r\n"
                                   "emoji=ok \xF0\x9F\x98\x80 caf\xC3\xA9\r\n"
                                   "\r\n"
                                   "[\xCE\xA3\xCE\xB1\xE6\x9D\xB1]\r\n"
                                   "a=\xCE\xA9\r\n"
                                   "b=1\r\n"
                                   "\xD0\xB6=\xD1\x8E\r\n"
                                   "[Other]\r\n"
                                   "x=1\r\n"
                                   "[KEEP]\r\n"
                                   "cjk=\xE6\x9D\xB1\xE4\xBA\xAC\r\n"
                                   "late=\xCE\xB6\r\n",
                                   e));
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    // The second section's name and the name of its third value have no
    // ANSI form: the caller reaches them by their ANSI text.
    const String same = ini.SectionOrder()[1];
    ini.SetTopic(same);
    mvb::TextList names;
    ini.EnumValues(names);
    ASSERT_EQ(names.size(), 3u);
    ini.WriteString("b", "2");
    ini.WriteString(names[2], "neu \xE4");
    ini.SetTopic("Other");
    ini.WriteString("x", "2");
    ini.WriteString("new", "\xFC");
    const String values = AllValues(ini);
    ini.Flush();

    EXPECT_EQ(ReadBytes(path),
              EncodeUnicode("[Keep]\r\n"
                            "greek=\xCE\xB1\xCE\xB2\xCE\xB3 \xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82\r\n"
                            "name \xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87= \xD0\x9A\xD0\xB8\xD1\x80\r\n"
                            "cjk=\xE6\x9D\xB1\xE4\xBA\xAC\r\n"
                            "emoji=ok \xF0\x9F\x98\x80 caf\xC3\xA9\r\n"
                            "late=\xCE\xB6\r\n"
                            "\r\n"
                            "[\xCE\xA3\xCE\xB1\xE6\x9D\xB1]\r\n"
                            "a=\xCE\xA9\r\n"
                            "b=2\r\n"
                            "\xD0\xB6=neu \xC3\xA4\r\n"
                            "\r\n"
                            "[Other]\r\n"
                            "x=2\r\n"
                            "new=\xC3\xBC\r\n"
                            "\r\n",
                            e))
        << GetParam().what;
    // The file reads back as the store held it.
    mvb::ProfilingIni again;
    again.SetFileName(path);
    EXPECT_EQ(again.Encoding(), ini.Encoding());
    EXPECT_EQ(AllValues(again), values);
    EXPECT_EQ(again.Serialize(), ini.Serialize());
}

// Names that differ only in characters without an ANSI form have one ANSI
// text ("??" for 名前 and キー, "?" for 幅 and 高), and so do section names
// (設定, 表示): each keeps its own line, its own value and its section, and a
// Flush of another key writes every line as it was read.
TEST_P(IniFileUnicode, NamesAlikeInAnsiKeepTheirOwnLines) {
    const Encoding e = GetParam().encoding;
    TempFolder dir;
    std::string path = dir.Path("alike.ini");
    // [設定] 名前=値 キー=二, [表示] 幅=1 高=2, [設定] キー=三 (a later line
    // of the first section: it replaces キー's value, not 名前's)
    const std::string settings = "[\xE8\xA8\xAD\xE5\xAE\x9A]\r\n";
    const std::string view = "[\xE8\xA1\xA8\xE7\xA4\xBA]\r\n";
    const std::string name = "\xE5\x90\x8D\xE5\x89\x8D=\xE5\x80\xA4\r\n";
    const std::string key = "\xE3\x82\xAD\xE3\x83\xBC=";
    WriteBytes(path, EncodeUnicode(settings + name + key + "\xE4\xBA\x8C\r\n" + view +
                                       "\xE5\xB9\x85=1\r\n\xE9\xAB\x98=2\r\n" + settings + key + "\xE4\xB8\x89\r\n" +
                                       "[Other]\r\nx=1\r\n",
                                   e));
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    EXPECT_EQ(ini.SectionCount(), 3u) << GetParam().what;
    ini.SetTopic("Other");
    ini.WriteString("n", "1");
    ini.Flush();
    EXPECT_EQ(ReadBytes(path),
              EncodeUnicode(settings + name + key + "\xE4\xB8\x89\r\n\r\n" + view +
                                "\xE5\xB9\x85=1\r\n\xE9\xAB\x98=2\r\n\r\n[Other]\r\nx=1\r\nn=1\r\n\r\n",
                            e))
        << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, IniFileUnicode,
                         ::testing::Values(EncodingCase{"UTF-8 with mark", Encoding::Utf8Mark},
                                           EncodingCase{"UTF-16 LE with mark", Encoding::Utf16LeMark},
                                           EncodingCase{"UTF-16 BE with mark", Encoding::Utf16BeMark},
                                           EncodingCase{"UTF-16 LE without mark", Encoding::Utf16Le},
                                           EncodingCase{"UTF-16 BE without mark", Encoding::Utf16Be}));

// Files without a mark that hold zero bytes: taken as UTF-16 only when the
// statistics of their units say so, otherwise as ANSI, whose bytes a write
// to another section keeps.
struct DetectCase {
    const char* what;
    std::string bytes;
    mvb::ProfilingIni::FileEncoding encoding;
    std::string written;  // after [Other] n=1 was written
};

void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.what; }

class IniFileDetect : public ::testing::TestWithParam<DetectCase> {};

TEST_P(IniFileDetect, TakesUtf16OnlyWhenItIsAndKeepsAnsiBytes) {
    const DetectCase& c = GetParam();
    TempFolder dir;
    std::string path = dir.Path("detect.ini");
    WriteBytes(path, c.bytes);
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    EXPECT_EQ(ini.Encoding(), c.encoding) << c.what;
    ini.SetTopic("Other");
    ini.WriteString("n", "1");
    ini.Flush();
    EXPECT_EQ(ReadBytes(path), c.written) << c.what;
}

using FE = mvb::ProfilingIni::FileEncoding;

// The bytes of a literal, zero bytes included.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// Every byte but CR, LF and "]", from 01 to FF: a header's worth of junk.
std::string Junk() {
    std::string junk;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n' && b != ']') junk += static_cast<char>(b);
    return junk;
}

const std::string Other = "[Other]\r\nn=1\r\n\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileDetect,
    ::testing::Values(
        DetectCase{"UTF-16 LE without mark", EncodeUnicode("[A]\r\nk=\xE4\xB8\x8A\r\n;c\r\n", Encoding::Utf16Le),
                   FE::Utf16Le,
                   EncodeUnicode("[A]\r\nk=\xE4\xB8\x8A\r\n;c\r\n\r\n" + Other, Encoding::Utf16Le)},
        DetectCase{"UTF-16 BE without mark, a comment first",
                   EncodeUnicode(";c\r\n[A]\r\nk=\xCE\xB1\r\n", Encoding::Utf16Be), FE::Utf16Be,
                   EncodeUnicode("[A]\r\n;c\r\nk=\xCE\xB1\r\n\r\n" + Other, Encoding::Utf16Be)},
        DetectCase{"UTF-16 LE without mark, a name line first",
                   EncodeUnicode("k = v\n[A]\nm=1\n", Encoding::Utf16Le), FE::Utf16Le,
                   EncodeUnicode("[A]\r\nk= v\r\nm=1\r\n\r\n" + Other, Encoding::Utf16Le)},
        DetectCase{"ANSI, x and a NUL byte first, odd length", Bytes("x\0\r\n[Keep]\r\nk=1\r\n"), FE::Ansi,
                   Bytes("[Keep]\r\nx\0\r\nk=1\r\n\r\n") + Other},
        DetectCase{"ANSI, x and a NUL byte first, even length", Bytes("x\0\r\n[Keep]\r\nk=12\r\n"), FE::Ansi,
                   Bytes("[Keep]\r\nx\0\r\nk=12\r\n\r\n") + Other},
        DetectCase{"ANSI, NUL at byte 1 of a header, odd length",
                   Bytes("[\0]\r\nk=1\r\n\r\n[Keep]\r\na=1\r\n\r\n"), FE::Ansi,
                   Bytes("[\0]\r\nk=1\r\n\r\n[Keep]\r\na=1\r\n\r\n") + Other},
        DetectCase{"ANSI, NUL at byte 1 of a header, even length",
                   Bytes("[\0]\r\nk=1\r\n\r\n[Keep]\r\na=12\r\n\r\n"), FE::Ansi,
                   Bytes("[\0]\r\nk=1\r\n\r\n[Keep]\r\na=12\r\n\r\n") + Other},
        DetectCase{"ANSI, a NUL byte first", Bytes("\0k=1\r\n[Keep]\r\na=1\r\n"), FE::Ansi,
                   Bytes("[Keep]\r\n\0k=1\r\na=1\r\n\r\n") + Other},
        DetectCase{"binary junk in a header and a value",
                   "[" + Bytes("\0") + Junk() + "]\r\nk=" + Junk() + Bytes("\0\xFF") + "\r\n\r\n", FE::Ansi,
                   "[" + Bytes("\0") + Junk() + "]\r\nk=" + Junk() + Bytes("\0\xFF") + "\r\n\r\n" + Other}));

// UTF-16 files without a mark as `iconv -t UTF-16LE` (or BE) writes them
// from a text with LF line ends, whatever their first line: each is read as
// UTF-16, and a Flush of a value elsewhere keeps every line (the lines before
// the first header at the front of its section, as in every encoding).
struct NoMarkCase {
    const char* what;
    const char* text;     // UTF-8
    const char* written;  // UTF-8, after [Other] n=1 was written
};

void PrintTo(const NoMarkCase& c, std::ostream* os) { *os << c.what; }

class IniFileUtf16WithoutMark : public ::testing::TestWithParam<NoMarkCase> {};

TEST_P(IniFileUtf16WithoutMark, IsReadAsUtf16AndAFlushKeepsEveryLine) {
    const NoMarkCase& c = GetParam();
    for (const Encoding e : {Encoding::Utf16Le, Encoding::Utf16Be}) {
        const char* order = e == Encoding::Utf16Le ? "LE" : "BE";
        TempFolder dir;
        std::string path = dir.Path("nomark.ini");
        WriteBytes(path, EncodeUnicode(c.text, e));
        mvb::ProfilingIni ini;
        ini.SetFileName(path);
        EXPECT_EQ(ini.Encoding(), e == Encoding::Utf16Le ? FE::Utf16Le : FE::Utf16Be) << c.what << " " << order;
        ini.SetTopic("Other");
        ini.WriteString("n", "1");
        ini.Flush();
        EXPECT_EQ(ReadBytes(path), EncodeUnicode(c.written, e)) << c.what << " " << order;
        mvb::ProfilingIni again;
        again.SetFileName(path);
        EXPECT_EQ(again.Encoding(), ini.Encoding()) << c.what << " " << order;
        EXPECT_EQ(again.Serialize(), ini.Serialize()) << c.what << " " << order;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileUtf16WithoutMark,
    ::testing::Values(
        NoMarkCase{"a # comment first", "# comment\n[Sect]\nkey=value\n",
                   "[Sect]\r\n# comment\r\nkey=value\r\n\r\n[Other]\r\nn=1\r\n\r\n"},
        NoMarkCase{"a name without = first", "name without equals\n[Sect]\nk=v\n",
                   "[Sect]\r\nname without equals\r\nk=v\r\n\r\n[Other]\r\nn=1\r\n\r\n"},
        // 名前=値, [節], 鍵=値
        NoMarkCase{"a CJK name first",
                   "\xE5\x90\x8D\xE5\x89\x8D=\xE5\x80\xA4\n[\xE7\xAF\x80]\n\xE9\x8D\xB5=\xE5\x80\xA4\n",
                   "[\xE7\xAF\x80]\r\n\xE5\x90\x8D\xE5\x89\x8D=\xE5\x80\xA4\r\n"
                   "\xE9\x8D\xB5=\xE5\x80\xA4\r\n\r\n[Other]\r\nn=1\r\n\r\n"},
        // [設定], 説明= and three times これは長い説明文です: most units are CJK
        NoMarkCase{"mostly CJK",
                   "[\xE8\xA8\xAD\xE5\xAE\x9A]\n\xE8\xAA\xAC\xE6\x98\x8E="
                   "\xE3\x81\x93\xE3\x82\x8C\xE3\x81\xAF\xE9\x95\xB7\xE3\x81\x84\xE8\xAA\xAC\xE6\x98\x8E\xE6\x96\x87\xE3\x81\xA7\xE3\x81\x99"
                   "\xE3\x81\x93\xE3\x82\x8C\xE3\x81\xAF\xE9\x95\xB7\xE3\x81\x84\xE8\xAA\xAC\xE6\x98\x8E\xE6\x96\x87\xE3\x81\xA7\xE3\x81\x99"
                   "\xE3\x81\x93\xE3\x82\x8C\xE3\x81\xAF\xE9\x95\xB7\xE3\x81\x84\xE8\xAA\xAC\xE6\x98\x8E\xE6\x96\x87\xE3\x81\xA7\xE3\x81\x99\n",
                   "[\xE8\xA8\xAD\xE5\xAE\x9A]\r\n\xE8\xAA\xAC\xE6\x98\x8E="
                   "\xE3\x81\x93\xE3\x82\x8C\xE3\x81\xAF\xE9\x95\xB7\xE3\x81\x84\xE8\xAA\xAC\xE6\x98\x8E\xE6\x96\x87\xE3\x81\xA7\xE3\x81\x99"
                   "\xE3\x81\x93\xE3\x82\x8C\xE3\x81\xAF\xE9\x95\xB7\xE3\x81\x84\xE8\xAA\xAC\xE6\x98\x8E\xE6\x96\x87\xE3\x81\xA7\xE3\x81\x99"
                   "\xE3\x81\x93\xE3\x82\x8C\xE3\x81\xAF\xE9\x95\xB7\xE3\x81\x84\xE8\xAA\xAC\xE6\x98\x8E\xE6\x96\x87\xE3\x81\xA7\xE3\x81\x99"
                   "\r\n\r\n[Other]\r\nn=1\r\n\r\n"},
        // U+0A0A and U+0D0A: units made of CR and LF bytes (0A 0A, 0A 0D
        // little-endian, 0D 0A big-endian) that are characters, not line ends
        NoMarkCase{"a value U+0A0A", "[S]\nk=\xE0\xA8\x8A\n",
                   "[S]\r\nk=\xE0\xA8\x8A\r\n\r\n[Other]\r\nn=1\r\n\r\n"},
        NoMarkCase{"a value U+0D0A", "[S]\r\nk=\xE0\xB4\x8A\r\n",
                   "[S]\r\nk=\xE0\xB4\x8A\r\n\r\n[Other]\r\nn=1\r\n\r\n"}));

// A file without a named section, in any encoding or read as ANSI for want
// of one (UTF-16 with a control character): the store can place none of its
// lines, and a Flush keeps them all, as the bytes they were read from, ahead
// of what the store writes.
struct UnplacedCase {
    const char* what;
    std::string bytes;
    std::string written;  // after [Other] n=1 was written
};

void PrintTo(const UnplacedCase& c, std::ostream* os) { *os << c.what; }

class IniFileUnplaced : public ::testing::TestWithParam<UnplacedCase> {};

TEST_P(IniFileUnplaced, AFlushKeepsEveryLineOfAFileWithoutANamedSection) {
    const UnplacedCase& c = GetParam();
    TempFolder dir;
    std::string path = dir.Path("unplaced.ini");
    WriteBytes(path, c.bytes);
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    ini.SetTopic("Other");
    ini.WriteString("n", "1");
    ini.Flush();
    EXPECT_EQ(ReadBytes(path), c.written) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileUnplaced,
    ::testing::Values(
        UnplacedCase{"ANSI lines without a header", "k=1\r\n;c\r\nx\r\n", "k=1\r\n;c\r\nx\r\n" + Other},
        UnplacedCase{"ANSI without a line end at the end", "k=1\nx", "k=1\nx\r\n" + Other},
        UnplacedCase{"a header without lines", "[A]\r\n", "[A]\r\n" + Other},
        UnplacedCase{"UTF-8 with mark", "\xEF\xBB\xBF k=\xCE\xB1\r\n",
                     "\xEF\xBB\xBF k=\xCE\xB1\r\n" + EncodeUnicode(Other, Encoding::Utf8Mark).substr(3)},
        UnplacedCase{"UTF-16 LE without mark read as ANSI",
                     EncodeUnicode("#\x01 c\n[S]\nk=v\n", Encoding::Utf16Le),
                     EncodeUnicode("#\x01 c\n[S]\nk=v\n", Encoding::Utf16Le) + "\r\n" + Other},
        UnplacedCase{"UTF-16 BE without mark read as ANSI",
                     EncodeUnicode("[S]\nk=\x01\n", Encoding::Utf16Be),
                     EncodeUnicode("[S]\nk=\x01\n", Encoding::Utf16Be) + Other}));

// A NUL character in a file with a mark (U+0000 in UTF-16, a zero byte in
// UTF-8) is a character of its line, as a NUL byte is in an ANSI file: the
// text goes on after it, and a Flush keeps every line.
TEST(IniFile, ANulInAMarkedFileDoesNotEndItsText) {
    const std::string text("[A]\r\nk=v\0w\r\n[B]\r\nx=1\r\n", 22);
    const std::string written("[A]\r\nk=v\0w\r\n\r\n[B]\r\nx=1\r\n\r\n[Other]\r\nn=1\r\n\r\n", 42);
    for (Encoding e : {Encoding::Utf8Mark, Encoding::Utf16LeMark, Encoding::Utf16BeMark}) {
        SCOPED_TRACE(static_cast<int>(e));
        TempFolder dir;
        std::string path = dir.Path("zero.ini");
        WriteBytes(path, EncodeUnicode(text, e));
        mvb::ProfilingIni ini;
        ini.SetFileName(path);
        String value;
        ini.SetTopic("B");
        ini.ReadString("x", value);
        EXPECT_EQ(value, "1");
        ini.SetTopic("A");
        ini.ReadString("k", value);
        EXPECT_EQ(value, String("v\0w", 3));
        ini.SetTopic("Other");
        ini.WriteString("n", "1");
        ini.Flush();
        EXPECT_EQ(ReadBytes(path), EncodeUnicode(written, e));
    }
}

// A control character written into a UTF-16 file without a mark would make
// the file read as ANSI next time: the file is written with the mark.
TEST(IniFile, Utf16WithoutMarkThatWouldNoLongerReadAsUtf16IsWrittenWithTheMark) {
    for (Encoding e : {Encoding::Utf16Le, Encoding::Utf16Be}) {
        TempFolder dir;
        std::string path = dir.Path("nomark.ini");
        WriteBytes(path, EncodeUnicode("[A]\r\nk=\xCE\xB1\r\n", e));
        mvb::ProfilingIni ini;
        ini.SetFileName(path);
        ini.SetTopic("A");
        ini.WriteString("c", "x\x01y");
        ini.Flush();
        const Encoding marked = e == Encoding::Utf16Le ? Encoding::Utf16LeMark : Encoding::Utf16BeMark;
        EXPECT_EQ(ReadBytes(path), EncodeUnicode("[A]\r\nk=\xCE\xB1\r\nc=x\x01y\r\n\r\n", marked));
        mvb::ProfilingIni again;
        again.SetFileName(path);
        again.SetTopic("A");
        String value;
        again.ReadString("c", value);
        EXPECT_EQ(value, "x\x01y");
    }
}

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
