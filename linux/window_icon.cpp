// SPDX-License-Identifier: Apache-2.0
#include "linux/window_icon.h"

#include "linux/corvale_icon_data.h"

#include <fcntl.h>
#include <gio/gunixinputstream.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

// The document's base name up to its last dot, with ".ico", in its folder.
char* DocumentIconPath(const char* documentPath) {
    g_autofree char* folder = g_path_get_dirname(documentPath);
    g_autofree char* name = g_path_get_basename(documentPath);
    char* dot = strrchr(name, '.');
    if (dot != nullptr)
        *dot = 0;
    g_autofree char* iconName = g_strconcat(name, ".ico", nullptr);
    return g_build_filename(folder, iconName, nullptr);
}

char* NamedIconPath(const char* documentPath, const char* iconOption) {
    if (g_path_is_absolute(iconOption))
        return g_strdup(iconOption);
    g_autofree char* folder = g_path_get_dirname(documentPath);
    return g_build_filename(folder, iconOption, nullptr);
}

GdkPixbuf* ProgramIcon() {
    g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new();
    bool loaded =
        gdk_pixbuf_loader_write(loader, CORVALE_ICON_DATA, sizeof CORVALE_ICON_DATA, nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* icon = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (icon != nullptr)
        return GDK_PIXBUF(g_object_ref(icon));
    // Without the image loader for .ico files there is still a picture: the
    // icon's caption blue.
    icon = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 16, 16);
    gdk_pixbuf_fill(icon, 0x000080ff);
    return icon;
}

// The largest size a window's icon is kept at: window managers and task bars
// draw none larger, and X11 carries the icon as 4 bytes a pixel in a property
// (a 512 x 512 one was lost whole, a 4000 x 4000 one cost 110 MB).
const int LARGEST_ICON = 256;

// Only a regular file: a FIFO would hold the start-up until written to. The
// picture is decoded to at most size on its longer side; of an .ico file's
// pictures, the one nearest that size.
GdkPixbuf* LoadIconFile(const char* path, int size) {
    const int file = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return nullptr;
    struct stat status = {};
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(file);
        return nullptr;
    }
    g_autoptr(GInputStream) stream = g_unix_input_stream_new(file, TRUE);
    return gdk_pixbuf_new_from_stream_at_scale(stream, size, size, TRUE, nullptr, nullptr);
}

GdkPixbuf* Scaled(GdkPixbuf* icon, int size) {
    const int width = gdk_pixbuf_get_width(icon);
    const int height = gdk_pixbuf_get_height(icon);
    const int longer = MAX(width, height);
    if (longer == size)
        return GDK_PIXBUF(g_object_ref(icon));
    // The shorter side keeps the picture's proportions, and a pixel at least.
    return gdk_pixbuf_scale_simple(icon, MAX(1, width * size / longer),
                                   MAX(1, height * size / longer), GDK_INTERP_BILINEAR);
}

// The 16-pixel icon from the small picture (an .ico file's own 16 x 16 one,
// where it has one), the larger sizes from the large one, none blown up
// beyond that picture's own size.
GList* IconSizes(GdkPixbuf* small, GdkPixbuf* large) {
    static const int larger[] = {24, 32, 48, 64, 128, LARGEST_ICON};
    GList* list = g_list_append(nullptr, Scaled(small, 16));
    const int longest = MAX(gdk_pixbuf_get_width(large), gdk_pixbuf_get_height(large));
    for (int size : larger) {
        if (size > longest)
            break;
        list = g_list_append(list, Scaled(large, size));
    }
    return list;
}

} // namespace

GList* LoadPopupIcons(const char* documentPath, const char* iconOption) {
    g_autofree char* path = iconOption[0] != 0 ? NamedIconPath(documentPath, iconOption)
                                               : DocumentIconPath(documentPath);
    g_autoptr(GdkPixbuf) small = LoadIconFile(path, 16);
    g_autoptr(GdkPixbuf) large = small != nullptr ? LoadIconFile(path, LARGEST_ICON) : nullptr;
    if (small != nullptr && large != nullptr)
        return IconSizes(small, large);
    g_autoptr(GdkPixbuf) program = ProgramIcon();
    return IconSizes(program, program);
}
