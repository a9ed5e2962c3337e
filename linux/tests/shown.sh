# SPDX-License-Identifier: Apache-2.0
# When the popup appears and what it is called: shown once the page has loaded,
# titled by a proper page title only, kept hidden with hidden=on until a proper title
# arrives; the page on screen is WebKit's rendering of its CSS; a close ends with 0.
. "$(dirname "$0")/lib.sh"

lx_begin shown

# The page's blue block (test.css: 100 x 50 at 20,20) and its cream background, read
# from a screenshot at the popup's page area.
check_page_on_screen() {
    local what=$1 shot client x y
    client=$(value client "$LX_INFO")
    IFS=, read -r x y _ _ <<<"$client"
    shot=$(lx_screenshot "$what")
    expect_true "$what: the page's blue block is on screen" \
        lx_only_colour "$shot" $((x + 22)) $((y + 22)) 96 46 2a7ab0
    expect_eq "$what: the page's background beside it" fff4d6 "$(lx_pixel "$shot" $((x + 160)) $((y + 40)))"
}

# Rows: document | options | window title expected once shown. A backslash is a title's
# own on Linux (WebKit never gives a path as a title). A long title is cut
# to 255 bytes at a whole character: 85 of its 600 three-byte characters, 127 of 200
# two-byte ones (the 128th would end past the limit).
row=0
while IFS='|' read -r document options title; do
    [ -z "$document" ] && continue
    row=$((row + 1))
    what="$document${options:+ $options}"
    lx_launch_shown "$what: after the load" "$document" "$options" || continue
    # A refused title must stay refused: look again a little later.
    sleep 0.3
    LX_INFO=$(lx_info)
    expect_eq "$what: window title" "$title" "$(value title "$LX_INFO")"
    check_page_on_screen "row$row-$(basename "$document" .htm)"
    lx_close
    lx_wait_exit 10
    expect_eq "$what: exit code after the window manager's close" 0 "$LX_EXIT"
done <<'EOF'
titled.htm||Corvale test page
untitled.htm||
same.htm||
backslash.htm||C:\pages\backslash.htm
backslash.htm|hidden=on|C:\pages\backslash.htm
emptied_title.htm||Named first
titled.htm|hidden=on|Corvale test page
long_title.htm||あああああああああああああああああああああああああああああああああああああああああああああああああああああああああああああああああああああああああああああああああああああ
two_byte_title.htm||ééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééé
EOF

# A page that names itself by script 1.5 s after its load. The sampler watches the
# window from its creation; the first sample on screen says when and with what title.
first_shown() {
    local samples=$1
    grep -m1 ' mapped=yes ' "$samples" || true
}

late_title_run() {
    local options=$1 samples=$LX_RUN/samples.$2.txt line
    "$CORVALE_LINUX_PROBE" sample corvale 6000 >"$samples" &
    local sampler=$!
    lx_launch late_title.htm "$options"
    for _ in $(seq 120); do
        [ -n "$(first_shown "$samples")" ] && grep -q 'title=Title from script' "$samples" && break
        sleep 0.05
    done
    kill "$sampler" 2>/dev/null || true
    wait "$sampler" 2>/dev/null || true
    line=$(first_shown "$samples")
    LATE_SHOWN_AFTER=-1
    LATE_TITLE_AT_SHOW=""
    if [ -n "$line" ]; then
        LATE_SHOWN_AFTER=$(( $(sed 's/.* ms=\([0-9]*\) .*/\1/' <<<"$line") - LX_LAUNCH_MS ))
        LATE_TITLE_AT_SHOW=${line##* title=}
    fi
    lx_find 5 mapped
    lx_note "note $options late title: first on screen ${LATE_SHOWN_AFTER} ms after launch, titled '$LATE_TITLE_AT_SHOW'"
}

late_title_run "" shown
expect_true "late title, shown: on screen ($LATE_SHOWN_AFTER ms after launch)" \
    test "$LATE_SHOWN_AFTER" -ge 0
expect_eq "late title, shown: on screen at the load, still untitled" "" "$LATE_TITLE_AT_SHOW"
expect_eq "late title, shown: the script's title comes later" "Title from script" \
    "$(value title "$(lx_info)")"
lx_close
lx_wait_exit 10
expect_eq "late title, shown: exit code" 0 "$LX_EXIT"

late_title_run hidden=on hidden
expect_true "late title, hidden=on: shown ($LATE_SHOWN_AFTER ms)" test "$LATE_SHOWN_AFTER" -ge 0
expect_true "late title, hidden=on: not before the script's title (>= 1500 ms after launch)" \
    test "$LATE_SHOWN_AFTER" -ge 1500
expect_eq "late title, hidden=on: shown with the script's title" "Title from script" \
    "$LATE_TITLE_AT_SHOW"
lx_close
lx_wait_exit 10
expect_eq "late title, hidden=on: exit code" 0 "$LX_EXIT"

# hidden=on without a proper title: the popup exists and stays unmapped.
for document in untitled.htm late_refused.htm same.htm; do
    lx_launch "$document" hidden=on
    lx_find 20
    expect_true "$document hidden=on: the window exists" test -n "$LX_WINDOW"
    sleep 3
    LX_INFO=$(lx_info)
    expect_eq "$document hidden=on: still unmapped 3 s later" no "$(value mapped "$LX_INFO")"
    expect_eq "$document hidden=on: no title" "" "$(value title "$LX_INFO")"
    expect_true "$document hidden=on: still running" kill -0 "$LX_APP_PID"
    lx_stop_app
done

lx_end
