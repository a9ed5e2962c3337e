// The option string: name=value pairs joined by "&", the third command-line token.
#pragma once

#include "text/option_string.h"

int GetLaunchOption(const char* name, char* output, int size);
