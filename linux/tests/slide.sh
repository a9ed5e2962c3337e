# SPDX-License-Identifier: Apache-2.0
# The slide-in: a utility window that skips the taskbar and pager rises into the
# bottom-right corner of the work area (or into another corner: bottom ones from the
# bottom edge, top ones dropping from the top edge), 9 pixels per 40 ms tick from 100
# pixels short, with only the part inside the work area visible on the way, and ends
# flush and whole in the corner with the page on screen.
. "$(dirname "$0")/lib.sh"

lx_begin slide
work="$LX_WORK_X,$LX_WORK_Y,$LX_WORK_W,$LX_WORK_H"

# drag_by X Y DX DY: a press at X,Y, dragged by DX,DY in five steps.
drag_by() {
    local step
    xdotool mousemove "$1" "$2" mousedown 1
    for step in 1 2 3 4 5; do
        sleep 0.05
        xdotool mousemove "$(($1 + $3 * step / 5))" "$(($2 + $4 * step / 5))"
    done
    sleep 0.1
    xdotool mouseup 1
    sleep 0.3
}

# Rows: options | corner it ends in | states besides the skip ones
while IFS='|' read -r options corner states; do
    [ -z "$options" ] && continue
    what="slide $corner"
    samples=$LX_RUN/samples.$corner.txt
    lx_watch_slide "$what" "$corner" "$work" 1 "$samples" titled.htm "$options"
    if [ -z "$LX_WINDOW" ]; then
        expect_true "$what: shown" false
        continue
    fi
    expect_words "$what: utility window" _NET_WM_WINDOW_TYPE_UTILITY -- "$(value type "$LX_INFO")"
    # shellcheck disable=SC2086
    expect_words "$what: state" _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER $states \
        -- "$(value state "$LX_INFO")"

    shot=$(lx_screenshot "$corner")
    IFS=, read -r fx fy fw fh <<<"$LX_SLIDE_FINAL"
    lx_page_on_screen "$what" "$shot" "$(value client "$LX_INFO")" 300 200
    case "$corner" in
    *-right) beside=$((fx - 5)) ;;
    *) beside=$((fx + fw + 5)) ;;
    esac
    expect_eq "$what: beside the popup the desktop shows" 000000 "$(lx_pixel "$shot" "$beside" $((fy + fh / 2)))"
    # Its own title bar drags it as a window manager's would; the page does not.
    # Towards the middle of the screen.
    dx=150 dy=100
    [ "${corner#*-}" = right ] && dx=-150
    [ "${corner%-*}" = bottom ] && dy=-100
    IFS=, read -r cx cy cw ch <<<"$(value client "$(lx_info)")"
    drag_by "$((cx + 20))" "$((cy + ch - 100))" "$dx" "$dy"
    expect_eq "$what: a drag on the page leaves it where it was" "$fx,$fy" \
        "$(box_origin "$(value frame "$(lx_info)")")"
    drag_by "$((cx + 20))" "$((cy + (ch - 200) / 2))" "$dx" "$dy"
    expect_eq "$what: a drag on its title bar moves it by the drag" "$((fx + dx)),$((fy + dy))" \
        "$(box_origin "$(value frame "$(lx_info)")")"
    lx_close
    lx_wait_exit 10
    expect_eq "$what: exit code" 0 "$LX_EXIT"
done <<'EOF'
width=300&height=200&animate=1&topmost=yes|bottom-right|_NET_WM_STATE_ABOVE
width=300&height=200&animate=no&corner=bottom-left|bottom-left|
width=300&height=200&animate=yes&corner=Top-Right|top-right|
width=300&height=200&animate=yes&corner=top-left|top-left|
EOF

lx_end
