// SPDX-License-Identifier: Apache-2.0
// Test-facing control of the simulated process's standard handles and of the
// threads the program starts.
//
// Threads run for real but one at a time, handed a single baton: the
// program's main thread holds it, and gives it up at each turn of its message
// loop (and while it waits for an object), when every other thread that can
// go on runs until it waits for something itself: data on a pipe, an event,
// a critical section, a pipe's reader. So a run stays as deterministic as
// before, and a thread's work shows at the next turn of the loop.
#pragma once

#include "win32_system.h"

#include <string>

// What a standard handle is. At the reset all three are absent, as for a GUI
// program started without redirection: GetStdHandle gives null.
enum SimStreamKind {
    SIM_STREAM_ABSENT,
    // A file or a pipe whose reader takes everything: what is written is kept.
    SIM_STREAM_CAPTURED,
    // A pipe whose reader has gone: WriteFile fails with ERROR_NO_DATA.
    SIM_STREAM_READER_GONE,
    // A pipe whose reader never reads: its buffer takes 4096 bytes, then a
    // write waits for ever, or until the stream is made another kind (its
    // reader reads again, or has gone); made this kind again, its reader
    // stops again behind a buffer of its own.
    SIM_STREAM_NOT_READ,
    // Standard input only: a pipe the test feeds (SimFeedInput) and closes
    // (SimCloseInput); ReadFile waits for data or the close.
    SIM_STREAM_FED,
};

void SimSetStdStream(DWORD which, SimStreamKind kind);
// What was written to standard output or standard error.
std::string SimStreamText(DWORD which);
// Whether the handle is still marked to be inherited by programs started later.
bool SimStreamInheritable(DWORD which);

// Standard input of kind SIM_STREAM_FED.
void SimFeedInput(const std::string& bytes);
void SimCloseInput();
// Bytes fed and not yet read.
size_t SimInputWaiting();

// Threads the program started that have not ended, and of those, how many
// wait for something.
int SimLiveThreads();
int SimWaitingThreads();
// Gives every thread that can go on the baton until each waits or ends; the
// main thread's loop does this at each turn.
void SimRunThreads();

// Part of SimResetKernel: the streams to absent; threads still alive are
// abandoned where they wait.
void SimResetStreams();
