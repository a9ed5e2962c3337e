# SPDX-License-Identifier: Apache-2.0
# --help and --version under Wine, with the output redirected as a script
# redirects it: the text arrives on standard output, the program ends with 0 at
# once, and no window is ever made. --help lists every option of the README's
# table.
. "$(dirname "$0")/lib.sh"

e2e_begin console_requests stand-in
version=$(sed -n 's/^project(corvale VERSION \([0-9.]*\) .*/\1/p' "$CORVALE_E2E_SOURCE/CMakeLists.txt")

# request NAME: runs corvale.exe NAME with its output in $E2E_RUN/NAME.out;
# sets REQUEST_EXIT.
request() {
    REQUEST_EXIT=0
    (cd "$E2E_RUN/app" && exec timeout 60 wine corvale.exe "$1" >"$E2E_RUN/$1.out" \
        2>"$E2E_RUN/$1.err") || REQUEST_EXIT=$?
}

request --version
expect_eq "--version: exit code" 0 "$REQUEST_EXIT"
expect_eq "--version: the lines on standard output" \
    "corvale $version|Licensed under the Apache License 2.0 (SPDX-License-Identifier: Apache-2.0)" \
    "$(tr -d '\r' <"$E2E_RUN/--version.out" | paste -sd'|')"

request --help
expect_eq "--help: exit code" 0 "$REQUEST_EXIT"
help=$(tr -d '\r' <"$E2E_RUN/--help.out")
expect_eq "--help: the usage line first" 'usage: corvale.exe DOCUMENT "OPTIONS"' "$(head -n1 <<<"$help")"
expect_true "--help: every line ends with CRLF" \
    test "$(grep -c $'\r$' "$E2E_RUN/--help.out")" = "$(wc -l <"$E2E_RUN/--help.out")"
options=$(sed -n '/^## Options/,/^## /s/^| `\([a-z]*\)` |.*/\1/p' "$CORVALE_E2E_SOURCE/README.md")
expect_true "the README's option table was read ($(echo $options))" test "$(wc -w <<<"$options")" -ge 17
for option in $options; do
    expect_true "--help lists $option" grep -Eq "^  $option=" <<<"$help"
done

expect_eq "no popup" 0 "$(value found "$(e2e_probe wait CORVALE 0)")"
expect_eq "no control created" 0 "$(grep -c "control created" "$E2E_RUN/stand_in.log" || true)"
e2e_end
