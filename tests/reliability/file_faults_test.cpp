// File faults: the INI files of the configuration store and mvb::File on a
// read-only file system, in a missing folder, on a file that vanishes between
// Load and Flush, and on a full disk. Nothing may be lost: what a failed
// Flush could not store stays in the model for the next Flush, and the file
// keeps its old contents whole.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "base/file.h"
#include "base/os/profile.h"
#include "profiling/profiling_ini.h"
#include "profiling_fixture.h"
#include "scratch_mount.h"

using mvb::String;
using mvb_test::CrLf;
using mvb_test::ReadBytes;
using mvb_test::ScratchMount;
using mvb_test::TempFolder;
using mvb_test::WriteBytes;

namespace {

constexpr unsigned kDiskBytes = 64 * 1024;

#define REQUIRE_MOUNT(disk) \
    if (!(disk).Available()) GTEST_SKIP() << (disk).WhyNot()

const std::string kOriginal = CrLf({"[A]", "x=1", "; kept", "[B]", "z=3"});

// A back-end loaded from the file, with one change made after the load.
struct ChangedIni {
    ChangedIni(const std::string& path, const String& value) {
        ini.SetFileName(path);
        ini.SetTopic("A");
        ini.WriteString("y", value);
        expected = ini.Serialize();
    }
    mvb::ProfilingIni ini;
    String expected;  // what a successful Flush writes
};

TEST(IniFileFaults, ReadOnlyFileSystemRefusesTheFlushAndTheNextFlushWritesEverything) {
    ScratchMount disk(kDiskBytes);
    REQUIRE_MOUNT(disk);
    const std::string path = disk.Path("a.ini");
    WriteBytes(path, kOriginal);
    ASSERT_TRUE(disk.SetReadOnly(true));

    ChangedIni changed(path, "2");  // loads from the read-only file
    String value;
    changed.ini.ReadString("x", value);
    EXPECT_EQ(value, "1");
    EXPECT_THROW(changed.ini.Flush(), mvb::FileException);
    EXPECT_TRUE(changed.ini.Modified());
    EXPECT_EQ(ReadBytes(path), kOriginal);
    changed.ini.ReadString("y", value);
    EXPECT_EQ(value, "2");

    ASSERT_TRUE(disk.SetReadOnly(false));
    EXPECT_TRUE(changed.ini.Flush());
    EXPECT_FALSE(changed.ini.Modified());
    EXPECT_EQ(ReadBytes(path), changed.expected);
}

TEST(IniFileFaults, MissingFolderKeepsTheChangesUntilTheFolderExists) {
    TempFolder dir;
    const std::string folder = dir.Path("later");
    const std::string path = folder + "/a.ini";
    ChangedIni changed(path, "2");
    EXPECT_THROW(changed.ini.Flush(), mvb::FileException);
    EXPECT_TRUE(changed.ini.Modified());

    std::filesystem::create_directory(folder);  // the folder only: the file is made by Flush
    EXPECT_TRUE(changed.ini.Flush());
    EXPECT_EQ(ReadBytes(path), changed.expected);
}

// A file removed since the load is empty now: the Flush makes it again with
// the store's own change only, and the store then holds what it wrote.
TEST(IniFileFaults, FileThatVanishesBetweenLoadAndFlushGetsOnlyTheStoresChange) {
    TempFolder dir;
    const std::string path = dir.Path("a.ini");
    WriteBytes(path, kOriginal);
    ChangedIni changed(path, "2");
    std::filesystem::remove(path);

    EXPECT_TRUE(changed.ini.Flush());
    EXPECT_EQ(ReadBytes(path), CrLf({"[A]", "y=2", ""}));
    String value = "none";
    changed.ini.SetTopic("B");
    changed.ini.ReadString("z", value);
    EXPECT_EQ(value, "");
}

TEST(IniFileFaults, FullDiskLeavesTheOldFileWholeAndTheNextFlushWritesEverything) {
    ScratchMount disk(kDiskBytes);
    REQUIRE_MOUNT(disk);
    const std::string path = disk.Path("a.ini");
    WriteBytes(path, kOriginal);
    // A change that makes the file grow by more than one page of the disk.
    ChangedIni changed(path, String(std::string(16 * 1024, 'v').c_str()));
    const std::string filler = disk.Fill();

    EXPECT_THROW(changed.ini.Flush(), mvb::FileException);
    EXPECT_TRUE(changed.ini.Modified());
    EXPECT_EQ(ReadBytes(path), kOriginal);

    std::filesystem::remove(filler);
    EXPECT_TRUE(changed.ini.Flush());
    EXPECT_EQ(ReadBytes(path), changed.expected);
}

TEST(IniFileFaults, FullDiskStillTakesAFileThatShrinks) {
    ScratchMount disk(kDiskBytes);
    REQUIRE_MOUNT(disk);
    const std::string path = disk.Path("a.ini");
    WriteBytes(path, kOriginal);
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    ini.SetTopic("B");
    ini.DeleteValue("z");
    const String expected = ini.Serialize();
    disk.Fill();

    EXPECT_TRUE(ini.Flush());
    EXPECT_EQ(ReadBytes(path), expected);
}

// The private-profile calls (the Windows INI back-end) on a full disk: the
// write is refused and every value already in the file stays.
TEST(ProfileFileFaults, FullDiskRefusesTheWriteAndKeepsTheFile) {
    ScratchMount disk(kDiskBytes);
    REQUIRE_MOUNT(disk);
    const std::string path = disk.Path("p.ini");
    ASSERT_TRUE(mvb::os::ProfileWriteString("A", "x", "1", path.c_str()));
    ASSERT_TRUE(mvb::os::ProfileWriteString("B", "z", "3", path.c_str()));
    const std::string before = ReadBytes(path);
    const std::string filler = disk.Fill();
    const std::string big(16 * 1024, 'v');

    EXPECT_FALSE(mvb::os::ProfileWriteString("A", "y", big.c_str(), path.c_str()));
    EXPECT_EQ(ReadBytes(path), before);

    std::filesystem::remove(filler);
    EXPECT_TRUE(mvb::os::ProfileWriteString("A", "y", big.c_str(), path.c_str()));
    char value[8] = {};
    EXPECT_EQ(mvb::os::ProfileGetString("B", "z", "", value, sizeof value, path.c_str()), 1u);
    EXPECT_STREQ(value, "3");
}

// mvb::File reports each fault as a FileException with the Windows error of
// the cause, and the object stays usable.
constexpr std::uint64_t kErrorWriteProtect = 19;
constexpr std::uint64_t kErrorDiskFull = 112;

TEST(FileFaults, WriteOnAFullDiskFailsWithDiskFullAndTheFileCanBeClosedAndReopened) {
    ScratchMount disk(kDiskBytes);
    REQUIRE_MOUNT(disk);
    mvb::File file;
    file.SetName(disk.Path("big.bin").c_str());
    file.Create(mvb::FileWrite);
    const std::string block(kDiskBytes / 4, 'b');
    try {
        for (int i = 0; i < 8; ++i) file.Write(block.data(), static_cast<std::uint32_t>(block.size()));
        ADD_FAILURE() << "writing twice the disk's size succeeded";
    } catch (const mvb::FileException& e) {
        EXPECT_EQ(e.Code(), mvb::FileErrorCannotWrite);
        EXPECT_EQ(e.SystemError(), kErrorDiskFull);
    }
    file.Close();

    file.Open(mvb::FileWrite | mvb::FileTruncate);
    file.Write("ok", 2);
    file.Close();
    EXPECT_EQ(ReadBytes(disk.Path("big.bin")), "ok");
}

TEST(FileFaults, ReadOnlyFileSystemRefusesWritingAndStillReads) {
    ScratchMount disk(kDiskBytes);
    REQUIRE_MOUNT(disk);
    const std::string path = disk.Path("a.txt");
    WriteBytes(path, "contents");
    ASSERT_TRUE(disk.SetReadOnly(true));

    mvb::File file;
    file.SetName(path.c_str());
    for (std::uint32_t flags : {std::uint32_t{mvb::FileWrite}, std::uint32_t{mvb::FileWrite | mvb::FileTruncate}}) {
        try {
            file.Open(flags);
            ADD_FAILURE() << "opened for writing on a read-only file system, flags " << flags;
        } catch (const mvb::FileException& e) {
            EXPECT_EQ(e.SystemError(), kErrorWriteProtect) << "flags " << flags;
        }
    }
    mvb::File other;
    other.SetName(disk.Path("new.txt").c_str());
    EXPECT_THROW(other.Create(mvb::FileWrite), mvb::FileException);

    file.Open(mvb::FileRead);
    char bytes[16] = {};
    EXPECT_EQ(file.Read(bytes, sizeof bytes, false), 8u);
    EXPECT_EQ(std::string(bytes), "contents");
    file.Close();
    EXPECT_EQ(ReadBytes(path), "contents");
}

TEST(FileFaults, MissingFolderFailsTheCreateUntilTheFolderIsMade) {
    TempFolder dir;
    const std::string folder = dir.Path("a/b");
    mvb::File file;
    file.SetName((folder + "/f.txt").c_str());
    EXPECT_THROW(file.Create(mvb::FileWrite), mvb::FileException);

    mvb::File parents;
    parents.SetName(folder.c_str());
    parents.CreateFolder(mvb::FileWithParents);
    file.Create(mvb::FileWrite);
    file.Write("x", 1);
    file.Close();
    EXPECT_EQ(ReadBytes(folder + "/f.txt"), "x");
}

}  // namespace
