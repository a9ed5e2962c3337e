// SPDX-License-Identifier: Apache-2.0
#include "linux/layer_shell.h"

#include "rules/slide_path.h"

#include <gdk/gdkwayland.h>
#include <gtk-layer-shell.h>

namespace {

// The name compositors show for the popup's layer (in sway's layer rules).
const char LAYER_NAMESPACE[] = "corvale";

struct LayerSlide {
    Popup* popup;
    // Shows the part of content that lies inside the area; the popup is as
    // big as that part.
    GtkWidget* clip;
    GtkWidget* content;
    int width;
    int height;
    unsigned int offset;
    // Some of the popup has come inside the area.
    bool seen;
};

// One popup a process, so one slide.
LayerSlide slide;

bool IsTopCorner(SlideCorner corner) {
    return corner == SLIDE_TOP_RIGHT || corner == SLIDE_TOP_LEFT;
}

bool IsLeftCorner(SlideCorner corner) {
    return corner == SLIDE_BOTTOM_LEFT || corner == SLIDE_TOP_LEFT;
}

void AnchorToCorner(GtkWindow* window, SlideCorner corner) {
    const bool top = IsTopCorner(corner);
    const bool left = IsLeftCorner(corner);
    gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_TOP, top);
    gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_BOTTOM, !top);
    gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_LEFT, left);
    gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_RIGHT, !left);
}

// A Wayland client cannot read where the pointer is: with monitor=cursor
// the compositor chooses the output (sway: the focused one); otherwise the
// first output, as the primary monitor stands first on X11.
void ChooseOutput(Popup* popup) {
    GdkMonitor* monitor = nullptr;
    if (!popup->options.behaviour.monitorAtCursor)
        monitor = gdk_display_get_monitor(gdk_display_get_default(), 0);
    gtk_layer_set_monitor(popup->window, monitor);
}

// The popup is as big as the part of it inside the area at this offset,
// and shows that part; nothing shows until some of it is inside.
void ShowPart(unsigned int offset) {
    const SlideRect part = SlideVisiblePart(slide.width, slide.height, static_cast<int>(offset),
                                            slide.popup->options.behaviour.corner);
    const int width = part.right - part.left;
    const int height = part.bottom - part.top;
    if (width <= 0 || height <= 0)
        return;
    gtk_layout_move(GTK_LAYOUT(slide.clip), slide.content, -part.left, -part.top);
    gtk_widget_set_size_request(slide.clip, width, height);
    slide.seen = true;
    gtk_widget_show(GTK_WIDGET(slide.popup->window));
}

gboolean OnSlideTick(gpointer) {
    slide.offset = NextSlideOffset(slide.offset);
    ShowPart(slide.offset);
    return slide.offset != 0 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

// The first step comes at once, as on X11; the timer makes the rest.
void StartSlide(bool slides) {
    GtkRequisition size = {0, 0};
    gtk_widget_get_preferred_size(slide.content, nullptr, &size);
    slide.width = size.width;
    slide.height = size.height;
    if (!slides) {
        slide.offset = 0;
        ShowPart(0);
        return;
    }
    slide.offset = SLIDE_START_OFFSET;
    g_timeout_add(SLIDE_PERIOD_MS, OnSlideTick, nullptr);
    OnSlideTick(nullptr);
}

void IgnoreWarning(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

} // namespace

// The library warns on standard error where the compositor lacks the layer
// shell; the program has a fallback for that and says so itself when it
// must, so the question is asked quietly.
bool LayerShellSupported() {
    if (!GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default()))
        return false;
    const guint handler = g_log_set_handler(nullptr, G_LOG_LEVEL_WARNING, IgnoreWarning, nullptr);
    const bool supported = gtk_layer_is_supported();
    g_log_remove_handler(nullptr, handler);
    return supported;
}

GtkWidget* MakeLayerSurface(Popup* popup, GtkWidget* content) {
    GtkWindow* window = popup->window;
    gtk_layer_init_for_window(window);
    gtk_layer_set_namespace(window, LAYER_NAMESPACE);
    gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_TOP);
    AnchorToCorner(window, popup->options.behaviour.corner);
    // On demand: the layer shell's way to take the keyboard and let the user
    // turn to another window. Compositors differ in what they make of it:
    // sway 1.7 gives it at once and keeps it while the popup is shown, later
    // ones may give it on a click only. Exclusive would hold the user's
    // keyboard until the popup closes on every compositor.
    gtk_layer_set_keyboard_mode(window, popup->options.behaviour.noActivate
                                            ? GTK_LAYER_SHELL_KEYBOARD_MODE_NONE
                                            : GTK_LAYER_SHELL_KEYBOARD_MODE_ON_DEMAND);
    if (!popup->options.animate)
        return content;
    slide.popup = popup;
    slide.content = content;
    slide.clip = gtk_layout_new(nullptr, nullptr);
    gtk_layout_put(GTK_LAYOUT(slide.clip), content, 0, 0);
    gtk_widget_show(slide.clip);
    return slide.clip;
}

bool LayerSurfaceUnseen(const Popup* popup) {
    return popup->options.animate && !slide.seen;
}

void ShowLayerSurface(Popup* popup, bool slides) {
    ChooseOutput(popup);
    if (!popup->options.animate) {
        gtk_widget_show(GTK_WIDGET(popup->window));
        return;
    }
    StartSlide(slides);
}
