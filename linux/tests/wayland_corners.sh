# SPDX-License-Identifier: Apache-2.0
# Under sway a popup with a corner or a slide is a layer surface: the page that WebKit
# draws stands flush in that corner of the area the panels leave, whole, with its band
# on top and the program's own title bar above it when it slides without region. It is
# not one of the compositor's windows; an ordinary popup is one, under the program's
# application id. With two outputs it stands on the first, or with monitor=cursor on
# the compositor's choice.
. "$(dirname "$0")/wayland/lib.sh"

wl_need sway grim wtype
wl_begin wayland_corners
wl_start_sway
IFS=, read -r ax ay aw ah <<<"$WL_AREA"

# Rows: options | corner | title bar above the page (yes/no)
while IFS='|' read -r options corner titled; do
    [ -z "$options" ] && continue
    what="corner: $options"
    wl_launch toast.htm "$options"
    if ! wl_wait_popup 20; then
        check_failed "$what: shown"
        continue
    fi
    page=$(box red)
    band=$(box blue)
    popup=$(box popup)
    IFS=, read -r px py pw ph <<<"$popup"
    IFS=, read -r bx by bw bh <<<"$band"
    lx_note "note $what: popup $popup, page body $page, band $band"
    expect_true "$what: flush in the $corner corner of $WL_AREA ($popup)" \
        lx_place_ok "$corner" "$popup" "" "$WL_AREA"
    expect_eq "$what: the page's width" 300 "$pw"
    expect_eq "$what: the band spans the page" "$px,20" "$bx,$bh"
    expect_eq "$what: the page's body below the band" "$px,$((by + 20)),300,180" "$page"
    if [ "$titled" = yes ]; then
        expect_true "$what: the program's title bar above the page ($((by - py)) px)" \
            test "$((by - py))" -ge 20 -a "$((py + ph))" = "$((by + 200))"
    else
        expect_eq "$what: nothing but the page" "$popup" "$bx,$by,300,200"
    fi
    toplevels=$(wl_toplevels | tr '\n' ' ')
    expect_eq "$what: not a window of the compositor's tree" "" "$toplevels"
    expect_eq "$what: no word of the program's on standard error" "" "$(wl_said)"
    lx_stop_app
done <<'ROWS'
corner=bottom-right&width=300&height=200|bottom-right|no
corner=bottom-left&width=300&height=200|bottom-left|no
corner=TOP-RIGHT&width=300&height=200|top-right|no
corner=top-left&width=300&height=200|top-left|no
animate=1&region=yes&corner=top-left&width=300&height=200|top-left|no
animate=1&width=300&height=200|bottom-right|yes
animate=1&corner=top-right&width=300&height=200|top-right|yes
animate=1&stack=yes&region=yes&width=300&height=200|bottom-right|no
ROWS

# An ordinary popup is a window that sway tiles, under the application id that the
# desktop entry is found by.
what="no corner"
wl_launch toast.htm "width=300&height=200"
if wl_wait_popup 20; then
    expect_eq "$what: one window of the compositor's, by its application id" corvale \
        "$(wl_toplevels | tr '\n' ' ' | sed 's/ $//')"
    expect_eq "$what: no word of the program's on standard error" "" "$(wl_said)"
else
    check_failed "$what: shown"
fi
lx_stop_app

# A second output right of the first, and the focus there: a layer popup stands on
# the first output, unless monitor=cursor, where the compositor chooses (sway: the
# focused output). The page's corner shows where: the panels are on the first.
wl_as_user swaymsg create_output >/dev/null
wl_as_user swaymsg output HEADLESS-2 resolution 1280x800 position 1280 0 >/dev/null
wl_as_user swaymsg focus output HEADLESS-2 >/dev/null
# Rows: options | the page's bottom-right corner
while IFS='|' read -r options corner; do
    [ -z "$options" ] && continue
    what="two outputs: $options"
    wl_launch toast.htm "$options"
    if wl_wait_popup 20; then
        expect_eq "$what: the page's bottom-right corner" "$corner" \
            "$(box_right "$(box blue)"),$(box_bottom "$(box red)")"
    else
        check_failed "$what: shown"
    fi
    lx_stop_app
done <<'ROWS'
corner=bottom-right&width=300&height=200|1280,760
corner=bottom-right&width=300&height=200&monitor=cursor|2560,800
ROWS
wl_end
