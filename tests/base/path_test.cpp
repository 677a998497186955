/*
 * Checks the path helpers first as plain string functions on fixed tables, then against real
 * files. The display rules run through DisplayPathWith, which is given the current directory and a
 * lookup for other drives, so Windows forms can be tested on any platform. CurrentDirectoryTest
 * works in a temporary directory that it makes the current one, a setting shared by the whole
 * process, and goes back afterwards. Backslash is the only separator when paths are joined, but
 * file names and extensions are also split at a slash.
 */
#include "base/path.h"

#include "base/os/platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using mvb::String;
namespace fs = std::filesystem;

struct AppendCase {
    const char* base;
    const char* tail;
    const char* result;
};

class AppendPathTest : public ::testing::TestWithParam<AppendCase> {};

// At most one backslash is dropped at the join: a base that ends in two keeps both, and only the
// one leading the tail goes. An empty base or an empty tail gets no separator added.
TEST_P(AppendPathTest, ExactlyOneBackslashBetween) {
    String base = GetParam().base;
    mvb::AppendPath(base, GetParam().tail);
    EXPECT_EQ(base, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppendPathTest,
                         ::testing::Values(AppendCase{"C:\\x\\", "\\y", "C:\\x\\y"},
                                           AppendCase{"", "y", "y"},
                                           AppendCase{"C:/x/", "y", "C:/x/\\y"},  // a slash is no separator here
                                           AppendCase{"a", "", "a"},
                                           AppendCase{"a", "\\b", "a\\b"},
                                           AppendCase{"a\\", "b", "a\\b"},
                                           AppendCase{"a", "b\\c", "a\\b\\c"},
                                           AppendCase{"", "\\b", "\\b"},
                                           AppendCase{"a\\\\", "\\b", "a\\\\b"}));

TEST(PathParts, EndsWithSeparatorAndDriveOrServer) {
    EXPECT_TRUE(mvb::EndsWithSeparator("a\\"));
    EXPECT_FALSE(mvb::EndsWithSeparator("a/"));
    EXPECT_FALSE(mvb::EndsWithSeparator(""));

    // A server name counts only when another backslash follows it, so a bare \\server gives
    // nothing.
    EXPECT_EQ(mvb::DriveOrServer("\\\\server"), "");
    EXPECT_EQ(mvb::DriveOrServer("c:\\x"), "c:");
    EXPECT_EQ(mvb::DriveOrServer("Z:"), "Z:");
    EXPECT_EQ(mvb::DriveOrServer("\\\\srv\\share\\a"), "\\\\srv");
    // The server name between the second and third backslash is empty, which leaves just the two
    // leading ones.
    EXPECT_EQ(mvb::DriveOrServer("\\\\\\x"), "\\\\");
    EXPECT_EQ(mvb::DriveOrServer("x"), "");
    EXPECT_EQ(mvb::DriveOrServer("\\x\\y"), "");
    EXPECT_EQ(mvb::DriveOrServer("//srv/share"), "");
}

struct NameCase {
    const char* path;
    const char* withExtension;
    // Cut at the last dot of the last component: "a.tar.gz" gives "a.tar", and ".profile" gives
    // nothing because its only dot comes first.
    const char* withoutExtension;
};

class FileNamePartTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNamePartTest, LastComponent) {
    EXPECT_EQ(mvb::FileNamePart(GetParam().path, true), GetParam().withExtension);
    EXPECT_EQ(mvb::FileNamePart(GetParam().path, false), GetParam().withoutExtension);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileNamePartTest,
                         ::testing::Values(NameCase{"C:\\a\\b.txt", "b.txt", "b"},
                                           NameCase{"a/b.c", "b.c", "b"},
                                           NameCase{"dir.d\\name", "name", "name"},
                                           NameCase{"a.tar.gz", "a.tar.gz", "a.tar"},
                                           NameCase{"x\\.profile", ".profile", ""},
                                           NameCase{"dir\\", "", ""},
                                           NameCase{"", "", ""}));

TEST(PathParts, RemoveAndSetExtension) {
    String path = "dir.d\\name";
    mvb::RemoveExtension(path);
    // The dot belongs to the directory, so there is no extension to remove; the same holds with a
    // slash.
    EXPECT_EQ(path, "dir.d\\name");
    path = "dir.d/name";
    mvb::RemoveExtension(path);
    EXPECT_EQ(path, "dir.d/name");
    path = "a.tar.gz";
    mvb::RemoveExtension(path);
    EXPECT_EQ(path, "a.tar");

    // SetExtension replaces only the last extension and takes the new one with or without its dot.
    // An empty extension still leaves the dot: "a.b" becomes "a.".
    struct {
        const char* path;
        const char* extension;
        const char* result;
    } const cases[] = {{"lib", "dll", "lib.dll"}, {"lib.so", ".dll", "lib.dll"}, {"a.b", "", "a."},
                       {"d.x\\lib", "ini", "d.x\\lib.ini"}};
    for (const auto& c : cases) {
        String changed = c.path;
        mvb::SetExtension(changed, c.extension);
        EXPECT_EQ(changed, c.result) << c.path << " + " << c.extension;
    }
}

// Fixes the surroundings, so the result does not depend on where the tests run. The lookup answers
// for drives other than the current one: D gives D:\x, and E gives its root E:\.
String Display(const char* path, unsigned maxLength, unsigned flags) {
    return mvb::DisplayPathWith(path, maxLength, flags, "C:\\work", [](char drive) -> String {
        if (drive == 'D') return "D:\\x";
        return String(1, drive) + ":\\";
    });
}

struct DisplayCase {
    const char* path;
    // Zero means no limit. Otherwise directories give way to "..." until the tail fits: at 10 the
    // ten characters \ccc\d.txt stay, at 8 only \d.txt does. The drive and the dots come on top,
    // so C:\...\d.txt is 12 long, and the file name itself is never cut.
    unsigned maxLength;
    unsigned flags;
    const char* shown;
};

class DisplayPathTest : public ::testing::TestWithParam<DisplayCase> {};

// Current directory C:\work; the current directory of drive D is D:\x,
// that of every other drive its root.
TEST_P(DisplayPathTest, ShownForm) {
    EXPECT_EQ(Display(GetParam().path, GetParam().maxLength, GetParam().flags), GetParam().shown) << GetParam().path;
}

// The current directory is matched without regard to case, but only as whole components:
// C:\workshop is not below C:\work and loses just its drive. D:\x\y becomes D:y because D stands
// at D:\x. Quotes are added after shortening, so they enclose the form that is shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayPathTest,
    ::testing::Values(DisplayCase{"C:\\work\\a.ini", 0, 1, "a.ini"},
                      DisplayCase{"C:\\work", 0, 1, "."},
                      DisplayCase{"C:\\data\\a.ini", 0, 1, "\\data\\a.ini"},
                      DisplayCase{"C:\\my files\\a.ini", 0, 1, "\"\\my files\\a.ini\""},
                      DisplayCase{"D:\\x\\y", 0, 1, "D:y"},
                      DisplayCase{"E:\\a\\b", 0, 1, "E:\\a\\b"},  // root of another drive: no shortening
                      DisplayCase{"c:\\WORK\\sub\\a.ini", 0, 1, "sub\\a.ini"},
                      DisplayCase{"C:\\workshop\\a", 0, 1, "\\workshop\\a"},
                      DisplayCase{"\\work\\a.ini", 0, 1, "a.ini"},
                      DisplayCase{"sub\\a.ini", 0, 1, "sub\\a.ini"},
                      DisplayCase{"\\\\srv\\work\\a", 0, 1, "\\\\srv\\work\\a"},
                      DisplayCase{"/data/a", 0, 1, "/data/a"},
                      DisplayCase{"C:\\work\\a.ini", 0, 0, "C:\\work\\a.ini"},
                      DisplayCase{"C:\\my files\\a.ini", 0, 0, "\"C:\\my files\\a.ini\""},
                      DisplayCase{"C:\\my files\\a.ini", 0, 2, "C:\\my files\\a.ini"},
                      DisplayCase{"", 0, 0, ""},
                      DisplayCase{"", 0, 1, "<none>"},
                      DisplayCase{"", 0, 3, "<none>"},
                      DisplayCase{"C:\\a\\bb\\ccc\\d.txt", 8, 0, "C:\\...\\d.txt"},
                      DisplayCase{"C:\\a\\bb\\ccc\\d.txt", 10, 0, "C:\\...\\ccc\\d.txt"},
                      DisplayCase{"C:\\work\\a\\bb\\c.txt", 6, 1, "\\...\\c.txt"},
                      DisplayCase{"longfilename.txt", 4, 0, "longfilename.txt"},
                      DisplayCase{"C:\\a b\\cc\\d", 3, 0, "\"C:\\...\\d\""}));

TEST(DisplayPath, DriveRootAsCurrentDirectory) {
    // An empty answer is enough, since no path below names a drive other than C.
    const auto noDrive = [](char) { return String(); };
    EXPECT_EQ(mvb::DisplayPathWith("C:\\a.ini", 0, 1, "C:\\", noDrive), "a.ini");
    // Without a drive letter the path does not qualify for the drive root.
    EXPECT_EQ(mvb::DisplayPathWith("\\a.ini", 0, 1, "C:\\", noDrive), "\\a.ini");
    EXPECT_EQ(mvb::DisplayPathWith("C:\\", 0, 1, "C:\\", noDrive), ".");
    // A server path is never taken relative to the current directory.
    EXPECT_EQ(mvb::DisplayPathWith("\\\\srv\\a", 0, 1, "C:\\", noDrive), "\\\\srv\\a");
}

// Changes the current directory for one test and puts it back.
class CurrentDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = fs::current_path();
        // The random suffix keeps test runs at the same time out of each other's directories.
        root = fs::temp_directory_path() / ("mvb_path_test_" + std::to_string(std::random_device()()));
        fs::create_directories(root / "sub");
        std::ofstream(root / "sub" / "file.txt") << "x";
        fs::current_path(root);
    }
    void TearDown() override {
        // Leave the directory before deleting it, since Windows does not remove the current
        // directory of a running process.
        fs::current_path(saved);
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error, so a failed
        // clean-up does not fail the test.
        fs::remove_all(root, ignored);
    }
    fs::path saved;
    fs::path root;
};

TEST_F(CurrentDirectoryTest, FullPathAndCurrentDirectory) {
    const String current = mvb::CurrentDirectory();
    EXPECT_EQ(fs::path(current.c_str()), fs::current_path());
    EXPECT_EQ(mvb::FullPath(""), current);
    EXPECT_EQ(mvb::FileNamePart(mvb::FullPath("a\\..\\b")), "b");

    // An empty path splits into the components of the current directory, to which the relative
    // path then adds its own two.
    std::vector<String> expected = mvb::SplitPath("");
    expected.push_back("sub");
    expected.push_back("file.txt");
    EXPECT_EQ(mvb::SplitPath("sub\\file.txt"), expected);
    EXPECT_FALSE(expected.front().empty());

    // The full path must stay below 260 characters.
    const std::size_t fits = 259 - (current.size() + 1);
    // The 1 in fits stands for the separator. With a current directory of 40 characters fits is
    // 218, and 40 + 1 + 218 = 259; one more character yields an empty result, not a cut path.
    EXPECT_EQ(mvb::FullPath(String(fits, 'n')).size(), 259u);
    EXPECT_EQ(mvb::FullPath(String(fits + 1, 'n')), "");
    EXPECT_EQ(mvb::FullPath(String(300, 'n')), "");
}

TEST_F(CurrentDirectoryTest, FileKinds) {
    EXPECT_TRUE(mvb::IsDirectory("sub"));
    EXPECT_FALSE(mvb::IsFile("sub"));
    EXPECT_TRUE(mvb::IsFile("sub/file.txt"));
    EXPECT_FALSE(mvb::IsDirectory("sub/file.txt"));
    EXPECT_FALSE(mvb::IsFile("missing"));
    EXPECT_FALSE(mvb::IsDirectory("missing"));
}

TEST_F(CurrentDirectoryTest, SearchFile) {
    const String found = mvb::SearchFile("file.txt", (root / "sub").string());
    EXPECT_EQ(mvb::FileNamePart(found), "file.txt");
    EXPECT_TRUE(mvb::IsFile(found));
    EXPECT_EQ(mvb::SearchFile("missing.txt", (root / "sub").string()), "");
    EXPECT_EQ(mvb::SearchFile("missing.txt"), "");
    // The standard order includes the current directory.
    fs::current_path(root / "sub");
    // Without a directory argument the result must still be the same full path, not the bare name
    // that was asked for.
    EXPECT_EQ(mvb::SearchFile("file.txt"), found);
}

TEST_F(CurrentDirectoryTest, DisplayPathUsesTheCurrentDirectory) {
    const String current = mvb::CurrentDirectory();
    // Where paths begin with a slash the display form leaves them alone, so only a Windows path
    // shortens to a dot.
    EXPECT_EQ(mvb::DisplayPath(current, 0, 1), current[0] == '/' ? current : String("."));
    EXPECT_EQ(mvb::DisplayPath("sub\\a b.ini", 0, 1), "\"sub\\a b.ini\"");
    // Working out the display form must not leave the process in another directory.
    EXPECT_EQ(mvb::CurrentDirectory(), current);
}

TEST_F(CurrentDirectoryTest, WindowsFormsRelativeToTheCurrentDirectory) {
    if (!mvb::os::kWindows) GTEST_SKIP() << "drive letters exist on Windows only";
    fs::create_directories("C:\\work");
    // TearDown goes back to the directory saved in SetUp, so this second change is undone as well.
    fs::current_path("C:\\work");
    EXPECT_EQ(mvb::DisplayPath("C:\\work\\a.ini", 0, 1), "a.ini");
    EXPECT_EQ(mvb::DisplayPath("C:\\work", 0, 1), ".");
    EXPECT_EQ(mvb::DisplayPath("C:\\data\\a.ini", 0, 1), "\\data\\a.ini");
    EXPECT_EQ(mvb::DisplayPath("C:\\my files\\a.ini", 0, 1), "\"\\my files\\a.ini\"");
    // Drive Q has no current directory of its own: its root.
    EXPECT_EQ(mvb::DisplayPath("Q:\\x\\y", 0, 1), "Q:\\x\\y");
    EXPECT_EQ(mvb::CurrentDirectory(), "C:\\work");
    // The drive is a component of its own, without its backslash.
    EXPECT_EQ(mvb::SplitPath("C:\\a\\b"), (std::vector<String>{"C:", "a", "b"}));
}

TEST(ProcessFilePath, NamesTheTestProgram) {
    // Dropping the extension makes the check hold with and without .exe.
    EXPECT_EQ(mvb::FileNamePart(mvb::ProcessFilePath(), false), "base_tests");
}

}  // namespace
