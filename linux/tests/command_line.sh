# SPDX-License-Identifier: Apache-2.0
# The command line's own outcomes: the usage line without a document, a missing
# document, no display, a web address handed to the desktop's default handler (ours,
# recording what it gets) with no window, no handler at all, and arguments after
# the option string ignored.
. "$(dirname "$0")/lib.sh"

lx_begin command_line

# run_expecting WHAT EXIT STDERR [ARG...]: the program ends by itself in time with
# that exit code and exactly that one line on its output.
run_expecting() {
    local what=$1 code=$2 message=$3
    shift 3
    lx_launch "$@"
    lx_wait_exit 15
    expect_eq "$what: exit code" "$code" "$LX_EXIT"
    expect_eq "$what: message" "$message" "$(cat "$LX_OUT")"
}

run_expecting "no argument" 2 "usage: corvale DOCUMENT ['OPTIONS']
       corvale --send NAME [--end] < LINES
       corvale --close NAME [CODE]
       corvale --help | -h | --version
Try 'corvale --help' for more."
run_expecting "missing document" 1 "corvale: missing.htm: No such file or directory" missing.htm
run_expecting "missing document, absolute path, with options" 1 \
    "corvale: $LX_RUN/pages/nowhere/missing.htm: No such file or directory" \
    "$LX_RUN/pages/nowhere/missing.htm" "width=300&height=200"
run_expecting "no display set" 1 \
    "corvale: cannot open display: neither DISPLAY nor WAYLAND_DISPLAY is set" \
    -u WAYLAND_DISPLAY DISPLAY= -- titled.htm
run_expecting "an X display that is not there" 1 "corvale: cannot open display: DISPLAY=:97" \
    -u WAYLAND_DISPLAY DISPLAY=:97 -- titled.htm
run_expecting "a Wayland display that is not there" 1 \
    "corvale: cannot open display: WAYLAND_DISPLAY=corvale-nowhere-0" \
    -u DISPLAY WAYLAND_DISPLAY=corvale-nowhere-0 -- titled.htm
run_expecting "neither display there" 1 \
    "corvale: cannot open display: WAYLAND_DISPLAY=corvale-nowhere-0, DISPLAY=:97" \
    WAYLAND_DISPLAY=corvale-nowhere-0 DISPLAY=:97 -- titled.htm

# Web addresses: the handler records its argument; no popup ever reaches the screen.
for address in 'http://example.invalid/page?a=1&b=2' 'https://example.invalid/secure#part'; do
    : >"$LX_HANDLED"
    samples=$LX_RUN/samples.web.txt
    "$CORVALE_LINUX_PROBE" sample corvale 3000 >"$samples" &
    sampler=$!
    lx_launch "$address" "width=300&height=200"
    lx_wait_exit 15
    expect_eq "$address: exit code" 0 "$LX_EXIT"
    expect_eq "$address: says nothing" "" "$(cat "$LX_OUT")"
    for _ in $(seq 100); do
        [ -s "$LX_HANDLED" ] && break
        sleep 0.05
    done
    expect_eq "$address: the default handler got it" "$address" "$(cat "$LX_HANDLED")"
    # Watch on for a while after the exit too, in case a window comes late.
    sleep 1
    kill "$sampler" 2>/dev/null || true
    wait "$sampler" 2>/dev/null || true
    expect_eq "$address: no window on screen" 0 "$(grep -c ' mapped=yes ' "$samples" || true)"
done

# No handler anywhere: the desktop's folders are all empty ones.
: >"$LX_HANDLED"
empty=$LX_RUN/no-handlers
mkdir -p "$empty"
lx_launch XDG_DATA_HOME="$empty" XDG_DATA_DIRS="$empty" XDG_CONFIG_HOME="$empty" \
    XDG_CONFIG_DIRS="$empty" -- http://example.invalid/ ""
lx_wait_exit 15
expect_eq "no handler: exit code" 1 "$LX_EXIT"
expect_true "no handler: says that no default web browser is set and how to set one ($(cat "$LX_OUT"))" \
    grep -qx 'corvale: cannot open http://example.invalid/: no default web browser is set (.*xdg-settings set default-web-browser .*)' "$LX_OUT"
expect_eq "no handler: nothing handled" "" "$(cat "$LX_HANDLED")"

# A third argument and more are ignored.
lx_launch titled.htm "width=300&height=200" "width=400&height=300" extra
if lx_shown 20; then
    expect_eq "arguments after the options ignored: page area" 300x200 \
        "$(box_size "$(value client "$LX_INFO")")"
    lx_close
    lx_wait_exit 10
    expect_eq "arguments after the options ignored: exit code" 0 "$LX_EXIT"
else
    expect_true "arguments after the options ignored: shown" false
fi

lx_end
