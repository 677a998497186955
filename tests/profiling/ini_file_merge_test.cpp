// Writers of one INI file lose no update of each other: a Flush over a file
// that another store or the private-profile calls changed since this store
// read it applies this store's own changes onto what the file holds now.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/private_profile.h"
#include "profiling/topic.h"
#include "profiling_fixture.h"
#include "worker_processes.h"

using mvb_test::CrLf;
using mvb_test::ReadBytes;
using mvb_test::TempFolder;
using mvb_test::WriteBytes;

namespace {

namespace fs = std::filesystem;

String Read(mvb::ProfilingIni& ini, const char* topic, const char* name) {
    String out = "<none>";
    ini.SetTopic(topic);
    if (ini.ValueExists(name)) ini.ReadString(name, out);
    return out;
}

// Two stores load the same file, make their changes and flush in turn.
struct TwoStoresCase {
    const char* name;
    std::function<void(mvb::ProfilingIni&)> first, second;
    std::string after;  // the file after both Flushes
};

void PrintTo(const TwoStoresCase& c, std::ostream* out) { *out << c.name; }

class IniFileMerge : public ::testing::TestWithParam<TwoStoresCase> {};

const std::string kFile = CrLf({"[A]", "x=1", "y=2", "[B]", "z=3", "[C]", "c=1", "[D]", "d=1"});

TEST_P(IniFileMerge, TwoStoresFlushedInTurnKeepEachOthersChanges) {
    const TwoStoresCase& c = GetParam();
    TempFolder dir;
    const std::string path = dir.Path("two.ini");
    WriteBytes(path, kFile);
    mvb::ProfilingIni first, second;
    first.SetFileName(path);
    second.SetFileName(path);
    c.first(first);
    c.second(second);
    ASSERT_TRUE(first.Flush());
    ASSERT_TRUE(second.Flush());
    EXPECT_EQ(ReadBytes(path), c.after);
    EXPECT_FALSE(second.Modified());
    // The later store now holds what it wrote.
    EXPECT_EQ(second.Serialize(), c.after);
}

void Set(mvb::ProfilingIni& ini, const char* topic, const char* name, const char* value) {
    ini.SetTopic(topic);
    ini.WriteString(name, value);
}

void DeleteValue(mvb::ProfilingIni& ini, const char* topic, const char* name) {
    ini.SetTopic(topic);
    ini.DeleteValue(name);
}

void DeleteTopic(mvb::ProfilingIni& ini, const char* topic) {
    ini.SetTopic(topic);
    ini.DeleteTopic();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileMerge,
    ::testing::Values(
        TwoStoresCase{"DifferentValuesAndATopicEach",
                      [](mvb::ProfilingIni& ini) {
                          Set(ini, "A", "x", "10");
                          DeleteValue(ini, "A", "y");
                          DeleteTopic(ini, "C");
                      },
                      [](mvb::ProfilingIni& ini) {
                          Set(ini, "B", "w", "4");
                          Set(ini, "A", "v", "5");
                          DeleteTopic(ini, "D");
                      },
                      CrLf({"[A]", "x=10", "v=5", "", "[B]", "z=3", "w=4", ""})},
        TwoStoresCase{"TheLaterFlushWinsOnTheSameValue",
                      [](mvb::ProfilingIni& ini) {
                          Set(ini, "A", "x", "10");
                          DeleteValue(ini, "B", "z");
                          Set(ini, "A", "y", "22");
                      },
                      [](mvb::ProfilingIni& ini) {
                          Set(ini, "A", "x", "20");
                          Set(ini, "B", "z", "30");
                          DeleteValue(ini, "A", "y");
                      },
                      CrLf({"[A]", "x=20", "", "[B]", "z=30", "", "[C]", "c=1", "", "[D]", "d=1", ""})},
        TwoStoresCase{"AWholeTopicWrittenLaterReplacesTheTopic",
                      [](mvb::ProfilingIni& ini) {
                          Set(ini, "A", "q", "7");
                          Set(ini, "B", "n", "8");
                      },
                      [](mvb::ProfilingIni& ini) {
                          ini.SetTopic("A");
                          ini.WriteTopicText(String("x=9\0\0", 5), '\0');
                      },
                      CrLf({"[B]", "z=3", "n=8", "", "[C]", "c=1", "", "[D]", "d=1", "", "[A]", "x=9", ""})},
        TwoStoresCase{"AWholeTopicWrittenEarlierTakesTheLaterValues",
                      [](mvb::ProfilingIni& ini) {
                          ini.SetTopic("A");
                          ini.WriteTopicText(String("x=9\0\0", 5), '\0');
                      },
                      [](mvb::ProfilingIni& ini) { Set(ini, "A", "q", "7"); },
                      CrLf({"[B]", "z=3", "", "[C]", "c=1", "", "[D]", "d=1", "", "[A]", "x=9", "q=7", ""})},
        TwoStoresCase{"ATopicDeletedEarlierKeepsOnlyWhatTheLaterStoreWrote",
                      [](mvb::ProfilingIni& ini) { DeleteTopic(ini, "A"); },
                      [](mvb::ProfilingIni& ini) { Set(ini, "A", "k", "1"); },
                      CrLf({"[B]", "z=3", "", "[C]", "c=1", "", "[D]", "d=1", "", "[A]", "k=1", ""})},
        TwoStoresCase{"NewTopicsOfBoth",
                      [](mvb::ProfilingIni& ini) {
                          Set(ini, "N1", "a", "1");
                          ini.SetTopic("N1");
                          ini.EnterSubTopic("Sub");
                          ini.WriteString("s", "2");
                      },
                      [](mvb::ProfilingIni& ini) { Set(ini, "N2", "b", "2"); },
                      CrLf({"[A]", "x=1", "y=2", "", "[B]", "z=3", "", "[C]", "c=1", "", "[D]", "d=1", "",
                            "[N1]", "a=1", "", "[N1\\Sub]", "s=2", "", "[N2]", "b=2", ""})},
        TwoStoresCase{"TopicHandlesWriteAndDeleteTheirValuesOnly",
                      [](mvb::ProfilingIni& ini) {
                          mvb::Topic* b = ini.OpenRootTopic("B");
                          b->WriteString("h", "1");
                          b->DeleteValue("z");
                          mvb::Topic* e = ini.OpenRootTopic("E");
                          e->WriteString("e", "5");
                      },
                      [](mvb::ProfilingIni& ini) {
                          Set(ini, "A", "x", "5");
                          mvb::Topic* b = ini.OpenRootTopic("B");
                          b->WriteString("g", "2");
                      },
                      CrLf({"[A]", "x=5", "y=2", "", "[B]", "h=1", "g=2", "", "[C]", "c=1", "", "[D]", "d=1", "",
                            "[E]", "e=5", ""})}),
    [](const ::testing::TestParamInfo<TwoStoresCase>& info) { return std::string(info.param.name); });

// A store beside the private-profile calls: the calls' keys written and
// deleted between the store's Load and its Flush stay as the calls left
// them, the store's own change is added, and the store then reads them all,
// through its topic handles too.
// A file removed or cut to nothing between Load and Flush is the file as it
// is now, as any other change by another hand: only the store's own changes
// go onto it, not every key it loaded.
TEST(IniFileMerge, AFileGoneOrEmptiedSinceTheLoadGetsOnlyTheStoresChanges) {
    for (const bool removed : {true, false}) {
        TempFolder dir;
        const std::string path = dir.Path("gone.ini");
        WriteBytes(path, kFile);
        mvb::ProfilingIni ini;
        ini.SetFileName(path);
        Set(ini, "A", "x", "10");
        DeleteValue(ini, "A", "y");
        Set(ini, "E", "e", "5");
        if (removed)
            fs::remove(path);
        else
            WriteBytes(path, "");
        ASSERT_TRUE(ini.Flush());
        const std::string after = CrLf({"[A]", "x=10", "", "[E]", "e=5", ""});
        EXPECT_EQ(ReadBytes(path), after) << (removed ? "removed" : "emptied");
        EXPECT_EQ(ini.Serialize(), after) << (removed ? "removed" : "emptied");
    }
}

TEST(IniFileMergeWithProfileCalls, KeysOfTheCallsBetweenLoadAndFlushAreKept) {
    TempFolder dir;
    const std::string path = dir.Path("beside.ini");
    WriteBytes(path, CrLf({"[S]", "a=1", "b=2"}));
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    mvb::Topic* handle = ini.OpenRootTopic("S");
    ASSERT_TRUE(mvb::IniWriteString("S", "p1", "1", path.c_str()));
    ASSERT_TRUE(mvb::IniWriteString("T", "p2", "2", path.c_str()));
    ASSERT_TRUE(mvb::IniWriteString("S", "a", nullptr, path.c_str()));
    Set(ini, "S", "s", "3");
    ASSERT_TRUE(ini.Flush());
    EXPECT_EQ(ReadBytes(path), CrLf({"[S]", "b=2", "p1=1", "s=3", "", "[T]", "p2=2", ""}));
    EXPECT_EQ(Read(ini, "S", "p1"), "1");
    EXPECT_EQ(Read(ini, "S", "a"), "<none>");
    String value;
    handle->ReadString("p1", value);
    EXPECT_EQ(value, "1");

    // What was merged is not applied a second time.
    ASSERT_TRUE(mvb::IniWriteString("S", "s", "4", path.c_str()));
    ASSERT_TRUE(mvb::IniWriteString("S", "b", nullptr, path.c_str()));
    handle->WriteString("h", "5");
    ASSERT_TRUE(ini.Flush());
    EXPECT_EQ(ReadBytes(path), CrLf({"[S]", "p1=1", "s=4", "h=5", "", "[T]", "p2=2", ""}));
}

// A Flush that fails keeps what the store changed; the next one merges it
// with everything the file gained meanwhile.
TEST(IniFileMergeWithProfileCalls, AFailedFlushKeepsItsChangesForTheNextMerge) {
    TempFolder dir;
    const std::string folder = dir.Path("sub"), moved = dir.Path("moved");
    fs::create_directory(folder);
    const std::string path = folder + "/a.ini";
    WriteBytes(path, CrLf({"[S]", "a=1"}));
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    Set(ini, "S", "s", "2");
    DeleteValue(ini, "S", "a");
    ASSERT_TRUE(mvb::IniWriteString("S", "p", "3", path.c_str()));
    fs::rename(folder, moved);
    EXPECT_THROW(ini.Flush(), mvb::FileException);
    EXPECT_TRUE(ini.Modified());
    fs::rename(moved, folder);
    ASSERT_TRUE(mvb::IniWriteString("S", "q", "4", path.c_str()));
    ASSERT_TRUE(ini.Flush());
    EXPECT_EQ(ReadBytes(path), CrLf({"[S]", "p=3", "q=4", "s=2", ""}));
}

// A merge writes the file in the encoding it is in.
TEST(IniFileMergeWithProfileCalls, AMergedFileKeepsItsEncoding) {
    TempFolder dir;
    const std::string path = dir.Path("wide.ini");
    using Encoding = mvb::ProfilingIni::FileEncoding;
    WriteBytes(path, mvb::ProfilingIni::EncodeText(CrLf({"[S]", "a=1"}), Encoding::Utf16LeMark));
    mvb::ProfilingIni first, second;
    first.SetFileName(path);
    second.SetFileName(path);
    Set(first, "S", "f", "1");
    Set(second, "S", "g", "2");
    ASSERT_TRUE(first.Flush());
    ASSERT_TRUE(second.Flush());
    EXPECT_EQ(ReadBytes(path),
              mvb::ProfilingIni::EncodeText(CrLf({"[S]", "a=1", "f=1", "g=2", ""}), Encoding::Utf16LeMark));
}

// A merge onto a UTF-8 file keeps the bytes of the lines neither store
// changed, characters without an ANSI form included.
TEST(IniFileMergeWithProfileCalls, AMergeKeepsTheBytesOfUntouchedLines) {
    TempFolder dir;
    const std::string path = dir.Path("utf8.ini");
    const std::string greek = "\xCE\xB1\xCE\xB2\xCE\xB3", han = "\xE6\xBC\xA2\xE5\xAD\x97";
    WriteBytes(path, "\xEF\xBB\xBF[S]\r\nk=" + greek + "\r\n[T]\r\nh=" + han + "\r\n");
    mvb::ProfilingIni first, second;
    first.SetFileName(path);
    second.SetFileName(path);
    Set(first, "S", "f", "1");
    Set(second, "T", "g", "2");
    ASSERT_TRUE(first.Flush());
    ASSERT_TRUE(second.Flush());
    EXPECT_EQ(ReadBytes(path),
              "\xEF\xBB\xBF[S]\r\nk=" + greek + "\r\nf=1\r\n\r\n[T]\r\nh=" + han + "\r\ng=2\r\n\r\n");
}

// Processes that each load the file, add one value and flush, all of them
// over a file they read before any of the others wrote: every value stays.
TEST(IniFileMergeProcesses, EveryProcessKeepsItsValue) {
    TempFolder dir;
    const std::string path = dir.Path("eight.ini");
    WriteBytes(path, CrLf({"[W]", "start=1"}));
    const int processes = 8;
    std::vector<std::vector<std::string>> workers;
    for (int id = 0; id < processes; ++id)
        workers.push_back({"add", path, std::to_string(id), "1", std::to_string(processes)});
    for (int status : mvb_test::RunWorkers(workers)) EXPECT_EQ(status, 0);
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    mvb::TextList names;
    ini.SetTopic("W");
    ini.EnumValues(names);
    EXPECT_EQ(names.size(), std::size_t(processes + 1));
    for (int id = 0; id < processes; ++id)
        EXPECT_EQ(Read(ini, "W", ("k" + std::to_string(id) + "_0").c_str()), "0") << "value of process " << id;
}

// Stores and the private-profile calls of several processes at once, each
// adding its own values in turns: every value of every writer stays.
TEST(IniFileMergeProcesses, StoresBesideProfileWritersKeepEveryValue) {
    TempFolder dir;
    const std::string path = dir.Path("mixed.ini");
    const int stores = 3, rounds = 20, callers = 3, keys = 40;
    std::vector<std::vector<std::string>> workers;
    for (int id = 0; id < stores; ++id) workers.push_back({"add", path, std::to_string(id), std::to_string(rounds)});
    for (int id = 0; id < callers; ++id) workers.push_back({"profile", path, std::to_string(id), std::to_string(keys)});
    for (int status : mvb_test::RunWorkers(workers)) EXPECT_EQ(status, 0);
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    int missing = 0;
    for (int id = 0; id < stores; ++id)
        for (int round = 0; round < rounds; ++round)
            if (Read(ini, "W", ("k" + std::to_string(id) + "_" + std::to_string(round)).c_str()) !=
                std::to_string(round))
                ++missing;
    for (int id = 0; id < callers; ++id)
        for (int k = 0; k < keys; ++k)
            if (Read(ini, "S", ("w" + std::to_string(id) + "_" + std::to_string(k)).c_str()) != std::to_string(k))
                ++missing;
    EXPECT_EQ(missing, 0) << "of " << stores * rounds + callers * keys << " values";
}

}  // namespace
