// SPDX-License-Identifier: Apache-2.0
// Standard output for the page's prints: written off the window's thread, in
// order, each line at once, through a bounded queue, so that a reader that
// does not read, or no reader at all, holds up the popup for 2 s at most.
#pragma once

#include <string_view>

// Run first: a standard handle the program was started without (0, 1 or 2
// closed) is opened on /dev/null, so that no file or socket the program opens
// later takes its number and receives what was meant for the script; and a
// closed pipe no longer ends the program with SIGPIPE.
void PrepareStandardHandles();

// Queues text and a line end for standard output. A line that would take
// what waits beyond 16 MiB waits for room while the reader takes something
// (a line of any size goes whole once the queue is empty); only a reader that
// takes nothing for 2 s makes it, and the prints after it that do not fit,
// dropped, with one line on standard error for each such stall. Without a
// standard output, or once writing to it has failed, nothing is written.
void PrintLine(std::string_view text);

// Before the process ends: waits while the queue is still being written,
// giving up once no byte has gone out for a while, so that a reader that
// stopped reading cannot hold the program open.
void FlushStandardOutput();
