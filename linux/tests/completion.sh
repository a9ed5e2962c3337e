# SPDX-License-Identifier: Apache-2.0
# The bash completion as a user meets it: typed into a real interactive bash with
# bash-completion, in tmux, and read back from the screen after Tab. It completes
# option names and their words inside the user's quotes, of either kind, and never
# adds or closes a quote.
set -euo pipefail
: "${CORVALE_LINUX_TESTS_DIR:?set by the build}"
: "${CORVALE_SOURCE:?set by the build}"
. "$CORVALE_SOURCE/scripts/lib/checks.sh"

completion=$CORVALE_SOURCE/linux/package/corvale.bash-completion
if [ ! -r /usr/share/bash-completion/bash_completion ] || ! command -v tmux >/dev/null; then
    echo "skipped: bash-completion or tmux is not installed (scripts/lib/ensure.sh: ensure_linux_tools)"
    exit 77
fi

run=$CORVALE_LINUX_TESTS_DIR/runs/completion
rm -rf "$run"
mkdir -p "$run"
touch "$run/page.htm"
printf '%s\n' "PS1='$ '" ". /usr/share/bash-completion/bash_completion" ". '$completion'" \
    "cd '$run'" >"$run/bashrc"
socket=$run/tmux.socket
tmux -S "$socket" new-session -d -x 200 -y 20 "bash --rcfile '$run/bashrc' --noprofile -i"
trap 'tmux -S "$socket" kill-server 2>/dev/null || true' EXIT
sleep 1

# completes TYPED: the command line after Tab.
completes() {
    tmux -S "$socket" send-keys C-u "corvale page.htm $1" Tab
    sleep 0.5
    tmux -S "$socket" capture-pane -p | grep '^\$ corvale' | tail -n1 |
        sed 's/^\$ corvale page.htm //; s/ *$//'
}

while IFS='|' read -r typed expected; do
    [ -n "$typed" ] || continue
    expect_eq "Tab after $typed" "$expected" "$(completes "$typed")"
done <<'ROWS'
'width=300&to|'width=300&topmost=
"width=300&to|"width=300&topmost=
'width=300&topmost=y|'width=300&topmost=yes
"width=300&topmost=y|"width=300&topmost=yes
'width=300&co|'width=300&corner=
'corner=top-r|'corner=top-right
"animate=1&corner=b|"animate=1&corner=bottom-
'width=300&ti|'width=300&timeout
"width=300&ti|"width=300&timeout
'links=b|'links=browser
'wid|'width
'width=300&nosuch|'width=300&nosuch
ROWS

[ "$CHECK_FAILURES" -eq 0 ] || exit 1
echo "all checks passed"
