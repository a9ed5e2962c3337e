# Stacked toasts and the held countdown, with the real program under openbox:
# three toasts started at once with stack=yes end in a row in the corner, each
# 8 pixels above the one before, each with its place published on its window;
# a countdown waits while the pointer (moved by xdotool) is over the popup.
. "$(dirname "$0")/lib.sh"

lx_begin stack

# The top-level client windows of the program on screen, one id a line.
toasts() { xdotool search --onlyvisible --classname corvale 2>/dev/null || true; }

# "x y right bottom" of a window as the X server has it.
window_box() {
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    echo "$X $Y $((X + WIDTH)) $((Y + HEIGHT))"
}

# The place the popup published: "left top right bottom".
published() {
    xprop -id "$1" _CORVALE_STACK_PLACE 2>/dev/null | sed -n 's/.*= //p' | tr -d ','
}

xdotool mousemove 1 1
pids=()
for k in 1 2 3; do
    (cd "$LX_RUN/pages" && exec "$CORVALE_LINUX_EXE" titled.htm \
        "width=300&height=150&animate=1&stack=yes" >"$LX_RUN/toast.$k.out" 2>&1) &
    pids+=($!)
done
for _ in $(seq 100); do
    [ "$(toasts | wc -l)" -ge 3 ] && break
    sleep 0.1
done
sleep 2 # the slides end
ids=$(toasts)
expect_eq "three toasts on screen" 3 "$(printf '%s\n' "$ids" | grep -c .)"
boxes=$(for id in $ids; do
    printf '%s | %s\n' "$(window_box "$id")" "$(published "$id")"
done | sort -k4 -n -r)
lx_note "toasts (x y right bottom | published): $(printf '%s; ' "$boxes")"
previous_top=""
rights=""
while IFS='|' read -r box place; do
    read -r x y right bottom <<<"$box"
    read -r pl pt pr pb <<<"$place"
    expect_eq "toast at $box: where it published it would end" "$x $y $right $bottom" \
        "$pl $pt $pr $pb"
    rights="$rights $right"
    if [ -n "$previous_top" ]; then
        expect_eq "toast at $box: 8 pixels above the one below it" $((previous_top - 8)) "$bottom"
    fi
    previous_top=$y
done <<<"$boxes"
expect_eq "all three flush with the same side" 1 "$(echo $rights | tr ' ' '\n' | sort -u | wc -l)"
for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done

# The countdown held: timeout=2, the pointer on the popup from 0.5 s to 3.5 s
# after it showed; it then goes on with the 1.5 s that were left.
now_ms() { date +%s%3N; }
what="timeout=2 held by the pointer"
xdotool mousemove 1 1
if lx_launch_shown "$what" titled.htm "width=300&height=200&timeout=2&activate=no"; then
    shown=$(now_ms)
    read -r x y right bottom <<<"$(window_box "$LX_WINDOW")"
    sleep 0.5
    xdotool mousemove $(((x + right) / 2)) $(((y + bottom) / 2))
    sleep 3
    expect_true "$what: still there 3.5 s after shown" kill -0 "$LX_APP_PID"
    xdotool mousemove 1 1
    left_at=$(now_ms)
    lx_wait_exit 10
    expect_eq "$what: exit code" 0 "$LX_EXIT"
    expect_near "$what: ends 1.5 s after the pointer left (ms)" 1500 $(($(now_ms) - left_at)) 500
    lx_note "note $what: ended $(($(now_ms) - shown)) ms after shown"
fi

what="timeout=1 never touched"
if lx_launch_shown "$what" titled.htm "width=300&height=200&timeout=1"; then
    shown=$(now_ms)
    lx_wait_exit 10
    expect_near "$what: ends 1 s after shown (ms)" 1000 $(($(now_ms) - shown)) 400
fi

lx_end
