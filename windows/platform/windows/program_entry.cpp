// SPDX-License-Identifier: Apache-2.0
// The process's entry point. The program starts itself rather than through
// the toolchain's C runtime start-up, which parses a command line and an
// environment the program never reads, installs handlers for thread-local
// storage, pseudo-relocations and floating-point signals it never uses, and
// brings its own unwind tables: some 9 KB of corvale.exe. The command tail is
// formed by the program's own rules (app/startup), whose results differ from
// the runtime's for a program name that is directly followed by the next
// argument ("C:\Apps\pop.exe"page.htm) or that holds a quote in the middle
// (pop.exe"x y").
//
// The system's C runtime (msvcrt.dll) sets itself up when it is loaded, before
// this runs; what is left is what the toolchain's start-up did that the
// program relies on, in the same order.
#include "app/startup.h"

extern "C" {

// msvcrt.dll's: how its own fatal error reports are shown (2: a GUI
// program's, in a message box); a function to call at exit, in its table of
// this process's; and the end of the process after those functions.
void __cdecl __set_app_type(int type);
typedef int(__cdecl* ExitFunction)(void);
ExitFunction __cdecl _onexit(ExitFunction function);
void __cdecl exit(int code);
// The linker's list of the constructors of the process-wide objects
// (app/process_objects.cpp), which register their destructors with atexit:
// a first entry that is no function, the constructors, and a null.
typedef void (*Constructor)(void);
extern Constructor __CTOR_LIST__[];

// 2 once the start-up is done and WinMain is next, as the C runtime keeps
// its own start-up state: the bench's launch timer reads it from outside the
// process to tell when WinMain is called, so it keeps its name in the link's
// map.
__attribute__((externally_visible)) volatile int ProgramStartupState = 0;

// The constructors of the process-wide objects register their destructors
// here, as the toolchain's start-up's own atexit does.
int __cdecl atexit(void (*function)(void)) {
    return _onexit(reinterpret_cast<ExitFunction>(function)) ? 0 : -1;
}

// The constructors from the last to the first, as the toolchain's start-up
// runs them.
static void RunConstructors(void) {
    int count = 0;
    while (__CTOR_LIST__[count + 1] != nullptr)
        ++count;
    for (int i = count; i >= 1; --i)
        __CTOR_LIST__[i]();
}

// The loader calls the entry point with a stack aligned to 4 bytes only.
__attribute__((force_align_arg_pointer)) void __cdecl ProgramStart(void) {
    __set_app_type(2);
    // The floating-point unit as the toolchain's start-up leaves it: reset,
    // so at its full precision.
    __asm__ __volatile__("fninit");
    RunConstructors();
    ProgramStartupState = 2;
    exit(RunWinMain());
}

} // extern "C"
