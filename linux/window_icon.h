// The popup's icon: a named .ico file, the document's own .ico, or Corvale's.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

// iconOption names a file relative to the document's folder (or an absolute
// one); when empty, the document's base name with ".ico" beside it is tried.
// A file that is missing or unreadable gives Corvale's own icon, never null.
GdkPixbuf* LoadPopupIcon(const char* documentPath, const char* iconOption);
