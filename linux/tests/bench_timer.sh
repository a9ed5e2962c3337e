# SPDX-License-Identifier: Apache-2.0
# The start-up figures' own tools (scripts/bench): the launch timer sees the floor
# program's and corvale's page on screen, reads the page's performance marks, and
# gives the moments in the order they must come (the floor shows its window only
# once the page has loaded); a program that ends without showing anything fails
# its run at once. The floor runs WebKit's processes as corvale does.
. "$(dirname "$0")/lib.sh"

lx_begin bench_timer

bench=$(dirname "$CORVALE_LINUX_EXE")/bench
page=$LX_RUN/pages/bench.htm
cp "$CORVALE_SOURCE/bench/linux/page.htm" "$page"

field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }
# before LINE A B: moment A came, and before moment B.
before() {
    awk -v a="$(field "$2" "$1")" -v b="$(field "$3" "$1")" 'BEGIN { exit !(a > 0 && a <= b) }'
}

started=$(date +%s%N)
out=$("$bench/corvale_linux_launch_timer" 1 1e8c5a "$bench/corvale_floor $page" \
    "$CORVALE_LINUX_EXE $page 'width=360&height=240'" 2>"$LX_RUN/timer.err") && rc=0 || rc=$?
lx_note "$out"
expect_eq "every run showed the page's colour" 0 "$rc"
floor=$(grep '^run round=1 program=1 shown=1 ' <<<"$out" || true)
corvale=$(grep '^run round=1 program=2 shown=1 ' <<<"$out" || true)
expect_true "the floor's run is reported" test -n "$floor"
expect_true "corvale's run is reported" test -n "$corvale"

for moments in "web_process_ms navigation_ms" "navigation_ms script_ms" "script_ms load_ms" \
    "load_ms mapped_ms" "mapped_ms content_ms" "paint_ms content_ms" "drawn_ms content_ms"; do
    set -- $moments
    expect_true "floor: $1 comes before $2" before "$floor" "$1" "$2"
done
expect_true "corvale: the web process starts before the window is mapped" \
    before "$corvale" web_process_ms mapped_ms
expect_true "corvale: mapped before the content" before "$corvale" mapped_ms content_ms
for line in "$floor" "$corvale"; do
    expect_true "WebKit's processes are in the run" test "$(field processes "$line")" -ge 3
    expect_true "their memory is summed" test "$(field pss_kib "$line")" -gt 50000
    # Loading WebKit's libraries in three processes alone takes more than this.
    expect_true "their processor time is summed" test "$(field cpu_ms "$line")" -ge 100
done
expect_eq "the floor's web process is sandboxed as corvale's" \
    "$(field sandboxed "$corvale")" "$(field sandboxed "$floor")"

started=$(date +%s%N)
out=$("$bench/corvale_linux_launch_timer" 1 1e8c5a true 2>>"$LX_RUN/timer.err") && rc=0 || rc=$?
expect_eq "a program that shows nothing fails its run" 1 "$rc"
expect_true "and is given up as soon as it ended" \
    test $((($(date +%s%N) - started) / 1000000)) -lt 10000
expect_true "its run is reported as not shown" grep -q '^run round=1 program=1 shown=0 ' <<<"$out"

lx_end
