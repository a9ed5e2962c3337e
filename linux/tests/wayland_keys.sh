# SPDX-License-Identifier: Apache-2.0
# Under sway the layer popup takes the keyboard as it is shown, as on X11, unless
# activate=no: then the window the user is typing in keeps it, keys and all. With the
# keyboard, Escape closes it (escape=yes), Tab moves through the page's fields and
# typing reaches them, so a form's answer comes out with form=json; the script's lines
# reach the page with input=; the timeout closes it.
. "$(dirname "$0")/wayland/lib.sh"

wl_need sway grim wtype
wl_begin wayland_keys
wl_start_sway

now_ms() { date +%s%3N; }
# A window of the test's own that has the keyboard before each launch, and reports it.
holder=$LX_RUN/holder.txt
wl_background "$CORVALE_WAYLAND_CLIENT" window >"$holder"
for _ in $(seq 100); do
    grep -q '^focus in' "$holder" && break
    sleep 0.05
done
expect_eq "the test's window has the keyboard" "focus in" "$(tail -n1 "$holder")"

# wl_type ARGS...: wtype as the test's user, to whatever has the keyboard.
wl_type() { wl_as_user wtype "$@"; }

# Rows: options | keyboard: "kept" by the test's window or "taken" by the popup
while IFS='|' read -r options keyboard; do
    [ -z "$options" ] && continue
    what="keyboard: $options"
    before=$(wc -l <"$holder")
    wl_launch toast.htm "$options"
    if ! wl_wait_popup 20; then
        check_failed "$what: shown"
        continue
    fi
    sleep 0.5
    since=$(tail -n +$((before + 1)) "$holder" | tr '\n' ',')
    if [ "$keyboard" = kept ]; then
        expect_eq "$what: the test's window kept the keyboard" "" "$since"
        wl_type q
        sleep 0.5
        expect_true "$what: typing still reaches the test's window" \
            grep -qx 'key q' <(tail -n +$((before + 1)) "$holder")
        wl_type -k Escape
        sleep 0.5
        expect_true "$what: Escape went to the test's window: still running" \
            kill -0 "$LX_APP_PID"
        lx_stop_app
    else
        expect_eq "$what: the popup took the keyboard" "focus out," "$since"
        wl_type -k Escape
        lx_wait_exit 5
        expect_eq "$what: Escape closes it, exit code" 0 "$LX_EXIT"
        sleep 0.5
        expect_eq "$what: the keyboard back with the test's window" "focus in" "$(tail -n1 "$holder")"
    fi
done <<'ROWS'
corner=bottom-right&width=300&height=200&activate=no&escape=yes|kept
animate=1&corner=top-left&width=300&height=200&ACTIVATE=no&escape=yes|kept
corner=bottom-right&width=300&height=200&escape=yes|taken
animate=1&region=yes&corner=top-right&width=300&height=200&escape=yes|taken
ROWS

what="keyboard: without escape=yes"
wl_launch toast.htm "corner=top-left&width=300&height=200"
if wl_wait_popup 20; then
    wl_type -k Escape
    sleep 1
    expect_true "$what: Escape goes to the page, the popup stays" kill -0 "$LX_APP_PID"
else
    check_failed "$what: shown"
fi
lx_stop_app

# Tab from the first field to the second, a word there and Enter: the form's answer.
what="form=json: Tab, typing and Enter"
wl_launch toast_form.htm "animate=1&corner=bottom-left&width=300&height=200&form=json"
if wl_wait_popup 20; then
    wl_type -k Tab ok -k Return
    lx_wait_exit 5
    expect_eq "$what: exit code" 0 "$LX_EXIT"
    expect_eq "$what: the answer on standard output" '{"first":"","second":"ok"}' "$(cat "$LX_OUT")"
else
    check_failed "$what: shown"
fi
lx_stop_app

what="input=feed: the script's line reaches the page"
WL_STDIN=$LX_RUN/lines.txt
printf '9\n' >"$WL_STDIN"
wl_launch toast_form.htm "corner=bottom-right&width=300&height=200&input=feed"
lx_wait_exit 20
expect_eq "$what: the page closed with the line's code" 9 "$LX_EXIT"
WL_STDIN=""

# Rows: options | seconds from shown to the end
while IFS='|' read -r options after; do
    [ -z "$options" ] && continue
    what="timeout: $options"
    wl_launch toast.htm "$options"
    if ! wl_wait_seen 20; then
        check_failed "$what: shown"
        continue
    fi
    shown=$(now_ms)
    lx_wait_exit $((after + 10))
    expect_eq "$what: exit code" 0 "$LX_EXIT"
    # A screenshot takes some 30 ms: the first to see the popup comes up to that late.
    expect_near "$what: ends $after s after shown (ms)" $((after * 1000)) "$(( $(now_ms) - shown ))" 300
done <<'ROWS'
corner=bottom-right&width=300&height=200&timeout=2|2
animate=1&region=yes&width=300&height=200&timeout=1&activate=no|1
ROWS
wl_end
