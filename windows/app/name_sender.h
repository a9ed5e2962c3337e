// SPDX-License-Identifier: Apache-2.0
// corvale.exe --send NAME [--end] and --close NAME [CODE]: answered before
// anything else is done, like --help, with what they say on the starter's
// standard error or console.
#pragma once

// True when the command tail's first word is --send or --close; the request
// has then been carried out and exitCode is its code: 0 once the popup took
// every line or the close, 1 when no popup of this user's session has the
// name (or, for --send, it has no input function or ended first), 2 for a
// wrong request.
bool AnswerNameRequest(const char* commandTail, int* exitCode);
