// The text back-ends (INI file, memory buffer, Windows INI) give back what
// they accepted: a value written, flushed and read by a fresh back-end is
// the value written, and the other values of the file stay as they were.
// What the INI text cannot carry is refused with an exception that names
// the value and leaves the store unchanged.
#include <functional>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "profiling/profiling_ini_membuff.h"
#include "profiling/profiling_win_ini.h"
#include "profiling_fixture.h"

namespace {

using mvb::String;

// A back-end under test: a store opened on the text of the fixture file,
// which can be flushed and opened again from what it wrote.
struct Store {
    virtual ~Store() = default;
    virtual mvb::ProfilingImpl& Open() = 0;    // a fresh back-end on the current text
    virtual std::string Text() = 0;             // the current text of the file
};

const char kFixture[] = "[Keep]\r\nsentinel=kept\r\n[Other]\r\nx=1\r\n";

struct FileStore : Store {
    explicit FileStore(bool platform) : platform(platform) { mvb_test::WriteBytes(path, kFixture); }
    mvb::ProfilingImpl& Open() override {
        if (platform)
            store = std::make_unique<mvb::ProfilingWinIni>();
        else
            store = std::make_unique<mvb::ProfilingIni>();
        store->SetFileName(path);
        return *store;
    }
    std::string Text() override { return mvb_test::ReadBytes(path); }

    bool platform;
    mvb_test::TempFolder folder;
    std::string path = folder.Path("readback.ini");
    std::unique_ptr<mvb::ProfilingImpl> store;
};

struct BufferStore : Store {
    mvb::ProfilingImpl& Open() override {
        if (store) store->GetText(text);
        store = std::make_unique<mvb::ProfilingIniMemBuff>();
        store->ImportText(text.data(), text.size());
        return *store;
    }
    std::string Text() override {
        if (store) store->GetText(text);
        return text;
    }
    String text = kFixture;
    std::unique_ptr<mvb::ProfilingImpl> store;
};

enum Backend { IniFile, MemoryBuffer, WindowsIni };
const char* const kBackendNames[] = {"IniFile", "MemoryBuffer", "WindowsIni"};

std::unique_ptr<Store> MakeStore(Backend b) {
    if (b == MemoryBuffer) return std::make_unique<BufferStore>();
    return std::make_unique<FileStore>(b == WindowsIni);
}

// Writes value under topic and name, flushes and reads it back from a
// fresh back-end. Returns false when the write was refused; then the
// exception named the value (or the topic) and the text is unchanged.
bool WriteAndReadBack(Store& s, const String& topic, const String& name, const String& value,
                      String& readBack) {
    const std::string before = s.Text();
    mvb::ProfilingImpl& writer = s.Open();
    writer.SetTopic(topic);
    try {
        writer.WriteString(name, value);
    } catch (const mvb::Exception& e) {
        std::string message = e.Message();
        bool named = message.find('"' + name + '"') != std::string::npos ||
                     message.find('"' + topic + '"') != std::string::npos;
        EXPECT_TRUE(named) << message;
        writer.Flush();
        EXPECT_EQ(s.Text(), before) << "a refused write changed the file";
        return false;
    }
    writer.Flush();
    mvb::ProfilingImpl& reader = s.Open();
    reader.SetTopic(topic);
    reader.ReadString(name, readBack);
    // The rest of the file is untouched.
    String kept;
    reader.SetTopic("Keep");
    reader.ReadString("sentinel", kept);
    EXPECT_EQ(kept, "kept");
    reader.SetTopic("Other");
    reader.ReadString("x", kept);
    EXPECT_EQ(kept, "1");
    return true;
}

class ReadBack : public ::testing::TestWithParam<Backend> {};

struct Refused {
    const char* what;
    String topic;
    String name;
    String value;
};

TEST_P(ReadBack, RefusesWhatTheTextCannotCarry) {
    const Refused cases[] = {
        {"a value with CR LF and a header", "T", "note", "hello\r\n[Keep]\r\nsentinel=overwritten"},
        {"a value with a line feed", "T", "note", "a\nb"},
        {"a value with a carriage return", "T", "note", "a\rb"},
        {"a name with a line feed", "T", "a\nb", "v"},
        {"a name with \"=\"", "T", "a=b", "v"},
        {"a name beginning with \"[\"", "T", "[Keep]", "v"},
        {"a name beginning with \";\"", "T", ";note", "v"},
        {"a name with a double quote", "T", "say\"so", "v"},
        {"an empty name", "T", "", "v"},
        {"a value beginning with a blank", "T", "lead", " v"},
        {"a value ending in a blank", "T", "trail", "v "},
        {"a value ending in a tab", "T", "trail", "v\t"},
        {"a section name with \"]\"", "A]B", "k", "v"},
        {"a section name with a line feed", "A\nB", "k", "v"},
        {"a section name beginning with a blank", " A", "k", "v"},
        {"a section name ending in a tab", "A\t", "k", "v"},
    };
    auto store = MakeStore(GetParam());
    for (const Refused& c : cases) {
        String out;
        EXPECT_FALSE(WriteAndReadBack(*store, c.topic, c.name, c.value, out)) << c.what << ": read back " << out;
    }
}

TEST_P(ReadBack, KeepsWhatItCanCarry) {
    const Refused cases[] = {
        {"a plain value", "T", "k", "v"},
        {"a value with \"=\" and brackets", "T", "k", "a=b [c] ;d"},
        {"a value with inner blanks", "T", "k", "a  b"},
        {"a name with inner blanks and a bracket", "T", "my key]", "v"},
        {"a sub-topic", "A\\B", "k", "v"},
        {"a section name with \"[\" and \";\"", "[x;y", "k", "v"},
        {"an empty value", "T", "k", ""},
    };
    auto store = MakeStore(GetParam());
    for (const Refused& c : cases) {
        String out = "unchanged";
        ASSERT_TRUE(WriteAndReadBack(*store, c.topic, c.name, c.value, out)) << c.what;
        EXPECT_EQ(out, c.value) << c.what;
    }
}

// Random names and values over the characters that mean something to the
// INI text: each write is either refused or read back as written.
TEST_P(ReadBack, EveryAcceptedWriteReadsBackAsWritten) {
    const char alphabet[] = {'a', 'b', ' ', '\t', '=', '[', ']', ';', '"', '\'', '\r', '\n', '\\', '#'};
    std::mt19937 random(14);
    auto text = [&](std::size_t maxLength) {
        String t;
        std::size_t length = 1 + random() % maxLength;
        for (std::size_t i = 0; i < length; ++i) t += alphabet[random() % sizeof alphabet];
        return t;
    };
    auto store = MakeStore(GetParam());
    int accepted = 0;
    for (int i = 0; i < 150; ++i) {
        String topic = text(4), name = text(4), value = text(6);
        String out;
        if (!WriteAndReadBack(*store, topic, name, value, out)) continue;
        ++accepted;
        // Names are found again trimmed of blanks and tabs, and the Windows
        // INI back-end finds them without regard to case, so an accepted
        // name is read with the name as written.
        EXPECT_EQ(out, value) << "topic [" << topic << "] name [" << name << "]";
    }
    EXPECT_GT(accepted, 0);
}

INSTANTIATE_TEST_SUITE_P(TextBackends, ReadBack, ::testing::Values(IniFile, MemoryBuffer, WindowsIni),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return std::string(kBackendNames[info.param]);
                         });

}  // namespace
