# SPDX-License-Identifier: Apache-2.0
# What the page itself does, clicked with the X test tools: links=browser hands a
# followed web link or a window.open to the default handler and the popup stays on its
# page (local links still go inside it); window.close() closes with exit code 0;
# window.external.close(code) exits with the code (whole 0..255, else 0); the sample
# question's two buttons give 1 and 2.
. "$(dirname "$0")/lib.sh"

lx_begin page_actions

# click CONTROL: a left click in the middle of one of buttons.htm's controls.
declare -A at=([close]=20,20 [external]=160,20 [web]=20,80 [open]=160,80 [local]=20,140)
click() {
    local x y cx cy
    IFS=, read -r x y _ _ <<<"$(value client "$(lx_info)")"
    IFS=, read -r cx cy <<<"${at[$1]}"
    xdotool mousemove $((x + cx + 60)) $((y + cy + 20)) click 1
}

wait_handled() {
    for _ in $(seq 60); do
        [ -s "$LX_HANDLED" ] && return 0
        sleep 0.05
    done
    return 1
}

# Rows: options | control clicked | address the handler gets ("" none) | title after 1.5 s
# ("*": any; a web address inside the popup fails to load here, whatever it shows then)
while IFS='|' read -r options control address title; do
    [ -z "$control" ] && continue
    what="click $control ${options:-(no option)}"
    : >"$LX_HANDLED"
    lx_launch_shown "$what" buttons.htm "width=300&height=200$options" || continue
    window=$LX_WINDOW
    click "$control"
    wait_handled || true
    sleep 1.5
    expect_eq "$what: handed to the default handler" "$address" "$(cat "$LX_HANDLED")"
    expect_true "$what: the popup stays" kill -0 "$LX_APP_PID"
    if [ "$title" != "*" ]; then
        expect_eq "$what: its page after the click" "$title" "$(value title "$(lx_info "$window")")"
    fi
    lx_close "$window"
    lx_wait_exit 10
    expect_eq "$what: exit code" 0 "$LX_EXIT"
done <<'EOF'
&links=browser|web|http://example.invalid/linked?from=popup|Buttons
&LINKS=browser|open|https://example.invalid/opened|Opened
&links=browser|local||Corvale test page
|local||Corvale test page
|web||*
EOF

# Rows: options | control clicked | exit code
while IFS='|' read -r options control code; do
    [ -z "$control" ] && continue
    what="click $control ${options:-(no option)}"
    lx_launch_shown "$what" buttons.htm "width=300&height=200$options" || continue
    click "$control"
    lx_wait_exit 10
    expect_eq "$what: the page closes the popup, exit code" "$code" "$LX_EXIT"
done <<'EOF'
|close|0
&links=browser&escape=yes|close|0
|external|7
EOF

# window.external.close with every kind of argument, called by the page after its load.
while IFS='|' read -r argument code; do
    [ -z "$code" ] && continue
    page=external_${code}_$RANDOM.htm
    cat >"$LX_RUN/pages/$page" <<EOF
<!doctype html><html><head><title>Closing itself</title></head><body>
<script>window.addEventListener("load", function () {
    setTimeout(function () { window.external.close($argument); }, 300);
});</script></body></html>
EOF
    lx_launch "$page" "width=300&height=200"
    lx_wait_exit 20
    expect_eq "window.external.close($argument): exit code" "$code" "$LX_EXIT"
done <<'EOF'
0|0
1|1
255|255
256|0
-1|0
3.5|0
"x"|0
|0
EOF

# The sample question: its two buttons, reached with Tab and pressed with the space bar.
if [ -f "$LX_RUN/pages/ask.htm" ]; then
    for presses in 1 2; do
        lx_launch_shown "ask.htm" ask.htm "" || continue
        sleep 0.3
        for _ in $(seq "$presses"); do
            xdotool key Tab
        done
        xdotool key space
        lx_wait_exit 10
        expect_eq "ask.htm, button $presses: exit code" "$presses" "$LX_EXIT"
    done
else
    lx_note "note samples/ask.htm is not there yet: its two buttons are not tried"
fi

lx_end
