# SPDX-License-Identifier: Apache-2.0
# Keys typed into the popup reach the control as accelerators (the page's
# typing, Tab, Enter, Delete, F5), except the browser's own shortcuts:
# Backspace as "back" and the keyboard's browser-back key are never offered.
# F5 then reloads the page in the control.
. "$(dirname "$0")/lib.sh"

e2e_begin keys stand-in
e2e_launch promo.htm "width=320&height=240"
expect_eq "popup shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
# key | virtual-key code | offered to the control
cases=("N|0x4e|yes" "F11|0x7a|yes" "Enter|0x0d|yes" "Delete|0x2e|yes" "Backspace|0x08|no"
    "browser back|0xa6|no" "Tab|0x09|yes" "F5|0x74|yes")
for row in "${cases[@]}"; do
    IFS='|' read -r name code offered <<<"$row"
    e2e_probe key CORVALE "$code" >/dev/null
done
# The posted keys are handled in order; the last one's effect shows they all were.
e2e_wait_log "call Refresh" 10
for row in "${cases[@]}"; do
    IFS='|' read -r name code offered <<<"$row"
    seen=no
    grep -q "call TranslateAccelerator key=$code\$" <(tr -d '\r' <"$E2E_RUN/stand_in.log") && seen=yes
    expect_eq "$name key-down offered to the control" "$offered" "$seen"
done
expect_eq "F5 reloaded the page once" 1 "$(grep -c "call Refresh" "$E2E_RUN/stand_in.log" || true)"
e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "exit code" 0 "$E2E_EXIT"
e2e_end
