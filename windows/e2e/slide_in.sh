# SPDX-License-Identifier: Apache-2.0
# The slide-in on Wine's window manager: after the page loads the popup rises
# into the bottom-right corner of the work area, with the rows still below the
# work area clipped by its region on the way, and ends flush and whole there
# about 440 ms after it first appeared.
. "$(dirname "$0")/lib.sh"

e2e_begin slide_in stand-in
metrics=$(e2e_probe workarea)
IFS=, read -r workLeft workTop workRight workBottom <<<"$(value workarea "$metrics")"
e2e_watch_slide "width=300&height=200&animate=1&topmost=yes"
info=$(e2e_probe info CORVALE)
IFS=, read -r left top right bottom <<<"$(value rect "$info")"
width=$((right - left))
height=$((bottom - top))

expect_eq "extended style: topmost and tool window" 0x88 \
    "$(printf '0x%02x' $(( $(value exstyle "$info") & 0x88 )))"
expect_eq "ends flush in the bottom-right corner" "$workRight,$workBottom" "$right,$bottom"
expect_eq "ends unclipped" "0,0,$width,$height" "$(value region "$info")"

# Every sample of the slide: the region keeps exactly the rows above the work
# area's bottom edge. A sample may fall between the region and the move of one
# step, so allow one step of 9 pixels there.
e2e_slide_path right "$workRight"
moves=0
badClip=0
first=""
last=""
while read -r t rect region _; do
    t=${t#t=}
    IFS=, read -r l tp r b <<<"${rect#rect=}"
    [ -z "$first" ] && first="$t $tp"
    last="$t $tp"
    moves=$((moves + 1))
    box=${region#region=}
    [ "$box" = none ] && continue
    IFS=, read -r _ _ rr rb <<<"$box"
    gap=$(( tp + rb - workBottom ))
    if [ $gap -lt -9 ] || [ $gap -gt 9 ] || [ "$rr" != "$width" ] || [ "$r" != "$workRight" ]; then
        badClip=$((badClip + 1))
    fi
done <"$E2E_RUN/path.txt"
read -r firstT firstTop <<<"$first"
read -r lastT lastTop <<<"$last"
expect_true "seen moving in steps ($moves states)" test "$moves" -ge 5
expect_true "first seen below its final place ($firstTop > $lastTop)" test "$firstTop" -gt "$lastTop"
expect_eq "samples clipped at the work area's bottom edge" 0 "$badClip"
# From the offset at which it was first seen, (offset + 8) / 9 ticks of the
# 40 ms timer remain: 11 ticks, about 440 ms, from the first step. Under load
# the first sighting can come a few steps late, so the timer is judged by the
# mean time per remaining tick.
firstOffset=$((firstTop - (workBottom - height)))
ticks=$(( (firstOffset + 8) / 9 ))
duration=$((lastT - firstT))
e2e_note "note first seen ${firstOffset} px below the final place, $ticks ticks before the end"
e2e_note "note slide duration from first seen to final place: $duration ms"
expect_true "at least five ticks watched ($ticks)" test "$ticks" -ge 5
perTick=$(( ticks > 0 ? duration / ticks : 0 ))
expect_true "about 40 ms per step ($perTick ms)" test "$perTick" -ge 25 -a "$perTick" -le 120

shot=$(e2e_screenshot slide_in)
expect_eq "corner of the work area shows the page" fff4d6 \
    "$(e2e_pixel "$shot" $((workRight - 60)) $((workBottom - 20)))"
expect_eq "left of the popup shows the desktop" 000000 \
    "$(e2e_pixel "$shot" $((workRight - width - 10)) $((workBottom - 20)))"
expect_eq "above the popup shows the desktop" 000000 \
    "$(e2e_pixel "$shot" $((workRight - 60)) $((workBottom - height - 10)))"

e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "exit code" 0 "$E2E_EXIT"
e2e_end
