// SPDX-License-Identifier: Apache-2.0
// The Linux popup's one record: what the launch asked for, the widgets, and
// how the process is to end.
#pragma once

#include "linux/launch_options.h"
#include "linux/time_limit.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

// What the display makes of the popup: an X11 window that the program
// places itself, an ordinary Wayland window that the compositor places, or a
// Wayland layer surface anchored to its corner.
enum PopupSurface { POPUP_X11_WINDOW, POPUP_WAYLAND_WINDOW, POPUP_LAYER_SURFACE };

struct Popup {
    LaunchOptions options;
    // The DOCUMENT argument as given: a page title that repeats it is refused.
    const char* documentArgument;
    // The document as an absolute path.
    char* documentPath;
    PopupSurface surface;
    GtkWindow* window;
    // The title bar GTK draws for a sliding popup, so that its shape clips the
    // whole popup; null where the window manager draws the frame.
    GtkHeaderBar* titleBar;
    WebKitWebView* view;
    // Where the popup shows: chosen when it is made.
    GdkMonitor* monitor;
    // A proper title has come: "hidden" no longer holds the popup back.
    bool titled;
    // The user's presses on the page so far, and the one that last started
    // the browser: one launch for each.
    unsigned int userInputs;
    unsigned int launchInput;
    // The top shows the popup's own page: its document, or a local page
    // reached from it through local pages alone (page_policy keeps it).
    bool showsOwnPage;
    bool shownOnce;
    bool closing;
    // The page's window.external.close chose exitCode.
    bool pageChoseCode;
    int exitCode;
    // A new popup with the same id= took this one's place.
    bool replaced;
    TimeLimit limit;
    // The load deadline's GLib source until the page's load finishes or the
    // deadline passes; 0 otherwise.
    guint loadDeadline;
};
