// A plain program of the calls by which a writer gives its new file the
// rights of the old one, for looking at what Wine makes of them: for each
// file named, a private new file beside it ("<file>.probe-kernel" and
// "<file>.probe-info") gets the access list the system reports for the file,
// once through SetKernelObjectSecurity (as the OS layer does) and once
// through SetSecurityInfo. It prints the lists; the Unix modes of the three
// files are then read outside (stat). Windows build only; not a test.
//   dacl_mode_probe <file>...
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <cstdio>
#include <string>

namespace {

std::string Text(HANDLE file) {
    const SECURITY_INFORMATION which = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, which, nullptr, nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return "(unreadable)";
    char* text = nullptr;
    std::string result = "(unreadable)";
    if (ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, which, &text, nullptr)) {
        result = text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return result;
}

// A new file that only the handle made here may read and write.
HANDLE MakePrivate(const std::string& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P", SDDL_REVISION_1, &descriptor, nullptr))
        return INVALID_HANDLE_VALUE;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    DeleteFileA(path.c_str());
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | READ_CONTROL | WRITE_DAC, 0, &attributes,
                              CREATE_NEW, 0, nullptr);
    LocalFree(descriptor);
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        HANDLE old = CreateFileA(path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR reported = nullptr;
        if (old == INVALID_HANDLE_VALUE ||
            GetSecurityInfo(old, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                            &reported) != ERROR_SUCCESS) {
            std::printf("%s: cannot be read\n", path.c_str());
            continue;
        }
        std::printf("%s\n  reported:           %s\n", path.c_str(), Text(old).c_str());
        HANDLE kernel = MakePrivate(path + ".probe-kernel");
        SECURITY_DESCRIPTOR list;
        InitializeSecurityDescriptor(&list, SECURITY_DESCRIPTOR_REVISION);
        SetSecurityDescriptorDacl(&list, TRUE, dacl, FALSE);
        const BOOL setKernel = SetKernelObjectSecurity(kernel, DACL_SECURITY_INFORMATION, &list);
        std::printf("  kernel object call: %s (%s)\n", Text(kernel).c_str(), setKernel ? "set" : "failed");
        HANDLE info = MakePrivate(path + ".probe-info");
        const DWORD setInfo = SetSecurityInfo(info, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                              dacl, nullptr);
        std::printf("  SetSecurityInfo:    %s (%lu)\n", Text(info).c_str(), static_cast<unsigned long>(setInfo));
        CloseHandle(kernel);
        CloseHandle(info);
        LocalFree(reported);
        CloseHandle(old);
    }
    return 0;
}
