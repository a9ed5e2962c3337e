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

# A remote frame inside the local page: window.external is not there, and a message
# to the program's handler without the run's secret is ignored.
lx_helper python3 -u -m http.server --bind 127.0.0.1 --directory "$LX_RUN/pages" 0 \
    >"$LX_RUN/http.log" 2>&1
for _ in $(seq 100); do
    port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$LX_RUN/http.log" | head -n1)
    [ -n "$port" ] && break
    sleep 0.05
done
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
    f.src = 'http://127.0.0.1:$port/printing_frame.htm';
    document.body.appendChild(f);" 2500
lx_launch_io /dev/null "$LX_RUN/framed.out" framed.htm
lx_wait_exit 20
expect_eq "remote frame: exit code" 5 "$LX_EXIT"
expect_eq "remote frame: only the top page's line" "top after frame" "$(cat "$LX_RUN/framed.out")"

lx_end
