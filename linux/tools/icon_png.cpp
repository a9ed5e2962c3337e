// SPDX-License-Identifier: Apache-2.0
// Build tool: writes the program's icon (the Windows build's .ico, one 16 x 16
// picture) as the PNG that the desktop's icon theme takes.
//
//   icon_png INPUT.ico OUTPUT.png
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: icon_png INPUT.ico OUTPUT.png\n");
        return 2;
    }
    g_autoptr(GError) error = nullptr;
    g_autoptr(GdkPixbuf) icon = gdk_pixbuf_new_from_file(argv[1], &error);
    if (icon == nullptr) {
        fprintf(stderr, "icon_png: %s: %s\n", argv[1], error->message);
        return 1;
    }
    if (gdk_pixbuf_get_width(icon) != 16 || gdk_pixbuf_get_height(icon) != 16) {
        fprintf(stderr, "icon_png: %s: not a 16 x 16 picture\n", argv[1]);
        return 1;
    }
    // No time stamp or other text chunk: the same icon gives the same bytes.
    if (!gdk_pixbuf_save(icon, argv[2], "png", &error, "compression", "9", nullptr)) {
        fprintf(stderr, "icon_png: %s: %s\n", argv[2], error->message);
        return 1;
    }
    return 0;
}
