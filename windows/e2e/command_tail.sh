# SPDX-License-Identifier: Apache-2.0
# The command tail as the program forms it from the process's command line: a
# quoted program name with the document right behind its closing quote still
# gives that document, and the option string is the line's third token.
. "$(dirname "$0")/lib.sh"

e2e_begin command_tail stand-in
line='"corvale.exe"promo.htm width=300&height=200'
# The probe starts the program with exactly this line and waits for its end.
E2E_LAUNCH_MS=$(date +%s%3N)
(cd "$E2E_RUN/app" && exec wine "$CORVALE_E2E_PROBE" run 60000 "$line" >"$E2E_RUN/run.out" 2>&1) &
E2E_APP_PID=$!
expect_eq "popup shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
info=$(e2e_probe info CORVALE)
printf '%s\n' "$info" >"$E2E_RUN/info.txt"
expect_eq "caption is the page title" "Spring offer" "$(value caption "$info")"
IFS=, read -r left top right bottom <<<"$(value rect "$info")"
expect_eq "outer height from the option string" 200 $((bottom - top))

e2e_probe close CORVALE >/dev/null
e2e_wait_exit 20
expect_eq "probe ended" 0 "$E2E_EXIT"
expect_eq "exit code" 0 "$(value exit "$(tr -d '\r' <"$E2E_RUN/run.out")")"
e2e_end
