// SPDX-License-Identifier: Apache-2.0
// WebKit's web-process sandbox (bubblewrap), on wherever it can start.
#pragma once

#include <webkit2/webkit2.h>

// Turns the sandbox on for the context's web processes, before the first of
// them starts, when bubblewrap runs here; says in one line on standard error
// when it is off.
void EnableWebSandbox(WebKitWebContext* context);
