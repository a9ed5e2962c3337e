# SPDX-License-Identifier: Apache-2.0
# A run outside a desktop session (cron, ssh, CI as root: no XDG_RUNTIME_DIR and no
# session bus address) still leaves the home as it was. GTK and WebKit look for the
# session bus there, and GLib's stand-in for a missing runtime folder is the cache
# folder, which it creates.
. "$(dirname "$0")/lib.sh"

lx_begin no_session
# Nothing of the program's own: an empty cache folder is GLib's, made for want of
# a runtime folder.
LX_EMPTY_FOLDERS_ALLOWED="./.cache"

lx_launch -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS -- titled.htm ""
if lx_shown 20; then
    expect_eq "without a session: window title" "Corvale test page" "$(value title "$LX_INFO")"
    lx_close
    lx_wait_exit 10
    expect_eq "without a session: exit code" 0 "$LX_EXIT"
    # WebKit's sandbox keeps its notes in the runtime folder (else in the cache folder).
    expect_eq "without a session: says the sandbox is off" \
        "corvale: the page runs without WebKit's sandbox: no XDG_RUNTIME_DIR" \
        "$(grep '^corvale:' "$LX_OUT" || true)"
else
    expect_true "without a session: shown" false
fi

lx_end
