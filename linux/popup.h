// The Linux popup's one record: what the launch asked for, the widgets, and
// how the process is to end.
#pragma once

#include "linux/launch_options.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

struct Popup {
    LaunchOptions options;
    // The DOCUMENT argument as given: a page title that repeats it is refused.
    const char* documentArgument;
    // The document as an absolute path.
    char* documentPath;
    GtkWindow* window;
    // The title bar GTK draws for a sliding popup, so that its shape clips the
    // whole popup; null where the window manager draws the frame.
    GtkHeaderBar* titleBar;
    WebKitWebView* view;
    // A proper title has come: "hidden" no longer holds the popup back.
    bool titled;
    // The user's presses on the page so far, and the one that last started
    // the browser: one launch for each.
    unsigned int userInputs;
    unsigned int launchInput;
    bool shownOnce;
    bool closing;
    int exitCode;
};
