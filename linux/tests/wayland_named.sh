# SPDX-License-Identifier: Apache-2.0
# Popups by name under headless sway, where the display server has no part in
# it: lines from corvale --send reach the popup's function in order, --end ends
# the input, --close ends it with a code, and a new sliding popup with the same
# id takes the old one's place as a whole layer surface, without a slide of its
# own, while the old one ends with 5.
. "$(dirname "$0")/wayland/lib.sh"

wl_need sway grim wtype
wl_begin wayland_named
wl_start_sway

cat >"$WL_PAGES/echo.htm" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>Echo</title></head><body><script>
function show(line) {
    if (line === null) { window.external.print("end"); window.external.close(0); return; }
    window.external.print(JSON.stringify(line));
}
</script></body></html>
HTML
chmod a+r "$WL_PAGES/echo.htm"
printf 'one\n"); alert(1); ("\n' >"$WL_STAGE/first.txt"
seq 1 3 >"$WL_STAGE/second.txt"
chmod a+r "$WL_STAGE/first.txt" "$WL_STAGE/second.txt"

# wn_run ARG... < IN: the program as a sender, the test's user; WN_EXIT is its code.
wn_run() {
    WN_EXIT=0
    wl_as_user "$CORVALE_LINUX_EXE" "$@" 2>>"$LX_RUN/senders.err" || WN_EXIT=$?
}

wl_launch echo.htm "id=job&input=show&width=300&height=200"
wn_run --send job <"$WL_STAGE/first.txt"
expect_eq "sent at once after the start: exit code" 0 "$WN_EXIT"
wn_run --send job --end <"$WL_STAGE/second.txt"
expect_eq "--end: exit code" 0 "$WN_EXIT"
lx_wait_exit 30
expect_eq "the end closes the echoing page: exit code" 0 "$LX_EXIT"
expect_eq "every line once, in order, as values, then the end" \
    "$(printf '%s\n' '"one"' '"\"); alert(1); (\""' '"1"' '"2"' '"3"' end)" "$(cat "$LX_OUT")"
expect_eq "the program said nothing" "" "$(wl_said)"

wl_launch toast.htm "id=code&animate=1&region=yes&width=300&height=200"
if wl_wait_popup 20; then
    wn_run --close code 6 </dev/null
    lx_wait_exit 15
    expect_eq "--close code 6: the closer's and the popup's codes" "0 6" "$WN_EXIT $LX_EXIT"
else
    check_failed "the popup to close: shown"
fi

# Replacement: the old sliding toast stands whole in its corner; the new one is seen
# only there and whole, once the old one has gone.
options="id=toast&animate=1&region=yes&width=300&height=200"
wl_launch toast.htm "$options"
if wl_wait_popup 20; then
    old=$(box popup)
    oldPid=$LX_APP_PID
    wl_as_user "$CORVALE_SCREEN_BOXES" sample 4000 >"$LX_RUN/samples.txt" &
    sampler=$!
    sleep 0.3
    (cd "$WL_PAGES" && wl_exec_as_user "$CORVALE_LINUX_EXE" toast.htm "$options" \
        </dev/null >"$LX_RUN/new.out" 2>"$LX_RUN/new.err") &
    newPid=$!
    LX_HELPER_PIDS+=($newPid)
    wait_for_exit "$oldPid" 20
    expect_eq "the old popup ends with 5" 5 "$WAITED_EXIT"
    LX_APP_PID=""
    wait "$sampler" || true
    seen=$(sed -n 's/.* popup=\([^ ]*\).*/\1/p' "$LX_RUN/samples.txt" | grep -v '^none$' | sort -u)
    lx_note "note replacement: the old one at $old; boxes seen: $(echo $seen)"
    expect_eq "the new popup seen only whole, where the old one stood (no slide)" "$old" "$seen"
    expect_true "the new popup is still running" kill -0 "$newPid"
    wl_wait_popup 5 || true
    expect_eq "after the old one ended, the new one stands there" "$old" "$(box popup)"
    kill "$newPid" 2>/dev/null || true
else
    check_failed "the popup to replace: shown"
fi
wl_end
