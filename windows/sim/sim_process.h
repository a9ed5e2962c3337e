// SPDX-License-Identifier: Apache-2.0
// The simulated process: the start-up code that calls the program's entry
// point, and the report of what the process left behind when it ended.
#pragma once

#include <cstddef>
#include <string>

// Forms the command tail from the simulated command line, makes the checks
// before the entry point (EndsBeforeWinMain), and unless they end the run
// calls WinMain with the module handle, no previous instance, the tail and
// the show flag, then
// ends the process with exit(code) as the C runtime does, so the program's
// static objects are destroyed. Never returns: run it in a child process.
[[noreturn]] void SimRunProcess();

// The command tail and show flag SimRunProcess would hand to WinMain now.
const char* SimCommandTail();
int SimShowFlag();

// The call-log position at which WinMain was called: what the program did is
// SimCallsSince(SimProcessStartMark()).
size_t SimProcessStartMark();
// The position at which the checks before WinMain began: their calls lie
// between this mark and SimProcessStartMark().
size_t SimProcessChecksMark();

// The exit report goes to this file descriptor (-1: no report). It is written
// after every program object has been destroyed, so it sees what their
// destructors did.
void SimSetExitReportFd(int fd);

// Adds one line to the report's observations, printf style. Scenarios use it
// to note what they see at each step of the run.
void SimReport(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Probes add the final state to the report with SimReport, each set under a
// line of its own. At most 8 of each.
//
// A return probe runs when WinMain has returned, before the process exits:
// everything is still alive, so it may read any of the desktop's state. Its
// lines come under "-- at return".
//
// An exit probe runs while the report is written, after the program's static
// objects are gone; its lines come under "-- at exit". By then it may read
// only what the report keeps alive for it: the call log, the browser
// control's record and reference counts, the BSTR counts and the faults.
typedef void (*SimProbe)();
void SimAddReturnProbe(SimProbe probe);
void SimAddExitProbe(SimProbe probe);

// The report's text, as it would be written now. Sections, each a header line
// followed by its lines:
//   [observations]  the SimReport lines, in order
//   [exit]          "code N", or "code none" when WinMain has not returned
//   [after-exit]    the call-log entries made from WinMain's return on
std::string SimExitReportText();

// Splits a report into its sections: the lines under a given header.
std::string SimReportSection(const std::string& report, const std::string& header);
