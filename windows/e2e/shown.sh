# SPDX-License-Identifier: Apache-2.0
# With the stand-in control on Wine's window manager: the popup is created
# hidden, shown once the page has loaded, with the page's title as caption and
# the size, styles and stacking the options ask for; WM_CLOSE ends it with 0.
. "$(dirname "$0")/lib.sh"

e2e_begin shown stand-in
e2e_launch promo.htm "width=300&height=200&topmost=yes"
shown=$(e2e_probe wait CORVALE 15000 visible)
expect_eq "popup shown" 1 "$(value found "$shown")"
e2e_note "note launch to popup shown: $(( $(value unix_ms "$shown") - E2E_LAUNCH_MS )) ms"
info=$(e2e_probe info CORVALE)
metrics=$(e2e_probe workarea)
printf '%s\n' "$info" >"$E2E_RUN/info.txt"
vscroll=$(value vscroll "$metrics")
IFS=, read -r left top right bottom <<<"$(value rect "$info")"
IFS=, read -r _ _ clientRight clientBottom <<<"$(value client "$info")"

expect_eq "caption is the page title" "Spring offer" "$(value caption "$info")"
expect_eq "visible" 1 "$(value visible "$info")"
# The system adds WS_CLIPSIBLINGS to every top-level window; WS_VISIBLE came from showing it.
expect_eq "style without clip-siblings" 0x12cf0000 \
    "$(printf '0x%08x' $(( $(value style "$info") & ~0x04000000 )))"
expect_eq "extended style: topmost, no tool window" 0x08 \
    "$(printf '0x%02x' $(( $(value exstyle "$info") & 0x88 )))"
expect_eq "client width: 300 plus one scroll bar" $((300 + vscroll)) "$clientRight"
expect_eq "outer height" 200 $((bottom - top))
# Created 300 x 200 and centred on the 1024 x 768 desktop; the resize keeps the corner.
expect_eq "top-left corner from centring" "362,284" "$left,$top"
expect_eq "region" none "$(value region "$info")"
expect_eq "host child fills the client area" "0,0,$clientRight,$clientBottom" "$(value host_rect "$info")"
expect_true "host class is the container's superclass" grep -q '^host_class=ATL:' "$E2E_RUN/info.txt"
expect_eq "host visible" 1 "$(value host_visible "$info")"
expect_eq "control's window inside the host" CorvaleStandInView "$(value view_class "$info")"
expect_eq "control's window fills the host" "0,0,$clientRight,$clientBottom" "$(value view_rect "$info")"

expect_log "control created, site first" "call SetClientSite site"
expect_log "host names" "call SetHostNames AXWIN"
expect_log "in-place activation asked the site" "site OnInPlaceActivate"
expect_log "UI activation through the message loop" "site OnUIActivate"
expect_log "the frame got the active object" "frame SetActiveObject"
expect_log "event sink advised" "call Advise cookie=1"
expect_log "navigation without the cache" "call Navigate .*promo\.htm flags=VT_I4:4 frame=VT_EMPTY post=VT_EMPTY headers=VT_EMPTY"
expect_log "control made visible" "call put_Visible -1"
expect_log "accelerators offered" "call TranslateAccelerator \(first\)"
shot=$(e2e_screenshot shown)
# The caption shows the program's own icon (resource 108): its navy caption
# bar and blue stripe are colours the frame itself does not use.
expect_true "program icon in the caption" e2e_has_colour "$shot" "$left" "$top" 28 28 000080
expect_true "program icon's blue stripe" e2e_has_colour "$shot" "$left" "$top" 28 28 0000ff
expect_true "page painted in the client area" e2e_has_colour "$shot" $((left + 20)) $((top + 60)) 40 40 fff4d6

e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "exit code after WM_CLOSE" 0 "$E2E_EXIT"
expect_log "event sink disconnected at exit" "call Unadvise cookie=1"
e2e_note "note stand-in call log:"
sed 's/^/    /' "$E2E_RUN/stand_in.log"
e2e_end
