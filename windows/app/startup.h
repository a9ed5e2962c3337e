// SPDX-License-Identifier: Apache-2.0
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

// What is settled before the entry point runs: --help and --version are
// answered on the starter's console, and a window station that no one can
// see ends the run at once. True when the process ends with *exitCode
// instead of running WinMain.
bool EndsBeforeWinMain(const char* commandTail, int* exitCode);

// Forms the entry point's arguments and runs it (unless EndsBeforeWinMain);
// its result is the exit code.
int RunWinMain();
