# SPDX-License-Identifier: Apache-2.0
# Keys and signals: F5 and SIGHUP reload the page (a page that counts its loads in its
# tab's session storage names itself with the count: real script in a real engine),
# and Tab moves the focus through the page's link and field.
. "$(dirname "$0")/lib.sh"

lx_begin keys

lx_launch counter.htm "width=300&height=200"
if lx_shown 20; then
    expect_true "first load titled 'Loads 1'" lx_wait_title "Loads 1"
    first=$LX_WINDOW
    xdotool key F5
    expect_true "F5 reloads: 'Loads 2'" lx_wait_title "Loads 2"
    kill -HUP "$LX_APP_PID"
    expect_true "SIGHUP reloads: 'Loads 3'" lx_wait_title "Loads 3"
    xdotool key F5
    expect_true "F5 again: 'Loads 4'" lx_wait_title "Loads 4"
    # The signal's watch stays after its first reload.
    kill -HUP "$LX_APP_PID"
    expect_true "SIGHUP again: 'Loads 5'" lx_wait_title "Loads 5"
    lx_find 2 mapped
    expect_eq "the same window all along" "$first" "$LX_WINDOW"
    lx_close
    lx_wait_exit 10
    expect_eq "exit code after reloads" 0 "$LX_EXIT"
else
    expect_true "counter page shown" false
fi

lx_launch tab.htm "width=300&height=200"
if lx_shown 20; then
    expect_true "before any key: 'No focus yet'" lx_wait_title "No focus yet"
    xdotool key Tab
    expect_true "Tab: focus on the link" lx_wait_title "Focus on the link"
    xdotool key Tab
    expect_true "Tab again: focus on the field" lx_wait_title "Focus on the field"
    lx_close
    lx_wait_exit 10
    expect_eq "exit code after Tab" 0 "$LX_EXIT"
else
    expect_true "tab page shown" false
fi

lx_end
