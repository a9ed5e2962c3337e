// SPDX-License-Identifier: Apache-2.0
#include "linux/work_area.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

namespace {

// The first desktop's work area in GTK's units, from the root window.
bool DesktopWorkArea(GdkDisplay* display, int scale, GdkRectangle* area) {
    if (!GDK_IS_X11_DISPLAY(display))
        return false;
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // The property holds four values (x, y, width, height) for each desktop; a length of 4 from
    // offset 0 reads the first desktop's alone.
    const int status =
        XGetWindowProperty(xdisplay, DefaultRootWindow(xdisplay),
                           gdk_x11_get_xatom_by_name_for_display(display, "_NET_WORKAREA"), 0, 4,
                           False, XA_CARDINAL, &type, &format, &count, &left, &data);
    // A missing property also returns Success, but with type None and no values, so the type,
    // format and count must match before data is read.
    const bool read = status == Success && type == XA_CARDINAL && format == 32 && count == 4;
    if (read) {
        // Format 32 comes as longs, whatever their size.
        const long* values = reinterpret_cast<const long*>(data);
        *area = {static_cast<int>(values[0]) / scale, static_cast<int>(values[1]) / scale,
                 static_cast<int>(values[2]) / scale, static_cast<int>(values[3]) / scale};
    }
    // Xlib can hand back a buffer even when the checks above fail, so it is freed whether or not
    // it was read.
    if (data != nullptr)
        XFree(data);
    return read;
}

} // namespace

GdkRectangle MonitorWorkArea(GdkMonitor* monitor) {
    GdkRectangle work = {0, 0, 0, 0};
    gdk_monitor_get_workarea(monitor, &work);
    GdkRectangle geometry = {0, 0, 0, 0};
    gdk_monitor_get_geometry(monitor, &geometry);
    GdkRectangle desktop = {0, 0, 0, 0};
    // GDK's own answer stands where there is no X11 display or no usable property.
    if (!DesktopWorkArea(gdk_monitor_get_display(monitor), gdk_monitor_get_scale_factor(monitor),
                         &desktop))
        return work;
    GdkRectangle cut = {0, 0, 0, 0};
    // A desktop area 3840 x 1040 at 0,0 cuts a 1920 x 1080 monitor at 1920,0 to 1920 x 1040.
    // Without any overlap GDK's area is returned, not an empty one.
    if (!gdk_rectangle_intersect(&geometry, &desktop, &cut))
        return work;
    return cut;
}
