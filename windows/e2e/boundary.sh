# The page boundary under Wine, with the stand-in doing what a hostile page
# does: a web frame's navigation is cancelled and a local frame's is not; a
# window the script opens by itself reaches neither the control nor the shell,
# while the user's own new window goes to the shell with links=browser; a
# script error shows no dialog and is one line on standard error; a download
# is taken by the host's download manager, which starts none.
. "$(dirname "$0")/lib.sh"

e2e_begin boundary stand-in
record=$E2E_RUN/handled.txt
e2e_record_web_handler "$record"

e2e_launch hostile.htm "links=browser"
expect_eq "popup shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
e2e_wait_log "page action open https://example.com/more: " 10
for _ in $(seq 50); do
    [ -s "$record" ] && break
    sleep 0.1
done
expect_log "the web frame's navigation cancelled" "page action frame http://example.com/ad: cancelled by the host"
expect_log "the local frame loads" "page action frame file:///C:/corvale/next.htm: loaded"
expect_log "the script's own window cancelled" "page action open https://example.com/popup: cancelled by the host"
expect_log "the user's window cancelled in the control" "page action open https://example.com/more: cancelled by the host"
expect_eq "only the user's window reached the shell" "https://example.com/more" \
    "$(tr -d '\r' <"$record" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"
expect_log "no error dialog, scripts go on" "page action error: the host answered, scripts go on"
expect_log "the download is the host's" "page action download http://example.com/setup.exe: the host's download manager took it"
expect_eq "the popup stays on its page" Hostile "$(value caption "$(e2e_probe info CORVALE)")"
e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "exit code" 0 "$E2E_EXIT"
expect_eq "one line on standard error for the script error" 1 \
    "$(tr -d '\r' <"$E2E_RUN/app.out" | grep -c '^corvale: script error' || true)"
e2e_end
