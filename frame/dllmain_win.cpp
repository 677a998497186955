// The library's entry point on Windows. The C runtime runs the static
// initialisation (which builds TheJniModule) before it calls DllMain with a
// process or thread attach, and the static termination after DllMain has
// seen a process or thread detach.
#include <windows.h>

#include "frame/module.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    return ForwardLoaderNotification(instance, reason, reserved) ? TRUE : FALSE;
}
