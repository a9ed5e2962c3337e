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
// The toolchain's: the floating-point unit's state the program was built for,
// and the constructors of the process-wide objects (app/process_objects.cpp),
// which register their destructors to run at exit.
void __cdecl _fpreset(void);
void __cdecl __main(void);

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

// The loader calls the entry point with a stack aligned to 4 bytes only.
__attribute__((force_align_arg_pointer)) void __cdecl ProgramStart(void) {
    __set_app_type(2);
    _fpreset();
    __main();
    ProgramStartupState = 2;
    exit(RunWinMain());
}

} // extern "C"
