// SPDX-License-Identifier: Apache-2.0
#include "linux/default_handler.h"

#include <fcntl.h>
#include <gtk/gtk.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <unistd.h>

#include <cstdio>

namespace {

// The program sets four variables of its own (main.cpp); room for a few more.
const int OWN_VARIABLES = 6;
const char* ownVariables[OWN_VARIABLES];
int ownCount;

GAppLaunchContext* LaunchContext() {
    GdkDisplay* display = gdk_display_get_default();
    GAppLaunchContext* context = nullptr;
    if (display != nullptr) {
        GdkAppLaunchContext* gdkContext = gdk_display_get_app_launch_context(display);
        gdk_app_launch_context_set_timestamp(gdkContext, gtk_get_current_event_time());
        context = G_APP_LAUNCH_CONTEXT(gdkContext);
    } else {
        context = g_app_launch_context_new();
    }
    for (int i = 0; i < ownCount; ++i)
        g_app_launch_context_unsetenv(context, ownVariables[i]);
    return context;
}

GAppInfo* DefaultHandler(const char* address) {
    g_autofree char* scheme = g_uri_parse_scheme(address);
    if (scheme == nullptr)
        return nullptr;
    return g_app_info_get_default_for_uri_scheme(scheme);
}

bool Launch(GAppInfo* handler, const char* address, GError** error) {
    g_autoptr(GAppLaunchContext) context = LaunchContext();
    if (!G_IS_DESKTOP_APP_INFO(handler)) {
        GList uris = {const_cast<char*>(address), nullptr, nullptr};
        return g_app_info_launch_uris(handler, &uris, context, error);
    }
    const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing < 0) {
        g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_FAILED, "cannot open /dev/null");
        return false;
    }
    GList uris = {const_cast<char*>(address), nullptr, nullptr};
    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib reaps the handler itself: it
    // runs on its own, however long, and is never waited for.
    const bool launched = g_desktop_app_info_launch_uris_as_manager_with_fds(
        G_DESKTOP_APP_INFO(handler), &uris, context, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
        nullptr, nothing, nothing, nothing, error);
    close(nothing);
    return launched;
}

} // namespace

void SetOwnEnvironment(const char* name, const char* value) {
    if (g_getenv(name) != nullptr || ownCount == OWN_VARIABLES)
        return;
    g_setenv(name, value, TRUE);
    ownVariables[ownCount++] = name;
}

bool OpenWithDefaultHandler(const char* address) {
    g_autoptr(GAppInfo) handler = DefaultHandler(address);
    // Without a handler GIO says only "Operation not supported"; the user
    // needs to hear that no default browser is set, and how one is set.
    if (handler == nullptr) {
        fprintf(stderr,
                "corvale: cannot open %s: no default web browser is set (set one in the "
                "desktop's settings, or with: xdg-settings set default-web-browser "
                "BROWSER.desktop)\n",
                address);
        return false;
    }
    g_autoptr(GError) error = nullptr;
    if (Launch(handler, address, &error))
        return true;
    fprintf(stderr, "corvale: cannot open %s: %s\n", address, error->message);
    return false;
}
