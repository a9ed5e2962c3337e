# SPDX-License-Identifier: Apache-2.0
# Under sway a sliding popup is a layer surface that grows out of the edge of the area
# the panels leave, step by step along the shared path (100, 91, ... 1, 0 pixels short
# of its corner, 40 ms a step), showing at each step the part of the popup that the
# path has inside the area: the top part rising from the bottom edge, the bottom part
# dropping from the top edge. Screenshots taken throughout never find any of it
# outside that area, and it ends whole and flush in its corner.
. "$(dirname "$0")/wayland/lib.sh"

wl_need sway grim wtype
wl_begin wayland_slide
wl_start_sway

# Rows: options | corner | the popup's outer size at the end
while IFS='|' read -r options corner size; do
    [ -z "$options" ] && continue
    what="slide: $options"
    samples=$LX_RUN/samples.$((LX_LAUNCHES + 1)).txt
    # The sampler starts first, so that it sees the first step.
    wl_as_user "$CORVALE_SCREEN_BOXES" sample 4000 >"$samples" &
    sampler=$!
    wl_launch toast.htm "$options"
    wait "$sampler" || true
    result=$(python3 "$WL_SOURCE/slide_check.py" "$samples" "$WL_AREA" "$corner")
    lx_note "note $what: $(value samples "$result") samples, distances from the end: $(value offsets "$result")"
    if [ "$(value samples "$result")" = 0 ]; then
        check_failed "$what: shown"
        continue
    fi
    expect_eq "$what: every distance on the path 100, 91, ... 1, 0" 0 "$(value off_path "$result")"
    expect_eq "$what: nothing outside the area" 0 "$(value outside "$result")"
    expect_eq "$what: flush with the corner's side and edge all the way" 0 "$(value side_moves "$result")"
    expect_eq "$what: as wide as the popup all the way" 0 "$(value width_off "$result")"
    expect_eq "$what: the page's band where that part of the popup holds it" 0 \
        "$(value band_off "$result")"
    expect_eq "$what: never back" 0 "$(value backwards "$result")"
    final=$(value final "$result")
    expect_true "$what: ends flush in the $corner corner ($final)" \
        lx_place_ok "$corner" "$final" "" "$WL_AREA"
    expect_eq "$what: ends whole" "$size" "$(box_size "$final")"
    # From the first distance seen, as many 40 ms steps remain as the path has left;
    # a screenshot takes some 20 ms, so the first one may come a step late.
    ticks=$(value ticks "$result")
    ms=$(value ms "$result")
    lx_note "note $what: first seen $(value first "$result") px short, $ticks steps before the end; $ms ms to the end"
    expect_true "$what: seen on its way at least five steps before the end ($ticks)" \
        test "$ticks" -ge 5
    expect_true "$what: seen at five places or more" \
        test "$(value offsets "$result" | tr ',' '\n' | wc -l)" -ge 5
    perStep=$(( ticks > 0 ? ms / ticks : 0 ))
    expect_true "$what: about 40 ms a step ($perStep ms)" test "$perStep" -ge 25 -a "$perStep" -le 120
    lx_stop_app
done <<'ROWS'
animate=1&region=yes&width=300&height=200|bottom-right|300x200
animate=1&region=yes&corner=bottom-left&width=300&height=200|bottom-left|300x200
animate=1&region=yes&corner=top-right&width=300&height=200|top-right|300x200
animate=1&region=yes&corner=top-left&width=300&height=200|top-left|300x200
animate=yes&region=yes&corner=bottom-right&width=240&height=60|bottom-right|240x60
animate=1&corner=top-left&width=300&height=200|top-left|300x247
ROWS
wl_end
