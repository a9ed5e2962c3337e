// For the start-up figures only: linked into a copy of corvale.exe ahead of
// the common controls' import library, this import-table entry answers the
// program's InitCommonControlsEx itself, so the copy neither loads COMCTL32
// nor initialises it. Together with a resource script without the manifest
// (which would load version 6 of the common controls through an activation
// context), the copy shows what the common controls' set-up costs under Wine.
#include <windows.h>
#include <commctrl.h>

namespace {

BOOL WINAPI InitNothing(const INITCOMMONCONTROLSEX*) {
    return TRUE;
}

} // namespace

extern "C" {
void* g_initCommonControlsEx __asm__("__imp__InitCommonControlsEx@4") =
    reinterpret_cast<void*>(&InitNothing);
}
