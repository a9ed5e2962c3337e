# SPDX-License-Identifier: Apache-2.0
# Times build/linux/corvale from exec to the page's content on screen under headless
# sway, with the Wayland tests' set-up (their user, output and panels): as an ordinary
# Wayland window (which sway tiles) and as a layer surface in a corner, taking turns,
# after one launch of each to warm the caches. The content counts as on screen in the
# first grim screenshot that holds the page's colour; a screenshot takes some 20 to
# 30 ms, so a time is late by up to that much.
#
#   bash bench/linux/wayland_launch.sh RUNS PAGE RRGGBB BUILD
#
# Prints one "wayland program=N label=... content_ms=MEDIAN min=... max=... runs=..."
# line per program; nothing where sway cannot run.
set -euo pipefail
runs=$1 page=$2 colour=$3 build=$4
export CORVALE_SOURCE
CORVALE_SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
export CORVALE_LINUX_EXE=$build/corvale CORVALE_LINUX_PROBE=$build/tests/probe
export CORVALE_LINUX_TESTS_DIR=$build/bench CORVALE_WAYLAND_CLIENT=$build/tests/wayland_client
export CORVALE_SCREEN_BOXES=$build/tests/screen_boxes
. "$CORVALE_SOURCE/linux/tests/wayland/lib.sh"

wl_need sway grim wtype
wl_begin wayland_launch >/dev/null
cp "$page" "$WL_PAGES/bench.htm"
chmod a+r "$WL_PAGES/bench.htm"
wl_start_sway >/dev/null

labels=("" "ordinary window" "layer surface, corner=bottom-right")
options=("" "width=360&height=240" "corner=bottom-right&width=360&height=240")
declare -A times

# launch_once PROGRAM: ms from exec to the content, or nothing when it did not come.
launch_once() {
    local seen
    wl_launch bench.htm "${options[$1]}"
    seen=$(wl_as_user "$CORVALE_SCREEN_BOXES" wait "$colour" 30000 || true)
    lx_stop_app
    [ -n "$seen" ] && echo $(( ${seen#t=} - LX_LAUNCH_MS ))
    return 0
}

launch_once 1 >/dev/null
launch_once 2 >/dev/null
for _ in $(seq "$runs"); do
    for program in 1 2; do
        times[$program]+="$(launch_once "$program") "
    done
done
for program in 1 2; do
    python3 - "$program" "${labels[$program]}" ${times[$program]} <<'PYTHON'
import statistics, sys
program, label, values = sys.argv[1], sys.argv[2], [int(v) for v in sys.argv[3:]]
if values:
    print("wayland program=%s label=%s content_ms=%d min=%d max=%d runs=%d" % (
        program, label.replace(" ", "_"), statistics.median(values), min(values), max(values),
        len(values)))
PYTHON
done
