// SPDX-License-Identifier: Apache-2.0
#include "linux/toast_stack.h"

#include "rules/stack_place.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

namespace {

const char PLACE_PROPERTY[] = "_CORVALE_STACK_PLACE";
const char LOCK_SELECTION[] = "_CORVALE_STACK_LOCK";
// How long a popup waits for another to finish choosing before it gives up
// and ends in the corner; and how often it looks again meanwhile.
const gint64 LOCK_WAIT_US = 2 * G_USEC_PER_SEC;
const gulong LOCK_POLL_US = 5000;
// Top-level windows, their window manager's frames and the frames' own
// children: a mapped client sits two or three levels below the root.
const int WALK_DEPTH = 3;
// How long a window manager may take to say how wide its frame will be.
const int FRAME_WAIT_POLLS = 40;
const gulong FRAME_POLL_US = 5000;

struct Stack {
    Display* display;
    Window self;
    Atom property;
    Atom lock;
};

bool OpenStack(Popup* popup, Stack* stack) {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(popup->window));
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(popup->window));
    if (surface == nullptr || !GDK_IS_X11_DISPLAY(display))
        return false;
    stack->display = GDK_DISPLAY_XDISPLAY(display);
    stack->self = GDK_WINDOW_XID(surface);
    stack->property = gdk_x11_get_xatom_by_name_for_display(display, PLACE_PROPERTY);
    stack->lock = gdk_x11_get_xatom_by_name_for_display(display, LOCK_SELECTION);
    return true;
}

bool OwnsLock(const Stack& stack) {
    return XGetSelectionOwner(stack.display, stack.lock) == stack.self;
}

// A selection is owned by one window at a time and let go by the server when
// its owner's connection ends, so a popup that dies while choosing blocks no
// one. Taking it is not atomic with looking whether it is free: whoever took
// it last holds it, and the one it was taken from finds that out when it
// checks again after publishing (see ChooseAndPublish).
bool TakeLock(const Stack& stack) {
    const gint64 until = g_get_monotonic_time() + LOCK_WAIT_US;
    while (g_get_monotonic_time() < until) {
        const Window owner = XGetSelectionOwner(stack.display, stack.lock);
        if (owner == None || owner == stack.self) {
            XSetSelectionOwner(stack.display, stack.lock, stack.self, CurrentTime);
            if (OwnsLock(stack))
                return true;
        }
        g_usleep(LOCK_POLL_US);
    }
    return false;
}

void ReleaseLock(const Stack& stack) {
    if (OwnsLock(stack))
        XSetSelectionOwner(stack.display, stack.lock, None, CurrentTime);
    XFlush(stack.display);
}

bool ReadPlace(const Stack& stack, Window window, SlideRect* place) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(stack.display, window, stack.property, 0, 4, False,
                                          XA_INTEGER, &type, &format, &count, &left, &data);
    const bool read = status == Success && type == XA_INTEGER && format == 32 && count == 4;
    if (read) {
        // Format 32 comes as longs, whatever their size.
        const long* values = reinterpret_cast<const long*>(data);
        *place = {static_cast<int>(values[0]), static_cast<int>(values[1]),
                  static_cast<int>(values[2]), static_cast<int>(values[3])};
    }
    if (data != nullptr)
        XFree(data);
    return read;
}

void CollectPlaces(const Stack& stack, Window window, int depth, SlideRect* taken, int* count) {
    if (*count >= STACK_MOST_PLACES)
        return;
    if (window != stack.self && ReadPlace(stack, window, &taken[*count]))
        ++*count;
    if (depth == 0)
        return;
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int childCount = 0;
    if (!XQueryTree(stack.display, window, &root, &parent, &children, &childCount))
        return;
    for (unsigned int i = 0; i < childCount; ++i)
        CollectPlaces(stack, children[i], depth - 1, taken, count);
    if (children != nullptr)
        XFree(children);
}

// Windows may go while they are read: their errors are ignored.
int ReadPlacesTaken(const Stack& stack, SlideRect* taken) {
    GdkDisplay* display = gdk_x11_lookup_xdisplay(stack.display);
    gdk_x11_display_error_trap_push(display);
    int count = 0;
    CollectPlaces(stack, DefaultRootWindow(stack.display), WALK_DEPTH, taken, &count);
    gdk_x11_display_error_trap_pop_ignored(display);
    return count;
}

struct Frame {
    long left;
    long right;
    long top;
    long bottom;
};

bool ReadFrame(const Stack& stack, Atom extents, Frame* frame) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(stack.display, stack.self, extents, 0, 4, False,
                                          XA_CARDINAL, &type, &format, &count, &left, &data);
    const bool read = status == Success && type == XA_CARDINAL && format == 32 && count == 4;
    if (read) {
        const long* values = reinterpret_cast<const long*>(data);
        *frame = {values[0], values[1], values[2], values[3]};
    }
    if (data != nullptr)
        XFree(data);
    return read;
}

// A window the window manager frames takes the frame's room in the row: the
// frame is asked for before the window is mapped (the window manager answers
// with _NET_FRAME_EXTENTS), and taken as none when it does not answer.
Frame FrameOf(Popup* popup, const Stack& stack) {
    Frame frame = {0, 0, 0, 0};
    if (!gtk_window_get_decorated(popup->window))
        return frame;
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(popup->window));
    const Atom extents = gdk_x11_get_xatom_by_name_for_display(display, "_NET_FRAME_EXTENTS");
    XEvent request = {};
    request.xclient.type = ClientMessage;
    request.xclient.window = stack.self;
    request.xclient.message_type =
        gdk_x11_get_xatom_by_name_for_display(display, "_NET_REQUEST_FRAME_EXTENTS");
    request.xclient.format = 32;
    XSendEvent(stack.display, DefaultRootWindow(stack.display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(stack.display);
    for (int poll = 0; poll < FRAME_WAIT_POLLS; ++poll) {
        if (ReadFrame(stack, extents, &frame))
            return frame;
        g_usleep(FRAME_POLL_US);
    }
    return frame;
}

void Publish(const Stack& stack, const SlideRect& place) {
    const long values[4] = {place.left, place.top, place.right, place.bottom};
    XChangeProperty(stack.display, stack.self, stack.property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), 4);
}

// Under the lock: read, choose, publish, and make sure no one took the lock
// meanwhile. Whoever still owns it after its place has reached the server
// chose last and saw everyone before it; one that lost it takes its place
// back and chooses again.
bool ChooseAndPublish(Popup* popup, const Stack& stack, const SlideRect& work, SlideRect* place) {
    int width = 0;
    int height = 0;
    gtk_window_get_size(popup->window, &width, &height);
    const Frame frame = FrameOf(popup, stack);
    width += static_cast<int>(frame.left + frame.right);
    height += static_cast<int>(frame.top + frame.bottom);
    const SlideCorner corner = popup->options.behaviour.corner;
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (!TakeLock(stack))
            return false;
        SlideRect taken[STACK_MOST_PLACES];
        const int count = ReadPlacesTaken(stack, taken);
        if (!FindStackPlace(work, corner, width, height, taken, count, STACK_GAP_PIXELS, place)) {
            ReleaseLock(stack);
            return false;
        }
        Publish(stack, *place);
        XSync(stack.display, False);
        if (OwnsLock(stack)) {
            ReleaseLock(stack);
            return true;
        }
        XDeleteProperty(stack.display, stack.self, stack.property);
    }
    ReleaseLock(stack);
    return false;
}

} // namespace

SlideRect StackedArea(Popup* popup, const SlideRect& work) {
    Stack stack;
    if (!popup->options.behaviour.stack || !OpenStack(popup, &stack))
        return work;
    SlideRect place;
    if (!ChooseAndPublish(popup, stack, work, &place))
        return work;
    return StackSlideArea(work, place, popup->options.behaviour.corner);
}

void TakeStackPlace(Popup* popup, const SlideRect& place) {
    Stack stack;
    if (!popup->options.behaviour.stack || !OpenStack(popup, &stack))
        return;
    Publish(stack, place);
    XFlush(stack.display);
}

bool HeldStackPlace(Popup* popup, SlideRect* place) {
    Stack stack;
    if (!popup->options.behaviour.stack || !OpenStack(popup, &stack))
        return false;
    return ReadPlace(stack, stack.self, place);
}

void WithdrawStackPlace(Popup* popup) {
    Stack stack;
    if (!popup->options.behaviour.stack || !OpenStack(popup, &stack))
        return;
    XDeleteProperty(stack.display, stack.self, stack.property);
    XFlush(stack.display);
}
