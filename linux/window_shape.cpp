// SPDX-License-Identifier: Apache-2.0
#include "linux/window_shape.h"

#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

#include <climits>

namespace {

// XRectangle holds 16-bit fields; a plain cast would wrap a large coordinate round to the other
// side, so it is held at the limit.
short ToShort(int value) {
    if (value < SHRT_MIN)
        return SHRT_MIN;
    return value > SHRT_MAX ? SHRT_MAX : static_cast<short>(value);
}

// A negative extent (right before left) becomes 0 and so counts as empty, where a cast would make
// it huge.
unsigned short ToExtent(int value) {
    if (value < 0)
        return 0;
    return value > USHRT_MAX ? USHRT_MAX : static_cast<unsigned short>(value);
}

} // namespace

void ShapeWindow(GtkWindow* window, const SlideRect& part) {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    // A Wayland compositor takes no shape: the window is its rectangle.
    if (surface == nullptr || !GDK_IS_X11_WINDOW(surface))
        return;
    // GTK's units become device pixels: at scale 2, left 10 and right 110 give x 20 and width 200.
    const int scale = gdk_window_get_scale_factor(surface);
    XRectangle rect = {ToShort(part.left * scale), ToShort(part.top * scale),
                       ToExtent((part.right - part.left) * scale),
                       ToExtent((part.bottom - part.top) * scale)};
    // ShapeSet with no rectangles sets an empty region, which hides the window.
    const int count = rect.width > 0 && rect.height > 0 ? 1 : 0;
    XShapeCombineRectangles(GDK_WINDOW_XDISPLAY(surface), GDK_WINDOW_XID(surface), ShapeBounding, 0,
                            0, &rect, count, ShapeSet, YXBanded);
}

void UnshapeWindow(GtkWindow* window) {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    if (surface == nullptr || !GDK_IS_X11_WINDOW(surface))
        return;
    // A mask of None removes the bounding shape, so the window is its full rectangle again.
    XShapeCombineMask(GDK_WINDOW_XDISPLAY(surface), GDK_WINDOW_XID(surface), ShapeBounding, 0, 0,
                      None, ShapeSet);
}
