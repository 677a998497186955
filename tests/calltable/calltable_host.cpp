// The call table on the tests' JNI host: loads the JNI library (the path in
// the first argument) with the simulated runtime reachable, makes the
// table's calls through the host's JNIEnv and compares the text with the
// expected text (second argument), the real JVM's, allowing only the
// differences listed in compare.cpp. A third argument names the
// declaration of the API the host's classes are (class_table.h; by default
// java/declared itself). Fails on any breach of the JNI rules
// the host saw and on anything the library still holds after its
// JNI_OnUnload. With TZ_CALLTABLE_OUTPUT set, the text is also written to
// that file.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "call_table.h"
#include "class_table.h"
#include "compare.h"
#include "jni_host.h"

#ifdef _WIN32
constexpr const char* kBuild = "windows";
#else
constexpr const char* kBuild = "linux";
#endif

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: calltable_host <JNI library> <expected text> [<declaration>]\n");
        return 2;
    }
    if (argc == 4 && !jnihost::SelectApiDeclaration(argv[3])) {
        std::fprintf(stderr, "calltable_host: no declaration %s\n", argv[3]);
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::string library = argv[1];
#ifdef _WIN32
    for (char& c : library)
        if (c == '/') c = '\\';  // the loader's own separator
#endif
    jnihost::Host host;
    std::string error;
    if (!host.LoadNativeLibrary(library, error)) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::string actual = calltable::RunCallTable(host.Env());
    if (const char* file = std::getenv("TZ_CALLTABLE_OUTPUT")) std::ofstream(file, std::ios::binary) << actual;

    // As a virtual machine unloads a library whose class loader went: its
    // JNI_OnUnload runs, after which nothing of the library may be held.
    host.UnloadNativeLibrary();

    int failures = 0;
    for (const std::string& breach : host.Breaches()) {
        std::printf("breach: %s\n", breach.c_str());
        ++failures;
    }
    for (const std::string& leak : host.Leaks()) {
        std::printf("leak: %s\n", leak.c_str());
        ++failures;
    }
    for (const std::string& difference : calltable::Compare(expected, actual, kBuild)) {
        std::printf("%s\n", difference.c_str());
        ++failures;
    }
    if (failures != 0) {
        std::printf("call table on the JNI host (%s, %s): %d differences or breaches\n", kBuild,
                    jnihost::SelectedApiDeclaration(), failures);
        return 1;
    }
    std::printf("call table on the JNI host (%s, %s): as the JVM\n", kBuild, jnihost::SelectedApiDeclaration());
    return 0;
}
