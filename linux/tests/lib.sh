# SPDX-License-Identifier: Apache-2.0
# Shared steps of the Linux program's tests: one Xvfb and one openbox per test,
# a fresh home for the program, launching it, the probe, screenshots and checks.
#
# A test script sources this file, calls lx_begin, launches and probes, and ends
# with lx_end. The build passes the locations below in the environment.
set -euo pipefail

: "${CORVALE_LINUX_EXE:?set by the build}"
: "${CORVALE_LINUX_PROBE:?set by the build}"
: "${CORVALE_LINUX_TESTS_DIR:?set by the build}"
: "${CORVALE_SOURCE:?set by the build}"

. "$CORVALE_SOURCE/scripts/lib/magick.sh"
. "$CORVALE_SOURCE/scripts/lib/screenshots.sh"
. "$CORVALE_SOURCE/scripts/lib/checks.sh"

LX_TESTS_SOURCE=$CORVALE_SOURCE/linux/tests
LX_XVFB_PID=""
LX_WM_PID=""
LX_APP_PID=""
LX_HELPER_PIDS=()
LX_RUN=""
LX_LAUNCHES=0
# The window manager keeps this much of the screen's bottom edge out of the work area.
LX_BOTTOM_MARGIN=40

lx_note() { printf '%s\n' "$*"; }

# --- one test run -------------------------------------------------------------------

# lx_begin NAME [XVFB-SCREEN-ARGS... | two-monitors]: a fresh run folder with the test
# pages, a fresh home for the program, an X server and openbox. The server is an Xvfb
# (1024x768 unless told), or with "two-monitors" an Xorg with the dummy video driver
# and two monitors of 1024x768 side by side (lx_start_two_monitors).
lx_begin() {
    local name=$1
    shift
    LX_RUN=$CORVALE_LINUX_TESTS_DIR/runs/$name
    rm -rf "$LX_RUN"
    mkdir -p "$LX_RUN/pages" "$LX_RUN/wm" "$CORVALE_LINUX_TESTS_DIR/screenshots"
    cp "$LX_TESTS_SOURCE"/pages/* "$LX_RUN/pages/"
    cp "$CORVALE_SOURCE"/samples/* "$LX_RUN/pages/"
    trap lx_cleanup EXIT
    trap "exit 143" TERM INT
    lx_make_home
    if [ "${1:-}" = two-monitors ]; then
        lx_start_two_monitors
    else
        lx_start_xvfb "$@"
    fi
    lx_start_wm
    lx_note "run: $LX_RUN (display $DISPLAY)"
}

# The program's own home and XDG folders, with a handler of ours for web addresses that
# records what it was given (and its environment and standard handles, in the run
# folder's handler.env and handler.fds); the listing taken now is what lx_end compares against.
lx_make_home() {
    export HOME=$LX_RUN/home
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
    export XDG_CACHE_HOME=$HOME/.cache XDG_STATE_HOME=$HOME/.local/state
    # A session's runtime folder lives outside the home, as under a login manager.
    export XDG_RUNTIME_DIR=$LX_RUN/runtime
    # Only what the handler needs: a cache or state folder made by a run is a new file.
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    # No session bus: nothing may start one behind the test's back.
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$LX_RUN/no-session-bus
    export NO_AT_BRIDGE=1
    # The X11 tests' program opens their own X server, whatever session runs them.
    unset SESSION_MANAGER GDK_SCALE GDK_DPI_SCALE GTK_THEME WAYLAND_DISPLAY GDK_BACKEND
    LX_HANDLED=$LX_RUN/handled.txt
    cat >"$LX_RUN/handler" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >>"$LX_HANDLED"
env >"$LX_RUN/handler.env"
fds="\$(readlink /proc/\$\$/fd/0) \$(readlink /proc/\$\$/fd/1) \$(readlink /proc/\$\$/fd/2)"
printf '%s\n' "\$fds" >"$LX_RUN/handler.fds"
EOF
    chmod +x "$LX_RUN/handler"
    cat >"$XDG_DATA_HOME/applications/corvale-test-browser.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Corvale test browser
Exec=$LX_RUN/handler %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
NoDisplay=true
StartupNotify=true
EOF
    cat >"$XDG_CONFIG_HOME/mimeapps.list" <<EOF
[Default Applications]
x-scheme-handler/http=corvale-test-browser.desktop
x-scheme-handler/https=corvale-test-browser.desktop
EOF
    lx_home_listing >"$LX_RUN/home.before"
}

lx_home_listing() {
    (cd "$HOME" && find . -mindepth 1 -printf '%y %p\n' | LC_ALL=C sort)
}

# lx_start_xvfb [SCREEN-ARGS...]: Xvfb picks a free display itself (-displayfd), so
# parallel tests and other people's servers never collide.
lx_start_xvfb() {
    local displayFile=$LX_RUN/display screens=("$@")
    [ ${#screens[@]} = 0 ] && screens=(-screen 0 1024x768x24)
    Xvfb -displayfd 3 "${screens[@]}" -nolisten tcp -noreset 3>"$displayFile" \
        >"$LX_RUN/xvfb.log" 2>&1 &
    LX_XVFB_PID=$!
    if ! lx_await_display 200; then
        echo "Xvfb did not start" >&2
        cat "$LX_RUN/xvfb.log" >&2
        exit 1
    fi
}

# lx_await_display TRIES: waits, 50 ms a try, until the X server LX_XVFB_PID has
# written its display number into the run's display file, and exports DISPLAY;
# fails when the server ended or the tries ran out.
lx_await_display() {
    local tries=0
    while [ ! -s "$LX_RUN/display" ]; do
        tries=$((tries + 1))
        if [ $tries -gt "$1" ] || ! kill -0 "$LX_XVFB_PID" 2>/dev/null; then
            return 1
        fi
        sleep 0.05
    done
    export DISPLAY=":$(head -n1 "$LX_RUN/display")"
}

# Two monitors that GTK sees side by side. GTK 3 takes monitors only from RandR
# outputs (Xinerama is no longer read), and Xvfb has a single output: its RandR 1.5
# monitors without an output are skipped, and an output moves to the newest monitor
# that names it. The dummy video driver of Xorg has several outputs; the second one
# is given a mode and put right of the first. Skips the test (exit 77) where Xorg
# cannot start (it wants to be root).
lx_start_two_monitors() {
    local displayFile=$LX_RUN/display
    mkdir -p "$LX_RUN/xorg/conf.d"
    cp "$LX_TESTS_SOURCE/xorg-dummy.conf" "$LX_RUN/xorg/xorg.conf"
    Xorg -displayfd 3 -config "$LX_RUN/xorg/xorg.conf" -configdir "$LX_RUN/xorg/conf.d" \
        -logfile "$LX_RUN/xorg/xorg.log" -nolisten tcp -noreset -novtswitch -sharevts \
        3>"$displayFile" >"$LX_RUN/xorg/out.log" 2>&1 &
    LX_XVFB_PID=$!
    if ! lx_await_display 300; then
        echo "SKIP: Xorg with the dummy video driver did not start (log: $LX_RUN/xorg)" >&2
        tail -n 5 "$LX_RUN/xorg/out.log" >&2
        exit 77
    fi
    xrandr --addmode DUMMY1 1024x768
    xrandr --output DUMMY0 --mode 1024x768 --pos 0x0 \
        --output DUMMY1 --mode 1024x768 --right-of DUMMY0
    # GTK reads the outputs' connection state without asking the driver again; one
    # more full query makes the driver report the second output connected.
    xrandr >/dev/null
}

# openbox with a bottom margin, in a home of its own so that it writes nothing into
# the program's; ready once it has published the work area.
lx_start_wm() {
    local tries=0
    sed "s/@BOTTOM@/$LX_BOTTOM_MARGIN/" "$LX_TESTS_SOURCE/openbox.xml" >"$LX_RUN/wm/rc.xml"
    env HOME="$LX_RUN/wm" XDG_CONFIG_HOME="$LX_RUN/wm" XDG_CACHE_HOME="$LX_RUN/wm" \
        XDG_DATA_HOME="$LX_RUN/wm" XDG_STATE_HOME="$LX_RUN/wm" \
        openbox --sm-disable --config-file "$LX_RUN/wm/rc.xml" >"$LX_RUN/wm/openbox.log" 2>&1 &
    LX_WM_PID=$!
    until lx_desktop | grep -q '^workarea=[0-9]'; do
        tries=$((tries + 1))
        if [ $tries -gt 200 ] || ! kill -0 "$LX_WM_PID" 2>/dev/null; then
            echo "openbox did not start" >&2
            cat "$LX_RUN/wm/openbox.log" >&2
            exit 1
        fi
        sleep 0.05
    done
    # The work area of the whole desktop: x,y,width,height.
    IFS=, read -r LX_WORK_X LX_WORK_Y LX_WORK_W LX_WORK_H <<<"$(value workarea "$(lx_desktop)")"
    LX_WORK_RIGHT=$((LX_WORK_X + LX_WORK_W))
    LX_WORK_BOTTOM=$((LX_WORK_Y + LX_WORK_H))
}

lx_cleanup() {
    local pid
    lx_stop_app
    for pid in "${LX_HELPER_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    [ -n "$LX_WM_PID" ] && kill "$LX_WM_PID" 2>/dev/null
    [ -n "$LX_XVFB_PID" ] && kill "$LX_XVFB_PID" 2>/dev/null
    return 0
}

# Ends a program still running (a test that failed half-way, or a hidden popup).
lx_stop_app() {
    if [ -n "$LX_APP_PID" ] && kill -0 "$LX_APP_PID" 2>/dev/null; then
        kill "$LX_APP_PID" 2>/dev/null || true
        wait "$LX_APP_PID" 2>/dev/null || true
    fi
    LX_APP_PID=""
}

# lx_launch [NAME=VALUE... | -u NAME ... --] DOCUMENT [OPTIONS]: starts the program in
# the pages folder, with the given variables added to (or, -u, taken from) its environment. Its output goes to
# $LX_OUT; LX_LAUNCH_MS is the wall clock at the start. LX_LAUNCH_PREFIX, when set, is a
# command (words split) that runs the program; LX_LAUNCH_STDIN, a file its standard input
# is read from (else /dev/null).
lx_launch() {
    local vars=()
    while [ $# -gt 0 ]; do
        if [ "$1" = -- ]; then
            shift
            break
        fi
        if [ "$1" = -u ] && [ $# -ge 2 ]; then
            vars+=(-u "$2")
            shift 2
            continue
        fi
        [[ "$1" =~ ^[A-Za-z_][A-Za-z0-9_]*= ]] || break
        vars+=("$1")
        shift
    done
    lx_stop_app
    LX_LAUNCHES=$((LX_LAUNCHES + 1))
    LX_OUT=$LX_RUN/app.$LX_LAUNCHES.out
    LX_WINDOW=""
    printf '%s\n' "launch $LX_LAUNCHES: ${vars[*]} corvale $*" >>"$LX_RUN/launches.txt"
    LX_LAUNCH_MS=$(date +%s%3N)
    (cd "$LX_RUN/pages" && exec env "${vars[@]}" ${LX_LAUNCH_PREFIX:-} "$CORVALE_LINUX_EXE" "$@" \
        <"${LX_LAUNCH_STDIN:-/dev/null}" >"$LX_OUT" 2>&1) &
    LX_APP_PID=$!
}

# lx_launch_io IN OUT DOCUMENT [OPTIONS]: lx_launch with standard input read from IN
# and standard output written to OUT (files or FIFOs; "closed" starts the program
# without that handle); standard error alone goes to $LX_OUT.
lx_launch_io() {
    local in=$1 out=$2
    shift 2
    lx_stop_app
    LX_LAUNCHES=$((LX_LAUNCHES + 1))
    LX_OUT=$LX_RUN/app.$LX_LAUNCHES.err
    LX_WINDOW=""
    printf '%s\n' "launch $LX_LAUNCHES: corvale $* <$in >$out" >>"$LX_RUN/launches.txt"
    LX_LAUNCH_MS=$(date +%s%3N)
    (
        cd "$LX_RUN/pages"
        if [ "$in" = closed ]; then exec 0<&-; else exec <"$in"; fi
        if [ "$out" = closed ]; then exec 1>&-; else exec >"$out"; fi
        exec "$CORVALE_LINUX_EXE" "$@" 2>"$LX_OUT"
    ) &
    LX_APP_PID=$!
}

# lx_wait_exit SECONDS: waits for the program; sets LX_EXIT (the exit code, or
# "running" when it did not end in time) and LX_EXIT_MS (since launch).
lx_wait_exit() {
    wait_for_exit "$LX_APP_PID" "$1"
    LX_EXIT=$WAITED_EXIT
    [ "$LX_EXIT" = running ] && return 0
    LX_EXIT_MS=$(( $(date +%s%3N) - LX_LAUNCH_MS ))
    LX_APP_PID=""
}

# lx_find SECONDS [mapped]: sets LX_WINDOW to the popup's window (on screen with
# "mapped"), or to "" when none came in time.
lx_find() {
    LX_WINDOW=$("$CORVALE_LINUX_PROBE" find corvale $(( $1 * 1000 )) ${2:-}) || LX_WINDOW=""
}

# lx_launch_shown WHAT [NAME=VALUE... --] DOCUMENT [OPTIONS]: lx_launch, and the
# popup on screen within 20 s (lx_shown); fails the check "WHAT: shown" otherwise.
lx_launch_shown() {
    local what=$1
    shift
    lx_launch "$@"
    lx_shown 20 && return 0
    check_failed "$what: shown"
    return 1
}

# lx_wait_title TITLE: the popup's title becomes TITLE within five seconds.
lx_wait_title() {
    for _ in $(seq 100); do
        [ "$(value title "$(lx_info)")" = "$1" ] && return 0
        sleep 0.05
    done
    return 1
}

# lx_shown SECONDS: the popup is found on screen in time; sets LX_INFO.
lx_shown() {
    lx_find "$1" mapped
    LX_INFO=""
    [ -n "$LX_WINDOW" ] || return 1
    LX_INFO=$(lx_info)
}

lx_info() { "$CORVALE_LINUX_PROBE" info "${1:-$LX_WINDOW}" || true; }
lx_desktop() { "$CORVALE_LINUX_PROBE" desktop 2>/dev/null || true; }

# The window manager's close (WM_DELETE_WINDOW through _NET_CLOSE_WINDOW).
lx_close() { wmctrl -i -c "${1:-$LX_WINDOW}"; }

# lx_private_bus TYPE NAME: a D-Bus daemon of the run's own (TYPE "session" or
# "accessibility") that starts no service, on the socket $LX_RUN/NAME.socket; sets
# LX_BUS_PID, and LX_BUS_ADDRESS once it is up (empty if it did not come up).
lx_private_bus() {
    local address=$LX_RUN/$2.address
    rm -f "$address"
    cat >"$LX_RUN/$2.conf" <<CONF
<busconfig>
  <type>$1</type>
  <listen>unix:path=$LX_RUN/$2.socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    dbus-daemon --config-file="$LX_RUN/$2.conf" --nofork --nopidfile --print-address=3 \
        3>"$address" &
    LX_BUS_PID=$!
    for _ in $(seq 50); do [ -s "$address" ] && break; sleep 0.1; done
    LX_BUS_ADDRESS=$(head -n1 "$address" 2>/dev/null || true)
}

# lx_helper COMMAND...: a background process the test ends in lx_cleanup.
lx_helper() {
    "$@" &
    LX_HELPER_PIDS+=($!)
}

# lx_serve_pages: an HTTP server of the pages folder on 127.0.0.1, on a free port
# (http.server says which), for web pages and remote frames; sets LX_REMOTE to its
# address ("" when it did not start, which fails a check).
lx_serve_pages() {
    local port=""
    lx_helper python3 -u -m http.server --bind 127.0.0.1 --directory "$LX_RUN/pages" 0 \
        >"$LX_RUN/http.log" 2>&1
    for _ in $(seq 100); do
        port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$LX_RUN/http.log" | head -n1)
        [ -n "$port" ] && break
        sleep 0.05
    done
    LX_REMOTE=${port:+http://127.0.0.1:$port}
    [ -n "$port" ] || check_failed "the HTTP server started"
}

# Fields of a geometry value "x,y,width,height".
box_right() { local x y w h; IFS=, read -r x y w h <<<"$1"; echo $((x + w)); }
box_bottom() { local x y w h; IFS=, read -r x y w h <<<"$1"; echo $((y + h)); }
box_size() { local x y w h; IFS=, read -r x y w h <<<"$1"; echo "${w}x$h"; }
box_origin() { local x y w h; IFS=, read -r x y w h <<<"$1"; echo "$x,$y"; }

# --- places and the slide-in ----------------------------------------------------------

# centred BOX MONITOR: the box (x,y,width,height) is centred on the monitor; halving an
# odd size may leave one pixel either way.
centred() {
    local left top width height mx my mw mh dx dy
    IFS=, read -r left top width height <<<"$1"
    IFS=, read -r mx my mw mh <<<"$2"
    dx=$(( (2 * left + width) - (2 * mx + mw) ))
    dy=$(( (2 * top + height) - (2 * my + mh) ))
    [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}

# lx_place_ok PLACE FRAME MONITOR WORK [CLIENT]: the outer window FRAME (x,y,width,height)
# stands where PLACE says: "centre" of MONITOR (the frame centred, or the page area CLIENT
# if given, as toolkits centre it), or flush in the named corner of the work area WORK.
lx_place_ok() {
    local place=$1 left top width height wx wy ww wh
    IFS=, read -r left top width height <<<"$2"
    IFS=, read -r wx wy ww wh <<<"$4"
    case "$place" in
    centre) centred "$2" "$3" || { [ -n "${5:-}" ] && centred "$5" "$3"; } ;;
    top-left) [ "$left,$top" = "$wx,$wy" ] ;;
    top-right) [ "$((left + width)),$top" = "$((wx + ww)),$wy" ] ;;
    bottom-left) [ "$left,$((top + height))" = "$wx,$((wy + wh))" ] ;;
    bottom-right) [ "$((left + width)),$((top + height))" = "$((wx + ww)),$((wy + wh))" ] ;;
    *) return 1 ;;
    esac
}

# lx_launch_watched SAMPLES [NAME=VALUE... --] DOCUMENT [OPTIONS]: launches with the
# probe sampling the popup into SAMPLES from before the start (so that it sees the first
# step) until 2.5 s after its first sighting, then finds it on screen (LX_WINDOW).
lx_launch_watched() {
    local samples=$1 sampler
    shift
    "$CORVALE_LINUX_PROBE" sample corvale 2500 >"$samples" &
    sampler=$!
    lx_launch "$@"
    wait "$sampler" || true
    lx_find 5 mapped
}

# lx_check_slide WHAT SAMPLES CORNER WORK [SCALE]: the samples show a slide-in into the
# corner of the work area WORK (x,y,width,height) along the path 100, 91, ... 1, 0 (in
# SCALE device pixels per pixel), nothing visible beyond the work area on the way, flush
# and whole at the end, about 40 ms per step.
# What a sample sees of the steps' timing and of the shape catching up is the machine's
# as much as the program's: with LX_SLIDE_MAY_RETRY=1 those checks print their misses
# as notes and the function fails, so that the caller can launch again. The path, the
# clipping beyond the work area and the end must hold every time.
lx_check_slide() {
    local what=$1 samples=$2 corner=$3 work=$4 scale=${5:-1} result first ticks duration perTick
    result=$(python3 "$LX_TESTS_SOURCE/slide_check.py" "$samples" "$work" "$corner" "$scale")
    LX_SLIDE_FINAL=$(value final "$result")
    lx_note "note $what: $(value states "$result") samples on screen, distances from the end: $(value offsets "$result")"
    expect_eq "$what: no glimpse of the end place before the slide" 0 "$(value early "$result")"
    expect_eq "$what: every position on the path 100, 91, ... 1, 0" 0 "$(value off_path "$result")"
    expect_eq "$what: flush with the corner's side all the way" 0 "$(value side_moves "$result")"
    # The popup moves first and is shaped to where it stands after: what a sample
    # catches between the two lags behind the edge, never beyond it.
    expect_eq "$what: nothing visible beyond the work area" 0 "$(value overhang "$result")"
    lx_note "note $what: the visible part lagged at most $(value short "$result") px behind the edge"
    expect_eq "$what: ends flush in the corner ($LX_SLIDE_FINAL)" yes "$(value flush "$result")"
    expect_eq "$what: ends unclipped" yes "$(value whole "$result")"

    # A shape that is wrong at every place is the program's fault, not the machine's: no
    # launch again for it.
    if [ "$(value places "$result")" -gt 0 ] 2>/dev/null && [ "$(value exact "$result")" = 0 ]; then
        check_failed "$what: clipped exactly at the work area's edge at none of $(value places "$result") places"
    fi
    LX_SLIDE_MISSES=0
    lx_slide_timing "$what: seen moving in steps ($(value positions "$result") positions)"         test "$(value positions "$result")" -ge 5
    # Under load one place may be left before its shape caught up.
    lx_slide_timing "$what: at each place on the way, clipped at the work area's edge (within a step; $(value unsettled "$result") places not)"         test "$(value unsettled "$result")" -le 1
    lx_slide_timing "$what: mostly clipped exactly there ($(value exact "$result") of $(value places "$result") places)"         test $((2 * $(value exact "$result"))) -ge "$(value places "$result")"
    # From the first distance seen, (distance + 8) / 9 ticks of 40 ms remain: 12, about
    # 440 to 480 ms, from 100. Under load the first sighting can come a step late, so the
    # timer is judged by the mean time per remaining tick.
    first=$(value first_offset "$result")
    ticks=$(( (${first:-0} / scale + 8) / 9 ))
    duration=$(( $(value end_ms "$result") - $(value first_ms "$result") ))
    lx_note "note $what: first seen ${first:-?} px short, $ticks ticks before the end; the slide took $duration ms"
    lx_slide_timing "$what: first seen on its way at least five steps before the end ($ticks)"         test "$ticks" -ge 5
    perTick=$(( ticks > 0 ? duration / ticks : 0 ))
    lx_slide_timing "$what: about 40 ms per step ($perTick ms)" test "$perTick" -ge 25 -a "$perTick" -le 120
    [ "$LX_SLIDE_MISSES" = 0 ]
}

# lx_slide_timing WHAT COMMAND...: one of lx_check_slide's timing checks.
lx_slide_timing() {
    local what=$1
    shift
    if "$@"; then
        check_note "ok   $what"
        return 0
    fi
    LX_SLIDE_MISSES=$((LX_SLIDE_MISSES + 1))
    if [ "${LX_SLIDE_MAY_RETRY:-0}" = 1 ]; then
        lx_note "note missed, machine or program: $what"
    else
        check_failed "$what"
    fi
}

# lx_watch_slide WHAT CORNER WORK SCALE SAMPLES [NAME=VALUE... --] DOCUMENT [OPTIONS]:
# lx_launch_watched and lx_check_slide. When only the timing checks miss, the popup is
# closed (and must end with 0) and launched again, three launches in all; the last
# one's misses fail. Sets LX_WINDOW (empty when the popup was not shown) and LX_INFO.
lx_watch_slide() {
    local what=$1 corner=$2 work=$3 scale=$4 samples=$5 attempt
    shift 5
    for attempt in 1 2 3; do
        LX_INFO=""
        lx_launch_watched "$samples" "$@"
        [ -n "$LX_WINDOW" ] || return 0
        LX_INFO=$(lx_info)
        LX_SLIDE_MAY_RETRY=$(( attempt < 3 ))
        lx_check_slide "$what" "$samples" "$corner" "$work" "$scale" && break
        [ "$attempt" = 3 ] && break
        mv "$samples" "$samples.missed$attempt"
        lx_note "note $what: the slide's timing missed on launch $attempt of 3, so once more"
        lx_close
        lx_wait_exit 10
        expect_eq "$what: exit code after the missed launch" 0 "$LX_EXIT"
    done
    LX_SLIDE_MAY_RETRY=0
}

# --- screenshots ----------------------------------------------------------------------

# The shared screenshot helpers (scripts/lib/screenshots.sh) under the names the tests use.
lx_screenshot() { screenshot_take "$LX_RUN" "$1" "$CORVALE_LINUX_TESTS_DIR/screenshots"; }
lx_pixel() { screenshot_pixel "$@"; }
lx_colours() { screenshot_colours "$@"; }
lx_only_colour() { screenshot_only_colour "$@"; }
lx_has_colour() { screenshot_has_colour "$@"; }

# lx_page_on_screen WHAT SHOT CLIENT WIDTH HEIGHT [SCALE]: the page (test.css) fills the
# bottom WIDTH x HEIGHT (times SCALE, in device pixels) of the client window CLIENT
# (x,y,width,height), under a title bar if the program draws its own: cream from the
# page's top row, the blue block 100 x 50 at 20,20 in it, cream right of and below it.
lx_page_on_screen() {
    local what=$1 shot=$2 width=$4 height=$5 s=${6:-1} x y w h top
    IFS=, read -r x y w h <<<"$3"
    top=$((y + h - height * s))
    expect_eq "$what: page width in device pixels" $((width * s)) "$w"
    expect_true "$what: room for a page of $((height * s)) device pixels (client $h high)" \
        test "$h" -ge $((height * s))
    expect_eq "$what: the page's top row is the page's" fff4d6 "$(lx_pixel "$shot" $((x + 5 * s)) "$top")"
    if [ "$h" -gt $((height * s)) ]; then
        expect_true "$what: above it the program's title bar" \
            test "$(lx_pixel "$shot" $((x + 5 * s)) $((top - 1)))" != fff4d6
    fi
    expect_true "$what: the page's blue block on screen at 20,20" \
        lx_only_colour "$shot" $((x + 20 * s + 1)) $((top + 20 * s + 1)) $((100 * s - 2)) $((50 * s - 2)) 2a7ab0
    expect_eq "$what: cream right of the block" fff4d6 "$(lx_pixel "$shot" $((x + 125 * s)) $((top + 45 * s)))"
    expect_eq "$what: cream below the block" fff4d6 "$(lx_pixel "$shot" $((x + 70 * s)) $((top + 75 * s)))"
}

# --- checks -------------------------------------------------------------------------

# expect_words WHAT WORD... -- LIST: every word occurs in the blank-separated list;
# a word written !WORD must not occur.
expect_words() {
    local what=$1 word list missing=""
    shift
    local words=()
    while [ "$1" != -- ]; do
        words+=("$1")
        shift
    done
    list=" $2 "
    for word in "${words[@]}"; do
        case "$word" in
        !*) [[ "$list" == *" ${word#!} "* ]] && missing+=" (has ${word#!})" ;;
        *) [[ "$list" == *" $word "* ]] || missing+=" (lacks $word)" ;;
        esac
    done
    if [ -z "$missing" ]; then
        lx_note "ok   $what"
    else
        check_failed "$what:$missing in '$2'"
    fi
}

# expect_near WHAT EXPECTED ACTUAL TOLERANCE: whole numbers within the tolerance.
expect_near() {
    local what=$1 expected=$2 actual=$3 tolerance=$4 diff
    diff=$((actual - expected))
    if [ "${diff#-}" -le "$tolerance" ]; then
        lx_note "ok   $what: $actual (expected $expected +-$tolerance)"
    else
        check_failed "$what: expected $expected +-$tolerance, got $actual"
    fi
}

# What the program's home holds now that it did not hold before the first launch.
lx_new_in_home() {
    lx_home_listing | diff "$LX_RUN/home.before" - | sed -n 's/^> //p' | tr '\n' ' ' || true
}

# LX_EMPTY_FOLDERS_ALLOWED names folders (as "./.cache") that may appear empty: GLib
# makes the cache folder when there is no runtime folder to stand in for it.
lx_check_home() {
    local what=${1:+$1: } new entry kept=""
    new=$(lx_new_in_home)
    for entry in $new; do
        [ "$entry" = d ] && continue
        case " ${LX_EMPTY_FOLDERS_ALLOWED:-} " in
        *" $entry "*)
            if [ -z "$(ls -A "$HOME/$entry")" ]; then
                lx_note "note the home has a new empty folder $entry"
                continue
            fi
            ;;
        esac
        kept="$kept$entry "
    done
    expect_eq "${what}the home holds no new file" "" "$kept"
}

lx_end() {
    lx_stop_app
    lx_check_home
    if [ "$CHECK_FAILURES" -ne 0 ]; then
        lx_note "$CHECK_FAILURES check(s) failed; program output, samples and screenshots in $LX_RUN"
        exit 1
    fi
    lx_note "all checks passed"
}
