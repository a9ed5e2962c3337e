// SPDX-License-Identifier: Apache-2.0
// The program's entry point and its one hand-off to the system shell.
#pragma once

#include "platform/win32.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandTail, int showFlag);

// Hands target to the shell with the verb "open". True when the shell's entry
// point was found and called, whatever the shell then made of it.
bool ShellOpen(HWND owner, const char* target, const char* parameters);
