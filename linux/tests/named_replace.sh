# SPDX-License-Identifier: Apache-2.0
# A new popup with the id= of one on screen takes its place: it stands exactly where
# the old one stands, without a slide of its own, and holds the old one's place in a
# stack; the old process ends with 5 and, under form=json, prints nothing. And 10,000
# lines through --send while a popup slides in leave the slide's path and timing as
# they are without input.
. "$(dirname "$0")/lib.sh"

lx_begin named_replace
work="$LX_WORK_X,$LX_WORK_Y,$LX_WORK_W,$LX_WORK_H"

for n in one two three; do
    cat >"$LX_RUN/pages/$n.htm" <<HTML
<!doctype html><html><head><meta charset="utf-8"><title>Page $n</title>
<link rel="stylesheet" href="test.css"></head><body><div id="block"></div><p>$n</p></body></html>
HTML
done

# The window titled TITLE, or nothing.
titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true; }

await_titled() {
    local id=""
    for _ in $(seq 200); do
        id=$(titled "$1")
        [ -n "$id" ] && break
        sleep 0.05
    done
    printf '%s' "$id"
}

# "x y right bottom" of the frame around a window as the window manager draws it.
frame_box() {
    local x y w h l r t b
    eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X:/ { print "x=" $NF }
        /Absolute upper-left Y:/ { print "y=" $NF } /Width:/ { print "w=" $NF }
        /Height:/ { print "h=" $NF }')"
    read -r l r t b <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')"
    echo "$((x - ${l:-0})) $((y - ${t:-0})) $((x + w + ${r:-0})) $((y + h + ${b:-0}))"
}

published() { xprop -id "$1" _CORVALE_STACK_PLACE 2>/dev/null | sed -n 's/.*= //p' | tr -d ','; }

# rp_start NAME DOCUMENT OPTIONS: a popup in the background; RP_PID is its id.
rp_start() {
    local name=$1
    shift
    (cd "$LX_RUN/pages" && exec "$CORVALE_LINUX_EXE" "$@" </dev/null >"$LX_RUN/$name.out" \
        2>"$LX_RUN/$name.err") &
    RP_PID=$!
    LX_HELPER_PIDS+=($RP_PID)
}

# watch_places TITLE SECONDS: every place the window titled TITLE is seen at, from its
# first sighting, one a line (repeats folded).
watch_places() {
    local until=$(( $(date +%s%3N) + $2 * 1000 )) id="" last="" box
    while [ "$(date +%s%3N)" -lt "$until" ]; do
        [ -n "$id" ] || id=$(titled "$1")
        if [ -n "$id" ]; then
            box=$(frame_box "$id" 2>/dev/null || true)
            [ -n "$box" ] && [ "$box" != "$last" ] && printf '%s\n' "$box"
            last=$box
        fi
        sleep 0.01
    done
}

# anchor BOX CORNER: the corner of a box "x y right bottom" that a popup of another
# size keeps (all of the box for "same").
anchor() {
    local x y right bottom
    read -r x y right bottom <<<"$1"
    case "$2" in
    same) echo "$1" ;;
    top-left) echo "$x $y" ;;
    top-right) echo "$right $y" ;;
    esac
}

# replace WHAT OLD-OPTIONS NEW-OPTIONS KEPT [MOVE-TO]: "Page one" shown with OLD-OPTIONS
# (moved to MOVE-TO "x y" by the user first, when given), then "Page two" with the same
# id and NEW-OPTIONS; checks that the new one stands where the old one stood (with the
# corner KEPT when the sizes differ), the absence of a slide, and the old one's end.
replace() {
    local what=$1 old=$2 new=$3 kept=$4 move=${5:-} oldPid oldId oldBox oldPlace newId places
    rp_start old one.htm "$old"
    oldPid=$RP_PID
    oldId=$(await_titled "Page one")
    if [ -z "$oldId" ]; then
        check_failed "$what: the first popup shown"
        return
    fi
    sleep 1 # a slide ends
    if [ -n "$move" ]; then
        xdotool windowmove "$oldId" $move
        sleep 0.5
    fi
    oldBox=$(frame_box "$oldId")
    oldPlace=$(published "$oldId")
    watch_places "Page two" 6 >"$LX_RUN/places.txt" &
    local watcher=$!
    rp_start new two.htm "$new"
    wait_for_exit "$oldPid" 20
    expect_eq "$what: the old popup ends with 5" 5 "$WAITED_EXIT"
    expect_eq "$what: the old popup printed nothing" "" "$(cat "$LX_RUN/old.out")"
    wait "$watcher" || true
    newId=$(titled "Page two")
    places=$(cat "$LX_RUN/places.txt")
    lx_note "note $what: the old one stood at $oldBox; the new one was seen at: $(echo $places | tr '\n' ';')"
    expect_eq "$what: the new popup seen at one place only (no slide)" 1 "$(grep -c . <<<"$places")"
    expect_eq "$what: and that is where the old one stood ($kept)" "$(anchor "$oldBox" "$kept")" \
        "$(anchor "$(frame_box "$newId")" "$kept")"
    expect_eq "$what: its stack place is the old one's" "$oldPlace" "$(published "$newId")"
    kill "$RP_PID" 2>/dev/null || true
    wait "$RP_PID" 2>/dev/null || true
}

# In a stack: a toast below it holds the corner, so the one replaced stands second.
rp_start below three.htm "width=300&height=150&animate=1&stack=yes"
below=$RP_PID
[ -n "$(await_titled "Page three")" ] || check_failed "the toast below: shown"
sleep 1
replace "stack=yes, second in the row" "id=job&width=300&height=150&animate=1&stack=yes" \
    "id=job&width=300&height=150&animate=1&stack=yes" same
kill "$below" 2>/dev/null || true
wait "$below" 2>/dev/null || true
# Without stack=yes: a framed window the user moved, under form=json, replaced by one
# of another size, which keeps its top-left corner.
replace "framed, moved by the user, form=json" "id=win&form=json&width=300&height=200" \
    "id=win&width=400&height=250" top-left "60 70"
replace "corner=top-right, larger" "id=corner&corner=top-right&width=300&height=150" \
    "id=corner&corner=top-right&width=360&height=180" top-right

# 10,000 lines through --send while the popup slides in: every launch gets a sender of
# its own, started with it, that hands the lines and the end.
cat >"$LX_RUN/pages/count.htm" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>Counting</title>
<link rel="stylesheet" href="test.css"></head>
<body><div id="block"></div><p id="text"></p><script>
var count = 0, inOrder = true;
function progress(line) {
    if (line === null) { window.external.print("count=" + count + " inorder=" + inOrder); return; }
    count++;
    if (line !== String(count)) inOrder = false;
    document.getElementById("text").textContent = line;
}
</script></body></html>
HTML
cat >"$LX_RUN/with_sender" <<SCRIPT
#!/bin/bash
(seq 1 10000 | "$CORVALE_LINUX_EXE" --send slide --end; echo "sender=\$?") >>"$LX_RUN/senders.txt" 2>&1 &
exec "\$@"
SCRIPT
chmod +x "$LX_RUN/with_sender"
LX_LAUNCH_PREFIX=$LX_RUN/with_sender lx_watch_slide "slide under 10,000 sent lines" bottom-right \
    "$work" 1 "$LX_RUN/samples.txt" count.htm "id=slide&width=300&height=200&animate=1&input=progress"
if [ -n "$LX_WINDOW" ]; then
    for _ in $(seq 100); do
        grep -q '^count=' "$LX_OUT" && break
        sleep 0.1
    done
    expect_eq "slide under 10,000 sent lines: the page got them all, in order" \
        "count=10000 inorder=true" "$(grep '^count=' "$LX_OUT" || true)"
    expect_eq "slide under 10,000 sent lines: the sender ended with 0" "sender=0" \
        "$(tail -n1 "$LX_RUN/senders.txt")"
    lx_close
    lx_wait_exit 10
    expect_eq "slide under 10,000 sent lines: closes with 0" 0 "$LX_EXIT"
else
    check_failed "slide under 10,000 sent lines: shown"
fi

lx_end
