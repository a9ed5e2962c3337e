// SPDX-License-Identifier: Apache-2.0
#include "linux/time_limit.h"

#include "linux/popup.h"
#include "linux/popup_window.h"

namespace {

// The longest wait for the limit's tick, in milliseconds, shorter than the
// countdown's clock wraps; a longer limit goes on after it by the same rule.
const unsigned long long LONGEST_WAIT_MS = 0x7FFFFFFF;

// The monotonic clock in milliseconds, as the countdown reads it.
CountdownClock Now() {
    return static_cast<CountdownClock>(g_get_monotonic_time() / 1000);
}

gboolean OnLimitTick(gpointer data);

void SetLimitTimer(Popup* popup, unsigned long long ms) {
    if (ms > LONGEST_WAIT_MS)
        ms = LONGEST_WAIT_MS;
    popup->limit.source = g_timeout_add(static_cast<guint>(ms), OnLimitTick, popup);
}

gboolean OnLimitTick(gpointer data) {
    Popup* popup = static_cast<Popup*>(data);
    TimeLimit& limit = popup->limit;
    limit.source = 0;
    const unsigned long long left = limit.countdown.LeftMs(Now());
    if (left > 0) {
        SetLimitTimer(popup, left);
        return G_SOURCE_REMOVE;
    }
    ClosePopup(popup, 0);
    return G_SOURCE_REMOVE;
}

// Carries a change of the countdown out on the timer: none while it is held,
// one for the time left once it goes on.
void FollowHold(Popup* popup, bool wasHeld, CountdownClock now) {
    TimeLimit& limit = popup->limit;
    if (limit.countdown.Held() == wasHeld)
        return;
    if (limit.source != 0)
        g_source_remove(limit.source);
    limit.source = 0;
    if (!limit.countdown.Held())
        SetLimitTimer(popup, limit.countdown.LeftMs(now));
}

void PointerOver(Popup* popup, double x, double y) {
    Countdown& countdown = popup->limit.countdown;
    const bool wasHeld = countdown.Held();
    const CountdownClock now = Now();
    countdown.PointerOver(now, x, y);
    FollowHold(popup, wasHeld, now);
}

// Crossings into and out of the page's own window are inferior ones: the
// pointer is still over the popup.
gboolean OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer data) {
    Popup* popup = static_cast<Popup*>(data);
    if (event->detail == GDK_NOTIFY_INFERIOR)
        return FALSE;
    if (event->type == GDK_ENTER_NOTIFY) {
        PointerOver(popup, event->x_root, event->y_root);
        return FALSE;
    }
    Countdown& countdown = popup->limit.countdown;
    const bool wasHeld = countdown.Held();
    const CountdownClock now = Now();
    countdown.PointerOut(now);
    FollowHold(popup, wasHeld, now);
    return FALSE;
}

// A pointer that rested where the popup appeared and then moves inside it
// crosses nothing: its moves, seen before the page takes them, tell.
void OnMotion(GtkEventControllerMotion*, double, double, gpointer data) {
    Popup* popup = static_cast<Popup*>(data);
    if (popup->limit.countdown.PointerHolds())
        return;
    GdkEvent* event = gtk_get_current_event();
    if (event == nullptr)
        return;
    double x = 0;
    double y = 0;
    const bool known = gdk_event_get_root_coords(event, &x, &y);
    gdk_event_free(event);
    if (known)
        PointerOver(popup, x, y);
}

gboolean OnFocusChange(GtkWidget*, GdkEventFocus* event, gpointer data) {
    Popup* popup = static_cast<Popup*>(data);
    Countdown& countdown = popup->limit.countdown;
    const bool wasHeld = countdown.Held();
    const CountdownClock now = Now();
    if (event->in != 0)
        countdown.FocusIn(now);
    else
        countdown.FocusOut(now);
    FollowHold(popup, wasHeld, now);
    return FALSE;
}

} // namespace

void StartTimeLimit(Popup* popup) {
    const int seconds = popup->options.behaviour.timeoutSeconds;
    Countdown& countdown = popup->limit.countdown;
    if (seconds <= 0 || countdown.Started())
        return;
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(popup->window)));
    int x = -1;
    int y = -1;
    gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
    countdown.RestAt(x, y);
    const CountdownClock now = Now();
    const unsigned long long left = static_cast<unsigned long long>(seconds) * 1000u;
    // The window manager gives the focus a shown popup asks for after it
    // has mapped it.
    countdown.Start(now, left, !popup->options.behaviour.noActivate);
    if (!countdown.Held())
        SetLimitTimer(popup, left);
}

void FollowUserForTimeLimit(Popup* popup) {
    if (popup->options.behaviour.timeoutSeconds <= 0)
        return;
    GtkWidget* window = GTK_WIDGET(popup->window);
    gtk_widget_add_events(window, GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK |
                                      GDK_FOCUS_CHANGE_MASK | GDK_POINTER_MOTION_MASK);
    g_signal_connect(window, "enter-notify-event", G_CALLBACK(OnCrossing), popup);
    g_signal_connect(window, "leave-notify-event", G_CALLBACK(OnCrossing), popup);
    g_signal_connect(window, "focus-in-event", G_CALLBACK(OnFocusChange), popup);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(OnFocusChange), popup);
    // Seen in the capture phase, before the page's own handling.
    GtkEventController* motion = gtk_event_controller_motion_new(window);
    gtk_event_controller_set_propagation_phase(motion, GTK_PHASE_CAPTURE);
    g_signal_connect(motion, "motion", G_CALLBACK(OnMotion), popup);
    g_object_set_data_full(G_OBJECT(window), "corvale-limit-motion", motion, g_object_unref);
}
