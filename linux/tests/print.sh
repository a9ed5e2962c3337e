# SPDX-License-Identifier: Apache-2.0
# window.external.print from the page: every value's text and a line end on standard
# output, in order and at once; numbers as script's String() writes them; a closed
# pipe, no standard output at all and a reader that never reads change neither the
# exit code nor the popup's life; a frame of another origin prints nothing.
. "$(dirname "$0")/lib.sh"

lx_begin print

# A page that prints what its script says after its load, then closes with 5.
print_page() {
    cat >"$LX_RUN/pages/$1" <<HTML
<!doctype html><html><head><meta charset="utf-8"><title>Printing</title></head><body>
<script>
var print = window.external.print;
window.addEventListener("load", function () {
    $2
    setTimeout(function () { window.external.close(5); }, ${3:-200});
});
</script></body></html>
HTML
}

# Numbers: each printed as a number (the program's own conversion) and as the
# engine's String() of it; every pair must agree, and the first ones read as written.
print_page numbers.htm '
    [1.5, -2.25, 100, 1e21, 1.5e21, -0, 0.1 + 0.2, 1 / 3, 1e-7, 1.5e-7, 0.000001,
     123456789012345680000, 5e-324, 1.7976931348623157e308, Math.pow(2, -1022), NaN,
     Infinity, -Infinity, 4294967295, 2 ** 53].forEach(function (v) {
        print(v);
        print(String(v));
    });'
lx_launch_io /dev/null "$LX_RUN/numbers.out" numbers.htm
lx_wait_exit 20
expect_eq "numbers: exit code" 5 "$LX_EXIT"
mismatches=$(paste -d'|' - - <"$LX_RUN/numbers.out" | awk -F'|' '$1 != $2' | tr '\n' ' ')
expect_eq "numbers: printed as String() writes them (20 pairs)" "20 " \
    "$(paste -d'|' - - <"$LX_RUN/numbers.out" | awk -F'|' '$1 == $2' | wc -l) $mismatches"
expect_eq "numbers: the first ones" "1.5 -2.25 100 1e+21 1.5e+21 0 0.30000000000000004" \
    "$(sed -n '1~2p' "$LX_RUN/numbers.out" | head -n7 | tr '\n' ' ' | sed 's/ $//')"

# Text: non-Latin letters, a NUL, a lone surrogate, other values, lines in lines.
print_page text.htm '
    print("Jürgen 日本語 ✓");
    print("a\u0000b");
    print("x\ud800y");
    print(true); print(null); print(); print({ a: 1 }); print([1, 2]);
    print("two\nlines");
    print("");'
lx_launch_io /dev/null "$LX_RUN/text.out" text.htm
lx_wait_exit 20
expect_eq "text: exit code" 5 "$LX_EXIT"
expect_eq "text: every line as UTF-8, in order" \
    "$(printf 'Jürgen 日本語 ✓\na\0b\nx\xef\xbf\xbdy\ntrue\nnull\nundefined\n[object Object]\n1,2\ntwo\nlines\n\n' | od -An -c)" \
    "$(od -An -c <"$LX_RUN/text.out")"
expect_eq "text: nothing from the program on standard error" "" "$(grep "^corvale:" "$LX_OUT" || true)"

# Every kind of value: what print writes is what the page's own String() gives it,
# and a value that String() cannot convert throws into the page as String() throws.
print_page values.htm '
    class Answer { toString() { return "class toString"; } }
    [{ toString: function () { return "own toString"; } }, new Answer(), new String("boxed"),
     /re+/gi, new Error("boom"), new Map([[1, 2]]), new Uint8Array([1, 2, 3]), 10n,
     Symbol("tag"), function named() { return 1; }, new Proxy({}, {}), document.body,
     window, [1, [2, 3]], { [Symbol.toPrimitive]: function () { return "primitive"; } },
     new Date(0), Object.create(null), { toString: function () { throw new RangeError("no text"); } }
    ].forEach(function (v) {
        try { print(v); } catch (e) { print("threw " + e.name + ": " + e.message); }
        try { print(String(v)); } catch (e) { print("threw " + e.name + ": " + e.message); }
    });'
lx_launch_io /dev/null "$LX_RUN/values.out" values.htm
lx_wait_exit 20
expect_eq "values: exit code" 5 "$LX_EXIT"
expect_eq "values: each printed as String() gives it (18 pairs)" "18 " \
    "$(paste -d'|' - - <"$LX_RUN/values.out" | awk -F'|' '$1 == $2' | wc -l) $(paste -d'|' - - <"$LX_RUN/values.out" | awk -F'|' '$1 != $2' | tr '\n' ' ')"
expect_eq "values: the first ones, and the throw" \
    "own toString|class toString|boxed|/re+/gi|Error: boom|[object Map]|1,2,3|10|Symbol(tag)|threw RangeError: no text" \
    "$(sed -n '1~2p' "$LX_RUN/values.out" | sed -n '1,9p;18p' | tr '\n' '|' | sed 's/|$//')"

# Each print goes out at once: a reader sees the first line while the page still runs.
print_page slow.htm 'print("first"); setTimeout(function () { print("second"); }, 1500);' 2500
mkfifo "$LX_RUN/slow.fifo"
lx_launch_io /dev/null "$LX_RUN/slow.fifo" slow.htm
exec 3<"$LX_RUN/slow.fifo"
first=""
read -r -t 10 first <&3 || true
expect_eq "at once: the first line is read while the popup is still up" "first running" \
    "$first $(kill -0 "$LX_APP_PID" 2>/dev/null && echo running)"
read -r -t 10 second <&3 || true
expect_eq "at once: then the second" second "${second:-}"
exec 3<&-
lx_wait_exit 20
expect_eq "at once: exit code" 5 "$LX_EXIT"

# A pipe whose reader is gone, and no standard output at all: nothing written, no
# SIGPIPE, the page goes on to close with its own code.
print_page many.htm 'for (var i = 0; i < 2000; i++) print("line " + i + " " + "x".repeat(100));'
mkfifo "$LX_RUN/gone.fifo"
lx_helper sh -c "exec 3<'$LX_RUN/gone.fifo'; exec 3<&-"
lx_launch_io /dev/null "$LX_RUN/gone.fifo" many.htm
lx_wait_exit 20
expect_eq "closed pipe: exit code" 5 "$LX_EXIT"
lx_launch_io /dev/null closed many.htm
lx_wait_exit 20
expect_eq "no standard output: exit code" 5 "$LX_EXIT"
expect_eq "no standard output: nothing from the program on standard error" "" \
    "$(grep "^corvale:" "$LX_OUT" || true)"

# A reader that never reads: 24 MiB printed; 16 MiB wait and the rest is dropped with
# one line on standard error; the page goes on (its title changes after the prints)
# and the program still ends with the page's code, soon after the close.
print_page flood.htm '
    var mebibyte = "y".repeat(1024 * 1024 - 1);
    for (var i = 0; i < 24; i++) print(mebibyte);
    document.title = "printed";' 1500
mkfifo "$LX_RUN/stuck.fifo"
lx_helper sh -c "exec 3<'$LX_RUN/stuck.fifo'; exec sleep 600"
lx_launch_io /dev/null "$LX_RUN/stuck.fifo" flood.htm
lx_find 20
expect_true "stuck reader: the page's title changes after its prints" lx_wait_title printed
lx_wait_exit 20
expect_eq "stuck reader: exit code" 5 "$LX_EXIT"
expect_true "stuck reader: ends within 8 s of the close ($LX_EXIT_MS ms from launch)" \
    test "${LX_EXIT_MS:-99999}" -lt 20000
expect_eq "stuck reader: one line on standard error" 1 "$(grep -c 'not being read' "$LX_OUT")"

# The bound on what waits for the reader: a print of any size is written whole while
# its reader reads, however much waits; only a reader that has taken nothing for 2 s
# has prints dropped, with one line on standard error for each such stall. The reader
# (reader.py) follows a plan: "rest" reads to the end, "slow" too but 64 KiB at a
# time with a pause, "note:N" waits for the Nth stall's line (and "sleep:S" then lets
# the page's prints that came during the stall be dropped), "take:N" reads N bytes.
cat >"$LX_RUN/reader.py" <<'PY'
import os, sys, time
fifo, out, notes, plan = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4].split()
source = os.open(fifo, os.O_RDONLY)
def stalls():
    try:
        with open(notes) as f:
            return f.read().count("not being read")
    except OSError:
        return 0
with open(out, "wb") as sink:
    for step in plan:
        kind, _, arg = step.partition(":")
        if kind == "note":
            while stalls() < int(arg):
                time.sleep(0.05)
            continue
        if kind == "sleep":
            time.sleep(float(arg))
            continue
        left = int(arg) if kind == "take" else -1
        while left != 0:
            chunk = os.read(source, 65536 if left < 0 else min(left, 65536))
            if not chunk:
                break
            sink.write(chunk)
            left = left - len(chunk) if left > 0 else left
            if kind == "slow":
                time.sleep(0.005)
PY
mebibytes='function mebibytes(n) { var m = "y".repeat(1024 * 1024 - 1); for (var i = 0; i < n; i++) print(m); }'
# Rows: what | the page's prints (its script) | its close, in ms after them | the reader's
# plan ("" standard output is a file) | the lines that arrive, by length | stall lines.
while IFS='|' read -r what script delay plan lines notes; do
    [ -z "$what" ] && continue
    print_page bound.htm "$mebibytes $script" "$delay"
    out=$LX_RUN/bound.$((LX_LAUNCHES + 1)).out
    if [ -z "$plan" ]; then
        lx_launch_io /dev/null "$out" bound.htm
    else
        rm -f "$LX_RUN/bound.fifo"
        mkfifo "$LX_RUN/bound.fifo"
        lx_helper python3 "$LX_RUN/reader.py" "$LX_RUN/bound.fifo" "$out" \
            "$LX_RUN/app.$((LX_LAUNCHES + 1)).err" "$plan"
        reader=$!
        lx_launch_io /dev/null "$LX_RUN/bound.fifo" bound.htm
    fi
    lx_wait_exit 60
    [ -n "$plan" ] && wait_for_exit "$reader" 20
    expect_eq "$what: exit code" 5 "$LX_EXIT"
    expect_eq "$what: every line whole" "$lines" \
        "$(awk '{ print length($0) }' "$out" | sort | uniq -c | awk '{ print $1 "x" $2 }' | tr '\n' ' ' | sed 's/ $//')"
    expect_eq "$what: stall lines on standard error" "$notes" "$(grep -c 'not being read' "$LX_OUT")"
done <<'EOF'
one print of 40 MiB to a file|print("z".repeat(40 * 1024 * 1024 - 1));|500||1x41943039|0
24 MiB to a reader that reads|mebibytes(24);|500|rest|24x1048575|0
24 MiB to a slow reader that reads|mebibytes(24);|500|slow|24x1048575|0
two stalls, each told|mebibytes(24); setTimeout(function () { mebibytes(24); }, 5000);|6500|note:1 sleep:1 take:16777216 note:2 sleep:1 rest|32x1048575|2
EOF

# A remote frame inside the local page: window.external is not there, and a message
# to the program's handler without the run's secret is ignored.
lx_serve_pages
cat >"$LX_RUN/pages/printing_frame.htm" <<'HTML'
<!doctype html><html><body><script>
try { window.external.print("frame external"); } catch (e) {}
try { top.external.print("frame top"); } catch (e) {}
try {
    window.webkit.messageHandlers.corvale.postMessage(
        { secret: "00000000000000000000000000000000", method: "print", arguments: ["frame post"] });
} catch (e) {}
try { parent.postMessage("frame done", "*"); } catch (e) {}
</script></body></html>
HTML
print_page framed.htm "
    window.addEventListener('message', function () { print('top after frame'); });
    var f = document.createElement('iframe');
    f.src = '$LX_REMOTE/printing_frame.htm';
    document.body.appendChild(f);" 2500
lx_launch_io /dev/null "$LX_RUN/framed.out" framed.htm
lx_wait_exit 20
expect_eq "remote frame: exit code" 5 "$LX_EXIT"
expect_eq "remote frame: only the top page's line" "top after frame" "$(cat "$LX_RUN/framed.out")"

lx_end
