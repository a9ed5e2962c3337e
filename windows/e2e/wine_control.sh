# SPDX-License-Identifier: Apache-2.0
# Wine's own browser control (no stand-in): it is created and in-place
# activated, but with no engine it cannot load the page, so no page event
# shows the popup. The popup exists, hidden, with the size and styles of the
# options, the host fills it, until the load deadline shows it; WM_CLOSE ends
# the program with 0.
. "$(dirname "$0")/lib.sh"

e2e_begin wine_control wine

# visible_within TENTHS: 1 once the popup is visible within that many tenths of a second, else 0.
visible_within() {
    for _ in $(seq "$1"); do
        [ "$(value visible "$(e2e_probe info CORVALE)")" = 1 ] && echo 1 && return
        sleep 0.1
    done
    echo 0
}
e2e_launch promo.htm "width=300&height=200&topmost=yes&nomaximize=yes"
created=$(e2e_probe wait CORVALE 15000)
expect_eq "popup created" 1 "$(value found "$created")"
# Give Wine's control time to try the page and report its failure.
sleep 3
info=$(e2e_probe info CORVALE)
printf '%s\n' "$info" >"$E2E_RUN/info.txt"
metrics=$(e2e_probe workarea)
IFS=, read -r left top right bottom <<<"$(value rect "$info")"
IFS=, read -r _ _ clientRight clientBottom <<<"$(value client "$info")"

expect_eq "hidden" 0 "$(value visible "$info")"
expect_eq "caption still empty" "" "$(value caption "$info")"
expect_eq "style" 0x02ce0000 "$(printf '0x%08x' $(( $(value style "$info") & ~0x04000000 )))"
expect_eq "extended style: topmost" 0x08 "$(printf '0x%02x' $(( $(value exstyle "$info") & 0x88 )))"
expect_eq "client width: 300 plus one scroll bar" $((300 + $(value vscroll "$metrics"))) "$clientRight"
expect_eq "outer height" 200 $((bottom - top))
expect_eq "host child fills the client area" "0,0,$clientRight,$clientBottom" "$(value host_rect "$info")"
expect_eq "Wine's control has its window in the host" 1 "$(value view "$info")"
e2e_note "note Wine's control window: $(value view_class "$info") at $(value view_rect "$info")"
expect_eq "nothing of ours in this prefix" 0 "$(grep -c . "$E2E_RUN/stand_in.log" || true)"

# The load never completes: at the load deadline (5 s from the page's request)
# the popup shows all the same, with whatever Wine's control draws.
expect_eq "shown at the load deadline" 1 "$(visible_within 60)"
e2e_note "note shown $(( $(date +%s%3N) - E2E_LAUNCH_MS )) ms after launch"
e2e_screenshot deadline >/dev/null || true

e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "exit code after WM_CLOSE" 0 "$E2E_EXIT"

# Without an argument the popup shows the program's own folder: no engine
# loads that either, and it too shows at the deadline.
e2e_launch
expect_eq "popup created without an argument" 1 "$(value found "$(e2e_probe wait CORVALE 15000)")"
expect_eq "hidden before the deadline" 0 "$(value visible "$(e2e_probe info CORVALE)")"
expect_eq "without an argument: shown at the load deadline" 1 "$(visible_within 90)"
e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "without an argument: exit code after WM_CLOSE" 0 "$E2E_EXIT"
e2e_end
