// SPDX-License-Identifier: Apache-2.0
// Window classes of the simulated desktop.
#pragma once

#include "desktop_state.h"

namespace simdesk {

// The class of that name (or atom) registered by the instance; failing that,
// a global class (CS_GLOBALCLASS) of that name from any instance.
const WindowClass* LookupClass(LPCSTR name, HINSTANCE instance);

} // namespace simdesk
