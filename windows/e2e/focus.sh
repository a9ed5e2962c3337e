# SPDX-License-Identifier: Apache-2.0
# activate=no under Wine: another program's window that has the foreground
# and the focus keeps both while the popup appears, its control loaded and
# all; without the option the popup takes them.
. "$(dirname "$0")/lib.sh"

e2e_begin focus stand-in

# hold OPTIONS: the holder's verdict once the popup has been up for a while.
hold() {
    local out=$E2E_RUN/holder.txt
    e2e_watching_probe "$out" holdfocus 6000
    local holder=$E2E_WATCHER_PID
    expect_eq "the holder has the foreground ($1)" 1 "$(value ready "$(tr -d '\r' <"$out")")"
    e2e_launch promo.htm "$1"
    expect_eq "popup shown ($1)" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
    # The control's UI activations while the holder is still there: once it
    # goes, the system activates the popup, and the control may take the focus.
    sleep 1.5
    UI_ACTIVATIONS=$(grep -c "site OnUIActivate" "$E2E_RUN/stand_in.log" || true)
    wait "$holder" || true
    HOLDER=$(tr -d '\r' <"$out")
    e2e_probe close CORVALE >/dev/null
    e2e_wait_exit 15
    expect_eq "exit code ($1)" 0 "$E2E_EXIT"
}

hold "width=320&height=240&activate=no&animate=1"
expect_eq "activate=no: the holder kept the foreground" 1 "$(value foreground_kept "$HOLDER")"
expect_eq "activate=no: the holder kept the focus" 1 "$(value focus_kept "$HOLDER")"
expect_eq "the control was not UI-activated" 0 "$UI_ACTIVATIONS"

: >"$E2E_RUN/stand_in.log"
hold "width=320&height=240&animate=1"
expect_eq "without the option the popup took the foreground" 0 "$(value foreground_kept "$HOLDER")"
expect_eq "taken by the popup" CORVALE "$(value lost_to "$HOLDER")"
expect_log "and the control took the focus" "focus to the view"
e2e_end
