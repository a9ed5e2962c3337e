// SPDX-License-Identifier: Apache-2.0
// Script errors in the page: one line each on standard error, as corvale.exe
// writes them, and never on standard output, which is the script's answer.
#pragma once

#include <webkit2/webkit2.h>

// Has WebKit load the program's web-process part, which reports the page's
// script errors, from beside the program (the build) or from its library
// folder (the package). Without it the page runs as before, unreported.
void LoadScriptErrorReport(WebKitWebContext* context);

// Writes the line of a script error that the view's web process reported.
void WatchScriptErrors(WebKitWebView* view);
