// SPDX-License-Identifier: Apache-2.0
// Test-facing side of the simulated desktop's named mutexes and pointer:
// another process that holds a mutex for a while, and a pointer that moves
// over the windows.
#pragma once

#include "win32_system.h"

#include <functional>
#include <string>

// Another process takes the named mutex now (creating it when no one has) and
// holds it until virtual time releaseAt. Just before it lets go, whenever a
// wait of the program's reaches that time, whileHeld runs: what that process
// did under the mutex. With abandoned it ends without releasing, and the next
// wait gets WAIT_ABANDONED with the ownership.
void SimHoldMutex(const std::string& name, DWORD releaseAt, bool abandoned,
                  std::function<void()> whileHeld);
// Whether the program owns the named mutex now; the program's mutex handles
// not yet closed.
bool SimProgramOwnsMutex(const std::string& name);
int SimOpenMutexHandles();
// The longest wait the program asked for on a mutex (0 before any).
DWORD SimLongestMutexWait();

// The pointer moves to x, y: the window under it (the deepest visible child
// of the last shown top-level window there) gets WM_MOUSEMOVE over its client
// area, WM_NCMOUSEMOVE over the rest; a window that asked for a leave notice
// and no longer has the pointer over that part of it gets WM_MOUSELEAVE or
// WM_NCMOUSELEAVE, as posted messages.
void SimMovePointer(LONG x, LONG y);
void SimMovePointerAt(DWORD ms, LONG x, LONG y);
// The windows waiting for a leave notice.
int SimLeaveTrackers();
