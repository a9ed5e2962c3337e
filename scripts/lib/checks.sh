# SPDX-License-Identifier: Apache-2.0
# The checks both end-to-end harnesses (windows/e2e/ under Wine, linux/tests/ on Linux)
# make: each prints one "ok" or "FAIL" line and counts its failures in
# CHECK_FAILURES, which the harness reads at its end.

CHECK_FAILURES=0

check_note() { printf '%s\n' "$*"; }

# check_failed TEXT: prints a FAIL line and counts it.
check_failed() {
    check_note "FAIL $*"
    CHECK_FAILURES=$((CHECK_FAILURES + 1))
}

# value KEY TEXT: the value of one key=value line.
value() {
    printf '%s\n' "$2" | sed -n "s/^$1=//p" | head -n1
}

expect_eq() {
    local what=$1 expected=$2 actual=$3
    if [ "$expected" = "$actual" ]; then
        check_note "ok   $what: $actual"
    else
        check_failed "$what: expected '$expected', got '$actual'"
    fi
}

# expect_true WHAT COMMAND...: the command succeeds.
expect_true() {
    local what=$1
    shift
    if "$@"; then
        check_note "ok   $what"
    else
        check_failed "$what"
    fi
}

# wait_for_exit PID SECONDS: waits up to SECONDS for a child of this shell to
# end; sets WAITED_EXIT to its exit code, or to "running" when it had not.
wait_for_exit() {
    local limit=$(( $2 * 20 )) ticks=0
    while kill -0 "$1" 2>/dev/null; do
        ticks=$((ticks + 1))
        if [ $ticks -gt "$limit" ]; then
            WAITED_EXIT=running
            return 0
        fi
        sleep 0.05
    done
    WAITED_EXIT=0
    wait "$1" || WAITED_EXIT=$?
}
