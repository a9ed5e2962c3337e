# SPDX-License-Identifier: Apache-2.0
# links=browser under Wine: a web link the user follows and a web window the
# script opens go to the shell's handler for the address, and the popup stays
# on its page; without the option the control takes the link itself and the
# shell is never asked.
. "$(dirname "$0")/lib.sh"

e2e_begin links stand-in
record=$E2E_RUN/handled.txt
e2e_record_web_handler "$record"

e2e_launch web_link.htm "links=browser"
expect_eq "popup shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
for _ in $(seq 100); do
    [ "$(wc -l <"$record" 2>/dev/null || echo 0)" -ge 2 ] && break
    sleep 0.1
done
expect_eq "the shell opened the link and the new window's address" \
    "http://example.com/offer?id=7 https://example.com/more" \
    "$(tr -d '\r' <"$record" 2>/dev/null | sort | tr '\n' ' ' | sed 's/ $//')"
expect_log "the link's navigation cancelled" "page action link http://example.com/offer\?id=7: cancelled by the host"
expect_log "the new window cancelled" "page action open https://example.com/more: cancelled by the host"
expect_eq "the popup stays on its page" Links "$(value caption "$(e2e_probe info CORVALE)")"
e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "exit code" 0 "$E2E_EXIT"

rm -f "$record"
: >"$E2E_RUN/stand_in.log"
e2e_launch web_link.htm ""
expect_eq "popup shown without the option" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
e2e_wait_log "page action link .*: " 10
expect_log "without the option the control follows the link" "page action link http://example.com/offer\?id=7: followed"
expect_log "and opens its own window" "page action open https://example.com/more: the control opens a window of its own"
expect_eq "the shell was not asked" 0 "$(wc -l <"$record" 2>/dev/null || echo 0)"
e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "exit code" 0 "$E2E_EXIT"
e2e_end
