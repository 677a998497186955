// A Flush that replaces the file by a new one keeps what an in-place write
// keeps: the new file is private while it is written and gets the old one's
// rights just before the rename; a file that a rename would change in
// another way (other names, rights the writer cannot give) is written in
// place; temporary files of killed writers go with the next write, and no
// file of another program does.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/os/file.h"
#include "base/private_profile.h"
#include "profiling_fixture.h"

#ifdef _WIN32
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#else
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

using mvb_test::CrLf;
using mvb_test::ReadBytes;
using mvb_test::TempFolder;
using mvb_test::WriteBytes;

namespace {

namespace fs = std::filesystem;

const std::string kOriginal = CrLf({"[A]", "x=1", "[B]", "z=3"});
const std::string kChanged = CrLf({"[A]", "x=1", "y=2", "", "[B]", "z=3", ""});

void WriteY(const std::string& path) {
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    ini.SetTopic("A");
    ini.WriteString("y", "2");
    ini.Flush();
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool IsOwnTemporary(const std::string& name) {
    return name.size() > 6 && name.compare(0, 2, ".~") == 0 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// The file-change hook has no argument for the test: it reads these.
std::string watchedFolder;
std::vector<std::string> seenTemporaries;
[[maybe_unused]] int temporaryMode = -1;  // the Unix mode a temporary had, under Wine
bool failAtWrite = false;

struct HookGuard {
    explicit HookGuard(mvb::os::FileChangeHook hook) { mvb::os::SetFileChangeHook(hook); }
    ~HookGuard() {
        mvb::os::SetFileChangeHook(nullptr);
        failAtWrite = false;
        seenTemporaries.clear();
    }
};

// The name in the folder other than a.ini and the lock companion.
std::string TemporaryIn(const std::string& folder) {
    for (const std::string& name : Names(folder))
        if (name != "a.ini" && (name.size() < 5 || name.compare(name.size() - 5, 5, ".lock") != 0))
            return (fs::path(folder) / name).string();
    return {};
}

#ifdef _WIN32
// Under Wine: the Unix name of a file, and a Unix program run to its end
// with what it printed. Empty elsewhere.
std::string UnixPath(const std::string& path) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    const auto unixName =
        reinterpret_cast<UnixName>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
    if (unixName == nullptr) return {};
    const std::wstring wide(path.begin(), path.end());  // the test folders' names are ASCII
    char* name = unixName(wide.c_str());
    if (name == nullptr) return {};
    const std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// The program's output goes to a file: Wine neither passes a pipe to a Unix
// program nor lets its process be waited for, so the file appears by a
// rename once the program is done.
std::string RunUnix(const std::string& command) {
    static int runs = 0;
    char folder[MAX_PATH];
    if (GetTempPathA(MAX_PATH, folder) == 0) return {};
    const std::string out =
        std::string(folder) + "mvb_unix_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++runs);
    const std::string unixOut = UnixPath(out);
    if (unixOut.empty()) return {};
    std::string line = "/bin/sh -c \"" + command + " >'" + unixOut + ".part' 2>&1; mv '" + unixOut + ".part' '" +
                       unixOut + "'\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return {};
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    for (int wait = 0; wait < 1000 && GetFileAttributesA(out.c_str()) == INVALID_FILE_ATTRIBUTES; ++wait) Sleep(10);
    std::string text = ReadBytes(out);
    DeleteFileA(out.c_str());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The Unix permission bits of a file under Wine; -1 elsewhere.
int UnixMode(const std::string& path) {
    const std::string name = UnixPath(path);
    if (name.empty()) return -1;
    const std::string mode = RunUnix("/usr/bin/stat -c %a '" + name + "'");
    return mode.empty() ? -1 : std::stoi(mode, nullptr, 8);
}

bool GiveToAnotherAccount(const std::string& path) {
    const std::string name = UnixPath(path);
    if (name.empty() || RunUnix("/usr/bin/id -u") != "0") return false;
    RunUnix("/bin/chown 65534 '" + name + "'");
    return RunUnix("/usr/bin/stat -c %u '" + name + "'") == "65534";
}
#else
bool GiveToAnotherAccount(const std::string& path) { return geteuid() == 0 && chown(path.c_str(), 65534, -1) == 0; }
#endif

// A writer that fails at its first write leaves its temporary file, as a
// killed one does; the next write of the same file removes it, and no
// other file: not a temporary of another file, not a name of another
// program that merely looks alike.
TEST(IniFileRights, TheNextWriteRemovesTemporariesOfKilledWritersOfThatFileOnly) {
    TempFolder dir;
    const std::string path = dir.Path("a.ini");
    WriteBytes(path, kOriginal);
    {
        HookGuard guard([](const char* call) {
            if (failAtWrite && std::string(call) == "write") throw std::runtime_error("killed");
        });
        failAtWrite = true;
        EXPECT_ANY_THROW(WriteY(path));
    }
    std::vector<std::string> leftovers;
    for (const std::string& name : Names(dir.Path("")))
        if (IsOwnTemporary(name)) leftovers.push_back(name);
    ASSERT_EQ(leftovers.size(), 1u) << "the failed write left no temporary file to remove";
    const std::string own = leftovers.front();
    // The pattern of earlier releases, "<name>.~<16 hex>", is a name a user
    // may give a file of his own: it stays as well.
    std::vector<std::string> others{
        "a.ini.~0123456789abcdef", "a.ini.~0123456789abcde", "a.ini.~0123456789abcdefg", "a.ini.bak",
        "b.ini.~0123456789abcdef",  ".~0123456789abcdef.0123456789abcdef.tmp",
        own.substr(0, 18) + ".0123456789abcdef.txt", own.substr(0, 18) + ".lock.tmp"};
    if (!mvb::os::FileNamesIgnoreCase()) others.push_back("a.ini.~0123456789ABCDEF");  // elsewhere the same name
    for (const std::string& name : others) WriteBytes(dir.Path(name), "not the store's");
    WriteBytes(dir.Path(own.substr(0, 18) + ".fedcba9876543210.tmp"), "another killed writer's");
    // A name of the pattern that is a folder, or a file of another account,
    // is not this writer's to remove.
    fs::create_directory(dir.Path(own.substr(0, 18) + ".00000000000000f0.tmp"));
    others.push_back(own.substr(0, 18) + ".00000000000000f0.tmp");
    const std::string foreign = own.substr(0, 18) + ".00000000000000f1.tmp";
    WriteBytes(dir.Path(foreign), "another account's");
    if (GiveToAnotherAccount(dir.Path(foreign))) others.push_back(foreign);

    WriteY(path);
    EXPECT_EQ(ReadBytes(path), kChanged);
    std::vector<std::string> expected(others.begin(), others.end());
    expected.push_back("a.ini");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> now;
    for (const std::string& name : Names(dir.Path("")))
        if (name.size() < 5 || name.compare(name.size() - 5, 5, ".lock") != 0) now.push_back(name);
    EXPECT_EQ(now, expected);
}

// A folder that takes the name of the lock's companion fails the write with
// an error for that name: with the file's own lock alone the write would go
// in place, without crash safety. The file stays as it was.
TEST(IniFileRights, ACompanionNameTakenByAFolderFailsTheWrite) {
    TempFolder dir;
    const std::string path = dir.Path("a.ini");
    WriteBytes(path, kOriginal);
    WriteY(path);  // makes the companion, where the build keeps one
    std::string lock;
    for (const std::string& name : Names(dir.Path("")))
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0) lock = name;
    if (lock.empty()) GTEST_SKIP() << "this build's lock lasts across the rename on the file itself";
    fs::remove(dir.Path(lock));
    fs::create_directory(dir.Path(lock));
    WriteBytes(path, kOriginal);
    std::int64_t code = -1;
    std::string named;
    try {
        WriteY(path);
    } catch (const mvb::FileException& e) {
        code = e.Code();
        named = e.FileName().c_str();
    }
    EXPECT_EQ(code, 1029);
    EXPECT_NE(named.find(lock), std::string::npos) << named;
    EXPECT_FALSE(mvb::IniWriteString("A", "y", "2", path.c_str()));
    EXPECT_EQ(ReadBytes(path), kOriginal);
}

// A file with a second name is written in place: both names keep showing
// one file, with the new text.
TEST(IniFileRights, AFileWithAnotherNameIsWrittenInPlace) {
    TempFolder dir;
    const std::string path = dir.Path("a.ini"), other = dir.Path("other.ini");
    WriteBytes(path, kOriginal);
    fs::create_hard_link(path, other);
    WriteY(path);
    EXPECT_EQ(ReadBytes(path), kChanged);
    EXPECT_EQ(ReadBytes(other), kChanged);
#ifndef _WIN32
    EXPECT_EQ(fs::hard_link_count(path), 2u);  // the Windows build's C library counts no links
#endif
}

#ifndef _WIN32
// The temporary file's name has a fixed length: a file name near the
// system's limit of 255 bytes is written as any other. (The folder is short:
// the store takes paths of fewer than 260 characters.)
TEST(IniFileRights, ALongFileNameIsReplacedByRename) {
    const fs::path folder = fs::path("/tmp") / ("m" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = (folder / (std::string(236, 'n') + ".ini")).string();
    WriteBytes(path, kOriginal);
    EXPECT_NO_THROW(WriteY(path));
    EXPECT_EQ(ReadBytes(path), kChanged);
    for (const std::string& name : Names(folder.string())) EXPECT_FALSE(IsOwnTemporary(name)) << name;
    fs::remove_all(folder);
}

std::string Octal(unsigned mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%03o", mode);
    return text;
}

// The temporary file is readable by its owner alone from its creation on,
// and has the file's own mode by the rename.
TEST(IniFileRights, TheTemporaryIsPrivateUntilJustBeforeTheRename) {
    for (const mode_t mode : {mode_t(0600), mode_t(0644), mode_t(0660)}) {
        TempFolder dir;
        const std::string path = dir.Path("a.ini");
        WriteBytes(path, kOriginal);
        chmod(path.c_str(), mode);
        watchedFolder = dir.Path("");
        std::vector<std::string> seen;
        {
            HookGuard guard([](const char* call) {
                const std::string temp = TemporaryIn(watchedFolder);
                struct stat info;
                if (!temp.empty() && stat(temp.c_str(), &info) == 0)
                    seenTemporaries.push_back(std::string(call) + " " + Octal(info.st_mode & 0777));
            });
            WriteY(path);
            seen = seenTemporaries;
        }
        EXPECT_EQ(ReadBytes(path), kChanged);
        ASSERT_FALSE(seen.empty()) << "no temporary file was seen";
        EXPECT_EQ(seen.front(), "write 600") << "mode " << Octal(mode);
        EXPECT_EQ(seen.back(), "rename " + Octal(mode)) << "mode " << Octal(mode);
    }
}

// A POSIX access list in the form the system keeps it (version 2; tag,
// permissions, id per entry): the owner rw, user 65534 rw, the group r,
// mask rw, others nothing.
std::string AccessList() {
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    const Entry entries[] = {{0x01, 6, 0xFFFFFFFFu}, {0x02, 6, 65534}, {0x04, 4, 0xFFFFFFFFu},
                             {0x10, 6, 0xFFFFFFFFu}, {0x20, 0, 0xFFFFFFFFu}};
    std::string list(4, '\0');
    list[0] = 2;
    list.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return list;
}

std::string Attribute(const std::string& path, const char* name) {
    char value[256];
    const ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(n));
}

TEST(IniFileRights, ExtendedAttributesAndAccessListsStay) {
    TempFolder dir;
    const std::string path = dir.Path("a.ini");
    WriteBytes(path, kOriginal);
    const std::string list = AccessList();
    if (setxattr(path.c_str(), "user.origin", "kept", 4, 0) != 0 ||
        setxattr(path.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0)
        GTEST_SKIP() << "the file system of the temporary folder keeps no extended attributes";
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    WriteY(path);
    EXPECT_EQ(ReadBytes(path), kChanged);
    EXPECT_EQ(Attribute(path, "user.origin"), "kept");
    EXPECT_EQ(Attribute(path, "system.posix_acl_access"), list);
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

// A file owned by another account and shared through its group, written by
// a member of the group who may not give the file away: written in place,
// so the owner keeps the file. The writer is a child with the group's
// account (the tests run as root).
TEST(IniFileRights, AnOwnerTheWriterCannotGiveKeepsTheFile) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make the accounts' files";
    TempFolder dir;
    const std::string path = dir.Path("a.ini");
    WriteBytes(path, kOriginal);
    fs::permissions(dir.Path(""), fs::perms::all);
    ASSERT_EQ(chown(path.c_str(), 1, 65534), 0);
    ASSERT_EQ(chmod(path.c_str(), 0660), 0);
    const pid_t child = fork();
    if (child == 0) {
        const gid_t group = 65534;
        if (setgroups(1, &group) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(90);
        try {
            WriteY(path);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the group member's write failed";
    EXPECT_EQ(ReadBytes(path), kChanged);
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 1u);
    EXPECT_EQ(after.st_gid, 65534u);
    EXPECT_EQ(after.st_mode & 07777, 0660u);
}
#else
// The security of a file as text: the owner, the group and the access
// list, protected or not, with the entries in the order kept.
std::string Security(const char* path) {
    const SECURITY_INFORMATION which =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoA(path, SE_FILE_OBJECT, which, nullptr, nullptr, nullptr, nullptr, &descriptor) !=
        ERROR_SUCCESS)
        return "(none)";
    char* text = nullptr;
    std::string result = "(none)";
    if (ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, which, &text, nullptr)) {
        result = text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return result;
}

// The accounts other than the owner and the system that an access list
// (as text) lets in.
std::string Strangers(const std::string& security) {
    const std::size_t o = security.find("O:"), g = security.find("G:"), d = security.find("D:");
    if (o == std::string::npos || g == std::string::npos || d == std::string::npos || d < g || g < o)
        return "unreadable: " + security;
    const std::string owner = security.substr(o + 2, g - o - 2);
    std::string strangers;
    for (std::size_t at = security.find('(', d); at != std::string::npos; at = security.find('(', at + 1)) {
        const std::size_t end = security.find(')', at);
        const std::string entry = security.substr(at + 1, end - at - 1);
        const std::string who = entry.substr(entry.find_last_of(';') + 1);
        if (entry.compare(0, 2, "A;") == 0 && who != owner && who != "SY" && who != "OW") strangers += who + " ";
    }
    return strangers;
}

// The temporary file lets its owner alone in while it is written, and has
// the file's own access list by the rename.
TEST(IniFileRights, TheTemporaryIsPrivateUntilJustBeforeTheRename) {
    TempFolder dir;
    const std::string path = dir.Path("a.ini");
    WriteBytes(path, kOriginal);
    const std::string before = Security(path.c_str());
    watchedFolder = dir.Path("");
    std::vector<std::string> seen;
    {
        HookGuard guard([](const char* call) {
            const std::string temp = TemporaryIn(watchedFolder);
            if (temp.empty()) return;
            seenTemporaries.push_back(std::string(call) + " " + Security(temp.c_str()));
            // Under Wine the Unix mode too, while the text is written.
            if (std::string(call) == "write") temporaryMode = UnixMode(temp);
        });
        WriteY(path);
        seen = seenTemporaries;
    }
    EXPECT_EQ(ReadBytes(path), kChanged);
    ASSERT_FALSE(seen.empty()) << "no temporary file was seen";
    const std::string& first = seen.front();
    EXPECT_EQ(first.compare(0, 6, "write "), 0) << first;
    EXPECT_EQ(Strangers(first.substr(6)), "") << first;
    EXPECT_EQ(seen.back(), "rename " + before);
    EXPECT_EQ(Security(path.c_str()), before);
    if (temporaryMode != -1) {
        EXPECT_EQ(temporaryMode & 077, 0) << "Unix mode " << std::oct << temporaryMode;
    }
}

constexpr DWORD kShownAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// What a writer must keep of a file, as the system reports it: owner, group,
// access list and attributes, and under Wine the Unix permission bits that
// the access list shows (the owner's and the others' read and write).
struct Rights {
    explicit Rights(const std::string& path)
        : security(Security(path.c_str())), attributes(GetFileAttributesA(path.c_str()) & kShownAttributes) {
        const int unix = UnixMode(path);
        mode = unix == -1 ? -1 : unix & 0606;
    }
    bool operator==(const Rights& o) const {
        return security == o.security && attributes == o.attributes && mode == o.mode;
    }
    std::string security;
    DWORD attributes;
    int mode;
};

std::ostream& operator<<(std::ostream& out, const Rights& r) {
    return out << r.security << " attributes " << std::hex << r.attributes << std::dec << " mode " << std::oct
               << r.mode << std::dec;
}

struct WriterCase {
    const char* name;
    void (*write)(const std::string& path);
    std::string written;  // the file's text after the write
};

const WriterCase kWriters[] = {
    {"Flush", [](const std::string& path) { WriteY(path); }, kChanged},
    {"engine", [](const std::string& path) { EXPECT_TRUE(mvb::IniWriteString("A", "y", "2", path.c_str())); },
     CrLf({"[A]", "x=1", "y=2", "[B]", "z=3"})},
};

void SetSecurity(const std::string& path, const char* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr));
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    EXPECT_EQ(SetNamedSecurityInfoA(const_cast<char*>(path.c_str()), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                    dacl, nullptr),
              static_cast<DWORD>(ERROR_SUCCESS));
    LocalFree(descriptor);
}

// A Flush and an engine write leave the file what it was to the system:
// owner, group, access list, attributes; under Wine also the Unix bits the
// list shows (a file nobody else may read stays so).
TEST(IniFileRights, AWriteKeepsOwnerGroupAccessListAndAttributes) {
    struct FileCase {
        const char* name;
        std::function<void(const std::string& path)> prepare;
    };
    std::vector<FileCase> files = {
        {"as made", [](const std::string&) {}},
        {"hidden", [](const std::string& p) { SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_HIDDEN); }},
        {"system", [](const std::string& p) { SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_SYSTEM); }},
        {"hidden, system and archive",
         [](const std::string& p) {
             SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
         }},
        {"a protected list of the owner and the users",
         [](const std::string& p) { SetSecurity(p, "D:P(A;;FA;;;OW)(A;;FR;;;BU)"); }},
    };
    if (!UnixPath(".").empty()) {
        for (const char* mode : {"600", "640", "644", "660", "666"}) {
            files.push_back({mode, [mode](const std::string& p) {
                                 RunUnix(std::string("/bin/chmod ") + mode + " '" + UnixPath(p) + "'");
                             }});
        }
    }
    for (const FileCase& file : files) {
        for (const WriterCase& writer : kWriters) {
            SCOPED_TRACE(std::string(file.name) + ", " + writer.name);
            TempFolder dir;
            const std::string path = dir.Path("a.ini");
            WriteBytes(path, kOriginal);
            file.prepare(path);
            const Rights before(path);
            writer.write(path);
            EXPECT_EQ(ReadBytes(path), writer.written);
            EXPECT_EQ(Rights(path), before);
        }
    }
}

// A read-only file is refused, as opening it for writing refuses it: the
// Flush throws, the engine's write reports failure, and the file stays as it
// was, read-only.
TEST(IniFileRights, AReadOnlyFileIsRefusedAndStaysAsItWas) {
    TempFolder dir;
    const std::string path = dir.Path("a.ini");
    WriteBytes(path, kOriginal);
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    const Rights before(path);
    EXPECT_EQ(mvb_test::ThrownCode([&] { WriteY(path); }), 1013);
    EXPECT_FALSE(mvb::IniWriteString("A", "y", "2", path.c_str()));
    EXPECT_EQ(ReadBytes(path), kOriginal);
    EXPECT_EQ(Rights(path), before);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}
#endif

}  // namespace
