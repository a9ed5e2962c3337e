// SPDX-License-Identifier: Apache-2.0
// Test-facing control of the simulated session: whether the window station
// is visible, and what the program that started the process gives it to
// write on: a console to attach to, or a standard output of its own.
#pragma once

#include "win32_system.h"

#include <string>

// Back to the start state: a visible window station, no parent console and
// no standard output handle (a GUI program started from Explorer).
void SimResetSession();

// A service's or a scheduled task's window station is not visible.
void SimSetWindowStationVisible(bool visible);
// When set, GetUserObjectInformationA fails for the station: what the station
// is cannot be told.
void SimSetWindowStationQueryFails(bool fails);
// When set, AttachConsole(ATTACH_PARENT_PROCESS) succeeds: the starter is a
// console program (cmd, PowerShell).
void SimSetParentConsole(bool present);
// When set, GetStdHandle(STD_OUTPUT_HANDLE) gives a handle of its own (the
// starter redirected the output into a file or a pipe).
void SimSetRedirectedOutput(bool redirected);

// What was written to the parent's console, and to the redirected output.
const std::string& SimConsoleText();
const std::string& SimRedirectedText();
// Handles CreateFileA gave that CloseHandle did not close.
int SimOpenFileHandles();
