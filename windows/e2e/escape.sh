# SPDX-License-Identifier: Apache-2.0
# escape=yes under Wine: Escape closes the popup, pressed in the page (the
# stand-in's window inside the host) or on the popup itself, and the program
# ends with 0; without the option Escape does nothing.
. "$(dirname "$0")/lib.sh"

e2e_begin escape stand-in
for target in keyview key; do
    e2e_launch promo.htm "escape=yes"
    expect_eq "popup shown ($target)" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
    e2e_probe "$target" CORVALE 0x1b >"$E2E_RUN/key.txt"
    e2e_note "note Escape went to $(value window_class "$(cat "$E2E_RUN/key.txt")")"
    e2e_wait_exit 10
    expect_eq "Escape ($target) closed the popup: exit code 0" 0 "$E2E_EXIT"
done

e2e_launch promo.htm "width=320&height=240"
expect_eq "popup shown without the option" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
e2e_probe keyview CORVALE 0x1b >/dev/null
sleep 1
expect_eq "without the option Escape leaves the popup open" 1 \
    "$(value found "$(e2e_probe wait CORVALE 0 visible)")"
e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "exit code" 0 "$E2E_EXIT"
e2e_end
