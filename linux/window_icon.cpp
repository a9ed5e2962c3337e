#include "linux/window_icon.h"

#include "linux/corvale_icon_data.h"

#include <glib.h>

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

} // namespace

GdkPixbuf* LoadPopupIcon(const char* documentPath, const char* iconOption) {
    g_autofree char* path = iconOption[0] != 0 ? NamedIconPath(documentPath, iconOption)
                                               : DocumentIconPath(documentPath);
    GdkPixbuf* icon = gdk_pixbuf_new_from_file(path, nullptr);
    if (icon != nullptr)
        return icon;
    return ProgramIcon();
}
