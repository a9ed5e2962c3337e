# SPDX-License-Identifier: Apache-2.0
# Stacked toasts and the held countdown, with the real program under openbox:
# three toasts started at once with stack=yes end in a row in the corner, each
# 8 pixels above the one before, each with its place published on its window;
# a countdown waits while the pointer (moved by xdotool) is over the popup or the
# user has given it the focus, and not for a pointer resting where it appeared.
. "$(dirname "$0")/lib.sh"

lx_begin stack

# The top-level client windows of the program on screen, one id a line.
toasts() { xdotool search --onlyvisible --classname corvale 2>/dev/null || true; }

# "x y right bottom" of a window on the screen, as the X server has it.
window_box() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /Width:/ { w = $NF }
        /Height:/ { h = $NF }
        END { print x, y, x + w, y + h }'
}

# The place the popup published: "left top right bottom".
published() {
    xprop -id "$1" _CORVALE_STACK_PLACE 2>/dev/null | sed -n 's/.*= //p' | tr -d ','
}

# The frame around a window as the window manager draws it: "x y right bottom".
frame_box() {
    local x y right bottom l r t b
    read -r x y right bottom <<<"$(window_box "$1")"
    read -r l r t b <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')"
    echo "$((x - ${l:-0})) $((y - ${t:-0})) $((right + ${r:-0})) $((bottom + ${b:-0}))"
}

# three_in_a_row WHAT EDGE OPTIONS: three toasts started at once end in a row
# from the corner (EDGE bottom: each above the one before; top: below it),
# each frame where its published place says, 8 pixels apart, flush on one side.
three_in_a_row() {
    local what=$1 edge=$2 options=$3 pids=() ids boxes previous="" sides="" k
    xdotool mousemove 1 1
    for k in 1 2 3; do
        (cd "$LX_RUN/pages" && exec "$CORVALE_LINUX_EXE" titled.htm "$options" \
            >"$LX_RUN/toast.$k.out" 2>&1) &
        pids+=($!)
    done
    for _ in $(seq 100); do
        [ "$(toasts | wc -l)" -ge 3 ] && break
        sleep 0.1
    done
    sleep 2 # the slides end
    ids=$(toasts)
    expect_eq "$what: three toasts on screen" 3 "$(printf '%s\n' "$ids" | grep -c .)"
    boxes=$(for id in $ids; do
        printf '%s | %s\n' "$(frame_box "$id")" "$(published "$id")"
    done | if [ "$edge" = bottom ]; then sort -k4 -n -r; else sort -k2 -n; fi)
    lx_note "note $what (x y right bottom | published): $(printf '%s; ' "$boxes")"
    while IFS='|' read -r box place; do
        read -r x y right bottom <<<"$box"
        read -r pl pt pr pb <<<"$place"
        expect_eq "$what: toast at $box stands where it published it would end" \
            "$x $y $right $bottom" "$pl $pt $pr $pb"
        sides="$sides $x,$right"
        if [ -n "$previous" ] && [ "$edge" = bottom ]; then
            expect_eq "$what: toast at $box 8 pixels above the one before" $((previous - 8)) "$bottom"
        elif [ -n "$previous" ]; then
            expect_eq "$what: toast at $box 8 pixels below the one before" $((previous + 8)) "$y"
        fi
        if [ "$edge" = bottom ]; then previous=$y; else previous=$bottom; fi
    done <<<"$boxes"
    expect_eq "$what: all three the same width, flush with the same side" 1 \
        "$(echo $sides | tr ' ' '\n' | sort -u | wc -l)"
    for k in "${pids[@]}"; do kill "$k" 2>/dev/null || true; done
    for k in "${pids[@]}"; do wait "$k" 2>/dev/null || true; done
}

three_in_a_row "sliding into bottom-right" bottom "width=300&height=150&animate=1&stack=yes"
three_in_a_row "framed, corner=top-left" top "width=300&height=150&corner=top-left&stack=yes"

now_ms() { date +%s%3N; }

# held_then_let_go WHAT MS SLACK COMMAND...: the popup is still there (held);
# after COMMAND lets it go, it ends with exit code 0 about MS later.
held_then_let_go() {
    local what=$1 ms=$2 slack=$3 let_go
    shift 3
    expect_true "$what: still there while held" kill -0 "$LX_APP_PID"
    "$@"
    let_go=$(now_ms)
    lx_wait_exit 10
    expect_eq "$what: exit code" 0 "$LX_EXIT"
    expect_near "$what: ends about $ms ms after it was let go (ms)" "$ms" $(($(now_ms) - let_go)) "$slack"
}

# The countdown held: timeout=2, the pointer on the popup from 0.5 s to 3.5 s
# after it showed; it then goes on with the 1.5 s that were left.
what="timeout=2 held by the pointer"
xdotool mousemove 1 1
if lx_launch_shown "$what" titled.htm "width=300&height=200&timeout=2&activate=no"; then
    shown=$(now_ms)
    read -r x y right bottom <<<"$(window_box "$LX_WINDOW")"
    sleep 0.5
    xdotool mousemove $(((x + right) / 2)) $(((y + bottom) / 2))
    sleep 3
    held_then_let_go "$what" 1500 500 xdotool mousemove 1 1
    lx_note "note $what: ended $(($(now_ms) - shown)) ms after shown"
fi

# Held by the focus the user gave it: a click into a popup shown without the
# focus, the pointer then taken away; it goes on when another window is activated.
what="timeout=2 held by the focus"
xmessage -geometry +0+650 "another window" &
other_pid=$!
sleep 1
other=$(xdotool search --sync --onlyvisible --name "^xmessage$" 2>/dev/null | head -n1)
xdotool mousemove 1 1
if lx_launch_shown "$what" titled.htm "width=300&height=200&timeout=2&activate=no"; then
    read -r x y right bottom <<<"$(window_box "$LX_WINDOW")"
    sleep 0.3
    xdotool mousemove $(((x + right) / 2)) $(((y + bottom) / 2)) click 1
    sleep 0.2
    xdotool mousemove 1 1
    sleep 3
    held_then_let_go "$what" 1500 600 xdotool windowactivate "$other"
fi

# Held from the title bar into the page: the window manager's title bar is not
# the program's to see, so the countdown runs there and is held from the entry
# into the page on; it goes on with what was left.
what="timeout=2 held from the title bar into the page"
xdotool mousemove 1 1
if lx_launch_shown "$what" titled.htm "width=300&height=200&timeout=2&activate=no"; then
    read -r x y right bottom <<<"$(window_box "$LX_WINDOW")"
    read -r _ frame_top _ _ <<<"$(frame_box "$LX_WINDOW")"
    sleep 0.3
    xdotool mousemove $(((x + right) / 2)) $(((frame_top + y) / 2))
    sleep 0.3
    xdotool mousemove $(((x + right) / 2)) $(((y + bottom) / 2))
    sleep 2.5
    held_then_let_go "$what" 1400 500 xdotool mousemove 1 1
fi

# Held again by the user's focus: shown with the focus it took (which does not
# hold it), then another window takes the focus and the user switches back.
what="timeout=2 held when the user activates it again"
xdotool mousemove 1 1
if lx_launch_shown "$what" titled.htm "width=300&height=200&timeout=2"; then
    sleep 0.3
    xdotool windowactivate "$other"
    sleep 0.3
    xdotool windowactivate "$LX_WINDOW"
    sleep 2.5
    held_then_let_go "$what" 1400 600 xdotool windowactivate "$other"
fi
kill "$other_pid" 2>/dev/null || true
wait "$other_pid" 2>/dev/null || true

# A pointer resting where the popup appears: not held while it rests (the popup
# ends 2 s after shown), held once it moves over the page without leaving it.
# Rows: moves? | ends (ms after shown, or after the pointer left)
while IFS='|' read -r moves ends; do
    [ -z "$moves" ] && continue
    what="timeout=2 under a resting pointer, moves=$moves"
    xdotool mousemove 512 364
    lx_launch_shown "$what" titled.htm "width=300&height=200&timeout=2&activate=no" || continue
    shown=$(now_ms)
    read -r x y right bottom <<<"$(window_box "$LX_WINDOW")"
    if ! [ "$x" -lt 512 ] || ! [ 512 -lt "$right" ] || ! [ "$y" -lt 364 ] || ! [ 364 -lt "$bottom" ]; then
        expect_true "$what: the popup ($x $y $right $bottom) appears under the pointer" false
        lx_close
        lx_wait_exit 10
        continue
    fi
    if [ "$moves" = no ]; then
        lx_wait_exit 10
        expect_near "$what: ends 2 s after shown (ms)" "$ends" $(($(now_ms) - shown)) 400
        continue
    fi
    sleep 0.3
    xdotool mousemove 520 370
    sleep 2.5
    held_then_let_go "$what" "$ends" 500 xdotool mousemove 1 1
done <<'EOF'
no|2000
yes|1700
EOF

what="timeout=1 never touched"
if lx_launch_shown "$what" titled.htm "width=300&height=200&timeout=1"; then
    shown=$(now_ms)
    lx_wait_exit 10
    expect_near "$what: ends 1 s after shown (ms)" 1000 $(($(now_ms) - shown)) 400
fi

lx_end
