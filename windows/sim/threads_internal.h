// SPDX-License-Identifier: Apache-2.0
// Shared between the simulator's thread and stream files.
#pragma once

#include "win32_system.h"

#include <functional>
#include <string>

// On a thread of the program's other than the main one: gives up the baton
// until ready() holds. On the main thread: lets the other threads run first,
// then reports whether ready() holds (the main thread cannot wait for itself).
bool SimWaitUntil(const std::function<bool()>& ready);
bool SimOnMainThread();
void SimSetLastError(DWORD error);
// Abandons the threads still alive where they wait, and forgets every event.
void SimResetThreads();

// What was written to a standard handle, kept where it is.
const std::string& SimStreamWritten(DWORD which);
// The events and threads of threads.cpp, for the one WaitForSingleObject and
// CloseHandle of sync.cpp, which also serve its mutexes.
bool SimIsThreadObject(HANDLE handle);
DWORD SimWaitThreadObject(HANDLE handle, DWORD milliseconds);
BOOL SimCloseThreadObject(HANDLE handle);

// The named pipes (and the token) of names.cpp, for ReadFile and WriteFile of
// streams.cpp and CloseHandle of sync.cpp.
bool SimIsPipeHandle(HANDLE handle);
BOOL SimReadPipe(HANDLE handle, LPVOID buffer, DWORD size, LPDWORD read);
BOOL SimWritePipe(HANDLE handle, LPCVOID buffer, DWORD size, LPDWORD written);
bool SimCloseNamesHandle(HANDLE handle);
// The descriptor a SECURITY_ATTRIBUTES holds, as the text it was made from.
std::string SimDescriptorText(LPSECURITY_ATTRIBUTES attributes);
