// SPDX-License-Identifier: Apache-2.0
// The popup's icon: a named .ico file, the document's own .ico, or Corvale's.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

// iconOption names a file relative to the document's folder (or an absolute
// one); when empty, the document's base name with ".ico" beside it is tried.
// A file that is missing, unreadable or not a regular file gives Corvale's
// own icon. The icon comes at the sizes a window needs, 16 to 256 pixels, up
// to the picture's own size (and 16 always), whatever size the file holds: a
// list of new pixbufs for gtk_window_set_icon_list.
GList* LoadPopupIcons(const char* documentPath, const char* iconOption);
