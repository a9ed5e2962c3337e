// SPDX-License-Identifier: Apache-2.0
// Text for the program's standard output and standard error, written by a
// thread of its own so that a reader that does not read never holds up the
// popup. Nothing touches the standard handles until the first line.
#pragma once

#include "rules/channel_limits.h"

#include <stddef.h>

// At most CHANNEL_PRINT_BYTES (rules/channel_limits.h) wait for standard
// output. A line that does not fit waits (and the page's print with it) while
// the reader reads; one that comes to an empty queue is taken whatever its
// size.

// A reader that has taken nothing for this long does not read: lines that do
// not fit are then dropped, with one line on standard error for each such
// stall, until it reads again. The end of the run waits no longer either.
const unsigned STD_OUTPUT_FINISH_MS = 2000;

// Queues the text and a newline for standard output. False when the line is
// dropped (its reader does not read) or there is no standard output to write
// to.
bool StdOutputLine(const char* text, size_t length);

// Queues one line for standard error.
void StdErrorLine(const char* text, size_t length);

// At the end of the run: waits, while the reader reads and at most
// STD_OUTPUT_FINISH_MS, until what is queued has been written. No call at all when nothing was ever
// queued.
void FinishStdOutput();
