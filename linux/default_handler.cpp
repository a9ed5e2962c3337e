#include "linux/default_handler.h"

#include <gio/gio.h>

#include <cstdio>

namespace {

// Without a handler GIO says only "Operation not supported"; the user needs
// to hear that no default browser is set, and how one is set.
bool HasDefaultHandler(const char* address) {
    g_autofree char* scheme = g_uri_parse_scheme(address);
    if (scheme == nullptr)
        return false;
    g_autoptr(GAppInfo) handler = g_app_info_get_default_for_uri_scheme(scheme);
    return handler != nullptr;
}

} // namespace

bool OpenWithDefaultHandler(const char* address) {
    if (!HasDefaultHandler(address)) {
        fprintf(stderr,
                "corvale: cannot open %s: no default web browser is set (set one in the "
                "desktop's settings, or with: xdg-settings set default-web-browser "
                "BROWSER.desktop)\n",
                address);
        return false;
    }
    g_autoptr(GError) error = nullptr;
    if (g_app_info_launch_default_for_uri(address, nullptr, &error))
        return true;
    fprintf(stderr, "corvale: cannot open %s: %s\n", address, error->message);
    return false;
}
