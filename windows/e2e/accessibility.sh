# SPDX-License-Identifier: Apache-2.0
# What a screen reader gets from corvale.exe under Wine: a WinEvent hook of the
# probe's own (out of context, in another process) hears EVENT_SYSTEM_ALERT once
# when a toast first shows, from its window's client object, and none for a toast
# with announce=no or a plain popup; the annotation service, which COM loads for
# the program, gets the alert role and the caption (Wine 8's service reports them
# and keeps nothing, so its library still reads the client role; a Wine that keeps
# them reads the alert role back).
. "$(dirname "$0")/lib.sh"

e2e_begin accessibility stand-in

# listen OPTIONS: the alerts heard while a popup with OPTIONS shows for a while.
listen() {
    local out=$E2E_RUN/alerts.txt
    e2e_watching_probe "$out" alerts 7000
    local listener=$E2E_WATCHER_PID
    expect_eq "the hook is set ($1)" 1 "$(value hooked "$(tr -d '\r' <"$out")")"
    # Wine's accessibility library says what its unfinished calls were given.
    WINEDEBUG=fixme+oleacc e2e_launch promo.htm "$1"
    expect_eq "popup shown ($1)" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
    # Past the slide and the page's second completion.
    sleep 2
    ACCESSIBLE=$(e2e_probe accessible CORVALE)
    wait "$listener" || true
    ALERTS=$(tr -d '\r' <"$out")
    e2e_probe close CORVALE >/dev/null
    e2e_wait_exit 15
    expect_eq "exit code ($1)" 0 "$E2E_EXIT"
}

listen "width=320&height=240&animate=1"
e2e_note "note toast: $(printf '%s' "$ALERTS" | grep '^alert=' | tr '\n' ' ')"
e2e_note "note toast, as Wine's accessibility library reads it: $(printf '%s' "$ACCESSIBLE" | tr '\n' ' ')"
expect_eq "toast: one alert" 1 "$(value alerts "$ALERTS")"
expect_eq "toast: the alert's window, object, child and caption" \
    "2,CORVALE,-4,0,Spring offer" "$(value alert "$ALERTS")"
# The role 8 is the alert role; 10 the client role every window has by default.
annotated() {
    [ "$(value role "$ACCESSIBLE")" = 8 ] && return 0
    grep -q 'SetHwndProp .*{cb905ff2-7bd1-4c05-b3c8-e6c241364d70}.*{VT_I4: 8}' "$E2E_RUN/app.out" &&
        grep -q 'SetHwndPropStr .*{608d3df8-8128-4aa7-a428-f55e49267291} L"Spring offer"' \
            "$E2E_RUN/app.out"
}
expect_true "toast: the service got the alert role and the caption, or reads them back" annotated
expect_eq "toast: its name as read" "Spring offer" "$(value name "$ACCESSIBLE")"

listen "width=320&height=240&animate=1&announce=no"
expect_eq "toast with announce=no: no alert" 0 "$(value alerts "$ALERTS")"

listen "width=320&height=240"
expect_eq "plain popup: no alert" 0 "$(value alerts "$ALERTS")"
expect_eq "plain popup: no annotation asked for" 0 "$(grep -c SetHwndProp "$E2E_RUN/app.out" || true)"
e2e_note "note plain popup, as Wine's accessibility library reads it: $(printf '%s' "$ACCESSIBLE" | tr '\n' ' ')"
e2e_end
