# SPDX-License-Identifier: Apache-2.0
# The keyboard alone: a popup shown with the focus (a plain one, a toast in a corner
# and a sliding toast, which as a utility window asks for the focus itself) has it
# once shown, Tab and Shift+Tab move through the page's button, link and check box,
# Space presses and ticks, Enter follows, Tab past the last one comes round to the
# first again (no trap in the title bar of a sliding toast), and Escape closes it
# (escape=yes).
. "$(dirname "$0")/lib.sh"

lx_begin keyboard

# press KEY TITLE: the key to the focused window, and the page's title becomes TITLE.
press() {
    xdotool key "$1"
    lx_wait_title "$2"
}

# Tab from the last control until the first has the focus again, at most three times.
round_to_first() {
    for _ in 1 2 3; do
        xdotool key Tab
        lx_wait_title "Focus on one" && return 0
    done
    return 1
}

for options in "" "&corner=top-left" "&animate=yes"; do
    what="keys${options:+ $options}"
    lx_launch_shown "$what" keyboard.htm "width=320&height=220&escape=yes$options" || continue
    sleep 1
    expect_eq "$what: shown with the focus" "$LX_WINDOW" "$(value active "$(lx_desktop)")"
    expect_true "$what: Tab to the button" press Tab "Focus on one"
    expect_true "$what: Space presses it" press space "Pressed one"
    expect_true "$what: Tab to the link" press Tab "Focus on two"
    expect_true "$what: Enter follows it" press Return "Followed two"
    expect_true "$what: Tab to the check box" press Tab "Focus on three"
    expect_true "$what: Space ticks it" press space "Ticked three true"
    expect_true "$what: Shift+Tab back to the link" press shift+Tab "Focus on two"
    xdotool key Tab
    expect_true "$what: Tab past the last control comes round to the first" round_to_first
    xdotool key Escape
    lx_wait_exit 10
    expect_eq "$what: Escape closes it, exit code" 0 "$LX_EXIT"
done

lx_end
