# SPDX-License-Identifier: Apache-2.0
# monitor=cursor on two monitors side by side: the popup is centred on, placed in a
# corner of, or slides into the work area of the monitor under the pointer when it is
# created; without the option it keeps to the primary monitor. A monitor's work area
# is the desktop's work area (_NET_WORKAREA, here without the bottom 40 rows that a
# panel across both monitors would take) within the monitor.
. "$(dirname "$0")/lib.sh"

lx_begin monitors two-monitors

desktop=$(lx_desktop)
expect_eq "two monitors side by side" "2 0,0,1024,768 1024,0,1024,768" \
    "$(value monitors "$desktop") $(value monitor0 "$desktop" | cut -d' ' -f1) $(value monitor1 "$desktop" | cut -d' ' -f1)"
first="0,0,1024,768"
second="1024,0,1024,768"
# monitor_work MONITOR: the desktop's work area within the monitor.
monitor_work() {
    local mx my mw mh right bottom
    IFS=, read -r mx my mw mh <<<"$1"
    right=$(( mx + mw < LX_WORK_RIGHT ? mx + mw : LX_WORK_RIGHT ))
    bottom=$(( my + mh < LX_WORK_BOTTOM ? my + mh : LX_WORK_BOTTOM ))
    mx=$(( mx > LX_WORK_X ? mx : LX_WORK_X ))
    my=$(( my > LX_WORK_Y ? my : LX_WORK_Y ))
    echo "$mx,$my,$((right - mx)),$((bottom - my))"
}

# Rows: pointer at | options | monitor (first or second) | place (centre, a corner, or
# slide-CORNER)
while IFS='|' read -r pointer options which place; do
    [ -z "$pointer" ] && continue
    what="pointer at $pointer, $options"
    monitor=$first
    [ "$which" = second ] && monitor=$second
    work=$(monitor_work "$monitor")
    xdotool mousemove "${pointer%,*}" "${pointer#*,}"
    samples=$LX_RUN/samples.$LX_LAUNCHES.txt
    case "$place" in
    slide-*)
        lx_watch_slide "$what: slide into the $which monitor" "${place#slide-}" "$work" 1 \
            "$samples" titled.htm "width=300&height=200&$options"
        ;;
    *)
        lx_launch_watched "$samples" titled.htm "width=300&height=200&$options"
        ;;
    esac
    if [ -z "$LX_WINDOW" ]; then
        expect_true "$what: shown" false
        continue
    fi
    case "$place" in
    slide-*) ;;
    *)
        LX_INFO=$(lx_info)
        frame=$(value frame "$LX_INFO")
        client=$(value client "$LX_INFO")
        expect_true "$what: $place of the $which monitor (frame $frame, page area $client, work area $work)" \
            lx_place_ok "$place" "$frame" "$monitor" "$work" "$client"
        ;;
    esac
    shot=$(lx_screenshot "row$LX_LAUNCHES")
    lx_page_on_screen "$what" "$shot" "$(value client "$LX_INFO")" 300 200
    lx_close
    lx_wait_exit 10
    expect_eq "$what: exit code" 0 "$LX_EXIT"
done <<'EOF'
1536,300|monitor=cursor|second|centre
1536,300|MONITOR=cursor|second|centre
300,300|monitor=cursor|first|centre
1536,300||first|centre
1536,300|monitor=cursor&corner=top-right|second|top-right
1536,300|monitor=cursor&corner=bottom-left|second|bottom-left
1536,300|monitor=cursor&animate=1|second|slide-bottom-right
1536,300|monitor=cursor&animate=1&corner=top-left|second|slide-top-left
1536,300|animate=1|first|slide-bottom-right
EOF

# The pointer is read when the popup is made, not when it is first shown: a hidden popup
# made with the pointer on the second monitor shows there, though the pointer has gone
# to the first by the time its title comes (1.5 s after the load).
what="monitor=cursor, the pointer moved before the first show"
xdotool mousemove 1536 300
lx_launch late_title.htm "width=300&height=200&hidden=on&monitor=cursor"
lx_find 20
expect_true "$what: the window is made" test -n "$LX_WINDOW"
sleep 0.5
xdotool mousemove 300 300
if lx_shown 20; then
    expect_true "$what: centred on the second monitor (frame $(value frame "$LX_INFO"))" \
        lx_place_ok centre "$(value frame "$LX_INFO")" "$second" "$(monitor_work "$second")" \
        "$(value client "$LX_INFO")"
    lx_close
    lx_wait_exit 10
    expect_eq "$what: exit code" 0 "$LX_EXIT"
else
    check_failed "$what: shown"
fi

lx_end
