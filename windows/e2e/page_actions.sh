# SPDX-License-Identifier: Apache-2.0
# What the page does to the popup under Wine, with the stand-in running the
# page's script as its markers say: window.close() closes the popup without
# the control's own closing and ends with 0; window.external.close(7) ends
# with 7; a name window.external does not know leaves the popup open.
. "$(dirname "$0")/lib.sh"

e2e_begin page_actions stand-in

e2e_launch close_page.htm ""
expect_eq "popup shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
e2e_wait_exit 15
expect_eq "window.close(): the program ended with 0" 0 "$E2E_EXIT"
expect_log "the control's own closing cancelled" "page action close: the host cancelled the closing"
expect_eq "the control did not close its page itself" 0 \
    "$(grep -c "the control closes the page itself" "$E2E_RUN/stand_in.log" || true)"

e2e_launch ask_seven.htm ""
expect_eq "question shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
e2e_wait_exit 15
expect_eq "window.external.close(7): exit code 7" 7 "$E2E_EXIT"
expect_log "close known by name, called" "page action external close\(7\): names 0x00000000 id 1 invoke 0x00000000"

e2e_launch ask_unknown.htm ""
expect_eq "page shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
e2e_wait_log "page action external quit" 5
expect_log "an unknown name is refused" "page action external quit\(5\): names 0x80020006"
sleep 0.5
expect_eq "the popup stays open" 1 "$(value found "$(e2e_probe wait CORVALE 0 visible)")"
e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "closed by the user: exit code 0" 0 "$E2E_EXIT"
e2e_end
