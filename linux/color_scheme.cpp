// SPDX-License-Identifier: Apache-2.0
#include "linux/color_scheme.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

namespace {

const char PORTAL_NAME[] = "org.freedesktop.portal.Desktop";
const char PORTAL_PATH[] = "/org/freedesktop/portal/desktop";
const char SETTINGS_INTERFACE[] = "org.freedesktop.portal.Settings";
const char APPEARANCE[] = "org.freedesktop.appearance";
const char COLOR_SCHEME[] = "color-scheme";
// A portal that does not answer in this time is taken as none: the page
// waits for it.
const int PORTAL_TIMEOUT_MS = 500;

enum Scheme { NO_PREFERENCE = 0, PREFER_DARK = 1, PREFER_LIGHT = 2 };

// GTK's own setting as it was before the portal changed it, for "no preference".
gboolean g_ownPreferDark = FALSE;

void ApplyScheme(guint32 scheme) {
    GtkSettings* settings = gtk_settings_get_default();
    if (settings == nullptr)
        return;
    gboolean dark = g_ownPreferDark;
    if (scheme == PREFER_DARK)
        dark = TRUE;
    else if (scheme == PREFER_LIGHT)
        dark = FALSE;
    g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
}

// The value comes as "u", or wrapped once more in "v" by the older Read.
bool SchemeOf(GVariant* value, guint32* scheme) {
    g_autoptr(GVariant) inner = nullptr;
    while (value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
        GVariant* next = g_variant_get_variant(value);
        g_clear_pointer(&inner, g_variant_unref);
        inner = next;
        value = next;
    }
    if (value == nullptr || !g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32))
        return false;
    *scheme = g_variant_get_uint32(value);
    return true;
}

bool ReadScheme(GDBusConnection* bus, const char* method, guint32* scheme) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        bus, PORTAL_NAME, PORTAL_PATH, SETTINGS_INTERFACE, method,
        g_variant_new("(ss)", APPEARANCE, COLOR_SCHEME), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, PORTAL_TIMEOUT_MS, nullptr, &error);
    if (reply == nullptr)
        return false;
    g_autoptr(GVariant) value = nullptr;
    g_variant_get(reply, "(v)", &value);
    return SchemeOf(value, scheme);
}

void OnSettingChanged(GDBusConnection*, const char*, const char*, const char*, const char*,
                      GVariant* parameters, gpointer) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)")))
        return;
    const char* space = nullptr;
    const char* key = nullptr;
    g_autoptr(GVariant) value = nullptr;
    g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
    guint32 scheme = NO_PREFERENCE;
    if (g_strcmp0(space, APPEARANCE) != 0 || g_strcmp0(key, COLOR_SCHEME) != 0)
        return;
    if (SchemeOf(value, &scheme))
        ApplyScheme(scheme);
}

// Only a session bus that is there already: asking GLib for one otherwise
// may start a bus of its own for the user's session.
bool SessionBusGiven() {
    if (g_getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr)
        return true;
    g_autofree char* socket = g_build_filename(g_get_user_runtime_dir(), "bus", nullptr);
    return g_file_test(socket, G_FILE_TEST_EXISTS);
}

} // namespace

void FollowDesktopColorScheme() {
    GtkSettings* settings = gtk_settings_get_default();
    if (settings == nullptr || !SessionBusGiven())
        return;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &g_ownPreferDark, nullptr);
    g_autoptr(GError) error = nullptr;
    // The bus stays open for the program's life, for the changes.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr)
        return;
    g_dbus_connection_signal_subscribe(bus, PORTAL_NAME, SETTINGS_INTERFACE, "SettingChanged",
                                       PORTAL_PATH, APPEARANCE, G_DBUS_SIGNAL_FLAGS_NONE,
                                       OnSettingChanged, nullptr, nullptr);
    guint32 scheme = NO_PREFERENCE;
    if (ReadScheme(bus, "ReadOne", &scheme) || ReadScheme(bus, "Read", &scheme))
        ApplyScheme(scheme);
}
