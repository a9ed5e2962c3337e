// SPDX-License-Identifier: Apache-2.0
// The simulator's side of the fault points: each failable call asks whether
// it is the one to fail, and the simulated control marks the calls it makes
// on its own behalf, which are not the program's.
#pragma once

#include "win32_system.h"

// Counts the call, records it when recording, and says whether it fails.
bool SimFailsHere(const char* name);
// QueryInterface, counted under the interface's name.
bool SimQueryFailsHere(REFIID iid);

// Marks the calls made while it lives as the simulator's own.
class SimOwnCalls {
  public:
    SimOwnCalls();
    ~SimOwnCalls();
    SimOwnCalls(const SimOwnCalls&) = delete;
    SimOwnCalls& operator=(const SimOwnCalls&) = delete;
};
