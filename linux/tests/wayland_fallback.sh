# SPDX-License-Identifier: Apache-2.0
# Where the compositor has no layer shell (GNOME's mutter, headless here, with
# Xwayland), a popup with a corner goes through Xwayland and is placed flush in that
# corner as on any X11 desktop, without a word. Without an X display (or with a user's
# GDK_BACKEND=wayland, which stands), it is an ordinary Wayland window, and one line on
# standard error says that this desktop does not let programs place windows. A popup
# without a corner is an ordinary Wayland window in silence.
. "$(dirname "$0")/wayland/lib.sh"

wl_need mutter xwayland dbus-daemon
wl_begin wayland_fallback
wl_start_mutter

MESSAGE="corvale: this desktop does not let programs place windows; the popup is an ordinary window"
# The X11 window of the popup through Xwayland, as the probe sees it: "" when none.
x11_window() { wl_as_user "$CORVALE_LINUX_PROBE" find corvale "$1" mapped || true; }

what="through Xwayland: corner=bottom-right"
wl_launch toast.htm "corner=bottom-right&width=300&height=200"
window=$(x11_window 20000)
if [ -n "$window" ]; then
    info=$(wl_as_user "$CORVALE_LINUX_PROBE" info "$window" || true)
    work=$(value workarea "$(wl_as_user "$CORVALE_LINUX_PROBE" desktop || true)" | cut -d, -f1-4)
    client=$(value client "$info")
    lx_note "note $what: client $client, frame $(value frame "$info"), work area $work"
    # mutter's frame has borders that are not drawn: the page's own corner is flush.
    expect_eq "$what: the page flush in the corner of the work area" \
        "$(box_right "$work"),$(box_bottom "$work")" "$(box_right "$client"),$(box_bottom "$client")"
    expect_eq "$what: the page's size" 300x200 "$(box_size "$client")"
else
    check_failed "$what: an X11 window on screen"
fi
expect_eq "$what: no word of the program's on standard error" "" "$(wl_said)"
lx_stop_app

# Rows: what | variables | options | standard error
while IFS='|' read -r what vars options message; do
    [ -z "$what" ] && continue
    what="$what: $options"
    saved=$WL_X_DISPLAY
    [ "$vars" = no-x11 ] && WL_X_DISPLAY=""
    env=()
    [ "$vars" = gdk-wayland ] && env=(GDK_BACKEND=wayland)
    wl_launch "${env[@]}" toast.htm "$options&timeout=2"
    lx_wait_exit 20
    WL_X_DISPLAY=$saved
    # The timeout counts from the first show: a run that ends by it has shown the page.
    expect_eq "$what: shown, and closed by the timeout" 0 "$LX_EXIT"
    expect_true "$what: after the timeout's 2 s (${LX_EXIT_MS:-?} ms)" test "${LX_EXIT_MS:-0}" -ge 2000
    expected=""
    [ "$message" = message ] && expected=$MESSAGE
    expect_eq "$what: standard error" "$expected" "$(wl_said)"
done <<'ROWS'
no X display|no-x11|corner=top-left&width=300&height=200|message
no X display|no-x11|animate=1&width=300&height=200|message
a user's GDK_BACKEND=wayland|gdk-wayland|corner=bottom-right&width=300&height=200|message
no corner|none|width=300&height=200|silent
ROWS

# An ordinary popup is no X11 window when Wayland is there.
what="no corner, an X display there"
wl_launch toast.htm "width=300&height=200"
sleep 3
expect_eq "$what: no X11 window" "" "$(x11_window 1000)"
expect_true "$what: running" kill -0 "$LX_APP_PID"
lx_stop_app
wl_end
