// The exit code a page asks for when it closes the popup itself.
#pragma once

// A whole number from 0 to 255 is the code; anything else (a fraction, a
// number out of range, no number at all) gives 0.
int PageExitCode(bool isNumber, double value);

// The exit code of a form=json popup closed without an answer (by the user,
// Escape, the timeout): neither an answer's 0 nor one of the Linux program's
// error codes 1 and 2.
const int EXIT_CODE_CANCELLED = 3;
