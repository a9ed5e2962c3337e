// SPDX-License-Identifier: Apache-2.0
// Windows build: the toolchain's headers.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <ocidl.h>
#include <commctrl.h>
#include <exdisp.h>
#include <exdispid.h>
#include <mshtml.h>
#include <mshtmhst.h>
#include <downloadmgr.h>
#include <shellscalingapi.h>
#include <oleacc.h>
#include <sddl.h>

// The program is built for the oldest system it runs on and finds the
// per-monitor DPI calls at run time; the toolchain declares their message
// only for builds that require a newer system.
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
