// SPDX-License-Identifier: Apache-2.0
// Web addresses go to the desktop's default handler instead of a popup.
#pragma once

#include "rules/web_address.h"

// Sets a variable the program needs for itself when the user has not set it,
// and remembers it, so that no program it starts inherits it.
void SetOwnEnvironment(const char* name, const char* value);

// Starts the handler the user's settings name for the address's scheme and
// does not wait for it: through the display's launch context (startup
// notification) when there is one, with the environment the user gave the
// program, and with its standard input, output and error on /dev/null, so
// that nothing reading the program's output waits for it. Says why on
// standard error and returns false when none could be started.
bool OpenWithDefaultHandler(const char* address);
