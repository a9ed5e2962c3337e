// SPDX-License-Identifier: Apache-2.0
#include "linux/popup_window.h"

#include "linux/layer_shell.h"
#include "linux/named_popup.h"
#include "linux/page_view.h"
#include "linux/popup_accessibility.h"
#include "linux/slide_in.h"
#include "linux/time_limit.h"
#include "linux/toast_stack.h"
#include "linux/window_icon.h"
#include "linux/window_shape.h"
#include "linux/work_area.h"
#include "rules/slide_path.h"

namespace {

const int DEFAULT_WIDTH = 510;
const int DEFAULT_HEIGHT = 430;

int PageWidth(const Popup* popup) {
    return popup->options.width > 0 ? popup->options.width : DEFAULT_WIDTH;
}

int PageHeight(const Popup* popup) {
    return popup->options.height > 0 ? popup->options.height : DEFAULT_HEIGHT;
}

GdkMonitor* PopupMonitor(const Popup* popup) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(popup->window));
    if (popup->options.behaviour.monitorAtCursor) {
        int x = 0;
        int y = 0;
        GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
        gdk_device_get_position(pointer, nullptr, &x, &y);
        return gdk_display_get_monitor_at_point(display, x, y);
    }
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    return primary != nullptr ? primary : gdk_display_get_monitor(display, 0);
}

// The window manager draws its frame around the page, and the gravity tells
// it which point the asked position holds: the page's own corner, or the
// corner of the frame that is to stand flush in the work area's.
void PlaceAt(Popup* popup, GdkGravity gravity, int x, int y) {
    gtk_window_set_gravity(popup->window, gravity);
    gtk_window_move(popup->window, x, y);
}

// The page area is centred, the frame around it as the window manager draws
// it: the position asked for is the page's own (static gravity), since what a
// window manager does with a centre gravity differs.
void CenterOnMonitor(Popup* popup, const GdkRectangle& monitor) {
    int width = 0;
    int height = 0;
    gtk_window_get_size(popup->window, &width, &height);
    PlaceAt(popup, GDK_GRAVITY_STATIC, monitor.x + (monitor.width - width) / 2,
            monitor.y + (monitor.height - height) / 2);
}

// The monitor's work area by its edges, as the slide's path takes it.
SlideRect WorkAreaEdges(GdkMonitor* monitor) {
    const GdkRectangle work = MonitorWorkArea(monitor);
    return {work.x, work.y, work.x + work.width, work.y + work.height};
}

void PlaceInCorner(Popup* popup, const SlideRect& area) {
    static const GdkGravity gravities[] = {GDK_GRAVITY_SOUTH_EAST, GDK_GRAVITY_SOUTH_WEST,
                                           GDK_GRAVITY_NORTH_EAST, GDK_GRAVITY_NORTH_WEST};
    int width = 0;
    int height = 0;
    gtk_window_get_size(popup->window, &width, &height);
    const SlidePoint place = SlidePosition(area, width, height, 0, popup->options.behaviour.corner);
    PlaceAt(popup, gravities[popup->options.behaviour.corner], place.x, place.y);
}

void OnMapRegion(GtkWidget*, gpointer data);

// A popup that replaces another of its id= stands where that one stands, on
// that one's corner when it belongs in a corner, and holds its place in the
// stack: it neither slides nor chooses a place.
void StandInReplacedPlace(Popup* popup, const ReplacedPlace& place) {
    static const GdkGravity gravities[] = {GDK_GRAVITY_SOUTH_EAST, GDK_GRAVITY_SOUTH_WEST,
                                           GDK_GRAVITY_NORTH_EAST, GDK_GRAVITY_NORTH_WEST};
    const BehaviourOptions& behaviour = popup->options.behaviour;
    const bool inCorner = popup->options.animate || behaviour.cornerGiven;
    int width = 0;
    int height = 0;
    gtk_window_get_size(popup->window, &width, &height);
    const SlideRect rect = ReplacementRect(place.outer, width, height, inCorner, behaviour.corner);
    PlaceAt(popup, inCorner ? gravities[behaviour.corner] : GDK_GRAVITY_NORTH_WEST, rect.left,
            rect.top);
    TakeStackPlace(popup, place.stacked ? place.stackPlace : place.outer);
    // Without a slide to end on it, the region comes as the window maps.
    if (popup->options.animate && popup->options.region)
        g_signal_connect_after(popup->window, "map", G_CALLBACK(OnMapRegion), popup);
    gtk_widget_show(GTK_WIDGET(popup->window));
}

// A sliding popup is a utility window, and window managers give those no
// focus as they map them (openbox counts them as helpers of the program's
// other windows): without activate=no it asks for the focus itself once it
// is mapped, as a popup of the other kinds gets it.
gboolean OnMappedAskFocus(GtkWidget* widget, GdkEvent*, gpointer) {
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(OnMappedAskFocus),
                                         nullptr);
    gtk_window_present_with_time(GTK_WINDOW(widget), gtk_get_current_event_time());
    return FALSE;
}

void AskFocusOnMap(Popup* popup) {
    if (popup->options.behaviour.noActivate)
        return;
    g_signal_connect(popup->window, "map-event", G_CALLBACK(OnMappedAskFocus), nullptr);
}

// The first show places the popup and starts what counts from it.
void ShowFirstTime(Popup* popup) {
    popup->shownOnce = true;
    StartTimeLimit(popup);
    AnnounceShownPopup(popup);
    ReplacedPlace replaced;
    const bool replacing = ReplacedPlaceOf(&replaced);
    if (popup->surface == POPUP_LAYER_SURFACE) {
        ShowLayerSurface(popup, !replacing);
        return;
    }
    if (popup->surface == POPUP_X11_WINDOW && replacing) {
        StandInReplacedPlace(popup, replaced);
        return;
    }
    if (popup->surface == POPUP_WAYLAND_WINDOW) {
        gtk_widget_show(GTK_WIDGET(popup->window));
        return;
    }
    GdkMonitor* monitor = popup->monitor;
    if (popup->options.animate) {
        StartSlideIn(popup, StackedArea(popup, WorkAreaEdges(monitor)));
        AskFocusOnMap(popup);
        return;
    }
    if (popup->options.behaviour.cornerGiven) {
        PlaceInCorner(popup, StackedArea(popup, WorkAreaEdges(monitor)));
    } else {
        GdkRectangle geometry = {0, 0, 0, 0};
        gdk_monitor_get_geometry(monitor, &geometry);
        CenterOnMonitor(popup, geometry);
    }
    gtk_widget_show(GTK_WIDGET(popup->window));
}

gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    Popup* popup = static_cast<Popup*>(data);
    if (event->keyval == GDK_KEY_F5) {
        ReloadPage(popup);
        return TRUE;
    }
    if (event->keyval == GDK_KEY_Escape && popup->options.behaviour.escapeCloses) {
        ClosePopup(popup, 0);
        return TRUE;
    }
    return FALSE;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    ClosePopup(static_cast<Popup*>(data), 0);
    return TRUE;
}

// Our own title bar moves the popup as a window manager's would. It has no
// window of its own, so its presses reach the popup's; the page's go to the
// page.
gboolean OnTitleBarPress(GtkWidget*, GdkEventButton* event, gpointer data) {
    Popup* popup = static_cast<Popup*>(data);
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY)
        return FALSE;
    if (event->window != gtk_widget_get_window(GTK_WIDGET(popup->window)))
        return FALSE;
    GtkAllocation bar;
    gtk_widget_get_allocation(GTK_WIDGET(popup->titleBar), &bar);
    if (event->y < bar.y || event->y >= bar.y + bar.height)
        return FALSE;
    gtk_window_begin_move_drag(popup->window, static_cast<gint>(event->button),
                               static_cast<gint>(event->x_root), static_cast<gint>(event->y_root),
                               event->time);
    return TRUE;
}

// A sliding popup is undecorated and draws its title bar itself, above the
// page, so that the shape that clips it on the way clips its title bar too: a
// window manager's frame would stay whole outside the work area.
GtkWidget* TitledPage(Popup* popup) {
    popup->titleBar = GTK_HEADER_BAR(gtk_header_bar_new());
    gtk_header_bar_set_show_close_button(popup->titleBar, TRUE);
    gtk_header_bar_set_title(popup->titleBar, "");
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(popup->titleBar), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(popup->view), TRUE, TRUE, 0);
    gtk_widget_show_all(box);
    // A layer surface stays where it is anchored.
    if (popup->surface == POPUP_LAYER_SURFACE)
        return box;
    gtk_widget_add_events(GTK_WIDGET(popup->window), GDK_BUTTON_PRESS_MASK);
    g_signal_connect(popup->window, "button-press-event", G_CALLBACK(OnTitleBarPress), popup);
    return box;
}

void ApplyWindowOptions(Popup* popup) {
    const LaunchOptions& options = popup->options;
    if (options.animate) {
        gtk_window_set_type_hint(popup->window, GDK_WINDOW_TYPE_HINT_UTILITY);
        gtk_window_set_skip_taskbar_hint(popup->window, TRUE);
        gtk_window_set_skip_pager_hint(popup->window, TRUE);
    }
    if (options.region || options.animate)
        gtk_window_set_decorated(popup->window, FALSE);
    if (options.topmost)
        gtk_window_set_keep_above(popup->window, TRUE);
    if (options.behaviour.noActivate)
        gtk_window_set_focus_on_map(popup->window, FALSE);
    if (options.fixedSize) {
        gtk_widget_set_size_request(GTK_WIDGET(popup->view), PageWidth(popup), PageHeight(popup));
        gtk_window_set_resizable(popup->window, FALSE);
    }
}

// What the window manager may do with the popup (Motif hints), as a plain
// list: some window managers (openbox among them) do not read the "all but"
// form. Window managers that ignore these hints (tiling ones, for a start)
// still offer to maximize.
void ApplyWindowFunctions(Popup* popup) {
    const LaunchOptions& options = popup->options;
    if (!options.fixedSize && !options.noMaximize)
        return;
    int functions = GDK_FUNC_MOVE | GDK_FUNC_MINIMIZE | GDK_FUNC_CLOSE;
    if (!options.fixedSize)
        functions |= GDK_FUNC_RESIZE;
    gdk_window_set_functions(gtk_widget_get_window(GTK_WIDGET(popup->window)),
                             static_cast<GdkWMFunction>(functions));
}

// GTK sets the window's shape afresh as it maps it, so the region comes
// after. A sliding popup gets it at the end of the slide.
void OnMapRegion(GtkWidget*, gpointer data) {
    const Popup* popup = static_cast<const Popup*>(data);
    ShapeWindow(popup->window, {0, 0, popup->options.width, popup->options.height});
}

void ApplyRegion(Popup* popup) {
    if (!popup->options.region || popup->options.animate)
        return;
    g_signal_connect_after(popup->window, "map", G_CALLBACK(OnMapRegion), popup);
}

// The page area is width x height; a title bar of our own comes on top. A
// layer surface takes no default size: the page asks for its own.
void SetPageSize(Popup* popup) {
    if (popup->surface == POPUP_LAYER_SURFACE) {
        gtk_widget_set_size_request(GTK_WIDGET(popup->view), PageWidth(popup), PageHeight(popup));
        return;
    }
    int titleHeight = 0;
    if (popup->titleBar != nullptr)
        gtk_widget_get_preferred_height(GTK_WIDGET(popup->titleBar), nullptr, &titleHeight);
    gtk_window_set_default_size(popup->window, PageWidth(popup), PageHeight(popup) + titleHeight);
}

// A sliding popup without the region option gets a title bar of its own.
GtkWidget* PopupContent(Popup* popup) {
    if (popup->options.animate && !popup->options.region)
        return TitledPage(popup);
    gtk_widget_show(GTK_WIDGET(popup->view));
    return GTK_WIDGET(popup->view);
}

} // namespace

void CreatePopupWindow(Popup* popup) {
    popup->window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    // The monitor is chosen as the popup is made, as on Windows: with
    // monitor=cursor, where the pointer is now, not where it is once the
    // page has loaded.
    popup->monitor = PopupMonitor(popup);
    gtk_window_set_title(popup->window, "");
    GList* icons = LoadPopupIcons(popup->documentPath, popup->options.icon);
    gtk_window_set_icon_list(popup->window, icons);
    g_list_free_full(icons, g_object_unref);
    ApplyWindowOptions(popup);
    SetPopupRole(popup);
    GtkWidget* content = PopupContent(popup);
    if (popup->surface == POPUP_LAYER_SURFACE)
        content = MakeLayerSurface(popup, content);
    gtk_container_add(GTK_CONTAINER(popup->window), content);
    SetPageSize(popup);
    g_signal_connect(popup->window, "key-press-event", G_CALLBACK(OnKeyPress), popup);
    g_signal_connect(popup->window, "delete-event", G_CALLBACK(OnDelete), popup);
    FollowUserForTimeLimit(popup);
    gtk_widget_realize(GTK_WIDGET(popup->window));
    ApplyWindowFunctions(popup);
    ApplyRegion(popup);
}

void ShowPopupForPage(Popup* popup) {
    if (popup->options.hidden && !popup->titled) {
        LetReplacedPopupGo();
        return;
    }
    if (!popup->shownOnce) {
        ShowFirstTime(popup);
        LetReplacedPopupGo();
        return;
    }
    if (popup->surface == POPUP_LAYER_SURFACE && LayerSurfaceUnseen(popup))
        return;
    gtk_widget_show(GTK_WIDGET(popup->window));
}

void SetPopupTitle(Popup* popup, const char* title) {
    popup->titled = true;
    gtk_window_set_title(popup->window, title);
    if (popup->titleBar != nullptr)
        gtk_header_bar_set_title(popup->titleBar, title);
}

bool PopupPlace(Popup* popup, ReplacedPlace* place) {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(popup->window));
    if (!popup->shownOnce || surface == nullptr)
        return false;
    GdkRectangle frame = {0, 0, 0, 0};
    gdk_window_get_frame_extents(surface, &frame);
    place->outer = {frame.x, frame.y, frame.x + frame.width, frame.y + frame.height};
    // A popup still sliding in stands, for the one that replaces it, where
    // its slide ends.
    if (popup->surface == POPUP_X11_WINDOW)
        SlideEnd(&place->outer);
    place->stacked = HeldStackPlace(popup, &place->stackPlace);
    return true;
}

void ClosePopup(Popup* popup, int exitCode) {
    if (popup->closing)
        return;
    popup->closing = true;
    popup->exitCode = exitCode;
    WithdrawStackPlace(popup);
    gtk_main_quit();
}
