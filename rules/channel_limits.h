// SPDX-License-Identifier: Apache-2.0
// How much the page's channel to the user's script holds, the same on both
// programs: what waits for the page's function, what waits for standard
// output, and the longest line.
#pragma once

#include <stddef.h>

// Lines of standard input waiting for the page's function, and their bytes.
// When either is reached the program reads no further, so a script that
// writes faster than the page takes is held back by its pipe. 1,024 lines:
// a page that keeps up never fills it, and corvale.exe hands the page at most
// this many lines in one turn of its message loop, so the slide, the timer
// and a close still come between turns.
const size_t CHANNEL_INPUT_LINES = 1024;
const size_t CHANNEL_INPUT_BYTES = 8u * 1024u * 1024u;

// The most bytes of the page's prints that may wait for standard output.
const size_t CHANNEL_PRINT_BYTES = 16u * 1024u * 1024u;

// The longest line of input the page's function gets; a longer one is cut at
// a whole character and the rest of it dropped.
const size_t CHANNEL_LINE_BYTES = 1024u * 1024u;
