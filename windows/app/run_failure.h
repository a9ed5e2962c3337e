// SPDX-License-Identifier: Apache-2.0
// How a run that cannot show its document ends: one line on standard error,
// when the program has one, and exit code 1. Never a message box: a script
// that started the program reads the code, and no one may be there to click.
#pragma once

// Writes "corvale: SUBJECT: WHAT" (or "corvale: WHAT" without a subject) and
// returns the exit code of a failed run.
int EndRunWithFailure(const char* subject, const char* what);
