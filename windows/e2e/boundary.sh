# SPDX-License-Identifier: Apache-2.0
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

# Frames of another host's share, of another host's file: address and of
# about: text are cancelled, so their scripts never reach window.external;
# an about:blank frame loads.
e2e_launch boundary_frames.htm ""
expect_eq "frames page shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
e2e_wait_log "page action frame about:blank: " 10
for frame in '\\\\other\\share\\frame.htm' 'file://other/share/frame.htm' \
    'about:a-page-of-its-own-text'; do
    expect_log "frame $frame cancelled" "page action frame $frame: cancelled by the host"
done
expect_log "the about:blank frame loads" "page action frame about:blank: loaded"
expect_eq "no frame's call reached window.external" 0 \
    "$(tr -d '\r' <"$E2E_RUN/stand_in.log" | grep -c "page action external .*a frame's" || true)"
expect_eq "the popup stays on its page" Frames "$(value caption "$(e2e_probe info CORVALE)")"
e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "frames page: closed by the user, 0" 0 "$E2E_EXIT"
e2e_end
