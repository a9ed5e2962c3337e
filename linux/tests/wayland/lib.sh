# SPDX-License-Identifier: Apache-2.0
# Shared steps of the Wayland tests: a headless compositor of the test's own, run as
# an unprivileged user made for the test when the test runs as root (sway and mutter
# refuse root, or want a session of their own), with panels that hold exclusive zones
# so that the usable area differs from the output, the program and the test's clients
# launched as that user, and screenshots read through grim.
#
# A test script sources this file (which sources the X11 tests' lib.sh for its checks),
# calls wl_begin, launches and looks, and ends with wl_end.
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
. "$CORVALE_SOURCE/scripts/lib/ensure.sh"

: "${CORVALE_WAYLAND_CLIENT:=}"
: "${CORVALE_SCREEN_BOXES:=}"

WL_SOURCE=$CORVALE_SOURCE/linux/tests/wayland
WL_USER=""
WL_COMPOSITOR_PID=""
WL_DISPLAY=""
WL_SWAYSOCK=""
WL_X_DISPLAY=""
WL_XAUTHORITY=""
# The output, and the panels of wl_start_panels: 40 pixels at the bottom, 30 at the left.
WL_OUTPUT=1280x800
WL_AREA=30,0,1250,760

# wl_need PACKAGE...: skips the test (exit 77) unless dpkg has every package.
wl_need() {
    local package
    for package in "$@"; do
        if ! package_installed "$package"; then
            echo "SKIP: $package is not installed (scripts/lib/ensure.sh: ensure_wayland_tools)" >&2
            exit 77
        fi
    done
    if [ -z "$CORVALE_WAYLAND_CLIENT" ] || [ -z "$CORVALE_SCREEN_BOXES" ]; then
        echo "SKIP: the Wayland test clients were not built (libgtk-layer-shell-dev missing)" >&2
        exit 77
    fi
}

# wl_begin NAME: a fresh run folder for the logs, the test's user, and a stage that
# the user can reach whatever folder the build is in (a clone under /root is not):
# copies of the program and the test's clients, the test pages, and the user's home
# and runtime folder.
wl_begin() {
    LX_RUN=$CORVALE_LINUX_TESTS_DIR/runs/$1
    rm -rf "$LX_RUN"
    mkdir -p "$LX_RUN" "$CORVALE_LINUX_TESTS_DIR/screenshots"
    trap wl_cleanup EXIT
    trap "exit 143" TERM INT
    WL_STAGE=$(mktemp -d /tmp/corvale-wayland.XXXXXX)
    WL_HOME=$WL_STAGE/home
    WL_RUNTIME=$WL_STAGE/runtime
    WL_PAGES=$WL_STAGE/pages
    mkdir -p "$WL_STAGE/bin" "$WL_PAGES" "$WL_HOME" "$WL_RUNTIME"
    cp "$LX_TESTS_SOURCE"/pages/* "$CORVALE_SOURCE"/samples/* "$WL_PAGES/"
    cp "$CORVALE_LINUX_EXE" "$CORVALE_LINUX_PROBE" "$CORVALE_WAYLAND_CLIENT" \
        "$CORVALE_SCREEN_BOXES" "$WL_STAGE/bin/"
    CORVALE_LINUX_EXE=$WL_STAGE/bin/$(basename "$CORVALE_LINUX_EXE")
    CORVALE_LINUX_PROBE=$WL_STAGE/bin/$(basename "$CORVALE_LINUX_PROBE")
    CORVALE_WAYLAND_CLIENT=$WL_STAGE/bin/$(basename "$CORVALE_WAYLAND_CLIENT")
    CORVALE_SCREEN_BOXES=$WL_STAGE/bin/$(basename "$CORVALE_SCREEN_BOXES")
    chmod -R a+rX "$WL_STAGE"
    chmod 700 "$WL_RUNTIME"
    wl_make_user
    [ -n "$WL_USER" ] && chown "$WL_USER:" "$WL_HOME" "$WL_RUNTIME"
    lx_note "run: $LX_RUN, stage $WL_STAGE (user ${WL_USER:-$(id -un)})"
}

# The compositors refuse root: a system user for this run only, removed at the end.
wl_make_user() {
    [ "$(id -u)" = 0 ] || return 0
    WL_USER=corvale-wl-$$
    useradd --system --no-create-home --home-dir "$WL_HOME" --shell /usr/sbin/nologin \
        "$WL_USER"
}

# wl_as_user [NAME=VALUE...] COMMAND...: runs a command as the test's user, in a
# session environment of the run's own and nothing else of the test's.
wl_as_user() {
    wl_user_command "$@"
    "${WL_COMMAND[@]}"
}

# wl_exec_as_user [NAME=VALUE...] COMMAND...: the same in place of the calling
# (sub)shell, so that its process id is the command's to end.
wl_exec_as_user() {
    wl_user_command "$@"
    exec "${WL_COMMAND[@]}"
}

wl_user_command() {
    local vars=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$WL_HOME" LANG=C.UTF-8
        XDG_RUNTIME_DIR="$WL_RUNTIME" XDG_CONFIG_HOME="$WL_HOME/.config"
        XDG_CACHE_HOME="$WL_HOME/.cache" XDG_DATA_HOME="$WL_HOME/.local/share"
        DBUS_SESSION_BUS_ADDRESS="unix:path=$WL_STAGE/no-session-bus" NO_AT_BRIDGE=1)
    [ -n "$WL_DISPLAY" ] && vars+=(WAYLAND_DISPLAY="$WL_DISPLAY")
    [ -n "$WL_SWAYSOCK" ] && vars+=(SWAYSOCK="$WL_SWAYSOCK")
    [ -n "$WL_X_DISPLAY" ] && vars+=(DISPLAY="$WL_X_DISPLAY" XAUTHORITY="$WL_XAUTHORITY")
    while [[ "${1:-}" =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do
        vars+=("$1")
        shift
    done
    WL_COMMAND=(env -i "${vars[@]}" "$@")
    [ -n "$WL_USER" ] && WL_COMMAND=(runuser -u "$WL_USER" -- "${WL_COMMAND[@]}")
    return 0
}

# wl_background [NAME=VALUE...] COMMAND...: a process of the test's user that
# wl_cleanup ends.
wl_background() {
    (wl_exec_as_user "$@") &
    LX_HELPER_PIDS+=($!)
}

# wl_await_socket PATTERN TRIES: waits, 50 ms a try, for a socket in the runtime
# folder; prints its name.
wl_await_socket() {
    local tries=0 found
    while :; do
        for found in "$WL_RUNTIME"/$1; do
            if [ -S "$found" ]; then
                printf '%s' "${found##*/}"
                return 0
            fi
        done
        tries=$((tries + 1))
        if [ $tries -gt "$2" ] || ! kill -0 "$WL_COMPOSITOR_PID" 2>/dev/null; then
            return 1
        fi
        sleep 0.05
    done
}

# wl_start_sway: headless sway with one output of WL_OUTPUT and no Xwayland, a
# keyboard for its seat (a virtual one held by wtype: the headless backend has no
# input devices, and a surface focused while the seat has no keyboard is never told
# when one comes), and the panels.
wl_start_sway() {
    sed "s/@OUTPUT@/$WL_OUTPUT/" "$WL_SOURCE/sway.config" >"$WL_STAGE/sway.config"
    chmod a+r "$WL_STAGE/sway.config"
    (wl_exec_as_user WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$WL_STAGE/sway.config" >"$LX_RUN/sway.log" 2>&1) &
    WL_COMPOSITOR_PID=$!
    if ! WL_DISPLAY=$(wl_await_socket 'wayland-[0-9]*' 200) ||
        ! WL_SWAYSOCK=$WL_RUNTIME/$(wl_await_socket 'sway-ipc.*.sock' 200); then
        echo "sway did not start" >&2
        tail -n 20 "$LX_RUN/sway.log" >&2
        exit 1
    fi
    wl_background wtype -s 3600000
    wl_start_panels
}

# Panels of the test's own along the bottom and the left edge; ready once sway's
# workspace has the area they leave.
wl_start_panels() {
    local tries=0
    wl_background "$CORVALE_WAYLAND_CLIENT" bar bottom 40
    wl_background "$CORVALE_WAYLAND_CLIENT" bar left 30
    until [ "$(wl_usable_area)" = "$WL_AREA" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 200 ]; then
            echo "the panels did not take their zones: the area is $(wl_usable_area)" >&2
            exit 1
        fi
        sleep 0.05
    done
    lx_note "usable area $WL_AREA of an output of $WL_OUTPUT"
}

# wl_start_mutter: GNOME's compositor, headless, with one virtual monitor of WL_OUTPUT
# and Xwayland beside it (WL_X_DISPLAY, WL_XAUTHORITY), in a session bus of its own.
# Skips the test (exit 77) where it does not start.
wl_start_mutter() {
    local tries=0
    (wl_exec_as_user dbus-run-session -- mutter --headless --wayland \
        --wayland-display=corvale-wayland --virtual-monitor "$WL_OUTPUT" \
        >"$LX_RUN/mutter.log" 2>&1) &
    WL_COMPOSITOR_PID=$!
    until grep -q 'Using public X11 display' "$LX_RUN/mutter.log" && [ -S "$WL_RUNTIME/corvale-wayland" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 300 ] || ! kill -0 "$WL_COMPOSITOR_PID" 2>/dev/null; then
            echo "SKIP: mutter --headless did not start with Xwayland (log: $LX_RUN/mutter.log)" >&2
            tail -n 5 "$LX_RUN/mutter.log" >&2
            exit 77
        fi
        sleep 0.05
    done
    WL_DISPLAY=corvale-wayland
    WL_X_DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$LX_RUN/mutter.log" | head -n1)
    WL_XAUTHORITY=$(compgen -G "$WL_RUNTIME/.mutter-Xwaylandauth.*" | head -n1 || true)
    lx_note "mutter: Wayland display $WL_DISPLAY, Xwayland $WL_X_DISPLAY"
}

# The focused workspace's rectangle: the output less the exclusive zones.
wl_usable_area() {
    wl_as_user swaymsg -r -t get_workspaces 2>/dev/null | python3 -c '
import json, sys
for w in json.load(sys.stdin):
    if w["focused"]:
        r = w["rect"]
        print("%d,%d,%d,%d" % (r["x"], r["y"], r["width"], r["height"]))' || true
}

# wl_toplevels: the app ids (or X11 classes) of the windows in sway's tree, one a line.
wl_toplevels() {
    wl_as_user swaymsg -r -t get_tree | python3 -c '
import json, sys
def walk(node):
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        if child.get("pid"):
            print(child.get("app_id") or (child.get("window_properties") or {}).get("class"))
        walk(child)
walk(json.load(sys.stdin))' || true
}

# wl_launch [NAME=VALUE...] DOCUMENT [OPTIONS]: the program as the test's user, in the
# pages folder, reading WL_STDIN (a file; /dev/null unless set); its standard output
# goes to $LX_OUT and its standard error to $LX_ERR. lx_wait_exit and lx_stop_app wait
# for it and end it.
wl_launch() {
    lx_stop_app
    LX_LAUNCHES=$((LX_LAUNCHES + 1))
    LX_OUT=$LX_RUN/app.$LX_LAUNCHES.out
    LX_ERR=$LX_RUN/app.$LX_LAUNCHES.err
    printf '%s\n' "launch $LX_LAUNCHES: corvale $*" >>"$LX_RUN/launches.txt"
    LX_LAUNCH_MS=$(date +%s%3N)
    local vars=()
    while [[ "${1:-}" =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do
        vars+=("$1")
        shift
    done
    (cd "$WL_PAGES" && wl_exec_as_user "${vars[@]}" "$CORVALE_LINUX_EXE" "$@" \
        <"${WL_STDIN:-/dev/null}" >"$LX_OUT" 2>"$LX_ERR") &
    LX_APP_PID=$!
}

# wl_said: what the program said on standard error, a line each, but for a word on
# WebKit's sandbox (which depends on the machine), and the layer-shell library's
# warnings (the sandboxed web process has notes of its own there, which do not count).
wl_said() { grep -E '^corvale:|Layer Shell' "$LX_ERR" | grep -v "WebKit's sandbox" || true; }

# wl_shot: one screenshot's boxes (screen_boxes once).
wl_shot() { wl_as_user "$CORVALE_SCREEN_BOXES" once || true; }

# wl_wait_popup SECONDS: the popup is on screen and has stopped changing (the same in
# two screenshots 100 ms apart); sets WL_SHOT to the boxes, "" when it did not come.
wl_wait_popup() {
    local tries=$(( $1 * 10 )) last="" shot
    WL_SHOT=""
    while [ "$tries" -gt 0 ]; do
        shot=$(wl_shot | cut -d' ' -f2-)
        if [ "$(value popup "${shot// /$'\n'}")" != none ] && [ "$shot" = "$last" ]; then
            WL_SHOT=$shot
            return 0
        fi
        last=$shot
        tries=$((tries - 1))
        sleep 0.1
    done
    return 1
}

# wl_wait_seen SECONDS: the first screenshot with some of the popup on it (a slide's
# first step); false when none came in time.
wl_wait_seen() {
    local tries=$(( $1 * 20 ))
    while [ "$tries" -gt 0 ]; do
        [[ "$(wl_shot)" == *" popup=none "* ]] || return 0
        tries=$((tries - 1))
    done
    return 1
}

# box KEY: one box of WL_SHOT.
box() { value "$1" "${WL_SHOT// /$'\n'}"; }

wl_cleanup() {
    lx_cleanup
    [ -n "$WL_COMPOSITOR_PID" ] && kill "$WL_COMPOSITOR_PID" 2>/dev/null
    wait 2>/dev/null || true
    if [ -n "$WL_USER" ]; then
        # What the user's processes left running (WebKit's, a D-Bus the compositor
        # started) belongs to this run alone.
        pkill -KILL -u "$WL_USER" 2>/dev/null || true
        sleep 0.2
        userdel "$WL_USER" 2>/dev/null || true
    fi
    [ -n "${WL_STAGE:-}" ] && rm -rf "$WL_STAGE"
    return 0
}

# wl_end: the verdict.
wl_end() {
    if [ "$CHECK_FAILURES" != 0 ]; then
        lx_note "$CHECK_FAILURES check(s) failed (run: $LX_RUN)"
        exit 1
    fi
    lx_note "all checks passed"
}
