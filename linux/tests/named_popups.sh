# SPDX-License-Identifier: Apache-2.0
# Popups reached by their id=: corvale --send hands lines to the shown popup's input
# function in order, also lines sent before the page has loaded and across a reload;
# --end ends the input; --close ends the popup with a code or 0; a popup without
# input= refuses lines; a name no popup has, and names with characters outside the
# set, are errors; another user reaches nothing; a popup that ends while a sender
# writes ends the sender with 1; a background popup whose input is /dev/null waits.
. "$(dirname "$0")/lib.sh"

lx_begin named_popups

# The echoing page: prints each line back (as JSON) and "end" for null, then closes.
cat >"$LX_RUN/pages/echo.htm" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>Echo</title></head><body><script>
var app = { update: function (line) {
    if (line === null) { window.external.print("end"); window.external.close(0); return; }
    window.external.print(JSON.stringify(line));
} };
</script></body></html>
HTML
# Closes itself after its fifth line.
cat >"$LX_RUN/pages/five.htm" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>Five</title></head><body><script>
var count = 0;
function take(line) { if (++count === 5) window.external.close(9); }
</script></body></html>
HTML

# np_start NAME IN DOCUMENT OPTIONS: a popup in the background, standard input from IN,
# standard output into NAME.out and standard error into NAME.err; NP_PID is its id.
np_start() {
    local name=$1 in=$2
    shift 2
    (cd "$LX_RUN/pages" && exec "$CORVALE_LINUX_EXE" "$@" <"$in" >"$LX_RUN/$name.out" \
        2>"$LX_RUN/$name.err") &
    NP_PID=$!
    LX_HELPER_PIDS+=($NP_PID)
}

# np_run NAME COMMAND-ARGS... < IN: the program as a sender; NP_EXIT is its exit code
# (so not at the end of a pipe, which runs it in a subshell), its standard error goes
# into NAME.err.
np_run() {
    local name=$1
    shift
    NP_EXIT=0
    "$CORVALE_LINUX_EXE" "$@" 2>"$LX_RUN/$name.err" || NP_EXIT=$?
}

said() { grep '^corvale:' "$LX_RUN/$1.err" || true; }

# Wrong names: a usage error (2) with a line that says so, the popup never shown.
while IFS='|' read -r what args; do
    [ -z "$what" ] && continue
    eval "set -- $args"
    np_run usage "$@" </dev/null
    expect_eq "$what: exit code 2" 2 "$NP_EXIT"
    expect_eq "$what: says what is wrong, then the usage" 1 \
        "$(grep -c -E "id|exit code|no such option" "$LX_RUN/usage.err")"
done <<'ROWS'
id= with a slash|echo.htm 'id=a/b'
id= empty|echo.htm 'input=app.update&id='
id= of 65 characters|echo.htm 'id=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'
id= with a space|echo.htm 'id=a b'
--send with a slash|--send ../x
--send with a non-ASCII letter|--send 'café'
--send without a name|--send
--send with an unknown flag|--send x --stop
--close with 256|--close x 256
--close with a negative code|--close x -1
--close with two codes|--close x 1 2
ROWS

# No popup of that name: 1 and one line.
np_run none --send nobody <<<"a line"
expect_eq "--send to no popup: exit code 1, one line" "1 1" "$NP_EXIT $(said none | wc -l)"
np_run none --close nobody 3
expect_eq "--close to no popup: exit code 1, one line" "1 1" "$NP_EXIT $(said none | wc -l)"

# A background popup whose input is /dev/null waits for senders; lines sent at once,
# before its window exists, wait for the page; --end ends the input.
np_start order /dev/null echo.htm "id=order&input=app.update"
order=$NP_PID
np_run send1 --send order < <(printf 'first\nsecond\n')
expect_eq "sent at once after the start: exit code 0" 0 "$NP_EXIT"
sleep 2
expect_true "with /dev/null as its input the popup keeps waiting for senders" kill -0 "$order"
np_run send2 --send order < <(printf 'a\0b\nJ\xfcrgen\n"); alert(1); ("\r\nlast')
expect_eq "a second sender: exit code 0" 0 "$NP_EXIT"
np_run send3 --send order --end < <(seq 1 500)
expect_eq "--end: exit code 0" 0 "$NP_EXIT"
wait_for_exit "$order" 20
expect_eq "the end from a sender closes the echoing page: exit code" 0 "$WAITED_EXIT"
expect_eq "every line once, in order, as values, then the end" \
    "$( (printf '"%s"\n' first second 'a\u0000b' 'J�rgen' '\"); alert(1); (\"' last; seq 1 500 | sed 's/.*/"&"/'; echo end))" \
    "$(cat "$LX_RUN/order.out")"
expect_eq "nothing from the program on standard error" "" "$(said order)"

# The popup's own piped lines come first, and their end does not wait for a sender.
printf 'own\n' >"$LX_RUN/own.txt"
np_start own "$LX_RUN/own.txt" echo.htm "id=own&input=app.update"
wait_for_exit "$NP_PID" 20
expect_eq "own input that carried lines ends the input: exit code, output" "0 \"own\" end" \
    "$WAITED_EXIT $(tr '\n' ' ' <"$LX_RUN/own.out" | sed 's/ $//')"

# Lines across reloads: a slow sender, SIGHUP twice on the way; each line once.
np_start reload /dev/null echo.htm "id=reload&input=app.update"
reload=$NP_PID
(for i in $(seq 1 60); do echo "$i"; sleep 0.05; done | "$CORVALE_LINUX_EXE" --send reload --end \
    2>"$LX_RUN/reload.send.err") &
sender=$!
sleep 1.2
kill -HUP "$reload"
sleep 0.8
kill -HUP "$reload"
wait_for_exit "$sender" 20
expect_eq "--send while the page reloads: exit code" 0 "$WAITED_EXIT"
wait_for_exit "$reload" 20
expect_eq "--send while the page reloads: 1 to 60 each once, in order, then the end" \
    "$(seq 1 60 | sed 's/.*/"&"/'; echo end)" "$(cat "$LX_RUN/reload.out")"

# A popup without input= refuses lines.
np_start plain /dev/null echo.htm "id=plain"
plain=$NP_PID
np_run refused --send plain <<<"a line"
expect_eq "a popup without input=: exit code 1" 1 "$NP_EXIT"
expect_eq "a popup without input=: says so" 1 "$(said refused | grep -c 'no input= function')"

# --close without a code: the popup ends with 0, the closer with 0.
np_run close0 --close plain
wait_for_exit "$plain" 10
expect_eq "--close: the closer's and the popup's exit codes" "0 0" "$NP_EXIT $WAITED_EXIT"
# With a code, before the page has even loaded; and under form=json, where a close
# without an answer would give 3.
for options in "id=code" "id=code&form=json"; do
    np_start code /dev/null echo.htm "$options"
    code=$NP_PID
    np_run close7 --close code 7
    wait_for_exit "$code" 10
    expect_eq "--close code 7 ($options): the closer's and the popup's exit codes" "0 7" \
        "$NP_EXIT $WAITED_EXIT"
    expect_eq "--close code 7 ($options): nothing on standard output" "" "$(cat "$LX_RUN/code.out")"
done

# A popup that ends while a sender writes: the sender ends with 1, and says so.
np_start five /dev/null five.htm "id=five&input=take"
five=$NP_PID
mkfifo "$LX_RUN/endless.fifo"
lx_helper bash -c "exec yes 'an endless line' >'$LX_RUN/endless.fifo'"
(exec "$CORVALE_LINUX_EXE" --send five <"$LX_RUN/endless.fifo" 2>"$LX_RUN/five.send.err") &
sender=$!
wait_for_exit "$five" 20
expect_eq "the page closed itself after five lines: exit code" 9 "$WAITED_EXIT"
wait_for_exit "$sender" 10
expect_eq "the sender whose popup ended: exit code 1" 1 "$WAITED_EXIT"
expect_eq "the sender whose popup ended: says so" 1 "$(said five.send | grep -c 'ended before')"

# Another user reaches nothing: not with the runtime folder given, nor with its own.
if [ "$(id -u)" = 0 ] && command -v runuser >/dev/null; then
    other=corvale-np-$$
    useradd --system --no-create-home --shell /usr/sbin/nologin "$other"
    # The other user runs its own copy: the build's folder may be one it cannot enter.
    stage=$(mktemp -d /tmp/corvale-np.XXXXXX)
    cp "$CORVALE_LINUX_EXE" "$stage/corvale"
    chmod -R a+rX "$stage"
    : >"$LX_RUN/other.err"
    np_start mine /dev/null echo.htm "id=mine&input=app.update"
    mine=$NP_PID
    for runtime in "$XDG_RUNTIME_DIR" ""; do
        status=0
        printf 'from another user\n' | runuser -u "$other" -- env XDG_RUNTIME_DIR="$runtime" \
            "$stage/corvale" --send mine 2>>"$LX_RUN/other.err" || status=$?
        expect_eq "another user's --send (XDG_RUNTIME_DIR='$runtime'): exit code 1" 1 "$status"
        status=0
        runuser -u "$other" -- env XDG_RUNTIME_DIR="$runtime" "$stage/corvale" --close mine 4 \
            2>>"$LX_RUN/other.err" || status=$?
        expect_eq "another user's --close (XDG_RUNTIME_DIR='$runtime'): exit code 1" 1 "$status"
    done
    userdel "$other" 2>/dev/null || true
    rm -rf "$stage"
    expect_eq "another user's tries each said so" 4 "$(grep -c '^corvale: ' "$LX_RUN/other.err" || true)"
    expect_true "the popup is still there after another user's tries" kill -0 "$mine"
    np_run mine.send --send mine --end <<<mine
    wait_for_exit "$mine" 10
    expect_eq "the owner's line is all the page got" "0 \"mine\" end" \
        "$WAITED_EXIT $(tr '\n' ' ' <"$LX_RUN/mine.out" | sed 's/ $//')"
    expect_eq "the name's folder is the user's alone" "700 $(id -un)" \
        "$(stat -c '%a %U' "$XDG_RUNTIME_DIR/corvale")"
else
    lx_note "note another user: not root, or no runuser; not tried"
fi

lx_end
