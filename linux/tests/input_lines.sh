# SPDX-License-Identifier: Apache-2.0
# input=NAME: standard input's lines reach the page's function as values, in order,
# each once, also across a reload and before the page has loaded; NAME(null) once at
# the end; a hostile line arrives as its characters; NUL, bytes that are not UTF-8
# and a line over 1 MiB; a missing function; an input that never ends keeps the
# program's memory bounded and the popup closes at once.
. "$(dirname "$0")/lib.sh"

lx_begin input_lines

# The counting page: like samples/progress.htm, but it keeps a count and prints what
# it got at the end, then closes.
cat >"$LX_RUN/pages/count.htm" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>Counting</title></head><body>
<div id="bar"></div><div id="text"></div><script>
var count = 0, last = "", hostile = 0;
function progress(line) {
    if (line === null) {
        window.external.print("count=" + count + " last=" + last + " hostile=" + hostile);
        window.external.close(0);
        return;
    }
    count++;
    last = line;
    if (line === '"); alert(1); ("') hostile++;
    document.getElementById("text").textContent = line;
}
</script></body></html>
HTML
# The echoing page: prints each line back (as JSON, so every character shows), and
# "end" for null; app.update is a dotted name.
cat >"$LX_RUN/pages/echo.htm" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>Echo</title></head><body><script>
var app = { update: function (line) {
    if (line === null) { window.external.print("end"); window.external.close(0); return; }
    window.external.print(JSON.stringify(line));
    if (line === "go") location.href = "echo.htm?next";
} };
</script></body></html>
HTML
cat >"$LX_RUN/pages/nothing.htm" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>Nothing</title></head><body></body></html>
HTML

# 10,000 lines and the hostile one, into the counting page.
{ seq 1 10000; printf '%s\n' '"); alert(1); ("' "the last line"; } >"$LX_RUN/lines.txt"
lx_launch_io "$LX_RUN/lines.txt" "$LX_RUN/count.out" count.htm "input=progress"
lx_wait_exit 60
expect_eq "10,002 lines: exit code" 0 "$LX_EXIT"
expect_eq "10,002 lines: every one, the hostile one as its characters, the last" \
    "count=10002 last=the last line hostile=1" "$(cat "$LX_RUN/count.out")"
expect_eq "10,002 lines: nothing from the program on standard error" "" \
    "$(grep "^corvale:" "$LX_OUT" || true)"

# Every kind of line, echoed: CR LF, an empty line, NUL, bytes that are not UTF-8, a
# cut sequence, non-Latin text, a last line without a line end.
printf 'plain\r\n\nJürgen 日本\na\0b\nJ\xfcrgen \xe6\x97\nlast' >"$LX_RUN/kinds.txt"
lx_launch_io "$LX_RUN/kinds.txt" "$LX_RUN/kinds.out" echo.htm "input=app.update"
lx_wait_exit 30
expect_eq "kinds of lines: exit code" 0 "$LX_EXIT"
expect_eq "kinds of lines: each as its string" \
    "$(printf '%s\n' '"plain"' '""' '"Jürgen 日本"' '"a\u0000b"' '"J�rgen �"' '"last"' end)" \
    "$(cat "$LX_RUN/kinds.out")"

# A line of 1 MiB and one byte: the first 1 MiB arrives, one line on standard error.
python3 -c "import sys; sys.stdout.write('x' * (1024 * 1024 + 1) + '\nnext\n')" >"$LX_RUN/long.txt"
lx_launch_io "$LX_RUN/long.txt" "$LX_RUN/long.out" echo.htm "input=app.update"
lx_wait_exit 30
expect_eq "long line: cut to 1 MiB, the next line whole" "1048578 next end" \
    "$(awk 'NR == 1 { printf "%d ", length($0) } NR > 1 { printf "%s ", $0 }' "$LX_RUN/long.out" | sed 's/ $//; s/"//g')"
expect_eq "long line: one line on standard error" 1 "$(grep -c 'longer than 1 MiB' "$LX_OUT")"

# Lines that wait for the page (they are all there before it has loaded) and across
# reloads: a slow input, two reloads (SIGHUP, F5) on the way; every line once, in order.
mkfifo "$LX_RUN/slow.fifo"
lx_helper bash -c "exec >'$LX_RUN/slow.fifo'; for i in \$(seq 1 60); do echo \$i; sleep 0.05; done" 2>/dev/null
lx_launch_io "$LX_RUN/slow.fifo" "$LX_RUN/slow.out" echo.htm "input=app.update"
if lx_shown 20; then
    sleep 0.8
    kill -HUP "$LX_APP_PID"
    sleep 0.8
    xdotool key F5
fi
lx_wait_exit 30
expect_eq "across reloads: exit code" 0 "$LX_EXIT"
expect_eq "across reloads: 1 to 60, each once, in order, then the end" \
    "$(seq 1 60 | sed 's/.*/"&"/'; echo end)" "$(cat "$LX_RUN/slow.out")"

# A navigation to another local page on the way (the page goes when it gets "go"),
# with lines coming all the time: every line once, in order, the rest to the new page.
mkfifo "$LX_RUN/moving.fifo"
lx_helper bash -c "exec >'$LX_RUN/moving.fifo'; for i in \$(seq 1 30); do echo \$i; done; echo go;
    for i in \$(seq 31 400); do echo \$i; [ \$((i % 10)) = 0 ] && sleep 0.01; done" 2>/dev/null
lx_launch_io "$LX_RUN/moving.fifo" "$LX_RUN/moving.out" echo.htm "input=app.update"
lx_wait_exit 30
expect_eq "across a navigation: exit code" 0 "$LX_EXIT"
expect_eq "across a navigation: 1 to 30, go, 31 to 400, each once, in order, then the end" \
    "$( (seq 1 30; echo go; seq 31 400) | sed 's/.*/"&"/'; echo end)" "$(cat "$LX_RUN/moving.out")"

# No such function: the lines are dropped with one note; the popup stays until closed.
seq 1 100 >"$LX_RUN/hundred.txt"
lx_launch_io "$LX_RUN/hundred.txt" "$LX_RUN/nothing.out" nothing.htm "input=progress"
if lx_shown 20; then
    sleep 1
    lx_close
fi
lx_wait_exit 10
expect_eq "missing function: exit code" 0 "$LX_EXIT"
expect_eq "missing function: one note on standard error" 1 "$(grep -c 'no function progress' "$LX_OUT")"

# Whose function gets the lines: only one the popup's own page defined itself, never
# one of the engine's (as the page's toString, taken at document start, tells, however
# the page dresses it up later), never one of a web page the popup was led to. A page
# function that opens a modal loop for each line still gets each line once, in order.
lx_serve_pages
cat >"$LX_RUN/pages/web_input.htm" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>Web input</title></head><body><script>
function receive(line) { document.title = "got " + line; }
try { Object.defineProperty(window, "external", { value: { input: receive } }); } catch (e) {}
</script></body></html>
HTML
# receiving_page FILE SCRIPT: a page that sets receive as SCRIPT says, then prints what
# the lines made of ran (0 when none ran as script) and closes, 2.5 s after its load.
receiving_page() {
    cat >"$LX_RUN/pages/$1" <<HTML
<!doctype html><html><head><meta charset="utf-8"><title>Receiving</title></head><body><script>
var ran = 0, print = window.external.print, close = window.external.close;
$2
window.addEventListener("load", function () {
    setTimeout(function () { print("ran=" + ran); close(0); }, 2500);
});
</script></body></html>
HTML
}
# Rows: what | SCRIPT, or "led" (a page that goes to web_input.htm) or "modal" (a page
# whose receive alerts each line, then prints it) | lines ("\n" between), written once
# the title has come, and then the end of the input | title to wait for | standard
# output | notes that the function is the engine's.
row=0
while IFS='|' read -r what script lines title output notes; do
    [ -z "$what" ] && continue
    row=$((row + 1))
    page=receiving_$row.htm
    case "$script" in
    led) printf '%s\n' '<!doctype html><html><head><title>Led</title></head><body><script>' \
        "location.href = '$LX_REMOTE/web_input.htm';</script></body></html>" >"$LX_RUN/pages/$page" ;;
    modal) receiving_page "$page" 'function receive(line) {
        if (line === null) return;
        alert(line);
        print(line);
    }' ;;
    *) receiving_page "$page" "$script" ;;
    esac
    rm -f "$LX_RUN/receive.fifo" "$LX_RUN/receive.go"
    mkfifo "$LX_RUN/receive.fifo"
    lx_helper bash -c "exec >'$LX_RUN/receive.fifo'
        while [ ! -e '$LX_RUN/receive.go' ]; do sleep 0.05; done
        printf '$lines\n'"
    lx_launch_io "$LX_RUN/receive.fifo" "$LX_RUN/receive.$row.out" "$page" "input=receive"
    if lx_shown 20; then
        expect_true "$what: the page got as far as '$title'" lx_wait_title "$title"
    fi
    : >"$LX_RUN/receive.go"
    if [ "$script" = modal ]; then
        for _ in $(seq 8); do
            sleep 0.6
            xdotool key Return
        done
    fi
    if [ "$script" = led ]; then
        sleep 2
        expect_eq "$what: the web page got no line" "Web input" "$(value title "$(lx_info)")"
        lx_close
    fi
    lx_wait_exit 20
    expect_eq "$what: exit code" 0 "$LX_EXIT"
    expect_eq "$what: standard output" "$output" "$(tr '\n' ' ' <"$LX_RUN/receive.$row.out" | sed 's/ $//')"
    expect_eq "$what: notes on standard error" "$notes" "$(grep -c "browser's own function" "$LX_OUT")"
done <<'EOF'
eval|window.receive = eval;|ran = 1\nran = 2|Receiving|ran=0|1
setTimeout|window.receive = setTimeout;|ran = 1|Receiving|ran=0|1
a bound eval|window.receive = eval.bind(window);|ran = 1|Receiving|ran=0|1
eval under a toString that calls it the page's|window.receive = eval; Function.prototype.toString = function () { return "function receive(line) {}"; };|ran = 1|Receiving|ran=0|1
a function the page made with Function|window.receive = new Function("line", "ran += 1;");|a\nb|Receiving|ran=3|0
the page's own function|function receive(line) { ran += 1; }|a\nb|Receiving|ran=3|0
a web page the popup was led to|led|one\ntwo|Web input||0
a page function that opens a modal loop for each line|modal|a\nb\nc|Receiving|a b c ran=0|0
EOF

# A value that is no function name can never take a line: a usage error
# before anything shows, and standard input is not read.
lx_launch_io "$LX_RUN/hundred.txt" "$LX_RUN/bad.out" count.htm "input=progress()"
lx_wait_exit 10
expect_eq "input=progress(): exit code, nothing printed" "2 ''" "$LX_EXIT '$(cat "$LX_RUN/bad.out")'"
expect_eq "input=progress(): the one line on standard error" \
    "corvale: option 'input' takes the name of a function of the page, not 'progress()'" "$(cat "$LX_OUT")"

# A mistake beside it is told, and the popup goes on with what it could read.
lx_launch_io "$LX_RUN/hundred.txt" "$LX_RUN/told.out" count.htm "input=progress&widht=300"
lx_wait_exit 30
expect_eq "a mistake told: the lines delivered, exit code" "0 count=100 last=100 hostile=0" \
    "$LX_EXIT $(cat "$LX_RUN/told.out")"
expect_eq "a mistake told: its line on standard error" \
    "corvale: unknown option 'widht' (ignored)" "$(grep "^corvale:" "$LX_OUT" || true)"

# An input that never ends, faster than the page takes it: memory stays bounded, and a
# close ends the program at once.
mkfifo "$LX_RUN/endless.fifo"
lx_helper bash -c "exec yes 'an endless line of input, over and over' >'$LX_RUN/endless.fifo'"
lx_launch_io "$LX_RUN/endless.fifo" /dev/null count.htm "input=progress"
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$LX_APP_PID/status" 2>/dev/null || echo 0; }
if lx_shown 20; then
    # After two seconds of input the program has what it holds at most; a leak of
    # what each call into the page takes shows as growth after that.
    sleep 2
    start=$(rss)
    peak=$start
    for _ in $(seq 16); do
        now=$(rss)
        [ "${now:-0}" -gt "$peak" ] && peak=$now
        sleep 0.5
    done
    lx_note "note endless input: resident memory $((start / 1024)) MiB after 2 s, at most $((peak / 1024)) MiB in the 8 s after"
    expect_true "endless input: memory stays bounded (grew $(( (peak - start) / 1024 )) MiB in 8 s)" \
        test $((peak - start)) -lt 16384
    closeMs=$(date +%s%3N)
    lx_close
fi
lx_wait_exit 10
expect_eq "endless input: closes with 0" 0 "$LX_EXIT"
expect_true "endless input: ends within 2 s of the close" \
    test $(( $(date +%s%3N) - ${closeMs:-0} )) -lt 2500

lx_end
