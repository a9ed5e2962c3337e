// SPDX-License-Identifier: Apache-2.0
// The part of a monitor that windows may use: the monitor less the panels
// and docks the window manager keeps room for.
#pragma once

#include <gtk/gtk.h>

// GDK asks the window manager only for the primary monitor's work area, so
// for any other one it gives the whole monitor; the desktop's work area
// (_NET_WORKAREA) cut to the monitor holds for every monitor.
GdkRectangle MonitorWorkArea(GdkMonitor* monitor);
