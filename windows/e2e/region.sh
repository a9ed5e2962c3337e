# SPDX-License-Identifier: Apache-2.0
# The "region" option with both sizes: caption and scroll-bar styles gone, a
# window region of the given size, and on screen the page inside the region
# and the desktop outside it. "scrollbar=no" switches the body's bar off.
. "$(dirname "$0")/lib.sh"

e2e_begin region stand-in
e2e_launch promo.htm "width=300&height=200&region=YES&nomaximize=yes&resize=no&scrollbar=no"
expect_eq "popup shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
sleep 0.5
info=$(e2e_probe info CORVALE)
printf '%s\n' "$info" >"$E2E_RUN/info.txt"
IFS=, read -r left top right bottom <<<"$(value rect "$info")"
style=$(value style "$info")

# 0x02CE0000 without maximize box, then no thick frame (0x02CA0000), then no
# caption and no scroll bars: 0x020A0000, shown.
expect_eq "style" 0x120a0000 "$(printf '0x%08x' $(( style & ~0x04000000 )))"
expect_eq "region box in window coordinates" "0,0,300,200" "$(value region "$info")"
expect_eq "outer height" 200 $((bottom - top))
expect_true "window wider than its region" test $((right - left)) -gt 300
expect_log "body scroll attribute switched off" "call put_scroll no"
expect_eq "the control's scroll bar is gone" 0 $(( $(value view_style "$info") & 0x00200000 ))

shot=$(e2e_screenshot region)
page=fff4d6
expect_eq "inside the region: the page" $page "$(e2e_pixel "$shot" $((left + 150)) $((top + 120)))"
expect_eq "right of the region: the desktop" 000000 "$(e2e_pixel "$shot" $((left + 305)) $((top + 120)))"
expect_eq "last column inside the region: the page" $page "$(e2e_pixel "$shot" $((left + 290)) $((top + 120)))"

e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "exit code" 0 "$E2E_EXIT"
e2e_end
