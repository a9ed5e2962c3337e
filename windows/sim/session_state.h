// SPDX-License-Identifier: Apache-2.0
// Internal: the handles of the simulated session, which the one CloseHandle
// closes along with the mutexes'.
#pragma once

#include "win32_system.h"

namespace simdesk {
// True when the handle was the console's open output, now closed.
bool CloseSessionHandle(HANDLE object);
// WriteFile for the console's output: false for any other handle.
bool WriteSessionFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written);
} // namespace simdesk
