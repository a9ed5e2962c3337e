// The exit code a page asks for when it closes the popup itself.
#pragma once

// A whole number from 0 to 255 is the code; anything else (a fraction, a
// number out of range, no number at all) gives 0.
int PageExitCode(bool isNumber, double value);
