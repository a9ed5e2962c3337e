// SPDX-License-Identifier: Apache-2.0
#include "linux/slide_in.h"

#include "linux/window_shape.h"
#include "rules/slide_path.h"

namespace {

struct SlideIn {
    Popup* popup;
    SlideRect work;
    // Where the slide has asked the popup to be, as an offset from its corner.
    unsigned int offset;
    // The shape follows the popup until it stands flush in the corner.
    bool shaping;
};

// One popup a process, so one slide.
SlideIn slide;

GdkWindow* PopupSurface() {
    return gtk_widget_get_window(GTK_WIDGET(slide.popup->window));
}

int PopupWidth() {
    return gdk_window_get_width(PopupSurface());
}

int PopupHeight() {
    return gdk_window_get_height(PopupSurface());
}

void SetShape(const SlideRect& part) {
    ShapeWindow(slide.popup->window, part);
}

// The whole popup shows again, or the region that the "region" option gave.
void EndShape() {
    if (slide.popup->options.region) {
        SetShape({0, 0, PopupWidth(), PopupHeight()});
        return;
    }
    UnshapeWindow(slide.popup->window);
}

SlidePoint PlaceAtOffset(unsigned int offset) {
    return SlidePosition(slide.work, PopupWidth(), PopupHeight(), static_cast<int>(offset),
                         slide.popup->options.behaviour.corner);
}

// A step goes straight to the X server: GTK would hold a move of a mapped
// window back to its next frame, and the shape would lag behind the more.
void MoveToOffset(unsigned int offset) {
    const SlidePoint place = PlaceAtOffset(offset);
    gdk_window_move(PopupSurface(), place.x, place.y);
}

// The offset from the corner of a popup whose top-left corner stands at x,
// y, or -1 where that is no point of the path (the window manager may map the
// popup somewhere else first).
int OffsetAt(int x, int y) {
    const SlidePoint flush = SlidePosition(slide.work, PopupWidth(), PopupHeight(), 0,
                                           slide.popup->options.behaviour.corner);
    if (x != flush.x)
        return -1;
    const int offset = flush.y > y ? flush.y - y : y - flush.y;
    return offset <= SLIDE_START_OFFSET ? offset : -1;
}

// The shape follows where the window manager has really put the popup, so
// that no part of it shows outside the work area while a move is on its way:
// the offset is read back from the position. Until the first step has moved
// it onto the path, the popup stays unseen where it was mapped.
gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer) {
    if (!slide.shaping)
        return FALSE;
    const int offset = OffsetAt(event->x, event->y);
    if (offset < 0 || (offset == 0 && slide.offset != 0)) {
        SetShape({0, 0, 0, 0});
        return FALSE;
    }
    if (offset == 0) {
        slide.shaping = false;
        EndShape();
        return FALSE;
    }
    SetShape(SlideVisiblePart(PopupWidth(), PopupHeight(), offset,
                              slide.popup->options.behaviour.corner));
    return FALSE;
}

gboolean OnSlideTick(gpointer) {
    slide.offset = NextSlideOffset(slide.offset);
    MoveToOffset(slide.offset);
    return slide.offset != 0 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

// The first step comes at once, as on Windows, where the page's completion
// makes it; the timer makes the rest.
gboolean OnMapped(GtkWidget* widget, GdkEvent*, gpointer) {
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(OnMapped), nullptr);
    g_timeout_add(SLIDE_PERIOD_MS, OnSlideTick, nullptr);
    OnSlideTick(nullptr);
    return FALSE;
}

// GTK sets the window's shape afresh as it maps it.
void OnMap(GtkWidget*, gpointer) {
    if (slide.shaping && slide.offset == SLIDE_START_OFFSET)
        SetShape({0, 0, 0, 0});
}

} // namespace

bool SlideEnd(SlideRect* end) {
    if (slide.popup == nullptr || slide.offset == 0)
        return false;
    const SlidePoint place = PlaceAtOffset(0);
    *end = {place.x, place.y, place.x + PopupWidth(), place.y + PopupHeight()};
    return true;
}

void StartSlideIn(Popup* popup, const SlideRect& workArea) {
    slide.popup = popup;
    slide.work = workArea;
    slide.offset = SLIDE_START_OFFSET;
    slide.shaping = true;
    SetShape({0, 0, 0, 0});
    // Where GTK maps the window: the end of the path.
    const SlidePoint end = PlaceAtOffset(0);
    gtk_window_move(popup->window, end.x, end.y);
    g_signal_connect(popup->window, "configure-event", G_CALLBACK(OnConfigure), nullptr);
    g_signal_connect_after(popup->window, "map", G_CALLBACK(OnMap), nullptr);
    g_signal_connect(popup->window, "map-event", G_CALLBACK(OnMapped), nullptr);
    gtk_widget_show(GTK_WIDGET(popup->window));
}
