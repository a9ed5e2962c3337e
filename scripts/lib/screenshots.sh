# SPDX-License-Identifier: Apache-2.0
# Screenshots of an X display and what the tests read from them: the one set
# of helpers for the Linux tests (linux/tests/lib.sh) and the Wine tests
# (windows/e2e/lib.sh). Colours are written rrggbb, in lower case.
# Usage: . scripts/lib/screenshots.sh (after scripts/lib/magick.sh)

# screenshot_take RUN NAME KEPT: the whole screen of $DISPLAY as RUN/NAME.png,
# also kept as KEPT/RUN's-name-NAME.png for a person to look at; prints the
# file's path. Without ImageMagick the test fails here, saying why.
screenshot_take() {
    local run=$1 name=$2 kept=$3
    local file=$run/$name.png
    if [ "$CORVALE_MAGICK" = corvale_magick_missing ]; then
        echo "FAIL screenshot $name: ImageMagick is not installed (apt-get install -y imagemagick)" >&2
        exit 1
    fi
    xwd -root -silent -display "$DISPLAY" | "$CORVALE_MAGICK" xwd:- "$file"
    cp "$file" "$kept/$(basename "$run")-$name.png"
    printf '%s' "$file"
}

# screenshot_pixel FILE X Y: the colour at one pixel.
screenshot_pixel() {
    "$CORVALE_MAGICK" "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6 | tr 'A-F' 'a-f'
}

# screenshot_colours FILE X Y W H: the colours in a rectangle, one per line, most
# frequent first; fails when the file cannot be read.
screenshot_colours() {
    local histogram
    histogram=$("$CORVALE_MAGICK" "$1" -crop "$4x$5+$2+$3" +repage -format %c histogram:info:) ||
        return 2
    sort -rn <<<"$histogram" | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f'
}

# screenshot_only_colour FILE X Y W H RRGGBB: every pixel of the rectangle has the colour.
screenshot_only_colour() {
    local colours
    colours=$(screenshot_colours "$@") || return 2
    [ "$(tr '\n' ' ' <<<"$colours")" = "$(tr 'A-F' 'a-f' <<<"$6") " ]
}

# screenshot_has_colour FILE X Y W H RRGGBB: the rectangle holds at least one pixel of
# the colour.
screenshot_has_colour() {
    local colours
    colours=$(screenshot_colours "$@") || return 2
    grep -qx "$(tr 'A-F' 'a-f' <<<"$6")" <<<"$colours"
}

# screenshot_lacks_colour FILE X Y W H RRGGBB: the rectangle was read and holds no
# pixel of the colour.
screenshot_lacks_colour() {
    local colours
    colours=$(screenshot_colours "$@") || return 1
    ! grep -qx "$(tr 'A-F' 'a-f' <<<"$6")" <<<"$colours"
}
