// Web addresses go to the desktop's default handler instead of a popup.
#pragma once

#include "rules/web_address.h"

// Opens the address with the handler the user's settings name for its scheme.
// Says why on standard error and returns false when none could be started.
bool OpenWithDefaultHandler(const char* address);
