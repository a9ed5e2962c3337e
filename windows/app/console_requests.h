// SPDX-License-Identifier: Apache-2.0
// --help and --version: answered on the console of the program that started
// corvale.exe, when there is one, before anything else is done.
#pragma once

// True when the command tail's first word is --help or --version; the text
// has then been written to the starter's redirected output or, failing that,
// to its console (none when it has neither), and the program ends with 0.
bool AnswerConsoleRequest(const char* commandTail);
