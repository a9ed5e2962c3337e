# SPDX-License-Identifier: Apache-2.0
# The Linux half of scripts/demo: builds corvale for Linux and shows
# samples/promo.htm with it, on $DISPLAY when there is one, else in a virtual
# X server with a window manager, writing a screenshot whose path it prints.
# Sourced by scripts/demo, from the top of the tree.

ensure_linux_tools
. scripts/lib/magick.sh
cmake --preset linux
cmake --build --preset linux

linux_demo=$PWD/build/linux/demo
mkdir -p "$linux_demo"
cp samples/* "$linux_demo/"
linux_options="width=360&height=240&animate=1&topmost=yes"

# The popup's X window: the Corvale window that carries an icon (GTK and
# WebKit make other, unmapped windows of the same class).
linux_popup_window() {
    local id
    for id in $(xdotool search --class Corvale 2>/dev/null); do
        if xprop -id "$id" _NET_WM_ICON 2>/dev/null | grep -q CARDINAL; then
            printf '%s' "$id"
            return 0
        fi
    done
    return 1
}

if [ -n "${DISPLAY:-}" ]; then
    echo "corvale promo.htm '$linux_options'   (close the popup to go on)"
    code=0
    (cd "$linux_demo" && exec ../corvale promo.htm "$linux_options") || code=$?
    echo "corvale ended with exit code $code"
else
    rm -f "$linux_demo/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$linux_demo/display" >/dev/null 2>&1 &
    linux_xvfb=$!
    while [ ! -s "$linux_demo/display" ]; do sleep 0.1; done
    linux_display=":$(head -n1 "$linux_demo/display")"
    DISPLAY=$linux_display openbox >/dev/null 2>&1 &
    linux_wm=$!
    sleep 0.5
    echo "corvale promo.htm '$linux_options'"
    (cd "$linux_demo" && DISPLAY=$linux_display \
        exec ../corvale promo.htm "$linux_options") &
    linux_app=$!
    linux_id=""
    for _ in $(seq 1 150); do
        linux_id=$(DISPLAY=$linux_display linux_popup_window) && break
        sleep 0.1
    done
    # The page loads, the slide-in takes under half a second.
    sleep 2
    linux_shot=$linux_demo/demo.png
    xwd -root -silent -display "$linux_display" | "$CORVALE_MAGICK" xwd:- "$linux_shot"
    echo "screenshot: $linux_shot"
    [ -n "$linux_id" ] && DISPLAY=$linux_display wmctrl -i -c "$linux_id"
    code=0
    wait "$linux_app" || code=$?
    echo "corvale ended with exit code $code"
    kill "$linux_wm" "$linux_xvfb" 2>/dev/null || true
    wait "$linux_wm" "$linux_xvfb" 2>/dev/null || true
fi
