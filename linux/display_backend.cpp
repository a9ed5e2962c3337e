// SPDX-License-Identifier: Apache-2.0
#include "linux/display_backend.h"

#include "linux/layer_shell.h"

#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>

#include <cstdio>

namespace {

bool IsSet(const char* name) {
    const char* value = g_getenv(name);
    return value != nullptr && value[0] != 0;
}

bool WantsCorner(const Popup* popup) {
    return popup->options.animate || popup->options.behaviour.cornerGiven;
}

bool OpenDisplay(const char* backends) {
    if (backends != nullptr)
        gdk_set_allowed_backends(backends);
    return gtk_init_check(nullptr, nullptr);
}

bool IsWaylandDisplay() {
    return GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default());
}

// The compositor has no layer shell, but there is an X server beside it
// (Xwayland): the Wayland display is closed again and GTK opens the X one,
// where the program places its window itself.
bool ReopenThroughX11() {
    gdk_display_close(gdk_display_get_default());
    return OpenDisplay("x11") && GDK_IS_X11_DISPLAY(gdk_display_get_default());
}

// A Wayland popup that is to stand in a corner: a layer surface, else
// through Xwayland, else an ordinary window that the compositor places. False
// when the X display that was to take over could not be opened.
bool ChooseWaylandSurface(Popup* popup, bool mayUseX11) {
    if (LayerShellSupported()) {
        popup->surface = POPUP_LAYER_SURFACE;
        return true;
    }
    if (mayUseX11 && IsSet("DISPLAY")) {
        popup->surface = POPUP_X11_WINDOW;
        return ReopenThroughX11();
    }
    popup->surface = POPUP_WAYLAND_WINDOW;
    fprintf(stderr, "corvale: this desktop does not let programs place windows; the popup is "
                    "an ordinary window\n");
    return true;
}

} // namespace

bool OpenPopupDisplay(Popup* popup) {
    const bool userBackend = IsSet("GDK_BACKEND");
    const char* backends = nullptr;
    if (!userBackend)
        backends = IsSet("WAYLAND_DISPLAY") ? "wayland,x11" : "x11";
    if (!OpenDisplay(backends))
        return false;
    if (!IsWaylandDisplay()) {
        popup->surface = POPUP_X11_WINDOW;
        return true;
    }
    popup->surface = POPUP_WAYLAND_WINDOW;
    if (!WantsCorner(popup))
        return true;
    return ChooseWaylandSurface(popup, !userBackend);
}

void ReportNoDisplay() {
    const char* x11 = g_getenv("DISPLAY");
    const char* wayland = g_getenv("WAYLAND_DISPLAY");
    const bool hasX11 = x11 != nullptr && x11[0] != 0;
    const bool hasWayland = wayland != nullptr && wayland[0] != 0;
    if (!hasX11 && !hasWayland) {
        fprintf(stderr,
                "corvale: cannot open display: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
        return;
    }
    if (hasX11 && hasWayland) {
        fprintf(stderr, "corvale: cannot open display: WAYLAND_DISPLAY=%s, DISPLAY=%s\n", wayland,
                x11);
        return;
    }
    fprintf(stderr, "corvale: cannot open display: %s=%s\n", hasX11 ? "DISPLAY" : "WAYLAND_DISPLAY",
            hasX11 ? x11 : wayland);
}
