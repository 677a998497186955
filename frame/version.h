// The library's version: four C exports and the version text.
#pragma once

#ifdef _WIN32
#define TZ_EXPORT __declspec(dllexport)
#else
#define TZ_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
TZ_EXPORT int tezralJni_version_major_6();
TZ_EXPORT int tezralJni_version_minor_71();
TZ_EXPORT int tezralJni_version_final_0();
// "Version 6.71 of October 27, 2025": always the same text at the same
// address, built once, safe on any thread.
TZ_EXPORT const char* tezralJni_version_string();
}
