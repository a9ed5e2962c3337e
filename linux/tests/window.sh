# SPDX-License-Identifier: Apache-2.0
# The popup's window as the window manager holds it: page area, frame, place on the
# screen, stacking, maximize and resize, and the frameless region, one row per option
# string; then whether a resize asked through the window manager is refused.
. "$(dirname "$0")/lib.sh"

lx_begin window

# The whole screen is the one monitor here.
monitor="0,0,$(value screen "$(lx_desktop)")"
work="$LX_WORK_X,$LX_WORK_Y,$LX_WORK_W,$LX_WORK_H"

# A frameless popup: no frame extents, the frame window no larger than the page, the
# window shaped to exactly the page, and page pixels at its very corners.
frameless_ok() {
    local what=$1 size=$2 client shot x y w h
    client=$(value client "$LX_INFO")
    IFS=, read -r x y w h <<<"$client"
    expect_eq "$what: no frame extents" "0,0,0,0" "$(value extents "$LX_INFO" | sed 's/^$/0,0,0,0/')"
    expect_eq "$what: outer window is the page's size" "$size" "$(box_size "$(value frame "$LX_INFO")")"
    expect_eq "$what: shaped to the page" "0,0,${size/x/,}" "$(value shape "$LX_INFO")"
    shot=$(lx_screenshot "region-$size")
    expect_eq "$what: page at the top-left corner" fff4d6 "$(lx_pixel "$shot" $((x + 1)) $((y + 1)))"
    expect_eq "$what: page at the bottom-right corner" fff4d6 \
        "$(lx_pixel "$shot" $((x + w - 2)) $((y + h - 2)))"
}

decorated_ok() {
    local extents
    extents=$(value extents "$LX_INFO")
    [ -n "$extents" ] && [ "$extents" != "0,0,0,0" ]
}

# resize_check WHAT FIXED SIZE: the window manager is asked for 600 x 500; a fixed
# popup keeps SIZE, a resizable one takes the new size.
resize_check() {
    local what=$1 fixed=$2 size=$3 after
    wmctrl -i -r "$LX_WINDOW" -e 0,-1,-1,600,500
    sleep 0.5
    after=$(box_size "$(value client "$(lx_info)")")
    if [ "$fixed" = fixed ]; then
        expect_eq "$what: refuses the window manager's resize" "$size" "$after"
    else
        expect_eq "$what: takes the window manager's resize" 600x500 "$after"
    fi
}

# motif_lacks FUNCTIONS MOTIF: the Motif hints (flags,functions,...) name the window's
# functions one by one (no "all" bit) and leave out each of FUNCTIONS (maximize, resize).
motif_lacks() {
    local flags functions word
    IFS=, read -r flags functions _ <<<"$2"
    [ $(( ${flags:-0} & 1 )) = 1 ] && [ $(( functions & 1 )) = 0 ] || return 1
    for word in $1; do
        case "$word" in
        resize) [ $(( functions & 2 )) = 0 ] || return 1 ;;
        maximize) [ $(( functions & 16 )) = 0 ] || return 1 ;;
        esac
    done
}

# The gravity the program asks for where it places the popup: the page area's own
# corner when centred (static), the frame's corner in a corner; a slide moves the
# undecorated window's own top-left corner (north-west).
declare -A gravity=([centre]=10 [top-left]=1 [top-right]=3 [bottom-left]=7 [bottom-right]=9 [slide]=1)

# Rows: options | page area | place | frame | state words | allowed-action words |
# functions the Motif hints leave out | size hints
# Words are the atoms' endings; !WORD must be absent. openbox takes "no resize" from the
# size hints and ignores the Motif hints' "no maximize", so nomaximize shows in the hints
# alone. "fixed" size hints: minimum = maximum = page area, and a resize through the window
# manager is refused; "free": no maximum, and the same resize is taken.
while IFS='|' read -r options size place decoration states actions lacks hints; do
    [ -z "$size" ] && continue
    what="window ${options:-(no options)}"
    lx_launch_shown "$what" titled.htm "$options" || continue
    # A sliding popup is looked at once it stands in its corner.
    case "$options" in
    *animate*)
        sleep 1
        LX_INFO=$(lx_info)
        ;;
    esac
    expect_eq "$what: page area" "$size" "$(box_size "$(value client "$LX_INFO")")"
    # openbox pulls a frame placed by the wrong point back onto the screen, which would
    # hide a wrong gravity: the program's own request is read from its size hints.
    expected_gravity=${gravity[$place]}
    [[ "$options" == *animate* ]] && expected_gravity=${gravity[slide]}
    expect_eq "$what: the gravity asked for" "$expected_gravity" "$(value gravity "$LX_INFO")"
    frame=$(value frame "$LX_INFO")
    client=$(value client "$LX_INFO")
    expect_true "$what: placed $place (frame $frame, page area $client)" \
        lx_place_ok "$place" "$frame" "$monitor" "$work" "$client"
    if [ "$decoration" = frameless ]; then
        frameless_ok "$what" "$size"
    else
        expect_true "$what: decorated by the window manager ($(value extents "$LX_INFO"))" decorated_ok
    fi
    if [ -n "$states" ]; then
        # shellcheck disable=SC2046
        expect_words "$what: state" $(sed 's/\(!*\)\([A-Z][A-Z_]*\)/\1_NET_WM_STATE_\2/g' <<<"$states") \
            -- "$(value state "$LX_INFO")"
    fi
    if [ -n "$actions" ]; then
        # shellcheck disable=SC2046
        expect_words "$what: allowed actions" $(sed 's/\(!*\)\([A-Z][A-Z_]*\)/\1_NET_WM_ACTION_\2/g' <<<"$actions") \
            -- "$(value actions "$LX_INFO")"
    fi
    if [ -n "$lacks" ]; then
        expect_true "$what: Motif hints without $lacks ($(value motif "$LX_INFO"))" \
            motif_lacks "$lacks" "$(value motif "$LX_INFO")"
    fi
    case "$hints" in
    fixed)
        expect_eq "$what: minimum size" "${size/x/,}" "$(value minsize "$LX_INFO")"
        expect_eq "$what: maximum size" "${size/x/,}" "$(value maxsize "$LX_INFO")"
        resize_check "$what" fixed "$size"
        ;;
    free)
        expect_eq "$what: no maximum size" none "$(value maxsize "$LX_INFO")"
        resize_check "$what" free "$size"
        ;;
    esac
    lx_close
    lx_wait_exit 10
    expect_eq "$what: exit code" 0 "$LX_EXIT"
done <<EOF
|510x430|centre|decorated|!ABOVE|MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE||free
width=300&height=200|300x200|centre|decorated||||
Width=320&HEIGHT=240&width=400|320x240|centre|decorated||||
width=300|300x430|centre|decorated||||
width=0&height=-5|510x430|centre|decorated||||
nomaximize=yes|510x430|centre|decorated||RESIZE|maximize|
resize=no&width=300&height=200|300x200|centre|decorated||!MAXIMIZE_HORZ !MAXIMIZE_VERT !RESIZE|maximize resize|fixed
topmost=yes|510x430|centre|decorated|ABOVE|||
region=yes&width=300&height=200|300x200|centre|frameless||||
region=yes&width=300|300x430|centre|decorated||||
corner=top-left&width=300&height=200|300x200|top-left|decorated||||
corner=TOP-RIGHT&width=300&height=200|300x200|top-right|decorated||||
corner=bottom-left&width=300&height=200|300x200|bottom-left|decorated||||
corner=bottom-right&width=300&height=200|300x200|bottom-right|decorated||||
corner=middle&width=300&height=200|300x200|centre|decorated||||
region=yes&height=200|510x200|centre|decorated||||
a=$(printf 'x%.0s' $(seq 1100))&width=300|510x430|centre|decorated||||
animate=1&region=yes&width=300&height=200|300x200|bottom-right|frameless||||
EOF

lx_end
