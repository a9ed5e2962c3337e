# SPDX-License-Identifier: Apache-2.0
# stack=yes under Wine: three popups started at once, each sliding into the
# bottom-right corner, end at three different places in a row, each 8 pixels
# above the one below it, flush with the work area's right edge, and each
# stands where the place it published says.
. "$(dirname "$0")/lib.sh"

e2e_begin stack stand-in
IFS=, read -r workLeft workTop workRight workBottom <<<"$(value workarea "$(e2e_probe workarea)")"
pids=()
for k in 1 2 3; do
    (cd "$E2E_RUN/app" && exec wine corvale.exe promo.htm \
        "width=300&height=150&animate=1&stack=yes" >"$E2E_RUN/app.$k.out" 2>&1) &
    pids+=($!)
done
for _ in $(seq 150); do
    [ "$(value count "$(e2e_probe stacked CORVALE)")" = 3 ] && break
    sleep 0.2
done
sleep 2 # the slides end
listing=$(e2e_probe stacked CORVALE)
e2e_note "note stacked popups: $(echo "$listing" | tr '\n' ';')"
expect_eq "three popups shown" 3 "$(value count "$listing")"
# Bottom first: "left top right bottom" and the published place the same way.
rows=$(echo "$listing" | sed -n 's/^rect=\([-0-9,]*\) published=\(.*\)$/\1 \2/p' |
    tr ',' ' ' | sort -k4 -n -r)
previousTop=""
k=0
while read -r left top right bottom published; do
    k=$((k + 1))
    expect_eq "popup $k: flush with the right edge" "$workRight" "$right"
    expect_eq "popup $k: stands where it published it would end" "$left $top $right $bottom" \
        "$published"
    if [ -z "$previousTop" ]; then
        expect_eq "popup $k: flush with the bottom edge" "$workBottom" "$bottom"
    else
        expect_eq "popup $k: 8 pixels above the one below" $((previousTop - 8)) "$bottom"
    fi
    previousTop=$top
done <<<"$rows"
expect_eq "three different places" 3 "$(echo "$rows" | awk '{print $2}' | sort -u | wc -l)"
shot=$(e2e_screenshot stacked)
for k in 1 2 3; do
    e2e_probe close CORVALE >/dev/null
    sleep 0.5
done
for pid in "${pids[@]}"; do
    wait_for_exit "$pid" 15
    expect_eq "exit code" 0 "$WAITED_EXIT"
done
e2e_end
