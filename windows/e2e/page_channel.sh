# SPDX-License-Identifier: Apache-2.0
# The page's channel to its script under Wine, with corvale.exe started as a
# shell starts it: window.external.print reaches standard output as UTF-8,
# also through a pipe whose reader has gone; a form submitted with form=json
# is one line of JSON and the exit code, and a close without one the cancel
# code; lines piped in reach the page's function in order, hostile ones as
# their characters, and 10,000 of them all, with null at the end.
. "$(dirname "$0")/lib.sh"

e2e_begin page_channel stand-in

# e2e_run_channel INPUT ARG...: corvale.exe with standard input from the file
# INPUT and standard output and error in files of their own.
e2e_run_channel() {
    local input=$1
    shift
    E2E_LAUNCH_MS=$(date +%s%3N)
    (cd "$E2E_RUN/app" && exec wine corvale.exe "$@" <"$input" >"$E2E_RUN/stdout" \
        2>"$E2E_RUN/stderr") &
    E2E_APP_PID=$!
}

# The calls of the page's function the stand-in logged since the mark.
page_calls() {
    tail -n +"$1" "$E2E_RUN/stand_in.log" | tr -d '\r' | sed -n 's/^[0-9]* page function //p'
}
log_mark() {
    echo $(( $(wc -l <"$E2E_RUN/stand_in.log") + 1 ))
}
# wait_for_null MARK SECONDS: until the page's function has heard null since the mark.
wait_for_null() {
    for _ in $(seq $(( $2 * 10 ))); do
        page_calls "$1" | grep -qx 'progress(null)' && return 0
        sleep 0.1
    done
    return 0
}

e2e_run_channel /dev/null channel_print.htm ""
e2e_wait_exit 20
expect_eq "print page: closed itself with 0" 0 "$E2E_EXIT"
expect_eq "print: UTF-8 text, a number in no locale, the first of two arguments, print read as a value, a line each" \
    "$(printf 'J\xc3\xbcrgen \xe4\xb8\xad\xe6\x96\x87\n1.5\nfirst\nvalue\n' | od -An -tx1)" \
    "$(od -An -tx1 <"$E2E_RUN/stdout")"
expect_log "print with a named argument: DISP_E_NONAMEDARGS" \
    "page action external print with a named argument: get 0x00000000 call 0x80020007"

# A reader that has gone: the prints find a closed pipe, the page goes on.
E2E_LAUNCH_MS=$(date +%s%3N)
(cd "$E2E_RUN/app" && wine corvale.exe channel_print.htm "" </dev/null 2>/dev/null | true;
    echo "${PIPESTATUS[0]}" >"$E2E_RUN/closed_pipe.status") &
E2E_APP_PID=$!
e2e_wait_exit 20
expect_eq "print into a closed pipe: ended with the page's 0" 0 \
    "$(cat "$E2E_RUN/closed_pipe.status" 2>/dev/null || echo none)"

e2e_run_channel /dev/null channel_form.htm "form=json"
e2e_wait_exit 20
expect_eq "form=json: the exit field's code" 4 "$E2E_EXIT"
expect_eq "form=json: one line of JSON, fields in order, a repeated name an array" \
    '{"name":"Jürgen","choice":["a","b"],"note":"\"x\"\ny","exit":"4"}' "$(cat "$E2E_RUN/stdout")"
expect_log "the submission's navigation cancelled" "page action submit .*: cancelled by the host"

# A plain link with a query is no answer: the control does not say whether a
# navigation is a form's, and neither goes to the page's own address.
for page in channel_link.htm channel_about.htm; do
    e2e_run_channel /dev/null "$page" "form=json"
    expect_eq "$page shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
    e2e_wait_log "page action link .*: followed" 10
    expect_log "$page: the link is followed" "page action link .*: followed"
    e2e_probe close CORVALE >/dev/null
    e2e_wait_exit 15
    expect_eq "$page: no answer, the cancel code" 3 "$E2E_EXIT"
    expect_eq "$page: nothing printed" 0 "$(wc -c <"$E2E_RUN/stdout")"
done

e2e_run_channel /dev/null channel_cancel.htm "form=json"
expect_eq "cancel page shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "form=json closed without an answer: the cancel code" 3 "$E2E_EXIT"
expect_eq "form=json closed without an answer: nothing printed" 0 "$(wc -c <"$E2E_RUN/stdout")"

# Lines, a hostile one among them, and an end without a line end.
printf 'one\r\n"); alert(1); ("\nJ\xc3\xbcrgen\nlast' >"$E2E_RUN/lines.txt"
mark=$(log_mark)
e2e_run_channel "$E2E_RUN/lines.txt" channel_input.htm "input=progress"
wait_for_null "$mark" 20
expect_eq "input: each line as a value, in order, then null" \
    "$(printf '%s\n' 'progress(one) bytes 3' 'progress("); alert(1); (") bytes 16' \
        'progress(Jürgen) bytes 7' 'progress(last) bytes 4' 'progress(null)')" \
    "$(page_calls "$mark")"
e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "input: closed by the user, 0" 0 "$E2E_EXIT"

# A function of the engine's own (as the page's progress = eval makes it)
# gets no line, and standard error says so once.
mark=$(log_mark)
printf 'one\ntwo\n' >"$E2E_RUN/two_lines.txt"
e2e_run_channel "$E2E_RUN/two_lines.txt" channel_engine.htm "input=progress"
expect_eq "engine page shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
sleep 1
e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "input to the engine's function: no call" "" "$(page_calls "$mark")"
expect_eq "input to the engine's function: one note" \
    "corvale: progress is the browser's own function, not the page's: lines for it are dropped" \
    "$(tr -d '\r' <"$E2E_RUN/stderr" | grep '^corvale: ')"

# 10,000 lines through a pipe; the time from the first line to the null is
# the delivery rate (the stand-in writes a log line for each call).
mark=$(log_mark)
E2E_LAUNCH_MS=$(date +%s%3N)
(cd "$E2E_RUN/app" && seq 1 10000 | sed 's/^/line /' |
    exec wine corvale.exe channel_input.htm "input=progress" >"$E2E_RUN/stdout" \
        2>"$E2E_RUN/stderr") &
E2E_APP_PID=$!
wait_for_null "$mark" 60
calls=$(page_calls "$mark")
expect_eq "10,000 lines: every one arrived, the last one last" \
    "progress: 10000 text calls, the last (line 10000)" "$(grep '^progress: ' <<<"$calls")"
expect_eq "10,000 lines: the first ones in order" "$(seq 1 100 | sed 's/^/line /')" \
    "$(sed -n 's/^progress(\(line [0-9]*\)) bytes.*/\1/p' <<<"$calls")"
expect_eq "10,000 lines: null once at the end" "progress(null)" "$(tail -n1 <<<"$calls")"
# From the first line to the null: what the delivery costs under Wine.
read -r first last < <(tail -n +"$mark" "$E2E_RUN/stand_in.log" | tr -d '\r' |
    awk '/ page function progress\(line 1\) / && !f { f = $1 }
         / page function progress\(null\)/ { l = $1 }
         END { print (f == "" ? 0 : f), (l == "" ? 0 : l) }')
if [ "$last" -gt "$first" ]; then
    e2e_note "measure: 10000 lines delivered in $((last - first)) ms" \
        "($((10000 * 1000 / (last - first))) lines/s)"
fi
e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "10,000 lines: closed by the user, 0" 0 "$E2E_EXIT"

# Mistakes in the options, with a standard error to tell them on: a line each,
# and the popup goes on (the page prints and closes itself as ever). An option
# that can never work ends the run with 2 before any window or control.
told() { tr -d '\r' <"$E2E_RUN/stderr" | grep '^corvale:' | paste -sd'|'; }
e2e_run_channel /dev/null channel_print.htm "widht=300&topmost=true"
e2e_wait_exit 20
expect_eq "mistakes told: the page's own close, its prints" "0 4" \
    "$E2E_EXIT $(wc -l <"$E2E_RUN/stdout")"
expect_eq "mistakes told: one line each on standard error" \
    "corvale: unknown option 'widht' (ignored)|corvale: option 'topmost' takes 'yes', not 'true' (ignored)" \
    "$(told)"
usage_rows=(
    "input=progress()|corvale: option 'input' takes the name of a function of the page, not 'progress()'"
    "input=setTimeout|corvale: option 'input' may not name 'setTimeout': it would run each line as script"
    "form=xml|corvale: option 'form' takes 'json', not 'xml'"
)
for row in "${usage_rows[@]}"; do
    options=${row%%|*}
    mark=$(log_mark)
    e2e_run_channel /dev/null channel_input.htm "$options"
    e2e_wait_exit 20
    expect_eq "$options: exit code, the line on standard error" "2 ${row#*|}" "$E2E_EXIT $(told)"
    expect_eq "$options: no control created" 0 \
        "$(tail -n +"$mark" "$E2E_RUN/stand_in.log" | grep -c "control created" || true)"
done
e2e_end
