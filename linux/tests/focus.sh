# SPDX-License-Identifier: Apache-2.0
# activate=no: the popup appears without taking the focus from the window that had it
# (_NET_ACTIVE_WINDOW and the X input focus unchanged), also through the slide-in; a
# click into it activates it as usual. Without the option the popup takes the focus.
. "$(dirname "$0")/lib.sh"

lx_begin focus

# A plain window of ours that the window manager focuses, as a terminal would be.
"$CORVALE_LINUX_PROBE" window "Other window" >"$LX_RUN/other.txt" &
LX_HELPER_PIDS+=($!)
for _ in $(seq 100); do
    other=$(value window "$(cat "$LX_RUN/other.txt")")
    [ -n "$other" ] && [ "$(value active "$(lx_desktop)")" = "$other" ] && break
    sleep 0.05
done
expect_eq "the other window has the focus first" "$other" "$(value active "$(lx_desktop)")"

# focus_holder: who has the focus, as "active,input focus".
focus_holder() {
    local desktop
    desktop=$(lx_desktop)
    echo "$(value active "$desktop"),$(value focus "$desktop")"
}

# Gives the focus back to the other window between rows.
refocus_other() {
    wmctrl -i -a "$other"
    for _ in $(seq 40); do
        [ "$(focus_holder)" = "$other,$other" ] && return 0
        sleep 0.05
    done
}

# Rows: options | who holds the focus once shown ("other" or "popup")
while IFS='|' read -r options holder; do
    [ -z "$options" ] && continue
    what="focus $options"
    refocus_other
    lx_launch_shown "$what" titled.htm "$options" || continue
    # Past the slide-in's end, and past WebKit's own start-up.
    sleep 1.2
    expected="$other,$other"
    [ "$holder" = popup ] && expected="$LX_WINDOW,$LX_WINDOW"
    expect_eq "$what: active window and input focus ($holder)" "$expected" "$(focus_holder)"
    if [ "$holder" = other ]; then
        # A click into the page activates the popup.
        IFS=, read -r x y w h <<<"$(value client "$(lx_info)")"
        xdotool mousemove $((x + w / 2)) $((y + h - 20)) click 1
        sleep 0.5
        expect_eq "$what: a click into the popup activates it" "$LX_WINDOW,$LX_WINDOW" "$(focus_holder)"
    fi
    lx_close
    lx_wait_exit 10
    expect_eq "$what: exit code" 0 "$LX_EXIT"
done <<'EOF'
width=300&height=200&activate=no|other
width=300&height=200&ACTIVATE=no&animate=1|other
width=300&height=200&activate=no&corner=top-right&topmost=yes|other
width=300&height=200|popup
width=300&height=200&activate=yes|popup
width=300&height=200&animate=1|popup
EOF

lx_end
