# SPDX-License-Identifier: Apache-2.0
# The window's icon (_NET_WM_ICON) holds the pixels of the right .ico file: the one
# the icon option names, relative to the document's folder; else the document's base
# name with .ico beside it; else Corvale's own picture, built into the program.
. "$(dirname "$0")/lib.sh"

lx_begin icon

# The icons, drawn by the script that draws Corvale's own, with other caption colours so
# that each file's pixels differ from the others'.
pages=$LX_RUN/pages
mkdir -p "$pages/docs"
cp "$pages/titled.htm" "$pages/test.css" "$pages/docs/"
cp "$pages/titled.htm" "$pages/docs/named.htm"
cp "$pages/titled.htm" "$pages/docs/other.htm"
python3 "$CORVALE_SOURCE/windows/res/make_icon.py" "$pages/docs/badge.ico" --caption green >/dev/null
python3 "$CORVALE_SOURCE/windows/res/make_icon.py" "$pages/docs/named.ico" --caption red >/dev/null
# A document with two dots takes the icon named up to its last one.
cp "$pages/titled.htm" "$pages/docs/my.page.htm"
python3 "$CORVALE_SOURCE/windows/res/make_icon.py" "$pages/docs/my.page.ico" --caption green >/dev/null
python3 "$CORVALE_SOURCE/windows/res/make_icon.py" "$pages/docs/my.ico" --caption red >/dev/null
# The same name beside the program's working folder must not be taken.
python3 "$CORVALE_SOURCE/windows/res/make_icon.py" "$pages/badge.ico" --caption red >/dev/null

# Transparent pixels compare by their alpha alone.
normalise() { sed 's/\b00[0-9a-f]\{6\}\b/00000000/g'; }
pixels_of() { python3 "$LX_TESTS_SOURCE/ico_pixels.py" "$1" | normalise; }

# Rows: document | options | icon file whose pixels the window holds
while IFS='|' read -r document options icon; do
    [ -z "$document" ] && continue
    what="icon $document ${options:-(no option)}"
    lx_launch_shown "$what" "$document" "$options" || continue
    sizes=$(value icons "$LX_INFO")
    expect_words "$what: a 16 x 16 icon among '$sizes'" 16x16 -- "$sizes"
    actual=$("$CORVALE_LINUX_PROBE" icon "$LX_WINDOW" 16 | normalise || true)
    expected=$(pixels_of "$icon")
    if [ "$actual" = "$expected" ]; then
        lx_note "ok   $what: the pixels of $(basename "$icon")"
    else
        lx_note "FAIL $what: the pixels are not those of $icon"
        lx_note "     expected: $expected"
        lx_note "     got:      $actual"
        CHECK_FAILURES=$((CHECK_FAILURES + 1))
    fi
    lx_close
    lx_wait_exit 10
    expect_eq "$what: exit code" 0 "$LX_EXIT"
done <<EOF
docs/titled.htm|icon=badge.ico|$pages/docs/badge.ico
$pages/docs/titled.htm|ICON=badge.ico&width=300|$pages/docs/badge.ico
docs/named.htm||$pages/docs/named.ico
docs/named.htm|icon=none.ico|$CORVALE_SOURCE/windows/res/corvale.ico
docs/other.htm||$CORVALE_SOURCE/windows/res/corvale.ico
docs/other.htm|icon=$pages/docs/named.ico|$pages/docs/named.ico
docs/my.page.htm||$pages/docs/my.page.ico
EOF

lx_end
