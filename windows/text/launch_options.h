// SPDX-License-Identifier: Apache-2.0
// The option string: name=value pairs joined by "&", the third command-line token.
#pragma once

#include "rules/launch_options.h"

// The option string as every lookup reads it: the command line's third token,
// with what the tokenizer leaves of quotes dropped, into options of
// OPTION_STRING_SIZE bytes. One call of GetCommandLineA. True when the token
// was longer and has been cut at OPTION_STRING_SIZE - 1 characters.
bool ReadOptionString(char* options);

int GetLaunchOption(const char* name, char* output, int size);

// Reads the one option called name afresh from the command line into its
// fields of the record, by the shared option rules. One call of
// GetCommandLineA.
void ReadCommandLineOption(const char* name, LaunchOptions* record);
