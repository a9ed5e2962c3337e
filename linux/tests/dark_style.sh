# SPDX-License-Identifier: Apache-2.0
# The page's prefers-color-scheme follows the desktop: a settings portal of
# ours on a private session bus says dark (and then light, while the popup is
# shown), a change of another of its settings leaves the style alone, and
# without a portal GTK's own setting holds. Read back from the
# colours of samples/scheme.htm in screenshots: light #f6f1e7, dark #1e242c.
. "$(dirname "$0")/lib.sh"

lx_begin dark_style
trap 'stop_bus; lx_cleanup' EXIT

LIGHT=f6f1e7
DARK=1e242c

# The page's colour well inside the popup's page, away from its text.
page_colour() {
    local shot X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$LX_WINDOW" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    shot=$(lx_screenshot "$1")
    lx_pixel "$shot" $((X + WIDTH / 2)) $((Y + HEIGHT * 3 / 4))
}

# wait_colour NAME COLOUR: the page takes the colour within a few seconds
# (the page may be drawn a moment after the window is mapped).
wait_colour() {
    local seen=""
    for _ in $(seq 10); do
        seen=$(page_colour "$1")
        [ "$seen" = "$2" ] && break
        sleep 0.2
    done
    printf '%s' "$seen"
}

BUS_PID=""
PORTAL_PID=""
stop_bus() {
    [ -n "$PORTAL_PID" ] && kill "$PORTAL_PID" 2>/dev/null
    [ -n "$BUS_PID" ] && kill "$BUS_PID" 2>/dev/null
    PORTAL_PID=""
    BUS_PID=""
}

# start_bus SCHEME SWITCHED: a private bus and the portal on it.
start_bus() {
    local ready=$LX_RUN/portal.ready
    rm -f "$ready"
    # A bus of its own that starts no service: nothing answers but our portal.
    lx_private_bus session bus
    BUS_PID=$LX_BUS_PID
    BUS_ADDRESS=$LX_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$BUS_ADDRESS /usr/bin/python3 "$LX_TESTS_SOURCE/test_portal.py" "$1" "$2" \
        "$ready" &
    PORTAL_PID=$!
    for _ in $(seq 50); do [ -s "$ready" ] && break; sleep 0.1; done
    expect_true "portal $1 on the private bus" test -s "$ready"
}

# The portal says dark; the user switches the desktop to light while it shows.
start_bus 1 2
if lx_launch_shown "portal dark" DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" -- scheme.htm \
    "width=300&height=200"; then
    expect_eq "portal dark: the page is dark" "$DARK" "$(wait_colour portal-dark "$DARK")"
    kill -USR1 "$PORTAL_PID"
    expect_eq "portal switched to light while shown: the page follows" "$LIGHT" \
        "$(wait_colour portal-light "$LIGHT")"
fi
lx_stop_app
stop_bus

# Another key of the same namespace changes (contrast, to 1, which as a colour
# scheme would read dark): the page stays light; the colour scheme's own change
# afterwards still reaches it.
start_bus 2 1
if lx_launch_shown "portal contrast" DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" -- scheme.htm \
    "width=300&height=200"; then
    expect_eq "portal light: the page is light" "$LIGHT" "$(wait_colour contrast-before "$LIGHT")"
    kill -USR2 "$PORTAL_PID"
    sleep 1
    expect_eq "contrast changed: the style stays light" "$LIGHT" "$(page_colour contrast-after)"
    kill -USR1 "$PORTAL_PID"
    expect_eq "then the colour scheme switched to dark: the page follows" "$DARK" \
        "$(wait_colour contrast-then-dark "$DARK")"
fi
lx_stop_app
stop_bus

# The portal says light although GTK's setting says dark: the portal wins.
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
printf '[Settings]\ngtk-application-prefer-dark-theme=true\n' \
    >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
lx_home_listing >"$LX_RUN/home.before"
start_bus 2 0
if lx_launch_shown "portal light" DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" -- scheme.htm \
    "width=300&height=200"; then
    expect_eq "portal light over GTK's dark: the page is light" "$LIGHT" \
        "$(wait_colour portal-over-gtk "$LIGHT")"
    # "No preference" hands back to GTK's own setting.
    kill -USR1 "$PORTAL_PID"
    expect_eq "portal switched to no preference: GTK's dark setting holds" "$DARK" \
        "$(wait_colour no-preference "$DARK")"
fi
lx_stop_app
stop_bus

# No portal (the tests' bus address leads nowhere): GTK's own setting holds.
if lx_launch_shown "GTK dark, no portal" scheme.htm "width=300&height=200"; then
    expect_eq "GTK's dark setting without a portal: the page is dark" "$DARK" \
        "$(wait_colour gtk-dark "$DARK")"
fi
lx_stop_app
rm -f "$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
if lx_launch_shown "nothing dark" scheme.htm "width=300&height=200"; then
    expect_eq "neither portal nor setting: the page is light" "$LIGHT" \
        "$(wait_colour plain "$LIGHT")"
fi
lx_stop_app
rmdir "$XDG_CONFIG_HOME/gtk-3.0"
lx_home_listing >"$LX_RUN/home.before"

lx_end
