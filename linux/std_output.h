// Standard output for the page's prints: written off the window's thread, in
// order, each line at once, through a bounded queue, so that a reader that
// does not read, or no reader at all, never holds up the popup.
#pragma once

#include <string_view>

// Run first: a standard handle the program was started without (0, 1 or 2
// closed) is opened on /dev/null, so that no file or socket the program opens
// later takes its number and receives what was meant for the script; and a
// closed pipe no longer ends the program with SIGPIPE.
void PrepareStandardHandles();

// Queues text and a line end for standard output. Beyond 16 MiB waiting the
// line is dropped (one line on standard error says so, once); without a
// standard output, or once writing to it has failed, nothing is written.
void PrintLine(std::string_view text);

// Before the process ends: waits while the queue is still being written,
// giving up once no byte has gone out for a while, so that a reader that
// stopped reading cannot hold the program open.
void FlushStandardOutput();
