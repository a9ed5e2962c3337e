# The popup closes by itself: timeout=N ends it N seconds after it was first shown (a
# hidden popup does not count until shown), escape=yes lets Escape close it wherever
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
