# SPDX-License-Identifier: Apache-2.0
# Shared steps of the end-to-end tests: private Wine prefixes, one Xvfb per
# test, launching corvale.exe, the probe, screenshots and checks.
#
# A test script sources this file, calls e2e_begin, launches and probes, and
# ends with e2e_end. The build passes the locations below in the environment.
set -euo pipefail

: "${CORVALE_E2E_DIR:?set by the build}"
: "${CORVALE_E2E_EXE:?set by the build}"
: "${CORVALE_E2E_PROBE:?set by the build}"
: "${CORVALE_E2E_STAND_IN:?set by the build}"
: "${CORVALE_E2E_SAMPLES:?set by the build}"
: "${CORVALE_E2E_SOURCE:?set by the build}"

. "$CORVALE_E2E_SOURCE/scripts/lib/magick.sh"
. "$CORVALE_E2E_SOURCE/scripts/lib/screenshots.sh"
. "$CORVALE_E2E_SOURCE/scripts/lib/checks.sh"

export WINEARCH=win32
export WINEDEBUG=-all
# No Mono and no Gecko: Wine would offer to download them in a dialog.
export WINEDLLOVERRIDES="mscoree,mshtml="

E2E_XVFB_PID=""
E2E_APP_PID=""
E2E_RUN=""
E2E_WORK_BOTTOM=768

# The Windows form of a Unix path: Wine maps / to drive Z:.
e2e_winpath() {
    printf 'Z:%s' "$1" | tr '/' '\\'
}

e2e_note() { printf '%s\n' "$*"; }

# --- prefixes ----------------------------------------------------------------------

# The template prefix of a kind: "stand-in" registers our control under the
# browser's class identifier, "wine" keeps Wine's own control.
e2e_template() {
    case "$1" in
    stand-in) printf '%s/prefix' "$CORVALE_E2E_DIR" ;;
    wine) printf '%s/prefix-wine' "$CORVALE_E2E_DIR" ;;
    *) echo "unknown prefix kind $1" >&2; return 2 ;;
    esac
}

# Makes a template prefix once per build tree (a marker file says it is done).
e2e_make_template() {
    local kind=$1 dir
    dir=$(e2e_template "$kind")
    [ -f "$dir/.corvale-ready" ] && return 0
    rm -rf "$dir"
    mkdir -p "$(dirname "$dir")"
    WINEPREFIX=$dir wineboot --init >/dev/null 2>&1
    WINEPREFIX=$dir wineserver -w
    # Wine draws the frames itself: there is no X window manager in Xvfb.
    WINEPREFIX=$dir wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
    # No program handles web addresses, so a shell "open" of one simply fails.
    WINEPREFIX=$dir wine reg delete 'HKCR\http' /f >/dev/null 2>&1 || true
    WINEPREFIX=$dir wine reg delete 'HKCR\https' /f >/dev/null 2>&1 || true
    if [ "$kind" = stand-in ]; then
        local key='HKLM\Software\Classes\CLSID\{8856F961-340A-11D0-A96B-00C04FD705A2}\InprocServer32'
        WINEPREFIX=$dir wine reg add "$key" /ve /d "$(e2e_winpath "$CORVALE_E2E_STAND_IN")" /f >/dev/null
        WINEPREFIX=$dir wine reg add "$key" /v ThreadingModel /d Apartment /f >/dev/null
    fi
    WINEPREFIX=$dir wineserver -w
    touch "$dir/.corvale-ready"
}

# A private copy of a template for one test: the large, read-only part shared
# through hard links, the registry files copied, so each test has its own
# wineserver and its own windows.
e2e_copy_prefix() {
    local template=$1 copy=$2 file
    cp -al "$template" "$copy"
    for file in "$template"/*.reg; do
        cp --remove-destination "$file" "$copy/"
    done
}

# --- one test run -------------------------------------------------------------------

# e2e_begin NAME KIND [two-monitors]: a fresh run folder with a prefix copy,
# the program, the sample pages and the tests' own pages in an app folder, and
# an Xvfb of its own, or an X server with two monitors.
e2e_begin() {
    local name=$1 kind=$2 screens=${3:-}
    E2E_RUN=$CORVALE_E2E_DIR/runs/$name
    if [ -d "$E2E_RUN/prefix" ]; then
        WINEPREFIX=$E2E_RUN/prefix wineserver -k >/dev/null 2>&1 || true
    fi
    rm -rf "$E2E_RUN"
    mkdir -p "$E2E_RUN/app" "$CORVALE_E2E_DIR/screenshots"
    e2e_copy_prefix "$(e2e_template "$kind")" "$E2E_RUN/prefix"
    export WINEPREFIX=$E2E_RUN/prefix
    cp "$CORVALE_E2E_EXE" "$E2E_RUN/app/corvale.exe"
    cp "$CORVALE_E2E_SAMPLES"/* "$(dirname "${BASH_SOURCE[0]}")"/pages/* "$E2E_RUN/app/"
    export CORVALE_STANDIN_LOG
    CORVALE_STANDIN_LOG=$(e2e_winpath "$E2E_RUN/stand_in.log")
    : >"$E2E_RUN/stand_in.log"
    trap e2e_cleanup EXIT
    if [ "$screens" = two-monitors ]; then
        e2e_start_two_monitors
    else
        e2e_start_xvfb
    fi
    e2e_note "run: $E2E_RUN (display $DISPLAY)"
}

e2e_start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -br 3>"$E2E_RUN/display" \
        >"$E2E_RUN/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    e2e_await_display Xvfb
}

# e2e_await_display NAME: waits for the X server just started to write its
# display number, and points DISPLAY at it.
e2e_await_display() {
    local displayFile=$E2E_RUN/display tries=0
    while [ ! -s "$displayFile" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ] || ! kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
            echo "$1 did not start" >&2
            return 1
        fi
        sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$displayFile")"
}

# Xvfb's Xinerama puts every screen at 0,0, so two monitors side by side come
# from Xorg with the dummy driver (windows/e2e/two_monitors.conf). Wine reads them
# through Xinerama; its input-method use is switched off, with which its
# desktop process fails on this server.
e2e_start_two_monitors() {
    Xorg -displayfd 3 -config "$(dirname "${BASH_SOURCE[0]}")/two_monitors.conf" -noreset \
        -nolisten tcp -novtswitch -sharevts -logfile "$E2E_RUN/xorg.log" 3>"$E2E_RUN/display" \
        >"$E2E_RUN/xorg.out" 2>&1 &
    E2E_XVFB_PID=$!
    e2e_await_display "Xorg with two monitors (see $E2E_RUN/xorg.log)"
    local setting
    for setting in UseXIM UseXRandR UseXVidMode; do
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v $setting /d N /f >/dev/null
    done
    wineserver -w
}

e2e_cleanup() {
    if [ -n "$E2E_APP_PID" ] && kill -0 "$E2E_APP_PID" 2>/dev/null; then
        kill "$E2E_APP_PID" 2>/dev/null || true
    fi
    if [ -n "$E2E_RUN" ]; then
        WINEPREFIX=$E2E_RUN/prefix wineserver -k >/dev/null 2>&1 || true
    fi
    if [ -n "$E2E_XVFB_PID" ]; then
        kill "$E2E_XVFB_PID" 2>/dev/null || true
    fi
}

# e2e_launch ARG...: starts corvale.exe from its folder with the given arguments.
e2e_launch() {
    E2E_LAUNCH_MS=$(date +%s%3N)
    (cd "$E2E_RUN/app" && exec wine corvale.exe "$@" >"$E2E_RUN/app.out" 2>&1) &
    E2E_APP_PID=$!
}

# e2e_wait_exit SECONDS: waits for the program; sets E2E_EXIT (the exit code,
# or "running" when it did not end in time) and E2E_EXIT_MS (since launch).
e2e_wait_exit() {
    wait_for_exit "$E2E_APP_PID" "$1"
    E2E_EXIT=$WAITED_EXIT
    [ "$E2E_EXIT" = running ] && return 0
    E2E_EXIT_MS=$(( $(date +%s%3N) - E2E_LAUNCH_MS ))
    E2E_APP_PID=""
}

# e2e_start_sampler MS: the probe samples the popup for MS ms from the moment
# it is first visible, into samples.raw. It is watching when this returns, so
# the program may be started then and its first show is seen as it happens.
e2e_start_sampler() {
    wine "$CORVALE_E2E_PROBE" sample CORVALE "$1" >"$E2E_RUN/samples.raw" 2>/dev/null &
    E2E_SAMPLER_PID=$!
    for _ in $(seq 300); do
        grep -q ready "$E2E_RUN/samples.raw" 2>/dev/null && break
        sleep 0.1
    done
}

# e2e_finish_sampler: waits for the sampler; its lines, carriage returns
# removed, are in samples.txt.
e2e_finish_sampler() {
    wait "$E2E_SAMPLER_PID" || true
    tr -d '\r' <"$E2E_RUN/samples.raw" >"$E2E_RUN/samples.txt"
}

# e2e_watch_slide OPTIONS: launches promo.htm with OPTIONS, sampled from before
# the start (so that the first step is seen) until 2.5 s after the first show,
# and prints the samples.
e2e_watch_slide() {
    e2e_start_sampler 2500
    e2e_launch promo.htm "$1"
    e2e_finish_sampler
    e2e_note "note samples (ms since first seen, window rectangle, region box):"
    sed 's/^/    /' "$E2E_RUN/samples.txt"
}

# e2e_slide_path SIDE EDGE: the samples from the first one whose rectangle's
# SIDE (left or right) stands at EDGE on, into path.txt. A page's title shows
# the popup where it was centred a moment before the first step moves it;
# such samples (seen on a busy machine) are not the path. Prints their count.
e2e_slide_path() {
    local field=1
    [ "$1" = right ] && field=3
    : >"$E2E_RUN/path.txt"
    awk -v field="$field" -v edge="$2" -v path="$E2E_RUN/path.txt" '
        !/^t=/ { next }
        !onPath { split(substr($2, 6), rect, ","); if (rect[field] != edge) { before++; next } }
        { onPath = 1; print > path }
        END { printf "note samples before the first step: %d\n", before }' "$E2E_RUN/samples.txt"
}

# e2e_watching_probe OUT ARG...: the probe in the background, its lines into OUT,
# once it says it is ready (at most 10 s); its process is E2E_WATCHER_PID.
e2e_watching_probe() {
    local out=$1
    shift
    : >"$out"
    wine "$CORVALE_E2E_PROBE" "$@" >"$out" 2>/dev/null &
    E2E_WATCHER_PID=$!
    for _ in $(seq 100); do
        grep -q ready "$out" 2>/dev/null && break
        sleep 0.1
    done
}

# e2e_probe ARG...: the probe's key=value lines (carriage returns removed).
e2e_probe() {
    wine "$CORVALE_E2E_PROBE" "$@" 2>/dev/null | tr -d '\r' || true
}

# The shared screenshot helpers (scripts/lib/screenshots.sh) under the names the tests use.
e2e_screenshot() { screenshot_take "$E2E_RUN" "$1" "$CORVALE_E2E_DIR/screenshots"; }
e2e_pixel() { screenshot_pixel "$@"; }
e2e_has_colour() { screenshot_has_colour "$@"; }
e2e_lacks_colour() { screenshot_lacks_colour "$@"; }

# --- checks -------------------------------------------------------------------------

# expect_log WHAT PATTERN: a line of the stand-in's call log matches (grep -E).
# e2e_wait_log PATTERN SECONDS: waits until the stand-in's log has a line that
# matches PATTERN (grep's basic syntax), or SECONDS have passed.
e2e_wait_log() {
    for _ in $(seq $(( $2 * 10 ))); do
        grep -q "$1" "$E2E_RUN/stand_in.log" && return 0
        sleep 0.1
    done
    return 0
}

# e2e_record_web_handler FILE: the prefix's handler for http: and https:
# addresses is the probe, which appends each address it is given to FILE.
e2e_record_web_handler() {
    local scheme
    for scheme in http https; do
        wine reg add "HKCR\\$scheme\\shell\\open\\command" /ve \
            /d "\"$(e2e_winpath "$CORVALE_E2E_PROBE")\" record \"$(e2e_winpath "$1")\" \"%1\"" \
            /f >/dev/null
    done
}

expect_log() {
    expect_true "$1" grep -qE "$2" "$E2E_RUN/stand_in.log"
}

e2e_end() {
    if [ "$CHECK_FAILURES" -ne 0 ]; then
        e2e_note "$CHECK_FAILURES check(s) failed; call log and screenshots in $E2E_RUN"
        exit 1
    fi
    e2e_note "all checks passed"
}
