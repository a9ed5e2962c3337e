// Window classes of the simulated desktop.
#pragma once

#include "desktop_state.h"

namespace simdesk {

// The class of that name (or atom) registered by the instance; failing that,
// the first class of that name registered by any instance.
const WindowClass* LookupClass(LPCSTR name, HINSTANCE instance);

} // namespace simdesk
