# The slide-in: a utility window that skips the taskbar and pager rises into the
# bottom-right corner of the work area (or drops into a top corner), 9 pixels per
# 40 ms tick from 100 pixels short, with only the part inside the work area visible
# on the way, and ends flush and whole in the corner.
. "$(dirname "$0")/lib.sh"

lx_begin slide

# Rows: options | corner it ends in | states besides the skip ones
while IFS='|' read -r options corner states; do
    [ -z "$options" ] && continue
    what="slide $corner"
    samples=$LX_RUN/samples.$corner.txt
    # The sampler watches before the program starts, so it sees the first step.
    "$CORVALE_LINUX_PROBE" sample corvale 4000 >"$samples" &
    sampler=$!
    lx_launch titled.htm "$options"
    wait "$sampler" || true
    lx_find 5 mapped
    if [ -z "$LX_WINDOW" ]; then
        expect_true "$what: shown" false
        continue
    fi
    LX_INFO=$(lx_info)
    expect_words "$what: utility window" _NET_WM_WINDOW_TYPE_UTILITY -- "$(value type "$LX_INFO")"
    # shellcheck disable=SC2086
    expect_words "$what: state" _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER $states \
        -- "$(value state "$LX_INFO")"
    expect_eq "$what: page area" 300x200 "$(box_size "$(value client "$LX_INFO")")"

    result=$(python3 "$LX_TESTS_SOURCE/slide_check.py" "$samples" \
        "$LX_WORK_X,$LX_WORK_Y,$LX_WORK_W,$LX_WORK_H" "$corner")
    lx_note "note samples on screen: $(value states "$result"), distances from the end: $(value offsets "$result")"
    expect_true "$what: seen moving in steps ($(value positions "$result") positions)" \
        test "$(value positions "$result")" -ge 5
    expect_eq "$what: every position on the path 100, 91, ... 1, 0" 0 "$(value off_path "$result")"
    expect_eq "$what: flush with the corner's side all the way" 0 "$(value side_moves "$result")"
    # A sample can fall between a step's move and its new shape: one step of leeway.
    expect_true "$what: nothing visible beyond the work area (at most $(value overhang "$result") px)" \
        test "$(value overhang "$result")" -le 9
    expect_true "$what: clipped only at the work area's edge (short by at most $(value short "$result") px)" \
        test "$(value short "$result")" -le 9
    expect_eq "$what: ends flush in the corner" yes "$(value flush "$result")"
    expect_eq "$what: ends unclipped" yes "$(value whole "$result")"

    # From the first distance seen, (distance + 8) / 9 ticks of 40 ms remain: 12, about
    # 440 to 480 ms, from 100. Under load the first sighting can come a step late, so the
    # timer is judged by the mean time per remaining tick.
    first=$(value offsets "$result" | cut -d' ' -f1)
    first=${first:-0}
    ticks=$(( (first + 8) / 9 ))
    duration=$(( $(value end_ms "$result") - $(value first_ms "$result") ))
    lx_note "note first seen $first px short, $ticks ticks before the end; slide took $duration ms"
    expect_true "$what: at least five ticks watched ($ticks)" test "$ticks" -ge 5
    perTick=$(( ticks > 0 ? duration / ticks : 0 ))
    expect_true "$what: about 40 ms per step ($perTick ms)" test "$perTick" -ge 25 -a "$perTick" -le 120

    shot=$(lx_screenshot "$corner")
    IFS=, read -r fx fy fw fh <<<"$(value final "$result")"
    client=$(value client "$LX_INFO")
    IFS=, read -r cx cy _ _ <<<"$client"
    expect_true "$what: the page's blue block is on screen" \
        lx_only_colour "$shot" $((cx + 22)) $((cy + 22)) 96 46 2a7ab0
    case "$corner" in
    *-right) beside=$((fx - 5)) ;;
    *) beside=$((fx + fw + 5)) ;;
    esac
    expect_eq "$what: beside the popup the desktop shows" 000000 "$(lx_pixel "$shot" "$beside" $((fy + fh / 2)))"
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
