#include "linux/time_limit.h"

#include "linux/popup.h"
#include "linux/popup_window.h"

namespace {

// The longest wait a GLib timeout takes in milliseconds; a longer limit goes
// on after it by the same rule.
const gint64 LONGEST_WAIT_MS = G_MAXUINT;

gboolean OnLimitTick(gpointer data);

void SetLimitTimer(Popup* popup) {
    TimeLimit& limit = popup->limit;
    gint64 ms = (limit.leftUs + 999) / 1000;
    if (ms > LONGEST_WAIT_MS)
        ms = LONGEST_WAIT_MS;
    limit.since = g_get_monotonic_time();
    limit.source = g_timeout_add(static_cast<guint>(ms), OnLimitTick, popup);
}

gboolean OnLimitTick(gpointer data) {
    Popup* popup = static_cast<Popup*>(data);
    TimeLimit& limit = popup->limit;
    limit.source = 0;
    const gint64 elapsed = g_get_monotonic_time() - limit.since;
    limit.leftUs = elapsed < limit.leftUs ? limit.leftUs - elapsed : 0;
    if (limit.leftUs > 0) {
        SetLimitTimer(popup);
        return G_SOURCE_REMOVE;
    }
    ClosePopup(popup, 0);
    return G_SOURCE_REMOVE;
}

void FollowHold(Popup* popup) {
    TimeLimit& limit = popup->limit;
    if (!limit.started)
        return;
    const bool hold = limit.pointerOver || (limit.focused && limit.focusCounts);
    if (hold == limit.held)
        return;
    limit.held = hold;
    if (!hold) {
        SetLimitTimer(popup);
        return;
    }
    if (limit.source != 0)
        g_source_remove(limit.source);
    limit.source = 0;
    const gint64 elapsed = g_get_monotonic_time() - limit.since;
    limit.leftUs = elapsed < limit.leftUs ? limit.leftUs - elapsed : 0;
}

// Crossings into and out of the page's own window are inferior ones: the
// pointer is still over the popup.
gboolean OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer data) {
    Popup* popup = static_cast<Popup*>(data);
    if (event->detail == GDK_NOTIFY_INFERIOR)
        return FALSE;
    const bool resting = event->x_root == popup->limit.restX && event->y_root == popup->limit.restY;
    popup->limit.pointerOver = event->type == GDK_ENTER_NOTIFY && !resting;
    FollowHold(popup);
    return FALSE;
}

gboolean OnFocusChange(GtkWidget*, GdkEventFocus* event, gpointer data) {
    Popup* popup = static_cast<Popup*>(data);
    TimeLimit& limit = popup->limit;
    limit.focused = event->in != 0;
    if (!limit.focused && limit.started)
        limit.focusCounts = true;
    FollowHold(popup);
    return FALSE;
}

} // namespace

void StartTimeLimit(Popup* popup) {
    const int seconds = popup->options.behaviour.timeoutSeconds;
    if (seconds <= 0)
        return;
    TimeLimit& limit = popup->limit;
    limit.started = true;
    limit.leftUs = static_cast<gint64>(seconds) * G_USEC_PER_SEC;
    limit.focusCounts = popup->options.behaviour.noActivate;
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(popup->window)));
    int x = -1;
    int y = -1;
    gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
    limit.restX = x;
    limit.restY = y;
    SetLimitTimer(popup);
    FollowHold(popup);
}

void FollowUserForTimeLimit(Popup* popup) {
    if (popup->options.behaviour.timeoutSeconds <= 0)
        return;
    gtk_widget_add_events(GTK_WIDGET(popup->window),
                          GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_FOCUS_CHANGE_MASK);
    g_signal_connect(popup->window, "enter-notify-event", G_CALLBACK(OnCrossing), popup);
    g_signal_connect(popup->window, "leave-notify-event", G_CALLBACK(OnCrossing), popup);
    g_signal_connect(popup->window, "focus-in-event", G_CALLBACK(OnFocusChange), popup);
    g_signal_connect(popup->window, "focus-out-event", G_CALLBACK(OnFocusChange), popup);
}
