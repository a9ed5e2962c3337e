// Test-facing control of what a popup with id=NAME meets in the simulated
// desktop: the user it runs as, and senders on its named pipe.
#pragma once

#include "win32_system.h"

#include <string>

// The security identifier of the simulated user, as text.
const char* SimUserSid();

// A sender of the test's connects to the pipe of that name and writes bytes
// (messages as the program's senders encode them), then closes its end: the
// program's ConnectNamedPipe returns, its ReadFile reads the bytes, then the
// broken pipe. Senders are served in the order they come.
void SimConnectToPipe(const std::string& name, const std::string& bytes);
// What the program wrote to the senders that have been served or are being
// served, in order, one string each.
std::string SimPipeReply(size_t sender);
// Senders the program has not finished with.
size_t SimPipeSendersWaiting();

// What GetFileType says standard input is (FILE_TYPE_PIPE unless set): a
// terminal or NUL is FILE_TYPE_CHAR, a file FILE_TYPE_DISK.
void SimSetInputFileType(DWORD type);
