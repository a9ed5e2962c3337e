# SPDX-License-Identifier: Apache-2.0
# WM_GETTEXTLENGTH from outside: the message box "Trying to refresh", a reload
# of the page once it is dismissed, and the answer 0.
. "$(dirname "$0")/lib.sh"

e2e_begin refresh stand-in
e2e_launch promo.htm "width=320&height=240"
expect_eq "popup shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
before=$(grep -c "call Refresh" "$E2E_RUN/stand_in.log" || true)
expect_eq "no refresh before the query" 0 "$before"
out=$(e2e_probe textlength CORVALE 15000)
expect_eq "message box shown" 1 "$(value box "$out")"
expect_eq "message box text" "Trying to refresh" "$(value box_text "$out")"
expect_eq "query answered" 1 "$(value answered "$out")"
expect_eq "caption length answer" 0 "$(value answer "$out")"
expect_log "page refreshed after the box" "call Refresh"
# The page events of the reload arrive and the popup stays as it was.
sleep 0.5
info=$(e2e_probe info CORVALE)
expect_eq "still visible" 1 "$(value visible "$info")"
expect_eq "caption" "Spring offer" "$(value caption "$info")"
e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "exit code" 0 "$E2E_EXIT"
e2e_end
