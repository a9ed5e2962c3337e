#include "linux/default_handler.h"

#include <gio/gio.h>

#include <cstdio>

bool OpenWithDefaultHandler(const char* address) {
    g_autoptr(GError) error = nullptr;
    if (g_app_info_launch_default_for_uri(address, nullptr, &error))
        return true;
    fprintf(stderr, "corvale: cannot open %s: %s\n", address, error->message);
    return false;
}
