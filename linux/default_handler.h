// Web addresses go to the desktop's default handler instead of a popup.
#pragma once

// The argument begins with "http:" or "https:".
bool IsWebAddress(const char* argument);

// Opens the address with the handler the user's settings name for its scheme.
// Says why on standard error and returns false when none could be started.
bool OpenWithDefaultHandler(const char* address);
