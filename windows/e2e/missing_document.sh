# SPDX-License-Identifier: Apache-2.0
# A document that does not exist next to the program, a name too long for the
# program's buffers, and a machine without the browser control: each run ends
# at once with 1 and one line on standard error.
. "$(dirname "$0")/lib.sh"

e2e_begin missing_document stand-in
e2e_launch nothere.htm "width=300&height=200"
e2e_wait_exit 20
expect_eq "exit code" 1 "$E2E_EXIT"
e2e_note "note exit after ${E2E_EXIT_MS:-?} ms"
expect_eq "the line on standard error" 1 "$(grep -c 'nothere\.htm: no such file or folder$' "$E2E_RUN/app.out" || true)"
expect_eq "no popup" 0 "$(value found "$(e2e_probe wait CORVALE 0)")"

# 300 bytes of name: the program never looks for a cut one.
e2e_launch "$(printf 'n%.0s' $(seq 296)).htm"
e2e_wait_exit 20
expect_eq "exit code for a name too long" 1 "$E2E_EXIT"
expect_eq "the line for a name too long" 1 \
    "$(grep -c "the document's name is longer than 255 bytes" "$E2E_RUN/app.out" || true)"
expect_eq "no control created" 0 "$(grep -c "control created" "$E2E_RUN/stand_in.log" || true)"

# No browser control registered at all: the class identifier names nothing,
# so the run ends with 1 and says so, instead of waiting with a popup that
# can never show a page.
wine reg delete 'HKLM\Software\Classes\CLSID\{8856F961-340A-11D0-A96B-00C04FD705A2}' /f >/dev/null 2>&1 || true
wineserver -w
e2e_launch promo.htm "width=300&height=200"
e2e_wait_exit 20
expect_eq "exit code without a control" 1 "$E2E_EXIT"
expect_eq "the line without a control" 1 \
    "$(grep -c "the browser control cannot be created" "$E2E_RUN/app.out" || true)"
e2e_end
