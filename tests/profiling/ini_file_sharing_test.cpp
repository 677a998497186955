// The INI back-end's file shared with other readers and writers: a file
// that exists is never taken for an empty one, a file that could not be
// read is never overwritten, and a Flush replaces the file as one step
// that keeps what the file was (permissions, owner, a link to it).
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/file.h"
#include "base/file_text.h"
#include "base/os/file.h"
#include "base/private_profile.h"
#include "profiling_fixture.h"
#include "worker_processes.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using mvb_test::CrLf;
using mvb_test::ReadBytes;
using mvb_test::TempFolder;
using mvb_test::WriteBytes;

namespace {

namespace fs = std::filesystem;

const std::string kOriginal = CrLf({"[A]", "x=1", "[B]", "z=3"});

// SetFileName must throw the file's error, the store must refuse to write
// over the file it could not read, and the file must stay as it was.
void ExpectUnreadAndKept(const std::string& path, std::int64_t code, const std::string& before) {
    mvb::ProfilingIni ini;
    EXPECT_EQ(mvb_test::ThrownCode([&] { ini.SetFileName(path); }), code);
    ini.SetTopic("A");
    ini.WriteString("y", "2");
    EXPECT_THROW(ini.Flush(), mvb::Exception);
    EXPECT_EQ(fs::file_size(path), before.size());
}

TEST(IniFileSharing, AFileHeldByAnotherWriterPastTheWaitIsAnErrorAndIsNotOverwritten) {
    TempFolder dir;
    const std::string path = dir.Path("held.ini");
    WriteBytes(path, kOriginal);
    {
        mvb::File holder;  // an opener that shares nothing
        holder.SetName(path.c_str());
        holder.Open(mvb::FileRead | mvb::FileWrite);
        ExpectUnreadAndKept(path, 1022, kOriginal);
    }
    EXPECT_EQ(ReadBytes(path), kOriginal);
}

TEST(IniFileSharing, AFileOverTheSizeLimitIsAnErrorAndIsNotCut) {
    TempFolder dir;
    const std::string path = dir.Path("big.ini");
    WriteBytes(path, kOriginal);
    const std::uintmax_t big = (std::uintmax_t(1) << 30) + (std::uintmax_t(1) << 26);  // 1.0625 GiB, sparse
    fs::resize_file(path, big);
    mvb::ProfilingIni ini;
    EXPECT_EQ(mvb_test::ThrownCode([&] { ini.SetFileName(path); }), 1009);
    ini.WriteString("y", "2");
    EXPECT_THROW(ini.Flush(), mvb::Exception);
    EXPECT_EQ(fs::file_size(path), big);

    // Once a Load succeeds the store writes again.
    fs::resize_file(path, kOriginal.size());
    ini.Load();
    ini.SetTopic("A");
    ini.WriteString("y", "2");
    EXPECT_TRUE(ini.Flush());
    EXPECT_EQ(ReadBytes(path), CrLf({"[A]", "x=1", "y=2", "", "[B]", "z=3", ""}));
}

TEST(IniFileSharing, AMissingFileIsStillAnEmptyStore) {
    TempFolder dir;
    for (const std::string& path : {dir.Path("new.ini"), dir.Path("nofolder/new.ini")}) {
        mvb::ProfilingIni ini;
        EXPECT_NO_THROW(ini.SetFileName(path)) << path;
        EXPECT_TRUE(ini.SectionOrder().empty());
    }
}

// A store whose Load found the file missing, with another writer making the
// file just then: between the read that found nothing and the making of the
// empty file.
class RacedIni : public mvb::ProfilingIni {
public:
    std::function<void()> writer;

protected:
    bool CreateMissingFile() override {
        if (writer) std::exchange(writer, nullptr)();
        return ProfilingIni::CreateMissingFile();
    }
};

struct WriterCase {
    const char* name;
    std::function<void(const std::string& path)> write;
};

// The file the other writer made is neither cut nor taken for an empty
// one: the loading store reads it, on SetFileName and on a later Load.
TEST(IniFileSharing, AFileMadeWhileALoadFindsItMissingIsLoadedAndKept) {
    const std::vector<WriterCase> writers = {
        {"another program", [](const std::string& path) { WriteBytes(path, CrLf({"[A]", "x=1"})); }},
        {"the private-profile calls",
         [](const std::string& path) { ASSERT_TRUE(mvb::IniWriteString("A", "x", "1", path.c_str())); }},
        {"another store",
         [](const std::string& path) {
             mvb::ProfilingIni other;
             other.SetFileName(path);
             other.SetTopic("A");
             other.WriteString("x", "1");
             ASSERT_TRUE(other.Flush());
         }},
    };
    for (const WriterCase& w : writers) {
        for (bool reload : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (reload ? ", on Load" : ", on SetFileName"));
            TempFolder dir;
            const std::string path = dir.Path("raced.ini");
            RacedIni ini;
            if (reload) {
                ini.SetFileName(path);
                fs::remove(path);
            }
            std::string made;
            ini.writer = [&] {
                w.write(path);
                made = ReadBytes(path);
            };
            if (reload)
                ini.Load();
            else
                ini.SetFileName(path);
            ASSERT_FALSE(made.empty());
            EXPECT_EQ(ReadBytes(path), made) << "the file was changed by the load";
            String value;
            ini.SetTopic("A");
            ini.ReadString("x", value);
            EXPECT_EQ(value, "1");
            EXPECT_FALSE(ini.Modified());
        }
    }
}

// Loads and Flushes of several processes at once: every load sees the whole
// file (the worker counts the loads that saw another number of sections).
TEST(IniFileSharing, ProcessesLoadingAndFlushingOneFileAlwaysSeeTheWholeFile) {
    TempFolder dir;
    const std::string path = dir.Path("shared.ini");
    const int sections = 5000;
    std::string text;
    for (int i = 0; i < sections; ++i) text += "[S" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
    WriteBytes(path, text);
    std::vector<std::vector<std::string>> workers(6, {"ini", path, "8", std::to_string(sections)});
    for (int status : mvb_test::RunWorkers(workers)) EXPECT_EQ(status, 0);
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    EXPECT_EQ(ini.SectionOrder().size(), std::size_t(sections));
}

#ifndef _WIN32
// The permission case as an account without privileges (the tests run as
// root, which reads any file); the child reports through its exit status.
TEST(IniFileSharing, AFileWithoutReadPermissionIsAnErrorAndIsNotOverwritten) {
    TempFolder dir;
    const std::string path = dir.Path("locked.ini");
    WriteBytes(path, kOriginal);
    fs::permissions(dir.Path(""), fs::perms::all);
    chmod(path.c_str(), 0222);  // writable, not readable
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(90);
        mvb::ProfilingIni ini;
        int failures = 0;
        if (mvb_test::ThrownCode([&] { ini.SetFileName(path); }) != 1013) failures |= 1;
        ini.WriteString("y", "2");
        if (mvb_test::ThrownCode([&] { ini.Flush(); }) == -1) failures |= 2;
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no 1013 from SetFileName, 2: the Flush was not refused";
    chmod(path.c_str(), 0644);
    EXPECT_EQ(ReadBytes(path), kOriginal);
}

// A Flush keeps the file's permissions and owner, and a symbolic link stays
// a link to the same file.
TEST(IniFileSharing, FlushKeepsPermissionsOwnerAndLinks) {
    TempFolder dir;
    const std::string target = dir.Path("target.ini"), link = dir.Path("link.ini");
    WriteBytes(target, kOriginal);
    chmod(target.c_str(), 0640);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    }
    struct stat before;
    ASSERT_EQ(stat(target.c_str(), &before), 0);
    fs::create_symlink("target.ini", link);

    mvb::ProfilingIni ini;
    ini.SetFileName(link);
    ini.SetTopic("A");
    ini.WriteString("y", "2");
    ASSERT_TRUE(ini.Flush());

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "target.ini");
    EXPECT_EQ(ReadBytes(target), CrLf({"[A]", "x=1", "y=2", "", "[B]", "z=3", ""}));
    struct stat after;
    ASSERT_EQ(stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path("")), fs::directory_iterator()), 2)
        << "a temporary file was left behind";
}
#endif

// Another program reading the file with sharing does not stop a Flush.
TEST(IniFileSharing, FlushSucceedsWhileAnotherOpenerReadsWithSharing) {
    TempFolder dir;
    const std::string path = dir.Path("read.ini");
    WriteBytes(path, kOriginal);
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    ini.SetTopic("A");
    ini.WriteString("y", "2");
    {
        // Reads and lets others read and write. (An opener that may write the
        // file itself keeps a writer out meanwhile, on Windows.)
        const mvb::os::FileHandle reader =
            mvb::os::OpenFileHandle(path.c_str(), mvb::os::kGenericRead, mvb::os::kShareRead | mvb::os::kShareWrite,
                                    mvb::os::kOpenExisting, 0);
        ASSERT_NE(reader, mvb::os::kInvalidFile);
        EXPECT_TRUE(ini.Flush());
        ini.WriteString("z", "w");
        EXPECT_TRUE(ini.Flush());
        mvb::os::CloseFileHandle(reader);
    }
    EXPECT_EQ(ReadBytes(path), CrLf({"[A]", "x=1", "y=2", "z=w", "", "[B]", "z=3", ""}));
}

}  // namespace
