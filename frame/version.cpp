#include "frame/version.h"

#include <cstdio>
#include <mutex>

namespace {

constexpr int kMajor = 6;
constexpr int kMinor = 71;
constexpr int kFinal = 0;
constexpr int kDay = 27;
constexpr const char* kMonth = "October";
constexpr int kYear = 25;  // the text adds the century as the digits 20

char VersionText[256];
std::once_flag versionTextBuilt;

void BuildVersionText() {
    char version[64];
    std::snprintf(version, sizeof version, "Version %d.%02d", kMajor, kMinor);
    const char suffix[64] = {};
    std::snprintf(VersionText, sizeof VersionText, "%s%s of %s %d, 20%02d", version, suffix, kMonth, kDay, kYear);
}

}  // namespace

extern "C" {

int tezralJni_version_major_6() { return kMajor; }
int tezralJni_version_minor_71() { return kMinor; }
int tezralJni_version_final_0() { return kFinal; }

const char* tezralJni_version_string() {
    // Built once: concurrent first callers wait for the one build, and no
    // caller ever sees the text while it is being written.
    std::call_once(versionTextBuilt, BuildVersionText);
    return VersionText;
}

}  // extern "C"
