// The option string: name=value pairs joined by "&", the third command-line token.
#pragma once

#include "rules/option_string.h"

// The option string as every lookup reads it: the command line's third token,
// with what the tokenizer leaves of quotes dropped, into options of
// OPTION_STRING_SIZE bytes. One call of GetCommandLineA.
void ReadOptionString(char* options);

int GetLaunchOption(const char* name, char* output, int size);
