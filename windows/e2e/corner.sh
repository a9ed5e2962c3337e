# SPDX-License-Identifier: Apache-2.0
# corner= under Wine: with the slide the popup drops into the top-left
# corner of the work area, clipped at its top edge on the way, and ends flush
# and whole there; without the slide a bottom-left popup is placed flush in
# its corner when it is shown.
. "$(dirname "$0")/lib.sh"

e2e_begin corner stand-in
metrics=$(e2e_probe workarea)
IFS=, read -r workLeft workTop workRight workBottom <<<"$(value workarea "$metrics")"
e2e_watch_slide "width=300&height=200&animate=1&corner=top-left"
info=$(e2e_probe info CORVALE)
IFS=, read -r left top right bottom <<<"$(value rect "$info")"
width=$((right - left))
height=$((bottom - top))
expect_eq "ends flush in the top-left corner" "$workLeft,$workTop" "$left,$top"
expect_eq "ends unclipped" "0,0,$width,$height" "$(value region "$info")"

# Each sample above the top edge keeps exactly the rows below it, within one
# step of 9 pixels where a sample falls between a step's region and its move.
e2e_slide_path left "$workLeft"
moves=0
badClip=0
firstTop=""
while read -r t rect region _; do
    IFS=, read -r l tp _ _ <<<"${rect#rect=}"
    [ -z "$firstTop" ] && firstTop=$tp
    moves=$((moves + 1))
    box=${region#region=}
    [ "$box" = none ] && continue
    IFS=, read -r _ rt _ _ <<<"$box"
    gap=$(( tp + rt - workTop ))
    if [ $gap -lt -9 ] || [ $gap -gt 9 ] || [ "$l" != "$workLeft" ]; then
        badClip=$((badClip + 1))
    fi
done <"$E2E_RUN/path.txt"
expect_true "seen moving in steps ($moves states)" test "$moves" -ge 5
expect_true "first seen above its final place ($firstTop < $workTop)" test "$firstTop" -lt "$workTop"
expect_eq "samples clipped at the work area's top edge" 0 "$badClip"
shot=$(e2e_screenshot corner_top_left)
expect_eq "the corner of the work area shows the page" fff4d6 \
    "$(e2e_pixel "$shot" $((workLeft + 60)) $((workTop + height - 20)))"
e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "exit code" 0 "$E2E_EXIT"

e2e_launch promo.htm "width=300&height=200&corner=bottom-left"
expect_eq "popup shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
info=$(e2e_probe info CORVALE)
IFS=, read -r left top right bottom <<<"$(value rect "$info")"
expect_eq "without the slide: flush in the bottom-left corner" "$workLeft,$workBottom" "$left,$bottom"
expect_eq "whole, without a region" none "$(value region "$info")"
e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "exit code" 0 "$E2E_EXIT"
e2e_end
