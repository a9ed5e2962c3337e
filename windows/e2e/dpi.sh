# SPDX-License-Identifier: Apache-2.0
# A desktop at 144 DPI (the prefix's log-pixels setting): without "scale"
# corvale.exe is sized as today, its options' pixels taken as they read; with
# scale=auto they are 96-DPI pixels scaled to 144, and the control is told the
# host is DPI aware. Each run slides into the corner of the work area.
. "$(dirname "$0")/lib.sh"

e2e_begin dpi stand-in
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
wineserver -w
metrics=$(e2e_probe workarea)
IFS=, read -r _ _ workRight workBottom <<<"$(value workarea "$metrics")"
vscroll=$(value vscroll "$metrics")
expect_eq "the desktop's DPI" 144 "$(value dpi "$metrics")"

# run NAME OPTIONS: launches the typical toast with OPTIONS added, waits for
# the slide to end, reads the popup into $info, keeps its call log and a
# screenshot under NAME, and closes it.
run() {
    : >"$E2E_RUN/stand_in.log"
    e2e_launch promo.htm "width=300&height=200&animate=1$2"
    expect_eq "$1: popup shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
    sleep 1.5
    info=$(e2e_probe info CORVALE)
    printf '%s\n' "$info" >"$E2E_RUN/info-$1.txt"
    cp "$E2E_RUN/stand_in.log" "$E2E_RUN/stand_in-$1.log"
    shot=$(e2e_screenshot "$1")
    e2e_probe close CORVALE >/dev/null
    e2e_wait_exit 15
    expect_eq "$1: exit code" 0 "$E2E_EXIT"
}

# check WHAT WIDTH HEIGHT FLAGS: the popup was asked for WIDTH x HEIGHT pixels
# of client width (plus one scroll bar) and outer height, and the control got FLAGS.
check() {
    IFS=, read -r left top right bottom <<<"$(value rect "$info")"
    IFS=, read -r _ _ clientRight _ <<<"$(value client "$info")"
    expect_eq "$1: outer height" "$3" $((bottom - top))
    expect_eq "$1: client width, one scroll bar of this DPI included" $(($2 + vscroll)) "$clientRight"
    expect_eq "$1: slide ends flush in the corner" "$workRight,$workBottom" "$right,$bottom"
    expect_eq "$1: ends unclipped" "0,0,$((right - left)),$((bottom - top))" "$(value region "$info")"
    expect_true "$1: host flags $4" grep -q "call GetHostInfo hr 0x00000000 flags $4" \
        "$E2E_RUN/stand_in-$1.log"
    expect_eq "$1: the corner shows the page" fff4d6 \
        "$(e2e_pixel "$shot" $((workRight - 40)) $((workBottom - 20)))"
}

run unscaled ""
check unscaled 300 200 0x00000004
run scaled "&scale=auto"
check scaled 450 300 0x40000004
e2e_end
