# SPDX-License-Identifier: Apache-2.0
# Popups by name under Wine, with two and three corvale.exe at once: lines from
# corvale.exe --send reach the shown popup's function in order, also lines sent
# before its page has loaded, and --end ends the input; a background popup whose
# input is /dev/null waits for senders; --close ends it with a code or 0; a
# popup without input= refuses lines; a name no popup has is 1 and a wrong one
# 2; a new popup with the same id stands where the old one stands, without a
# slide, in its stack place or without a stack, and the old one ends with 5,
# printing nothing; a popup that ends while a sender writes fails the sender.
. "$(dirname "$0")/lib.sh"

e2e_begin named_popups stand-in

# np_start NAME IN DOCUMENT OPTIONS: a popup in the background; NP_PID is its id.
np_start() {
    local name=$1 in=$2
    shift 2
    (cd "$E2E_RUN/app" && exec wine corvale.exe "$@" <"$in" >"$E2E_RUN/$name.out" \
        2>"$E2E_RUN/$name.err") &
    NP_PID=$!
}

# np_run NAME ARG... < IN: corvale.exe as a sender or closer; NP_EXIT is its code.
np_run() {
    local name=$1
    shift
    NP_EXIT=0
    (cd "$E2E_RUN/app" && exec wine corvale.exe "$@" >"$E2E_RUN/$name.out" \
        2>"$E2E_RUN/$name.err") || NP_EXIT=$?
}

page_calls() {
    tail -n +"$1" "$E2E_RUN/stand_in.log" | tr -d '\r' | sed -n 's/^[0-9]* page function //p'
}
log_mark() { echo $(( $(wc -l <"$E2E_RUN/stand_in.log") + 1 )); }
said() { tr -d '\r' <"$E2E_RUN/$1.err" | grep -c '^corvale:' || true; }

# Wrong names: 2, one line.
while IFS='|' read -r what args; do
    [ -z "$what" ] && continue
    eval "set -- $args"
    np_run usage "$@" </dev/null
    expect_eq "$what: exit code 2 and one line" "2 1" "$NP_EXIT $(said usage)"
done <<'ROWS'
--send with a slash|--send a/b
--send without a name|--send
--close with 256|--close job 256
id= with a blank|channel_input.htm "id=a b&input=progress"
ROWS

np_run nobody --send nobody </dev/null
expect_eq "--send to no popup: 1 and one line" "1 1" "$NP_EXIT $(said nobody)"

# The popup in the background, /dev/null as its input; lines sent at once.
mark=$(log_mark)
np_start job /dev/null channel_input.htm "id=job&input=progress"
job=$NP_PID
printf 'one\r\nJ\xc3\xbcrgen\n"); alert(1); ("\n' >"$E2E_RUN/first.txt"
np_run send1 --send job <"$E2E_RUN/first.txt"
expect_eq "sent at once after the start: exit code" 0 "$NP_EXIT"
sleep 2
expect_true "with /dev/null as its input the popup waits for senders" kill -0 "$job"
seq 1 3 >"$E2E_RUN/second.txt"
np_run send2 --send job --end <"$E2E_RUN/second.txt"
expect_eq "a second corvale.exe with --end: exit code" 0 "$NP_EXIT"
for _ in $(seq 100); do
    page_calls "$mark" | grep -qx 'progress(null)' && break
    sleep 0.1
done
expect_eq "every line once, in order, as values, then null" \
    "$(printf '%s\n' 'progress(one) bytes 3' 'progress(Jürgen) bytes 7' \
        'progress("); alert(1); (") bytes 16' 'progress(1) bytes 1' 'progress(2) bytes 1' \
        'progress(3) bytes 1' 'progress(null)')" "$(page_calls "$mark")"
np_run refused --send job </dev/null
expect_eq "after the end: refused, 1 and one line" "1 1" "$NP_EXIT $(said refused)"
np_run close7 --close job 7
wait_for_exit "$job" 15
expect_eq "--close job 7: the closer's and the popup's codes" "0 7" "$NP_EXIT $WAITED_EXIT"

# Without input=: lines refused; --close without a code: 0.
np_start plain /dev/null channel_input.htm "id=plain"
plain=$NP_PID
expect_eq "the plain popup shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
np_run plainsend --send plain <"$E2E_RUN/second.txt"
expect_eq "a popup without input=: 1 and one line" "1 1" "$NP_EXIT $(said plainsend)"
np_run close0 --close plain
wait_for_exit "$plain" 15
expect_eq "--close plain: the closer's and the popup's codes" "0 0" "$NP_EXIT $WAITED_EXIT"

# A pipe of the name made first by another program, as a user of another
# session could (pipe names are the machine's): a sender does not hand it
# lines, since no popup of this session holds the name. (That a popup does
# not join such a pipe is the simulator's to show: Wine 8 makes a first
# instance of a pipe that exists.)
wine "$CORVALE_E2E_PROBE" squat squat 12000 >"$E2E_RUN/squat.txt" 2>/dev/null &
squatter=$!
for _ in $(seq 50); do
    grep -q '^made=' "$E2E_RUN/squat.txt" && break
    sleep 0.1
done
np_run squatsend --send squat <"$E2E_RUN/second.txt"
expect_eq "a sender to that name finds no popup: 1 and one line" "1 1" "$NP_EXIT $(said squatsend)"
wait "$squatter"
expect_eq "no one connected to the other's pipe" "connected=0" \
    "$(tr -d '\r' <"$E2E_RUN/squat.txt" | grep '^connected=')"

# A popup that ends while a sender writes: the sender says so and ends with 1.
np_start short /dev/null channel_input.htm "id=short&input=progress&timeout=2"
short=$NP_PID
np_run writing --send short < <(yes 'a line the page takes')
wait_for_exit "$short" 15
expect_eq "a popup that ends while a sender writes: the sender's 1 and one line" "1 1" \
    "$NP_EXIT $(said writing)"
expect_eq "and the popup's own 0" 0 "$WAITED_EXIT"

rects() { e2e_probe stacked CORVALE | sed -n 's/^rect=//p'; }

# watch_until_replaced PID: the places seen (seen.txt) until the replaced
# popup PID ends; WAITED_EXIT is its code.
watch_until_replaced() {
    : >"$E2E_RUN/seen.txt"
    for _ in $(seq 60); do
        rects >>"$E2E_RUN/seen.txt"
        kill -0 "$1" 2>/dev/null || break
        sleep 0.05
    done
    wait_for_exit "$1" 20
}

# Replacement without a stack: a lone toast in the corner, and a popup in the
# middle of the screen, each replaced where it stands.
while IFS='|' read -r what options; do
    [ -z "$what" ] && continue
    np_start lone1 /dev/null promo.htm "id=lone&$options"
    lone1=$NP_PID
    expect_eq "$what: the first shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
    sleep 2 # the slide ends
    before=$(rects)
    np_start lone2 /dev/null promo.htm "id=lone&$options"
    lone2=$NP_PID
    watch_until_replaced "$lone1"
    expect_eq "$what: the old one ends with 5" 5 "$WAITED_EXIT"
    sleep 1
    expect_eq "$what: the new one stands where the old one stood" "$before" "$(rects)"
    expect_eq "$what: no other place was seen on the way" "$before" \
        "$(sort -u "$E2E_RUN/seen.txt" | grep . || true)"
    np_run lone --close lone
    wait_for_exit "$lone2" 15
done <<'ROWS'
a lone toast|width=300&height=150&animate=1
a popup in the middle|width=320&height=200
ROWS

# Replacement: the second of two stacked toasts is replaced by a third process.
np_start below /dev/null promo.htm "width=300&height=150&animate=1&stack=yes"
below=$NP_PID
np_start old /dev/null promo.htm "id=toast&form=json&width=300&height=150&animate=1&stack=yes"
old=$NP_PID
for _ in $(seq 150); do
    [ "$(value count "$(e2e_probe stacked CORVALE)")" = 2 ] && break
    sleep 0.2
done
sleep 2 # the slides end
before=$(rects | sort)
oldRect=$(rects | sort -t, -k4 -n | head -n1)
e2e_note "note before the replacement: $(echo $before)"
np_start new /dev/null promo.htm "id=toast&width=300&height=150&animate=1&stack=yes"
new=$NP_PID
watch_until_replaced "$old"
expect_eq "the old popup ends with 5" 5 "$WAITED_EXIT"
expect_eq "the old popup printed nothing under form=json" 0 "$(wc -c <"$E2E_RUN/old.out")"
sleep 1
after=$(rects | sort)
e2e_note "note after: $(echo $after); seen meanwhile: $(sort -u "$E2E_RUN/seen.txt" | tr '\n' ' ')"
expect_eq "the new popup stands exactly where the old one stood" "$before" "$after"
expect_eq "no other place was seen on the way (no slide)" "$(echo "$before" | sort -u)" \
    "$(sort -u "$E2E_RUN/seen.txt" | grep . || true)"
expect_eq "the new popup holds the old one's stack place ($oldRect)" 1 \
    "$(e2e_probe stacked CORVALE | grep -c "^rect=${oldRect% *} published=${oldRect#* published=}$")"
for _ in 1 2; do
    e2e_probe close CORVALE >/dev/null
    sleep 0.5
done
wait_for_exit "$new" 15
wait_for_exit "$below" 15
e2e_end
