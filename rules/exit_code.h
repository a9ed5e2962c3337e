// SPDX-License-Identifier: Apache-2.0
// The exit code a page asks for when it closes the popup itself.
#pragma once

// A whole number from 0 to 255 is the code; anything else (a fraction, a
// number out of range, no number at all) gives 0.
int PageExitCode(bool isNumber, double value);

// corvale.exe's code for a run that could not show its document: it does
// not exist or cannot be read, its name does not fit the program's buffers,
// or the popup or its browser control cannot be created.
const int EXIT_CODE_FAILURE = 1;

// A command line that can never work as given: on both programs an option
// that can never work (input= without a function that may take lines, form=
// other than json, id= that is no name), a --send or --close that names no
// popup; on Linux also a wrong argument.
const int EXIT_CODE_USAGE = 2;

// The exit code of a form=json popup closed without an answer (by the user,
// Escape, the timeout): neither an answer's 0 nor one of the Linux program's
// error codes 1 and 2.
const int EXIT_CODE_CANCELLED = 3;

// corvale.exe's code for a run where no one could see the popup: its window
// station is not visible (a service, a scheduled task that runs whether or
// not a user is logged on), so it ends at once instead of waiting unseen.
const int EXIT_CODE_NO_VISIBLE_DESKTOP = 4;

// The code of a popup that a new popup with the same id= took the place of.
// A page may close with 5 too: a script that must tell the two apart gives
// its page other codes.
const int EXIT_CODE_REPLACED = 5;
