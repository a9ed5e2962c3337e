# SPDX-License-Identifier: Apache-2.0
# monitor=cursor on two monitors side by side (a 1024 x 768 primary and a
# 1280 x 1024 one to its right): with the pointer on the second monitor the
# popup is centred on it, or slides into its work area's corner; without the
# option it is centred over the desktop window as today, wherever the pointer.
. "$(dirname "$0")/lib.sh"

e2e_begin monitors stand-in two-monitors
screens=$(e2e_probe monitors)
printf '%s\n' "$screens" >"$E2E_RUN/monitors.txt"
expect_eq "Wine sees two monitors" 2 "$(value monitors "$screens")"
expect_eq "the primary" "0,0,1024,768" "$(value monitor0 "$screens")"
expect_eq "the second, to its right" "1024,0,2304,1024" "$(value monitor1 "$screens")"
IFS=, read -r _ _ workRight workBottom <<<"$(value work1 "$screens")"
# A warp asked of a busy Wine can be lost: ask again until it is seen.
for _ in 1 2 3 4 5; do
    e2e_probe cursor 1500 500 >/dev/null
    [ "$(value cursor "$(e2e_probe monitors)")" = "1500,500" ] && break
    sleep 0.3
done
expect_eq "pointer on the second monitor" "1500,500" "$(value cursor "$(e2e_probe monitors)")"

# shown NAME OPTIONS: launches promo.htm with the options and reads the popup
# into $info once it is shown (and the slide, if any, has ended), then closes it.
shown() {
    e2e_launch promo.htm "$2"
    expect_eq "$1: popup shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
    sleep 1.5
    info=$(e2e_probe info CORVALE)
    printf '%s\n' "$info" >"$E2E_RUN/info-$1.txt"
    shot=$(e2e_screenshot "$1")
    e2e_probe close CORVALE >/dev/null
    e2e_wait_exit 15
    expect_eq "$1: exit code" 0 "$E2E_EXIT"
}

# 510 x 430, centred on the 1280 x 1024 monitor at 1024,0.
shown centred "monitor=cursor"
expect_eq "centred on the pointer's monitor" "1409,297,1919,727" "$(value rect "$info")"
expect_eq "the page shows there" fff4d6 "$(e2e_pixel "$shot" 1664 560)"

shown primary ""
expect_eq "without the option: centred on the primary" "257,169,767,599" "$(value rect "$info")"

shown slide "width=300&height=200&animate=1&monitor=cursor"
IFS=, read -r left top right bottom <<<"$(value rect "$info")"
expect_eq "slides into the corner of the pointer's monitor" "$workRight,$workBottom" "$right,$bottom"
expect_eq "ends unclipped" "0,0,$((right - left)),$((bottom - top))" "$(value region "$info")"
expect_eq "the corner shows the page" fff4d6 "$(e2e_pixel "$shot" $((workRight - 40)) $((workBottom - 20)))"
e2e_end
