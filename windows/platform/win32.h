// SPDX-License-Identifier: Apache-2.0
// The one include through which the program gets Win32, OLE and COM.
//
// "win32_system.h" is found on the include path: the Windows build points it at
// platform/windows/ (the toolchain's own headers), the test build at sim/include/
// (our simulated desktop, which declares the same names).
#pragma once

#include "win32_system.h"
