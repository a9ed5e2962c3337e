// SPDX-License-Identifier: Apache-2.0
// Per-monitor DPI for the "scale" option: the process declares itself DPI
// aware with the newest call the system has, and the popup's sizes, given in
// 96-DPI pixels, are scaled to the DPI of its monitor. Every call newer than
// the oldest system the program runs on is found at run time.
#pragma once

#include "platform/win32.h"

// The DPI that sizes in the options are given in.
enum { BASE_DPI = 96 };

// Per-monitor v2 awareness where the system has it, else per-monitor
// awareness, else system awareness; on a system without any of them the
// process stays as it is. Call before the popup is made.
void DeclareDpiAwareness();

// The DPI of a monitor as this process sees it: the monitor's own where the
// system can tell it, else the system's DPI (the only one before per-monitor
// DPI), else 96.
UINT MonitorDpi(HMONITOR monitor);

// The width of a vertical scroll bar at dpi: the system's metric for that DPI
// where it has one, else its metric for the system DPI.
int ScrollBarWidthAtDpi(UINT dpi);

// A size in pixels at one DPI as pixels at another, rounded half away from
// zero; the result wraps as 32-bit arithmetic. A DPI of 0 leaves it as it is.
int RescaleForDpi(int pixels, UINT fromDpi, UINT toDpi);

// 96-DPI pixels at dpi.
int ScaleToDpi(int pixels, UINT dpi);
