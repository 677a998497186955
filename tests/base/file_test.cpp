/*
 * Exercises the file classes on real files, each FileTest case in a temporary folder of its own.
 * Flag words passed to Create, Open and CreateFolder choose between creating, emptying, appending,
 * sharing and refusing, and failures arrive as a FileException, which Thrown returns so that its
 * code, system error and file name can be compared. Contents are prepared and read back through
 * standard streams, independently of the classes under test, usually after Discard has let go of
 * the file. Separate cases cover the tables from Windows errors to message codes, closing
 * failures, which are reported rather than thrown, and line reading through a buffer of fixed
 * size.
 */
#include "base/file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/path.h"
#include "tests/base/test_module.h"

namespace {

namespace fs = std::filesystem;
using mvb::File;
using mvb::FileException;

// Removes the folder, read-only files included (Windows does not delete
// those).
void RemoveTree(const fs::path& folder) {
    // Errors are collected and dropped because SetUp calls this on a folder that normally does not
    // exist yet; the iterator then equals the end at once and the removal does nothing.
    std::error_code ignored;
    for (fs::recursive_directory_iterator it(folder, ignored), end; it != end; it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    fs::remove_all(folder, ignored);
}

// Each test works in a folder of its own below the temporary folder.
class FileTest : public testing::Test {
protected:
    void SetUp() override {
        // The counter keeps folders apart when the same test name occurs again in one process, as
        // in repeated runs.
        static std::atomic<int> counter{0};
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();  // "Case/3" for a parameterised test
        // A slash in the name would otherwise add a folder level.
        std::replace(name.begin(), name.end(), '/', '_');
        folder = fs::temp_directory_path() / ("mvb_file_" + name + "_" + std::to_string(++counter));
        // A run that was aborted may have left a folder of the same name, since the counter starts
        // again in each process.
        RemoveTree(folder);
        fs::create_directories(folder);
        mvb_test::RestoreModuleId();
    }
    // File objects local to a test body are destroyed before this runs, which matters on Windows,
    // where an open file can block the removal.
    void TearDown() override { RemoveTree(folder); }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    static void WriteBytes(const std::string& path, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file on
        // return. Binary mode keeps Windows from changing the line ends that the line-reading
        // cases depend on.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder;
};

// The FileException the call throws (code -1 if it throws none).
FileException Thrown(const std::function<void()>& call) {
    try {
        call();
    } catch (const FileException& e) {
        return e;
    }
    ADD_FAILURE() << "no FileException";
    return FileException(-1);
}

// ------------------------------------------------------------ Create, Open

TEST_F(FileTest, CreateEmptiesAnExistingFileUnlessItMustNotExist) {
    const std::string path = Path("a.ini");
    WriteBytes(path, "old contents");
    File file;
    file.SetName(path.c_str());
    // The flags differ from the later 0x3 only in 0x1000, which turns an existing file into error
    // 1029. The system error is 0 and the old contents survive, so the refusal comes before
    // anything is emptied.
    const FileException exists = Thrown([&] { file.Create(0x1003); });
    EXPECT_EQ(exists.Code(), 1029);
    EXPECT_EQ(exists.FileName(), path);
    EXPECT_EQ(exists.SystemError(), 0u);
    EXPECT_EQ(ReadBytes(path), "old contents");

    file.Create(0x3);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Size(), 0u);
    file.Write("new", 3);
    // The file is let go before a second stream reads it; an unshared open file could not be read
    // that way on Windows.
    file.Discard();
    EXPECT_EQ(ReadBytes(path), "new");
}

TEST_F(FileTest, CreateReportsMissingFolderAndFolderInTheWay) {
    File file;
    file.SetName(Path("missing/a.ini").c_str());
    const FileException missing = Thrown([&] { file.Create(0x3); });
    EXPECT_EQ(missing.Code(), 1002);
    EXPECT_EQ(missing.SystemError(), 3u);
    // The error carries the full path here, whereas the refusal of an existing file gives the name
    // as it was set.
    EXPECT_EQ(missing.FileName(), mvb::FullPath(Path("missing/a.ini")));

    // A folder cannot be opened as a file: access is denied.
    fs::create_directory(folder / "sub");
    file.SetName(Path("sub").c_str());
    const FileException denied = Thrown([&] { file.Create(0x3); });
    EXPECT_EQ(denied.Code(), 1013);
    EXPECT_EQ(denied.SystemError(), 5u);
    EXPECT_NE(std::string(denied.what()).find("access to " + mvb::DisplayPath(mvb::FullPath(Path("sub")), 0, 1) +
                                              " denied."),
              std::string::npos)
        << denied.what();

    file.SetName(Path("made").c_str());
    // With 0x100 the same call makes a folder instead of a file.
    file.Create(0x100);
    EXPECT_TRUE(fs::is_directory(folder / "made"));
}

// One combination of flags and initial state, with the expected outcome. A system error of 0
// beside a nonzero code means that the failure does not come from an operating system error.
struct OpenCase {
    const char* name;
    std::uint32_t flags;
    bool exists;
    std::int64_t code;  // 0: the open succeeds
    std::uint64_t systemError;
    const char* contentsAfter;  // null: no file
};

// The test framework finds this by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpenTest : public FileTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenTest, OpensCreatesOrFails) {
    const OpenCase& c = GetParam();
    const std::string path = Path("f.txt");
    if (c.exists) WriteBytes(path, "data");
    File file;
    file.SetName(path.c_str());
    if (c.code == 0) {
        ASSERT_NO_THROW(file.Open(c.flags));
        EXPECT_TRUE(file.IsOpen());
    } else {
        const FileException e = Thrown([&] { file.Open(c.flags); });
        EXPECT_EQ(e.Code(), c.code);
        EXPECT_EQ(e.SystemError(), c.systemError);
        // The new implementation object stays, without a file.
        ASSERT_NE(file.Impl(), nullptr);
        EXPECT_FALSE(file.IsOpen());
    }
    // Needed after a failed open too, since the implementation object is still attached; it also
    // frees the file for the check of its contents.
    file.Discard();
    if (c.contentsAfter == nullptr)
        EXPECT_FALSE(fs::exists(path));
    else
        EXPECT_EQ(ReadBytes(path), c.contentsAfter);
}

// Pairs of cases show what single bits do. A missing file fails with 0x1 but is created with
// 0x201; an existing file keeps its data with 0x2 and is emptied with 0x6. Emptying without write
// access, 0x5, is refused with system error 87 and leaves the data alone. For a missing file
// 0x2001 gives the same code as 0x1 but no system error. The names also become part of the test
// names, which allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenTest,
    testing::Values(OpenCase{"ReadMissing", 0x1, false, 1001, 2, nullptr},
                    OpenCase{"ReadMissingMustExist", 0x2001, false, 1001, 0, nullptr},
                    OpenCase{"ReadWriteCreatesMissing", 0x3, false, 0, 0, ""},
                    OpenCase{"CreateMissingFlag", 0x201, false, 0, 0, ""},
                    OpenCase{"TruncateMissing", 0x6, false, 1001, 2, nullptr},
                    OpenCase{"TruncateExisting", 0x6, true, 0, 0, ""},
                    OpenCase{"ReadExisting", 0x1, true, 0, 0, "data"},
                    OpenCase{"WriteKeepsExisting", 0x2, true, 0, 0, "data"},
                    OpenCase{"TruncateWithoutWriteIsRefused", 0x5, true, 1003, 87, "data"},
                    OpenCase{"FailIfExists", 0x1001, true, 1029, 0, "data"}),
    [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST_F(FileTest, OpenOfBadNamesFails) {
    File unnamed;
    EXPECT_EQ(Thrown([&] { unnamed.Open(0x1); }).Code(), 1003);
    EXPECT_EQ(Thrown([&] { unnamed.Name(); }).Code(), 1016);
    unnamed.SetName("x");
    EXPECT_EQ(unnamed.Name(), "x");
    // A null name takes the earlier name away again, so Name fails as it did at the start.
    unnamed.SetName(nullptr);
    EXPECT_EQ(Thrown([&] { unnamed.Name(); }).Code(), 1016);
}

TEST_F(FileTest, OpenInMissingFolderNamesThePath) {
    File file;
    file.SetName(Path("no/such.txt").c_str());
    const FileException e = Thrown([&] { file.Open(0x1); });
    EXPECT_EQ(e.Code(), 1002);
    EXPECT_EQ(e.SystemError(), 3u);
}

TEST_F(FileTest, AppendPositionsAtTheEnd) {
    const std::string path = Path("log.txt");
    WriteBytes(path, "12345");
    File file;
    file.SetName(path.c_str());
    // The flag 0x8 added to 0x2 puts the position behind the existing five bytes, so the write
    // extends the file instead of replacing its beginning.
    file.Open(0xA);
    EXPECT_EQ(file.Tell(), 5u);
    file.Write("67", 2);
    file.Discard();
    EXPECT_EQ(ReadBytes(path), "1234567");
}

TEST_F(FileTest, UnsharedOpenLocksTheFile) {
    const std::string path = Path("locked.txt");
    WriteBytes(path, "x");
    File first, second;
    first.SetName(path.c_str());
    second.SetName(path.c_str());
    // No sharing is asked for, so even a second reader is refused with system error 32, a sharing
    // violation, until the first lets go.
    first.Open(0x1);
    const FileException locked = Thrown([&] { second.Open(0x1); });
    EXPECT_EQ(locked.Code(), 1022);
    EXPECT_EQ(locked.SystemError(), 32u);
    first.Discard();
    EXPECT_NO_THROW(second.Open(0x1));
    second.Discard();

    // Readers that share with each other open together.
    first.Open(0x400);
    EXPECT_NO_THROW(second.Open(0x400));
}

// ------------------------------------------------------------ CreateFolder

TEST_F(FileTest, CreateFolderWithAndWithoutParents) {
    const std::string deep = Path("a/b/c");
    File folder;
    folder.SetName(deep.c_str());
    const FileException noParent = Thrown([&] { folder.CreateFolder(0); });
    EXPECT_EQ(noParent.Code(), 1004);
    EXPECT_EQ(noParent.SystemError(), 3u);
    EXPECT_EQ(noParent.FileName(), deep);

    // With 0x4000 the missing parents are created as well, and an existing path is no longer an
    // error.
    folder.CreateFolder(0x4000);
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_NO_THROW(folder.CreateFolder(0x4000));  // the whole path exists

    const FileException exists = Thrown([&] { folder.CreateFolder(0); });
    EXPECT_EQ(exists.Code(), 1004);  // the error tables are not asked here
    // MapFileError would turn 183 into 1029; this call keeps its own code 1004 and passes the
    // system error on.
    EXPECT_EQ(exists.SystemError(), 183u);
}

// ------------------------------------------------------------ Read, Seek

TEST_F(FileTest, ReadExactAndShortAtTheEnd) {
    const std::string path = Path("r.bin");
    WriteBytes(path, "abc");
    File file;
    char buffer[8] = {};
    EXPECT_EQ(Thrown([&] { file.Read(buffer, 1, false); }).Code(), 1009);  // nothing attached
    file.SetName(path.c_str());
    file.Open(0x1);
    // The last argument asks for exactly the given size. With true a short read throws 1009; with
    // false it returns the number of bytes it got, here 1 and then 0 at the end of the three
    // bytes.
    EXPECT_EQ(file.Read(buffer, 2, true), 2u);
    EXPECT_EQ(file.Read(buffer, 8, false), 1u);
    EXPECT_EQ(buffer[0], 'c');
    EXPECT_EQ(file.Read(buffer, 8, false), 0u);
    const FileException atEnd = Thrown([&] { file.Read(buffer, 1, true); });
    EXPECT_EQ(atEnd.Code(), 1009);
    EXPECT_EQ(atEnd.FileName(), path);
}

TEST_F(FileTest, WriteWithoutWriteAccessNamesTheFileAsSet) {
    const std::string path = Path("ro.txt");
    WriteBytes(path, "abc");
    File file;
    file.SetName(path.c_str());
    file.Open(0x1);
    // The open itself succeeds for reading, so the missing access shows only at the write.
    const FileException e = Thrown([&] { file.Write("x", 1); });
    EXPECT_EQ(e.Code(), 1013);
    EXPECT_EQ(e.SystemError(), 5u);
    EXPECT_EQ(e.FileName(), path);
}

TEST_F(FileTest, SeekTellSizeAndSetEnd) {
    const std::string path = Path("s.bin");
    File file;
    file.SetName(path.c_str());
    file.Create(0x3);
    file.Write("0123456789", 10);
    EXPECT_EQ(file.Tell(), 10u);
    EXPECT_EQ(file.Size(), 10u);
    file.Seek(4);
    EXPECT_EQ(file.Tell(), 4u);
    // Cuts the file at the current position: of ten bytes, the four before it remain.
    EXPECT_TRUE(file.SetEnd());
    EXPECT_EQ(file.Size(), 4u);
    file.Rewind();
    EXPECT_EQ(file.Tell(), 0u);
    file.SeekToEnd();
    EXPECT_EQ(file.Tell(), 4u);

    // Positions from 2 GiB up fail, also those whose low 32 bits are small.
    for (std::uint64_t position : {0x80000000ull, 0xFFFFFFFFull, 0x100000002ull}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(Thrown([&] { file.Seek(position); }).Code(), 1009);
        EXPECT_EQ(file.Tell(), 4u);
    }
    file.Discard();
    EXPECT_EQ(ReadBytes(path), "0123");
}

// Times in seconds since 2000-01-01 UTC. The creation time cannot be set
// everywhere (POSIX keeps the birth time), so only the other two are
// compared.
TEST_F(FileTest, SetTimesAndGetTimesInSeconds) {
    const std::string path = Path("t.txt");
    File file;
    file.SetName(path.c_str());
    file.Create(0x3);
    file.Write("x", 1);
    // Set after the write, because writing would update the modification time again.
    file.SetTimes(100, 200000000, 0xFFFFFFFE);
    std::uint32_t created = 0, accessed = 0, written = 0;
    file.GetTimes(created, accessed, written);
    EXPECT_EQ(accessed, 200000000u);
    EXPECT_EQ(written, 0xFFFFFFFEu);
    file.Discard();

    // Opening the file again shows that the time is kept with the file and not only in the object.
    file.Open(0x1);
    file.GetTimes(created, accessed, written);
    EXPECT_EQ(written, 0xFFFFFFFEu);
}

TEST_F(FileTest, CommitOpensOnlyAnExistingFile) {
    File file;
    file.SetName(Path("none.txt").c_str());
    EXPECT_NO_THROW(file.Commit());
    EXPECT_FALSE(fs::exists(Path("none.txt")));
    // No implementation object is left behind, neither for a missing file nor for one that Commit
    // opened itself.
    EXPECT_EQ(file.Impl(), nullptr);

    WriteBytes(Path("some.txt"), "x");
    file.SetName(Path("some.txt").c_str());
    EXPECT_NO_THROW(file.Commit());
    EXPECT_EQ(file.Impl(), nullptr);
    file.Open(0x3);
    EXPECT_NO_THROW(file.Commit());
    EXPECT_TRUE(file.IsOpen());  // an open file stays open
}

// -------------------------------------------------------------------- Wipe

// Records the sizes and contents of the writes.
class RecordingFile : public File {
public:
    void Write(const void* buffer, std::uint32_t size) override {
        sizes.push_back(size);
        const auto* bytes = static_cast<const char*>(buffer);
        for (std::uint32_t i = 0; i < size; ++i) allZero = allZero && bytes[i] == 0;
        File::Write(buffer, size);
    }
    std::vector<std::uint32_t> sizes;
    bool allZero = true;
};

TEST_F(FileTest, WipeOverwritesInBlocksAndEmptiesTheFile) {
    const std::string path = Path("secret.bin");
    WriteBytes(path, std::string(100000, 's'));
    RecordingFile file;
    file.SetName(path.c_str());
    EXPECT_TRUE(file.Wipe());
    // Blocks of 61440 bytes: 100000 - 61440 leaves 38560 for the second, so the last block is cut
    // to the rest and the file does not grow.
    EXPECT_EQ(file.sizes, (std::vector<std::uint32_t>{61440, 38560}));
    EXPECT_TRUE(file.allZero);
    EXPECT_EQ(file.Impl(), nullptr);
    EXPECT_EQ(fs::file_size(path), 0u);

    // A missing file is created by the opening and stays empty.
    file.sizes.clear();
    file.SetName(Path("new.bin").c_str());
    EXPECT_TRUE(file.Wipe());
    EXPECT_TRUE(file.sizes.empty());
    EXPECT_EQ(fs::file_size(Path("new.bin")), 0u);

    file.SetName(Path("no/dir.bin").c_str());
    EXPECT_EQ(Thrown([&] { file.Wipe(); }).Code(), 1002);
}

// ---------------------------------------------------------- error tables

TEST(FileErrors, TablesMapWindowsErrors) {
    // 1234 is the fallback handed in by the caller; it comes back for errors that neither table
    // contains, 0 included. The drive flag marks errors that concern the device rather than the
    // file.
    struct Case {
        std::uint32_t error;
        std::int64_t code;
        bool drive;
    };
    const Case cases[] = {
        {2, 1001, false},  {3, 1002, false},  {4, 1012, false},  {5, 1013, false},  {8, 1014, false},
        {32, 1022, false}, {33, 1022, false}, {6009, 1010, false}, {183, 1029, false}, {15, 1015, true},
        {19, 1017, true},  {20, 1015, true},  {21, 1018, true},  {23, 1009, true},  {25, 1019, true},
        {26, 1020, true},  {27, 1019, true},  {29, 1010, true},  {30, 1009, true},  {31, 1015, true},
        {34, 1021, true},  {0, 1234, false},  {87, 1234, false}, {1, 1234, false},  {6, 1234, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const mvb::FileErrorMapping mapping = mvb::MapFileError(c.error, 1234);
        EXPECT_EQ(mapping.code, c.code);
        EXPECT_EQ(mapping.driveError, c.drive);
    }
}

TEST(FileErrors, DriveErrorsShowTheDrive) {
    mvb_test::RestoreModuleId();
    // For a drive error the message argument is only the drive, X:, or for a network path the
    // server, while FileName keeps the whole path. An error without an entry keeps the caller's
    // code and shows the path as DisplayPath gives it.
    const FileException drive = mvb::MakeFileError("X:\\f", 15, 1010);
    EXPECT_EQ(drive.Code(), 1015);
    EXPECT_EQ(drive.Arg1(), "X:");
    EXPECT_EQ(drive.SystemError(), 15u);
    EXPECT_EQ(drive.FileName(), "X:\\f");

    const FileException server = mvb::MakeFileError("\\\\server\\share\\f", 21, 1010);
    EXPECT_EQ(server.Code(), 1018);
    EXPECT_EQ(server.Arg1(), "\\\\server");

    const FileException unmapped = mvb::MakeFileError("X:\\f", 87, 1010);
    EXPECT_EQ(unmapped.Code(), 1010);
    EXPECT_EQ(unmapped.Arg1(), mvb::DisplayPath("X:\\f", 0, 1));
    EXPECT_EQ(unmapped.SystemError(), 87u);
}

// The message of a file that the OS refuses to write: the file as
// DisplayPath shows it. Accounts with rights that override read-only files
// are not refused, so the case runs only where the refusal happens.
TEST_F(FileTest, ReadOnlyFileOpenedForWritingIsDenied) {
    const std::string path = Path("read only.txt");
    WriteBytes(path, "x");
    // Write permission is taken from everyone; RemoveTree gives it back to the owner before
    // deleting.
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Tries the write for real. Append mode leaves the contents alone if it succeeds, and the
    // temporary stream is closed before the file is opened again.
    const bool writable = static_cast<bool>(std::ofstream(path, std::ios::app));
    if (writable) GTEST_SKIP() << "this account may write to read-only files";
    File file;
    file.SetName(path.c_str());
    const FileException e = Thrown([&] { file.Open(0x2); });
    EXPECT_EQ(e.Code(), 1013);
    EXPECT_EQ(e.SystemError(), 5u);
    const std::string shown = mvb::DisplayPath(mvb::FullPath(path), 0, 1);
    EXPECT_STREQ(e.what(), ("tezraljni: fatal error MV1013 - access to " + shown + " denied.").c_str());
}

// ------------------------------------------------------- a failing close

// An implementation object whose handle no longer refers to an open file.
class StaleHandle : public mvb::FileImplWin {
public:
    explicit StaleHandle(const char* path) {
        name = path;
        handle = 0x3FFFFFF0;
    }
};

std::vector<FileException> closeFailures;
// The handler is a free function without state, so it collects into a variable at namespace scope.
void KeepCloseFailure(const FileException& failure) { closeFailures.push_back(failure); }

TEST(FileClose, FailingCloseIsCountedAndReportedNotThrown) {
    closeFailures.clear();
    // The count belongs to the whole process and may already be above 0, so only the difference is
    // compared.
    const std::uint64_t before = mvb::CloseFailureCount();
    // No handler is set yet: this failure is counted but not collected, which is why the list
    // holds one entry at the end although the count rises by two.
    EXPECT_NO_THROW(delete new StaleHandle("stale.txt"));
    EXPECT_EQ(mvb::CloseFailureCount(), before + 1);

    mvb::SetCloseFailureHandler(KeepCloseFailure);
    EXPECT_NO_THROW(delete new StaleHandle("stale.txt"));
    // Taken out again so that closing failures in later tests do not end up in this list.
    mvb::SetCloseFailureHandler(nullptr);
    EXPECT_EQ(mvb::CloseFailureCount(), before + 2);
    ASSERT_EQ(closeFailures.size(), 1u);
    EXPECT_EQ(closeFailures[0].Code(), 1005);
    EXPECT_EQ(closeFailures[0].FileName(), "stale.txt");
    EXPECT_EQ(closeFailures[0].SystemError(), 6u);  // invalid handle
}

// ------------------------------------------------------------ SeqReadFile

struct LinesCase {
    const char* name;
    std::string bytes;
    std::uint32_t bufferSize;
    bool skipBlankLines;
    std::vector<std::string> lines;
    std::vector<std::uint32_t> positions;  // the file position after each line
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class ReadLineTest : public FileTest, public testing::WithParamInterface<LinesCase> {};

TEST_P(ReadLineTest, ReturnsLinesThenNull) {
    const LinesCase& c = GetParam();
    const std::string path = Path("lines.txt");
    WriteBytes(path, c.bytes);
    mvb::SeqReadFile file(c.bufferSize, c.skipBlankLines);
    file.OpenForReading(path.c_str());
    std::vector<std::string> lines;
    std::vector<std::uint32_t> positions;
    // The limit of 20 ends the loop if the reader never returns null.
    for (const char* line; (line = file.ReadLine()) != nullptr && lines.size() < 20;) {
        // Compares pointers: the line lies in the reader's own buffer and the next call overwrites
        // it, so a copy is stored.
        EXPECT_EQ(line, file.Buffer());
        lines.emplace_back(line);
        positions.push_back(file.Tell());
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(positions, c.positions);
    // The pieces of a long line are counted as lines of their own, and skipped blank lines are not
    // counted.
    EXPECT_EQ(file.LineNumber(), c.lines.size());
    EXPECT_EQ(file.ReadLine(), nullptr);
}

// A buffer of 5 holds four characters and the terminating null, so abcdefghij comes out as abcd,
// efgh and ij. In abc, CR, LF the CR is the fourth character read; the LF behind it still belongs
// to the line end, and the position becomes 5. In ab, CR, cd with a buffer of 4 the following c is
// no LF and must stay unread, hence position 3. When blank lines are skipped, they are consumed
// together with the line before them, so the position after a is 5. A buffer of 1 has room only
// for the null.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLineTest,
    testing::Values(
        LinesCase{"CrLfAndLf", "a\r\nb\n", 64, false, {"a", "b"}, {3, 5}},
        LinesCase{"BlankLinesSkipped", "a\r\n\r\nb", 64, true, {"a", "b"}, {5, 6}},
        LinesCase{"BlankLinesKept", "a\r\n\r\nb", 64, false, {"a", "", "b"}, {3, 5, 6}},
        LinesCase{"LastLineWithoutEnd", "first\nlast", 64, false, {"first", "last"}, {6, 10}},
        LinesCase{"LongLineInPieces", "abcdefghij\nk", 5, false, {"abcd", "efgh", "ij", "k"}, {4, 8, 11, 12}},
        LinesCase{"LoneCrEndsLine", "a\rb\n", 64, false, {"a", "b"}, {2, 4}},
        LinesCase{"CrAtBufferEndTakenAsCrLf", "abc\r\nd", 5, false, {"abc", "d"}, {5, 6}},
        LinesCase{"LoneCrAtBufferEndKeepsNextByte", "ab\rcd", 4, false, {"ab", "cd"}, {3, 5}},
        LinesCase{"EmptyFile", "", 64, false, {}, {}},
        LinesCase{"OneByteBufferReadsNothing", "abc", 1, false, {}, {}}),
    [](const testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

TEST_F(FileTest, SeqReadFileNeedsBufferAndFile) {
    try {
        mvb::SeqReadFile none(0, false);
        FAIL() << "no exception";
    } catch (const mvb::Exception& e) {
        EXPECT_EQ(e.Code(), 1000);
        EXPECT_EQ(e.Arg1(), "");
    }

    mvb::SeqReadFile file(16, false);
    const FileException missing = Thrown([&] { file.OpenForReading(Path("none.txt").c_str()); });
    EXPECT_EQ(missing.Code(), 1001);
    // Unlike a plain Open with 0x1, which gives system error 2 for a missing file, this carries
    // none.
    EXPECT_EQ(missing.SystemError(), 0u);

    WriteBytes(Path("x.txt"), "line\n");
    file.OpenForReading(Path("x.txt").c_str());
    file.Close();  // frees the buffer; the file stays open
    EXPECT_EQ(file.Buffer(), nullptr);
    EXPECT_TRUE(file.IsOpen());
    // The line in the file has not been read yet; without a buffer the reader still returns null.
    EXPECT_EQ(file.ReadLine(), nullptr);
}

}  // namespace
