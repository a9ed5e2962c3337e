// SPDX-License-Identifier: Apache-2.0
// Test-facing control of what a popup with id=NAME meets in the simulated
// desktop: the user it runs as, and senders on its named pipe.
#pragma once

#include "win32_system.h"

#include <string>
#include <vector>

// The security identifier of the simulated user, as text.
const char* SimUserSid();

// A sender of the test's connects to the pipe of that name and writes these
// messages, then closes its end: the program's ConnectNamedPipe returns, each
// ReadFile reads one message (one larger than the buffer fails with
// ERROR_MORE_DATA), then the broken pipe. Senders are served in the order
// they come.
void SimConnectToPipe(const std::string& name, const std::vector<std::string>& messages);
// The messages the program wrote to a sender that has been or is being
// served, in order, each followed by "|".
std::string SimPipeReply(size_t sender);
// Senders the program has not finished with.
size_t SimPipeSendersWaiting();

// A pipe of that name made by someone else before the program: a first
// instance of it cannot be made.
void SimSetPipeMadeByOther(const std::string& name);

// What GetFileType says standard input is (FILE_TYPE_PIPE unless set): a
// terminal or NUL is FILE_TYPE_CHAR, a file FILE_TYPE_DISK.
void SimSetInputFileType(DWORD type);
