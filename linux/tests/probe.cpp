// SPDX-License-Identifier: Apache-2.0
// The Linux tests' eyes on the X server: finds the popup's window and prints
// what a test needs to know about it as key=value lines, straight from the
// server (no toolkit in between).
//
//   probe find CLASS MS [mapped]        wait up to MS for the popup: the client window
//                                       whose WM_CLASS instance is CLASS (on screen with
//                                       "mapped"); print its id
//   probe info WINDOW                   map state, geometry, frame, shapes, title,
//                                       states, type, actions, size hints, focus
//   probe icon WINDOW SIZE              the SIZE x SIZE entry of _NET_WM_ICON, one
//                                       AARRGGBB word per pixel, top row first
//   probe desktop                       screen, work area, RandR monitors, active window,
//                                       the client window holding the input focus
//   probe sample CLASS MS               every ~5 ms for MS from the first sighting of
//                                       a CLASS window: one line whenever its map state,
//                                       title, geometry or shapes change
//   probe window NAME                   a plain X window that takes the focus; prints its
//                                       id, then stays until killed or closed
//
// Exit code 0 on success, 1 when what was asked for did not happen, 2 on usage errors.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace {

Display* display;

unsigned long long NowMs() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<unsigned long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void SleepMs(long ms) {
    timespec pause = {ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&pause, nullptr);
}

Atom Intern(const char* name) {
    return XInternAtom(display, name, False);
}

// Windows vanish while we look at them: a failed request must not end the probe.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// One property as raw items; the caller frees with XFree. Null when absent.
unsigned char* Property(Window window, const char* name, Atom type, unsigned long* count,
                        int* format = nullptr) {
    Atom actualType;
    int actualFormat;
    unsigned long after;
    unsigned char* data = nullptr;
    *count = 0;
    if (XGetWindowProperty(display, window, Intern(name), 0, 1 << 20, False, type, &actualType,
                           &actualFormat, count, &after, &data) != Success)
        return nullptr;
    if (!data || actualType == None) {
        if (data)
            XFree(data);
        *count = 0;
        return nullptr;
    }
    if (format)
        *format = actualFormat;
    return data;
}

bool HasClass(Window window, const char* instance) {
    XClassHint hint = {};
    if (!XGetClassHint(display, window, &hint))
        return false;
    bool match = hint.res_name && strcmp(hint.res_name, instance) == 0;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return match;
}

// GTK's hidden group leader carries the program's class too, and names itself as the leader.
bool IsClient(Window window) {
    unsigned long count;
    Window* leader =
        reinterpret_cast<Window*>(Property(window, "WM_CLIENT_LEADER", XA_WINDOW, &count));
    bool isLeader = leader && count == 1 && leader[0] == window;
    if (leader)
        XFree(leader);
    return !isLeader;
}

const int kMaxCandidates = 32;

// Every client window of the class, depth-first below the root: clients sit at the top
// or one level down in their frame.
int FindClients(Window parent, const char* instance, int depth, Window* found, int count) {
    Window root, up, *children = nullptr;
    unsigned int childCount = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &childCount))
        return count;
    for (unsigned int i = 0; i < childCount && count < kMaxCandidates; i++) {
        if (HasClass(children[i], instance) && IsClient(children[i]))
            found[count++] = children[i];
        else if (depth > 0)
            count = FindClients(children[i], instance, depth - 1, found, count);
    }
    if (children)
        XFree(children);
    return count;
}

bool Viewable(Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The popup among the class's windows: the one on screen, else the newest. WebKit makes
// a short-lived hidden toplevel of the same class while the view starts.
Window PickClient(const char* instance) {
    Window found[kMaxCandidates];
    int count = FindClients(DefaultRootWindow(display), instance, 2, found, 0);
    Window newest = None;
    for (int i = 0; i < count; i++) {
        if (Viewable(found[i]))
            return found[i];
        if (found[i] > newest)
            newest = found[i];
    }
    return newest;
}

// The ancestor of a window that is a child of the root: the window manager's frame.
Window TopLevel(Window window) {
    for (;;) {
        Window root, parent, *children = nullptr;
        unsigned int count;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return window;
        if (children)
            XFree(children);
        if (parent == root || parent == None)
            return window;
        window = parent;
    }
}

struct Box {
    int x, y, width, height;
};

bool Geometry(Window window, Box* box) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    Window child;
    int x, y;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    *box = {x, y, attributes.width, attributes.height};
    return true;
}

// The bounding box of one shape kind in the window's own coordinates: "none" when the
// window is not shaped that way, "empty" when the shape holds no rectangle.
void ShapeText(Window window, int kind, char* out, size_t size) {
    int count = 0, ordering;
    XRectangle* rects = XShapeGetRectangles(display, window, kind, &count, &ordering);
    if (!rects || count == 0) {
        if (rects)
            XFree(rects);
        snprintf(out, size, "empty");
        return;
    }
    int left = rects[0].x, top = rects[0].y;
    int right = left + rects[0].width, bottom = top + rects[0].height;
    for (int i = 1; i < count; i++) {
        left = rects[i].x < left ? rects[i].x : left;
        top = rects[i].y < top ? rects[i].y : top;
        int r = rects[i].x + rects[i].width, b = rects[i].y + rects[i].height;
        right = r > right ? r : right;
        bottom = b > bottom ? b : bottom;
    }
    XFree(rects);
    snprintf(out, size, "%d,%d,%d,%d", left, top, right - left, bottom - top);
}

// ShapeBounding is always answered (an unshaped window is one rectangle); ask first
// whether the window is shaped at all so that "none" can be told apart.
void BoundingText(Window window, char* out, size_t size) {
    Bool bounding = False, clip = False;
    int bx, by, cx, cy;
    unsigned int bw, bh, cw, ch;
    XShapeQueryExtents(display, window, &bounding, &bx, &by, &bw, &bh, &clip, &cx, &cy, &cw, &ch);
    if (!bounding) {
        snprintf(out, size, "none");
        return;
    }
    ShapeText(window, ShapeBounding, out, size);
}

// An unshaped window reports one rectangle as large as itself.
void InputText(Window window, char* out, size_t size) {
    ShapeText(window, ShapeInput, out, size);
}

void AtomListText(Window window, const char* name, char* out, size_t size) {
    out[0] = 0;
    unsigned long count;
    Atom* atoms = reinterpret_cast<Atom*>(Property(window, name, XA_ATOM, &count));
    size_t used = 0;
    for (unsigned long i = 0; i < count; i++) {
        char* atomName = XGetAtomName(display, atoms[i]);
        int wrote = snprintf(out + used, size - used, "%s%s", used ? " " : "", atomName);
        XFree(atomName);
        if (wrote < 0 || static_cast<size_t>(wrote) >= size - used)
            break;
        used += wrote;
    }
    if (atoms)
        XFree(atoms);
}

void TitleText(Window window, char* out, size_t size) {
    out[0] = 0;
    unsigned long count;
    unsigned char* text = Property(window, "_NET_WM_NAME", Intern("UTF8_STRING"), &count);
    if (!text)
        return;
    snprintf(out, size, "%.*s", static_cast<int>(count), reinterpret_cast<char*>(text));
    XFree(text);
}

// Cardinals of a window or the root, as one comma-separated line ("" when absent).
void CardinalsText(Window window, const char* name, char* out, size_t size) {
    out[0] = 0;
    unsigned long count;
    long* values = reinterpret_cast<long*>(Property(window, name, AnyPropertyType, &count));
    size_t used = 0;
    for (unsigned long i = 0; i < count && used < size; i++) {
        int wrote = snprintf(out + used, size - used, "%s%ld", i ? "," : "", values[i]);
        if (wrote < 0)
            break;
        used += wrote;
    }
    if (values)
        XFree(values);
}

void PrintHints(Window window) {
    XSizeHints hints = {};
    long supplied = 0;
    if (!XGetWMNormalHints(display, window, &hints, &supplied)) {
        printf("minsize=none\nmaxsize=none\ngravity=none\n");
        return;
    }
    // The point of the frame that the asked position holds (X's gravity numbers:
    // 1 north-west ... 9 south-east, 10 static).
    if (hints.flags & PWinGravity)
        printf("gravity=%d\n", hints.win_gravity);
    else
        printf("gravity=none\n");
    if (hints.flags & PMinSize)
        printf("minsize=%d,%d\n", hints.min_width, hints.min_height);
    else
        printf("minsize=none\n");
    if (hints.flags & PMaxSize)
        printf("maxsize=%d,%d\n", hints.max_width, hints.max_height);
    else
        printf("maxsize=none\n");
}

void PrintIconSizes(Window window) {
    unsigned long count;
    long* data = reinterpret_cast<long*>(Property(window, "_NET_WM_ICON", XA_CARDINAL, &count));
    printf("icons=");
    unsigned long at = 0;
    bool first = true;
    while (at + 2 <= count) {
        unsigned long width = data[at], height = data[at + 1];
        printf("%s%lux%lu", first ? "" : " ", width, height);
        first = false;
        at += 2 + width * height;
    }
    printf("\n");
    if (data)
        XFree(data);
}

int Info(Window window) {
    Box client, frame;
    if (!Geometry(window, &client)) {
        printf("gone=yes\n");
        return 1;
    }
    Window top = TopLevel(window);
    Geometry(top, &frame);
    char text[4096];
    printf("mapped=%s\n", Viewable(window) ? "yes" : "no");
    printf("client=%d,%d,%d,%d\n", client.x, client.y, client.width, client.height);
    printf("frame=%d,%d,%d,%d\n", frame.x, frame.y, frame.width, frame.height);
    BoundingText(window, text, sizeof text);
    printf("shape=%s\n", text);
    InputText(window, text, sizeof text);
    printf("input=%s\n", text);
    BoundingText(top, text, sizeof text);
    printf("frameshape=%s\n", top == window ? "same" : text);
    CardinalsText(window, "_NET_FRAME_EXTENTS", text, sizeof text);
    printf("extents=%s\n", text);
    CardinalsText(window, "_MOTIF_WM_HINTS", text, sizeof text);
    printf("motif=%s\n", text);
    TitleText(window, text, sizeof text);
    printf("title=%s\n", text);
    AtomListText(window, "_NET_WM_STATE", text, sizeof text);
    printf("state=%s\n", text);
    AtomListText(window, "_NET_WM_WINDOW_TYPE", text, sizeof text);
    printf("type=%s\n", text);
    AtomListText(window, "_NET_WM_ALLOWED_ACTIONS", text, sizeof text);
    printf("actions=%s\n", text);
    CardinalsText(window, "_NET_WM_PID", text, sizeof text);
    printf("pid=%s\n", text);
    PrintHints(window);
    PrintIconSizes(window);
    return 0;
}

int Icon(Window window, unsigned long size) {
    unsigned long count;
    long* data = reinterpret_cast<long*>(Property(window, "_NET_WM_ICON", XA_CARDINAL, &count));
    unsigned long at = 0;
    int result = 1;
    while (at + 2 <= count) {
        unsigned long width = data[at], height = data[at + 1];
        if (width == size && height == size && at + 2 + width * height <= count) {
            for (unsigned long i = 0; i < width * height; i++)
                printf("%s%08lx", i ? " " : "",
                       static_cast<unsigned long>(data[at + 2 + i]) & 0xffffffffUL);
            printf("\n");
            result = 0;
            break;
        }
        at += 2 + width * height;
    }
    if (data)
        XFree(data);
    return result;
}

void PrintMonitors() {
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    printf("monitors=%d\n", count);
    for (int i = 0; i < count; i++)
        printf("monitor%d=%d,%d,%d,%d%s\n", i, monitors[i].x, monitors[i].y, monitors[i].width,
               monitors[i].height, monitors[i].primary ? " primary" : "");
    if (monitors)
        XRRFreeMonitors(monitors);
}

// The window manager's client that holds a window: GTK focuses a child of its toplevel.
Window ManagedAncestor(Window window) {
    for (Window at = window; at != None && at != PointerRoot;) {
        unsigned long count;
        unsigned char* state = Property(at, "WM_STATE", AnyPropertyType, &count);
        if (state) {
            XFree(state);
            return at;
        }
        Window root, parent, *children = nullptr;
        unsigned int childCount;
        if (!XQueryTree(display, at, &root, &parent, &children, &childCount))
            break;
        if (children)
            XFree(children);
        if (parent == root)
            break;
        at = parent;
    }
    return window;
}

int Desktop() {
    Window root = DefaultRootWindow(display);
    char text[4096];
    printf("screen=%d,%d\n", DisplayWidth(display, DefaultScreen(display)),
           DisplayHeight(display, DefaultScreen(display)));
    CardinalsText(root, "_NET_WORKAREA", text, sizeof text);
    printf("workarea=%s\n", text);
    CardinalsText(root, "_NET_ACTIVE_WINDOW", text, sizeof text);
    printf("active=%s\n", text);
    Window focus;
    int revert;
    XGetInputFocus(display, &focus, &revert);
    printf("focus=%lu\n", ManagedAncestor(focus));
    Window rootReturn, child;
    int rx, ry, wx, wy;
    unsigned int mask;
    XQueryPointer(display, root, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask);
    printf("pointer=%d,%d\n", rx, ry);
    PrintMonitors();
    return 0;
}

struct Sample {
    bool mapped;
    Box client, frame;
    char shape[256], input[256], frameShape[256], title[512];
};

bool TakeSample(Window window, Sample* sample) {
    if (!Geometry(window, &sample->client))
        return false;
    Window top = TopLevel(window);
    Geometry(top, &sample->frame);
    sample->mapped = Viewable(window);
    BoundingText(window, sample->shape, sizeof sample->shape);
    InputText(window, sample->input, sizeof sample->input);
    if (top == window)
        snprintf(sample->frameShape, sizeof sample->frameShape, "same");
    else
        BoundingText(top, sample->frameShape, sizeof sample->frameShape);
    TitleText(window, sample->title, sizeof sample->title);
    return true;
}

bool SameSample(const Sample& a, const Sample& b) {
    return a.mapped == b.mapped && memcmp(&a.client, &b.client, sizeof a.client) == 0 &&
           memcmp(&a.frame, &b.frame, sizeof a.frame) == 0 && strcmp(a.shape, b.shape) == 0 &&
           strcmp(a.input, b.input) == 0 && strcmp(a.frameShape, b.frameShape) == 0 &&
           strcmp(a.title, b.title) == 0;
}

void PrintSample(unsigned long long start, Window window, const Sample& s) {
    printf("t=%llu ms=%llu window=%lu mapped=%s client=%d,%d,%d,%d frame=%d,%d,%d,%d shape=%s "
           "input=%s "
           "frameshape=%s title=%s\n",
           NowMs() - start, NowMs(), window, s.mapped ? "yes" : "no", s.client.x, s.client.y,
           s.client.width, s.client.height, s.frame.x, s.frame.y, s.frame.width, s.frame.height,
           s.shape, s.input, s.frameShape, s.title);
    fflush(stdout);
}

// Waits (up to a minute) for the popup, then watches it for MS from the first sighting. The server
// is grabbed for each sample so that the window is picked and read at one moment.
int SampleWindow(const char* instance, long ms) {
    printf("ready\n");
    fflush(stdout);
    unsigned long long begin = NowMs(), start = 0;
    Window last = None;
    Sample previous = {}, now = {};
    while (start == 0 ? NowMs() - begin < 60000
                      : NowMs() - start < static_cast<unsigned long long>(ms)) {
        XGrabServer(display);
        Window window = PickClient(instance);
        bool alive = window != None && TakeSample(window, &now);
        XUngrabServer(display);
        XFlush(display);
        // WebKit's short-lived window goes before the popup comes: keep watching.
        if (!alive && last != None) {
            printf("t=%llu ms=%llu gone\n", NowMs() - start, NowMs());
            fflush(stdout);
            last = None;
        }
        if (alive && start == 0)
            start = NowMs();
        if (alive && (window != last || !SameSample(now, previous)))
            PrintSample(start, window, now);
        if (alive) {
            last = window;
            previous = now;
        }
        SleepMs(5);
    }
    return start == 0 ? 1 : 0;
}

// The popup once it is on screen, or once it has stayed the pick for a quarter second.
int Find(const char* instance, unsigned long long ms, bool mapped) {
    unsigned long long start = NowMs(), since = 0;
    Window last = None;
    for (;;) {
        Window window = PickClient(instance);
        if (window != last)
            since = NowMs();
        last = window;
        bool steady = window != None && NowMs() - since >= 250;
        if (window != None && (Viewable(window) || (steady && !mapped))) {
            printf("%lu\n", window);
            return 0;
        }
        if (NowMs() - start >= ms)
            return 1;
        SleepMs(10);
    }
}

volatile sig_atomic_t stopping = 0;

void Stop(int) {
    stopping = 1;
}

// A window the window manager gives the focus to, as a terminal would have it.
int PlainWindow(const char* name) {
    Window root = DefaultRootWindow(display);
    Window window = XCreateSimpleWindow(display, root, 40, 40, 240, 120, 0, 0, 0x808080);
    XStoreName(display, window, name);
    XClassHint classHint = {const_cast<char*>("probe"), const_cast<char*>("Probe")};
    XSetClassHint(display, window, &classHint);
    XWMHints wmHints = {};
    wmHints.flags = InputHint;
    wmHints.input = True;
    XSetWMHints(display, window, &wmHints);
    Atom deleteWindow = Intern("WM_DELETE_WINDOW");
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    printf("window=%lu\n", window);
    fflush(stdout);
    signal(SIGTERM, Stop);
    signal(SIGINT, Stop);
    while (!stopping) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage &&
                static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow)
                return 0;
        }
        SleepMs(10);
    }
    return 0;
}

int Usage() {
    fprintf(stderr,
            "usage: probe find CLASS MS [mapped] | info WINDOW | icon WINDOW SIZE | desktop |\n"
            "       sample CLASS MS | window NAME\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "probe: cannot open display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    const char* command = argv[1];
    if (strcmp(command, "find") == 0 && (argc == 4 || argc == 5))
        return Find(argv[2], strtoull(argv[3], nullptr, 10),
                    argc == 5 && strcmp(argv[4], "mapped") == 0);
    if (strcmp(command, "info") == 0 && argc == 3)
        return Info(strtoul(argv[2], nullptr, 0));
    if (strcmp(command, "icon") == 0 && argc == 4)
        return Icon(strtoul(argv[2], nullptr, 0), strtoul(argv[3], nullptr, 10));
    if (strcmp(command, "desktop") == 0 && argc == 2)
        return Desktop();
    if (strcmp(command, "sample") == 0 && argc == 4)
        return SampleWindow(argv[2], strtol(argv[3], nullptr, 10));
    if (strcmp(command, "window") == 0 && argc == 3)
        return PlainWindow(argv[2]);
    return Usage();
}
