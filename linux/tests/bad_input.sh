# SPDX-License-Identifier: Apache-2.0
# Odd documents, options and events the program must come through: a document it
# cannot read says what the system said (exit 1), a name that is not UTF-8 loads, an
# icon that is a FIFO or huge holds nothing up, sizes beyond any screen are bounded, a
# SIGHUP early in the start-up is no end, and a web process that dies ends the program
# with one line and exit 1 whether the popup is shown or hidden.
. "$(dirname "$0")/lib.sh"

lx_begin bad_input

pages=$LX_RUN/pages
printf 'not for the program\n' >"$pages/secret.htm"
chmod 000 "$pages/secret.htm"
mkdir -p "$pages/locked" "$pages/folder.htm"
cp "$pages/titled.htm" "$pages/locked/page.htm"
chmod 000 "$pages/locked"
mkfifo "$pages/fifo.htm" "$pages/fifo.ico" "$pages/iconless.ico"
cp "$pages/titled.htm" "$pages/iconless.htm"
cp "$pages/titled.htm" "$pages/$(printf 'caf\351.htm')"
"$CORVALE_MAGICK" -size 512x512 xc:'#c03030' "$pages/big.png"
"$CORVALE_MAGICK" -size 4000x4000 xc:'#30c030' "$pages/huge.png"

# Root reads any file: the permission rows run without that power.
if [ "$(id -u)" = 0 ]; then
    lx_note "note running as root: the program runs without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH"
    unreadable_prefix="setpriv --bounding-set=-dac_override,-dac_read_search"
else
    unreadable_prefix=""
fi

# Rows: what | document | exit code | the one line on standard error
while IFS='|' read -r what document code message; do
    [ -z "$what" ] && continue
    LX_LAUNCH_PREFIX=$unreadable_prefix lx_launch "$document" "width=300&height=200"
    lx_wait_exit 15
    expect_eq "$what: exit code" "$code" "$LX_EXIT"
    expect_eq "$what: says" "$message" "$(cat "$LX_OUT")"
done <<'ROWS'
unreadable document|secret.htm|1|corvale: secret.htm: Permission denied
folder without search permission|locked/page.htm|1|corvale: locked/page.htm: Permission denied
a folder as the document|folder.htm|1|corvale: folder.htm: Is a directory
a FIFO as the document|fifo.htm|1|corvale: fifo.htm: not a regular file
ROWS

# Rows: what | document | options | window title | icon sizes that must be there (and
# !SIZE that must not)
while IFS='|' read -r what document options title icons; do
    [ -z "$what" ] && continue
    lx_launch_shown "$what" "$document" "width=300&height=200$options" || continue
    expect_true "$what: the page's title" lx_wait_title "$title"
    if [ -n "$icons" ]; then
        # shellcheck disable=SC2086
        expect_words "$what: icon sizes" $icons -- "$(value icons "$(lx_info)")"
    fi
    lx_close
    lx_wait_exit 10
    expect_eq "$what: exit code" 0 "$LX_EXIT"
done <<ROWS
a name that is not UTF-8|$(printf 'caf\351.htm')||Corvale test page|
icon= naming a FIFO|titled.htm|&icon=fifo.ico|Corvale test page|16x16
a FIFO named like the document's icon|iconless.htm||Corvale test page|16x16
a 512 x 512 icon|titled.htm|&icon=big.png|Corvale test page|16x16 32x32 256x256 !512x512
a 4000 x 4000 icon|titled.htm|&icon=huge.png|Corvale test page|16x16 256x256 !4000x4000
ROWS

# What a huge icon costs: the program's memory with it and without, once shown.
declare -A rss
resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
for icon in "" huge.png; do
    lx_launch_shown "memory, icon ${icon:-none}" titled.htm "width=300&height=200${icon:+&icon=$icon}" || continue
    sleep 0.5
    rss[${icon:-none}]=$(resident_kb "$LX_APP_PID")
    lx_close
    lx_wait_exit 10
done
lx_note "note resident memory once shown: ${rss[none]:-?} kB without an icon, ${rss[huge.png]:-?} kB with a 4000 x 4000 one"
# Under AddressSanitizer freed memory stays in its quarantine: the figure says nothing.
if [ "${CORVALE_LINUX_SANITIZED:-0}" = 1 ]; then
    lx_note "note a sanitized build: the icon's memory is not judged"
else
    expect_true "a 4000 x 4000 icon adds under 20 MB" test $(( ${rss[huge.png]:-999999} - ${rss[none]:-0} )) -lt 20480
fi

# Rows: options | page area: exact for a fixed size (clamped to 16384 where asked for
# more), or "fitted" where the window manager fits a resizable window to the screen
fitted() {
    local w h
    IFS=x read -r w h <<<"$1"
    [ "$w" -ge 1 ] && [ "$w" -le 1024 ] && [ "$h" -ge 1 ] && [ "$h" -le 768 ]
}
while IFS='|' read -r options size; do
    [ -z "$options" ] && continue
    what="sizes $options"
    lx_launch_shown "$what" titled.htm "$options" || continue
    area=$(box_size "$(value client "$(lx_info)")")
    if [ "$size" = fitted ]; then
        expect_true "$what: page area fitted to the screen ($area)" fitted "$area"
    else
        expect_eq "$what: page area" "$size" "$area"
    fi
    expect_true "$what: the window manager still runs" kill -0 "$LX_WM_PID"
    lx_close
    lx_wait_exit 10
    expect_eq "$what: exit code" 0 "$LX_EXIT"
    expect_eq "$what: no GTK or GLib critical or warning" "" \
        "$(grep -E '(Gtk|Gdk|GLib|GLib-GObject)-(CRITICAL|WARNING)' "$LX_OUT" || true)"
done <<'ROWS'
width=99999999&height=200&resize=no|16384x200
width=99999999&height=200|fitted
width=300&height=2147483647&animate=1|fitted
width=2147483647&height=2147483647&region=yes|fitted
width=300&height=99999999999&resize=no&corner=bottom-right|300x16384
width=16385&height=16385&resize=no|16384x16384
ROWS

# A SIGHUP at any moment of the start-up from main on reloads the page or is let go; it
# never ends the program. The delays count from the moment the program catches the
# signal (its status says so), which is main's first instruction: the libraries' loading
# before it (about 50 ms for GTK and WebKit) has no handler.
program=$(readlink -f "$CORVALE_LINUX_EXE")
catches_hang_up() {
    local mask
    [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$program" ] || return 1
    mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
    [ -n "$mask" ] && [ $(( 0x$mask & 1 )) = 1 ]
}
for delay in 0 20 50 100; do
    what="SIGHUP $delay ms after main began"
    lx_launch titled.htm "width=300&height=200"
    launched=$(date +%s%3N)
    until catches_hang_up "$LX_APP_PID"; do
        kill -0 "$LX_APP_PID" 2>/dev/null || break
        sleep 0.002
    done
    lx_note "note $what: SIGHUP caught $(( $(date +%s%3N) - launched )) ms after the launch"
    sleep "$(printf '0.%03d' "$delay")"
    kill -HUP "$LX_APP_PID" 2>/dev/null || true
    if lx_shown 20; then
        expect_true "$what: the popup shows" true
    else
        check_failed "$what: the popup shows (exit ${LX_EXIT:-?}: $(cat "$LX_OUT"))"
        lx_stop_app
        continue
    fi
    lx_close
    lx_wait_exit 10
    expect_eq "$what: exit code" 0 "$LX_EXIT"
done

# The page's web process killed: one line on standard error, exit 1, shown or hidden.
# The web process itself (comm "WebKitWebProces"), among the program's descendants: in
# the sandbox it runs under bubblewrap's processes.
web_process() {
    ps -eo pid=,ppid=,comm= | awk -v root="$LX_APP_PID" '
        { parent[$1] = $2; name[$1] = $3 }
        END {
            for (p in name) {
                if (name[p] != "WebKitWebProces") continue
                for (a = parent[p]; a > 1; a = parent[a]) if (a == root) { print p; exit }
            }
        }'
}
for document in titled.htm untitled.htm; do
    options="width=300&height=200"
    [ "$document" = untitled.htm ] && options="$options&hidden=on"
    what="web process killed, $document $options"
    lx_launch "$document" "$options"
    lx_find 20
    expect_true "$what: the window is made" test -n "$LX_WINDOW"
    sleep 1
    process=$(web_process)
    expect_true "$what: a web process to kill" test -n "$process"
    [ -n "$process" ] && kill -KILL "$process"
    lx_wait_exit 10
    expect_eq "$what: exit code" 1 "$LX_EXIT"
    # The program's one line; WebKit's own processes may warn too (a sandboxed one without
    # an accessibility bus).
    expect_eq "$what: says" "corvale: the page's web process crashed" \
        "$(grep '^corvale:' "$LX_OUT" || true)"
done

chmod 755 "$pages/locked"
lx_end
