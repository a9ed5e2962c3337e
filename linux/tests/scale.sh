# SPDX-License-Identifier: Apache-2.0
# GDK_SCALE=2: GTK draws at twice the size, so the popup's page area is twice width x
# height in device pixels, the page is drawn at that scale (its 100 x 50 block covers
# 200 x 100 pixels), and the slide-in still ends flush in the corner of the work area.
. "$(dirname "$0")/lib.sh"

lx_begin scale
monitor="0,0,$(value screen "$(lx_desktop)")"
work="$LX_WORK_X,$LX_WORK_Y,$LX_WORK_W,$LX_WORK_H"

# Rows: options | place (centre, or slide-CORNER)
while IFS='|' read -r options place; do
    [ -z "$place" ] && continue
    what="GDK_SCALE=2 $options"
    samples=$LX_RUN/samples.$LX_LAUNCHES.txt
    case "$place" in
    slide-*)
        lx_watch_slide "$what" "${place#slide-}" "$work" 2 "$samples" \
            GDK_SCALE=2 -- titled.htm "width=300&height=200$options"
        ;;
    *)
        lx_launch_watched "$samples" GDK_SCALE=2 -- titled.htm "width=300&height=200$options"
        ;;
    esac
    if [ -z "$LX_WINDOW" ]; then
        expect_true "$what: shown" false
        continue
    fi
    if [ "$place" = centre ]; then
        LX_INFO=$(lx_info)
        frame=$(value frame "$LX_INFO")
        client=$(value client "$LX_INFO")
        expect_true "$what: $place (frame $frame, page area $client)" \
            lx_place_ok "$place" "$frame" "$monitor" "$work" "$client"
    fi
    shot=$(lx_screenshot "scale$LX_LAUNCHES")
    client=$(value client "$LX_INFO")
    if [ "$place" = centre ]; then
        expect_eq "$what: page area in device pixels" 600x400 "$(box_size "$client")"
    fi
    lx_page_on_screen "$what" "$shot" "$client" 300 200 2
    lx_close
    lx_wait_exit 10
    expect_eq "$what: exit code" 0 "$LX_EXIT"
done <<'EOF'
|centre
&animate=1|slide-bottom-right
&animate=1&corner=top-left|slide-top-left
EOF

lx_end
