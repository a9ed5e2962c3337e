// SPDX-License-Identifier: Apache-2.0
// For the start-up figures only: linked into a copy of corvale.exe ahead of
// the common controls' import library, this import-table entry and the
// function under the import library's own name (the optimised link may call
// either) answer the program's InitCommonControlsEx itself, so the copy neither loads COMCTL32
// nor initialises it. Together with a resource script without the manifest
// (which would load version 6 of the common controls through an activation
// context), the copy shows what the common controls' set-up costs under Wine.
#include <windows.h>
#include <commctrl.h>

extern "C" {
BOOL WINAPI InitNothing(const INITCOMMONCONTROLSEX*) __asm__("_InitCommonControlsEx@4");
BOOL WINAPI InitNothing(const INITCOMMONCONTROLSEX*) {
    return TRUE;
}

void* g_initCommonControlsEx __asm__("__imp__InitCommonControlsEx@4") =
    reinterpret_cast<void*>(&InitNothing);
}
