# SPDX-License-Identifier: Apache-2.0
# input=NAME while the popup slides in: an endless input, faster than the page takes
# it, must not hold up the slide's steps, nor the close after it.
. "$(dirname "$0")/lib.sh"

lx_begin input_slide
work="$LX_WORK_X,$LX_WORK_Y,$LX_WORK_W,$LX_WORK_H"

cat >"$LX_RUN/pages/busy.htm" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>Busy</title>
<link rel="stylesheet" href="test.css"></head>
<body><div id="block"></div><p id="text"></p><script>
var count = 0;
function progress(line) { count++; document.getElementById("text").textContent = count + " " + line; }
</script></body></html>
HTML

# A writer that fills the pipe again for each launch (a launch the slide check repeats);
# one process, so that the test's end stops it.
mkfifo "$LX_RUN/endless.fifo"
lx_helper python3 -c '
import sys
line = b"an endless line of input, over and over\n" * 1000
while True:
    try:
        with open(sys.argv[1], "wb") as fifo:
            while True:
                fifo.write(line)
    except (BrokenPipeError, OSError):
        pass
' "$LX_RUN/endless.fifo" >/dev/null 2>&1

LX_LAUNCH_STDIN=$LX_RUN/endless.fifo lx_watch_slide "slide under endless input" bottom-right \
    "$work" 1 "$LX_RUN/samples.txt" busy.htm "width=300&height=200&animate=1&input=progress"
if [ -n "$LX_WINDOW" ]; then
    closeMs=$(date +%s%3N)
    lx_close
    lx_wait_exit 10
    expect_eq "slide under endless input: closes with 0" 0 "$LX_EXIT"
    expect_true "slide under endless input: ends within 2 s of the close" \
        test $(( $(date +%s%3N) - closeMs )) -lt 2500
else
    check_failed "slide under endless input: shown"
fi

lx_end
