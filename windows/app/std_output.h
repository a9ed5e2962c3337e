// Text for the program's standard output and standard error, written by a
// thread of its own so that a reader that does not read never holds up the
// popup. Nothing touches the standard handles until the first line.
#pragma once

#include <stddef.h>

// The most bytes that may wait for standard output; a line beyond it is
// dropped, and standard error says so once.
const size_t STD_OUTPUT_LIMIT = 16u * 1024u * 1024u;

// How long the end of the run waits for the waiting text to be written.
const unsigned STD_OUTPUT_FINISH_MS = 2000;

// Queues the text and a newline for standard output. False when the line is
// dropped (over the limit) or there is no standard output to write to.
bool StdOutputLine(const char* text, size_t length);

// Queues one line for standard error.
void StdErrorLine(const char* text, size_t length);

// At the end of the run: waits, at most STD_OUTPUT_FINISH_MS, until what is
// queued has been written. No call at all when nothing was ever queued.
void FinishStdOutput();
