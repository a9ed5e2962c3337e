// SPDX-License-Identifier: Apache-2.0
// Test-facing control of the calls into the simulated platform that can fail:
// a run records each such call the program makes, as "Name#n" (the n-th call
// of that name, QueryInterface named with its interface), and a later run
// makes exactly one of them fail as the system fails it: a null handle, 0 or
// FALSE, an error HRESULT with its out-parameters cleared, and nothing done.
// Calls the simulated control makes on its own behalf are not counted.
#pragma once

#include <string>
#include <vector>

// No recording, no call set to fail, counts at zero.
void SimResetFaultPoints();
// Starts recording the failable calls of the run.
void SimRecordFaultPoints();
const std::vector<std::string>& SimRecordedFaultPoints();
// The call named "Name#n" fails when it comes; every other call succeeds.
void SimFailFaultPoint(const std::string& point);
// Whether the call set to fail has come.
bool SimFaultPointReached();
