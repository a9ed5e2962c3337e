// SPDX-License-Identifier: Apache-2.0
// The scripted browser control, as the simulated COM runtime sees it.
#pragma once

#include "win32_system.h"

// Creates a new control and queries it for iid. The control becomes the one
// the test-facing API reports on.
HRESULT SimCreateBrowserControl(REFIID iid, void** object);
// True when the test has made the control missing.
bool SimBrowserIsMissing();
// Forgets the current control and every switch and record.
void SimResetBrowserControl();
