# SPDX-License-Identifier: Apache-2.0
# The popup closes by itself: timeout=N ends it N seconds after it was first shown (a
# hidden popup does not count until shown, unless its page never finishes loading and
# the load deadline has passed), escape=yes lets Escape close it wherever
# the focus is inside it. Each ends with exit code 0, like a close by the user.
. "$(dirname "$0")/lib.sh"

lx_begin closing

now_ms() { date +%s%3N; }

# Rows: document | options | seconds from shown to the end ("stays": still there 2.5 s later)
while IFS='|' read -r document options after; do
    [ -z "$document" ] && continue
    what="$document $options"
    lx_launch_shown "$what" "$document" "$options" || continue
    shown=$(now_ms)
    if [ "$after" = stays ]; then
        sleep 2.5
        expect_true "$what: still running 2.5 s after shown" kill -0 "$LX_APP_PID"
        lx_close
        lx_wait_exit 10
        expect_eq "$what: exit code after a close" 0 "$LX_EXIT"
        continue
    fi
    lx_wait_exit $((after + 10))
    took=$(( $(now_ms) - shown ))
    expect_eq "$what: exit code" 0 "$LX_EXIT"
    expect_near "$what: ends ${after} s after shown (ms)" $((after * 1000)) "$took" 400
    lx_note "note $what: ended $LX_EXIT_MS ms after launch"
    if [ "$document" = late_title.htm ]; then
        # Shown 1.5 s after the load by the title: the countdown starts only then.
        expect_true "$what: not counted while hidden (ended $LX_EXIT_MS ms after launch)" \
            test "$LX_EXIT_MS" -ge $((after * 1000 + 1500))
    fi
done <<'EOF'
titled.htm|width=300&height=200&timeout=2|2
titled.htm|width=300&height=200&TIMEOUT=1&animate=1|1
late_title.htm|width=300&height=200&hidden=on&timeout=1|1
titled.htm|width=300&height=200&timeout=0|stays
EOF

# A page whose picture comes from a server that accepts and never answers: its load
# never finishes, so the popup shows at the load deadline (loadwait=N, 5 s unless
# told) and its timeout counts from there; one that hidden=on keeps back for a
# proper title stays hidden and still ends by its timeout.
lx_helper python3 -u "$LX_TESTS_SOURCE/silent_server.py" >"$LX_RUN/silent.log" 2>&1
for _ in $(seq 100); do
    port=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$LX_RUN/silent.log")
    [ -n "$port" ] && break
    sleep 0.05
done
if [ -z "$port" ]; then
    check_failed "the silent server started"
else
    cat >"$LX_RUN/pages/never_loads.htm" <<HTML
<!doctype html><html><head><meta charset="utf-8"></head>
<body style="background: #2050c0"><img src="http://127.0.0.1:$port/offer.png">Offer</body></html>
HTML
    # Rows: options | ms from launch to shown ("never") | ms from launch to the end
    while IFS='|' read -r options shown_at ended_at; do
        [ -z "$options" ] && continue
        what="a picture that never comes, $options"
        lx_launch never_loads.htm "width=300&height=200&$options"
        if [ "$shown_at" = never ]; then
            # Past the deadline, and still hidden.
            sleep 2
            expect_true "$what: still running 2 s after launch" kill -0 "$LX_APP_PID"
            expect_eq "$what: not shown 2 s after launch" "" \
                "$("$CORVALE_LINUX_PROBE" find corvale 0 mapped || true)"
            lx_wait_exit 20
            expect_eq "$what: exit code" 0 "$LX_EXIT"
            expect_near "$what: ends by its timeout (ms after launch)" "$ended_at" "${LX_EXIT_MS:-0}" 700
            continue
        fi
        if ! lx_shown 20; then
            check_failed "$what: shown"
            continue
        fi
        seen=$(( $(date +%s%3N) - LX_LAUNCH_MS ))
        expect_near "$what: shown at the deadline (ms after launch)" "$shown_at" "$seen" 700
        lx_wait_exit 20
        expect_eq "$what: exit code" 0 "$LX_EXIT"
        expect_near "$what: ends by its timeout (ms after launch)" "$ended_at" "${LX_EXIT_MS:-0}" 700
    done <<'EOF'
loadwait=2&timeout=1|2000|3000
timeout=1|5000|6000
hidden=on&loadwait=1&timeout=2|never|3000
EOF
    expect_true "the silent server was asked for the picture" grep -q accepted "$LX_RUN/silent.log"
fi

# Rows: document | options | title that says where the focus is | closes?
while IFS='|' read -r document options title closes; do
    [ -z "$document" ] && continue
    what="Escape, $document $options"
    lx_launch_shown "$what" "$document" "$options" || continue
    expect_true "$what: the page has the focus where it says ('$title')" lx_wait_title "$title"
    xdotool key Escape
    if [ "$closes" = closes ]; then
        lx_wait_exit 5
        expect_eq "$what: Escape closes, exit code" 0 "$LX_EXIT"
    else
        sleep 1
        expect_true "$what: Escape does not close" kill -0 "$LX_APP_PID"
        lx_close
        lx_wait_exit 10
        expect_eq "$what: exit code after a close" 0 "$LX_EXIT"
    fi
done <<'EOF'
titled.htm|width=300&height=200&escape=yes|Corvale test page|closes
field.htm|width=300&height=200&ESCAPE=yes|Focus in the field|closes
titled.htm|width=300&height=200|Corvale test page|stays
field.htm|width=300&height=200&escape=no|Focus in the field|stays
EOF

lx_end
