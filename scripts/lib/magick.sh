# SPDX-License-Identifier: Apache-2.0
# ImageMagick's own binary, whatever else is called "convert" on PATH.
# Usage: . scripts/lib/magick.sh; "$CORVALE_MAGICK" ARG...

corvale_find_magick() {
    local candidate
    for candidate in /usr/bin/magick /usr/bin/convert-im6.q16 /usr/bin/convert-im6.q16hdri; do
        if [ -x "$candidate" ]; then
            printf '%s' "$candidate"
            return 0
        fi
    done
    return 1
}

if ! CORVALE_MAGICK=$(corvale_find_magick); then
    echo "ImageMagick is not installed (apt-get install -y imagemagick): pixel checks cannot run" >&2
    CORVALE_MAGICK=corvale_magick_missing
fi

corvale_magick_missing() {
    echo "ImageMagick is not installed (apt-get install -y imagemagick)" >&2
    return 127
}
