# SPDX-License-Identifier: Apache-2.0
# A web address as the first argument is handed to the shell with "open" and
# the program ends at once, without a window; with no handler for web
# addresses in the prefix it simply returns.
. "$(dirname "$0")/lib.sh"

e2e_begin web_address stand-in
e2e_launch "http://example.com/offer" "width=300"
e2e_wait_exit 20
expect_eq "exit code without a shell handler" 0 "$E2E_EXIT"
e2e_note "note exit after ${E2E_EXIT_MS:-?} ms"
expect_eq "no popup" 0 "$(value found "$(e2e_probe wait CORVALE 0)")"
expect_eq "no control created" 0 "$(grep -c "control created" "$E2E_RUN/stand_in.log" || true)"

# With a handler registered, the shell runs it with the address.
record=$E2E_RUN/handled.txt
wine reg add 'HKCR\https\shell\open\command' /ve \
    /d "\"$(e2e_winpath "$CORVALE_E2E_PROBE")\" record \"$(e2e_winpath "$record")\" \"%1\"" /f >/dev/null
e2e_launch "https://example.com/offer?id=7" ""
e2e_wait_exit 20
expect_eq "exit code with a shell handler" 0 "$E2E_EXIT"
for _ in $(seq 50); do
    [ -s "$record" ] && break
    sleep 0.1
done
expect_eq "the shell opened the address" "https://example.com/offer?id=7" "$(tr -d '\r' <"$record" 2>/dev/null)"
expect_eq "still no popup" 0 "$(value found "$(e2e_probe wait CORVALE 0)")"
e2e_end
