// SPDX-License-Identifier: Apache-2.0
// The popup's shape, asked of the X server directly. GDK takes an empty
// region for no shape at all, which would show the whole popup, and sets the
// shape afresh when it maps a window; its regions are in GTK's units while
// the server's are device pixels.
#pragma once

#include "rules/slide_path.h"

#include <gtk/gtk.h>

// Shows only part of the window, in GTK's units from its top-left corner. An
// empty part hides the whole window.
void ShapeWindow(GtkWindow* window, const SlideRect& part);

// The whole window shows again.
void UnshapeWindow(GtkWindow* window);
