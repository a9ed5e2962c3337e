# SPDX-License-Identifier: Apache-2.0
# scrollbar=no: a page larger than the popup shows no scroll bars; without the
# option the same page shows both. Classic scroll bars (GTK_OVERLAY_SCROLLING=0, a
# user's setting) stay on screen, where overlay ones fade after a second.
. "$(dirname "$0")/lib.sh"

lx_begin scrollbar

# Rows: options | scroll bars expected
while IFS='|' read -r options bars; do
    [ -z "$bars" ] && continue
    what="long page ${options:-(no option)}"
    lx_launch_shown "$what" GTK_OVERLAY_SCROLLING=0 -- long.htm "width=300&height=200$options" || continue
    sleep 0.5
    IFS=, read -r x y w h <<<"$(value client "$LX_INFO")"
    shot=$(lx_screenshot "long${options//[=&]/-}")
    right=$(lx_colours "$shot" $((x + w - 20)) "$y" 20 $((h - 20)) | tr '\n' ' ')
    bottom=$(lx_colours "$shot" "$x" $((y + h - 20)) $((w - 20)) 20 | tr '\n' ' ')
    if [ "$bars" = none ]; then
        expect_eq "$what: the right edge shows only the page" "fff4d6 " "$right"
        expect_eq "$what: the bottom edge shows only the page" "fff4d6 " "$bottom"
    else
        expect_true "$what: a vertical scroll bar at the right edge ($right)" test "$right" != "fff4d6 "
        expect_true "$what: a horizontal scroll bar at the bottom edge ($bottom)" test "$bottom" != "fff4d6 "
    fi
    lx_close
    lx_wait_exit 10
    expect_eq "$what: exit code" 0 "$LX_EXIT"
done <<'EOF'
|both
&scrollbar=no|none
&SCROLLBAR=no|none
&scrollbar=yes|both
EOF

lx_end
