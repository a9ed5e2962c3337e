// SPDX-License-Identifier: Apache-2.0
// Command-line tokens: blank-separated, with double-quote rules.
#pragma once

int GetCommandLineToken(const char* text, int first, int last, char* output, int size,
                        char delimiter);

// The command line without the program name, as the process start-up hands it
// to WinMain. Never null for a non-null line.
const char* SkipProgramName(const char* commandLine);
