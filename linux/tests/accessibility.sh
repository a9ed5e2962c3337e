# SPDX-License-Identifier: Apache-2.0
# What a screen reader gets from the popup over AT-SPI, heard by a listener of ours on
# an accessibility bus of the test's own: the window's role and name (a toast is a
# notification, a form=json page a dialog, any other a frame), the page's heading in
# WebKit's tree (with the web-process sandbox on), and one announcement of a toast's
# caption and visible text when it first shows, none with announce=no or for the
# others.
. "$(dirname "$0")/lib.sh"

LISTENER=$LX_TESTS_SOURCE/accessibility_listener.py
# Debian's own Python has pyatspi; the first python3 on PATH may be another one.
PYTHON=/usr/bin/python3

lx_begin accessibility
trap 'stop_a11y; lx_cleanup' EXIT

A11Y_BUS_PID=""
REGISTRY_PID=""
EVENTS_PID=""
stop_a11y() {
    local pid
    for pid in "$EVENTS_PID" "$REGISTRY_PID" "$A11Y_BUS_PID"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    done
    return 0
}

# The accessibility bus as at-spi's launcher makes it, but on a socket of the run's
# own, and the registry that applications and listeners meet through.
start_a11y() {
    lx_private_bus accessibility a11y
    A11Y_BUS_PID=$LX_BUS_PID
    if [ -z "$LX_BUS_ADDRESS" ]; then
        echo "the accessibility bus did not start" >&2
        exit 1
    fi
    export AT_SPI_BUS_ADDRESS=$LX_BUS_ADDRESS
    # The other tests keep GTK off the accessibility bus; this one is about it.
    unset NO_AT_BRIDGE
    /usr/libexec/at-spi2-registryd >"$LX_RUN/registry.log" 2>&1 &
    REGISTRY_PID=$!
    ANNOUNCED=$LX_RUN/announced.txt
    : >"$ANNOUNCED"
    "$PYTHON" "$LISTENER" events "$ANNOUNCED" >"$LX_RUN/listener.log" 2>&1 &
    EVENTS_PID=$!
    for _ in $(seq 200); do
        grep -qx ready "$ANNOUNCED" && return 0
        sleep 0.05
    done
    echo "the accessibility listener did not start" >&2
    cat "$LX_RUN/listener.log" >&2
    exit 1
}

announcements() { grep -v -x ready "$ANNOUNCED" || true; }
announcement_count() { announcements | wc -l; }

# wait_announcements N SECONDS: until N announcements were heard, or the time is up.
wait_announcements() {
    for _ in $(seq $(($2 * 20))); do
        [ "$(announcement_count)" -ge "$1" ] && return 0
        sleep 0.05
    done
    return 1
}

window_info() { "$PYTHON" "$LISTENER" window 15; }

# The web process runs sandboxed unless the machine cannot start bubblewrap; the tree
# is checked either way, and which of the two it was is said.
note_sandbox() {
    if grep -q "without WebKit's sandbox" "$LX_OUT"; then
        lx_note "note $1: $(grep "without WebKit's sandbox" "$LX_OUT" | head -n1)"
    else
        lx_note "note $1: the page ran in WebKit's sandbox"
    fi
}

# close_popup WHAT [CODE]: closed by the window manager, the program ends with CODE (0).
close_popup() {
    lx_close
    lx_wait_exit 10
    expect_eq "$1: exit code" "${2:-0}" "$LX_EXIT"
}

# A page whose visible text is longer than an announcement takes: 250 two-byte letters.
{
    printf '<!doctype html><html><head><meta charset="utf-8"><title>Long notice</title></head><body><p>'
    for _ in $(seq 250); do printf 'ü'; done
    printf '</p></body></html>\n'
} >"$LX_RUN/pages/long_notice.htm"

start_a11y
SIZE="width=300&height=200"

what="toast (animate)"
if lx_launch_shown "$what" notice.htm "animate=yes&$SIZE"; then
    note_sandbox "$what"
    info=$(window_info)
    expect_eq "$what: the window's role" notification "$(value role "$info")"
    expect_eq "$what: the window's name is its caption" "Backup finished" "$(value name "$info")"
    expect_eq "$what: the page's heading in the tree" "Backup finished" "$(value heading "$info")"
    expect_true "$what: an announcement" wait_announcements 1 10
    # The text opens with the caption, so it is said once; the hidden line is not said.
    expect_eq "$what: the announcement (role, name, text)" \
        "$(printf 'notification\tBackup finished\tBackup finished 3 files saved to the Ärchiv folder. Next run at 18:00.')" \
        "$(announcements)"
    # A reload shows the page again but is no new appearance.
    kill -HUP "$LX_APP_PID"
    sleep 3
    expect_eq "$what: once, not again after a reload" 1 "$(announcement_count)"
    close_popup "$what"
fi

what="toast with a long text (corner)"
: >"$ANNOUNCED"
if lx_launch_shown "$what" long_notice.htm "corner=bottom-left&$SIZE"; then
    expect_true "$what: an announcement" wait_announcements 1 10
    expect_eq "$what: the caption and the first 200 characters" \
        "$(printf 'notification\tLong notice\tLong notice. '; for _ in $(seq 200); do printf 'ü'; done)" \
        "$(announcements)"
    close_popup "$what"
fi

# The quiet ones: each is given as long as the toast above took and more.
# A form=json popup closed without an answer ends with 3.
for row in "toast with announce=no|animate=yes&announce=no|notification|0" \
    "form=json page|form=json|dialog|3" "plain page||frame|0"; do
    IFS='|' read -r what options role code <<<"$row"
    : >"$ANNOUNCED"
    lx_launch_shown "$what" notice.htm "$options${options:+&}$SIZE" || continue
    info=$(window_info)
    expect_eq "$what: the window's role" "$role" "$(value role "$info")"
    expect_eq "$what: the window's name is its caption" "Backup finished" "$(value name "$info")"
    expect_eq "$what: the page's heading in the tree" "Backup finished" "$(value heading "$info")"
    sleep 3
    expect_eq "$what: no announcement" "" "$(announcements)"
    close_popup "$what" "$code"
done

lx_end
