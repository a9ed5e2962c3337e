# A document that does not exist next to the program: the program ends at
# once with 0, before any window or control exists.
. "$(dirname "$0")/lib.sh"

e2e_begin missing_document stand-in
e2e_launch nothere.htm "width=300&height=200"
e2e_wait_exit 20
expect_eq "exit code" 0 "$E2E_EXIT"
e2e_note "note exit after ${E2E_EXIT_MS:-?} ms"
expect_eq "no popup" 0 "$(value found "$(e2e_probe wait CORVALE 0)")"
expect_eq "no control created" 0 "$(grep -c "control created" "$E2E_RUN/stand_in.log" || true)"
e2e_end
