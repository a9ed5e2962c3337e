// What the process start-up hands the entry point: the command tail and the
// show flag, formed by the same rules in every build.
#pragma once

#include "platform/win32.h"

// The process command line without the program name. It points into the
// process's own copy of the line, which is writable, as WinMain expects.
LPSTR ProgramCommandTail();

// The show command the process was started with: the start-up information's
// when it carries one, SW_SHOWDEFAULT otherwise.
int ProgramShowFlag();

// Forms the entry point's arguments and runs it; its result is the exit code.
int RunWinMain();
