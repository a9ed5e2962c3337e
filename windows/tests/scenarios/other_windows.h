// SPDX-License-Identifier: Apache-2.0
// What scenarios about focus and time share: another program's window, and
// the report of the time limit's timer calls.
#pragma once

#include "win32_system.h"

#include <string>

// Another program's window, "Editor" at 0,0 of 400 x 300, shown and active.
// Made before the program runs, the popup's handles are numbered after it.
HWND CreateEditor();

// The calls since the process started that set or killed the timer of that
// number ("0x2"), joined by "; ".
std::string TimerCalls(const std::string& id);

// A return probe: "ended at" (the virtual time), and "time limit calls", the
// calls that set or killed the time limit's timer, joined by "; ".
void ReportEndAndTimeLimit();
