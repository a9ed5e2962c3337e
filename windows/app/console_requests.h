// SPDX-License-Identifier: Apache-2.0
// --help and --version: answered on the console of the program that started
// corvale.exe, when there is one, before anything else is done.
#pragma once

#include "platform/win32.h"

// True when the command tail's first word is --help or --version; the text
// has then been written to the starter's redirected output or, failing that,
// to its console (none when it has neither), and the program ends with 0.
bool AnswerConsoleRequest(const char* commandTail);

// Text for the starter: on the standard handle which (STD_OUTPUT_HANDLE or
// STD_ERROR_HANDLE) when it was redirected, or else on the starter's console.
void WriteToStarter(DWORD which, const char* text);
