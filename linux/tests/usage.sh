# SPDX-License-Identifier: Apache-2.0
# The command line's requests and refusals that need no display: --help,
# --version, "--", a usage error, and the hints for arguments that are probably
# not what the user meant. Standard output and standard error are read apart.
# Then the help text and the manual page against the README's option table,
# so that none of the three leaves out an option, and the manual page's roff.
set -euo pipefail
: "${CORVALE_LINUX_EXE:?set by the build}"
: "${CORVALE_LINUX_TESTS_DIR:?set by the build}"
: "${CORVALE_SOURCE:?set by the build}"
. "$CORVALE_SOURCE/scripts/lib/checks.sh"

run=$CORVALE_LINUX_TESTS_DIR/runs/usage
rm -rf "$run"
mkdir -p "$run"
cd "$run"
echo '<title>dash</title>' >-dash.htm
version=$(sed -n 's/^project(corvale VERSION \([0-9.]*\) .*/\1/p' "$CORVALE_SOURCE/CMakeLists.txt")

# row WHAT EXIT STDOUT-REGEX STDERR-REGEX ARG...: the program ends with that
# code, its standard output matches the first pattern as a whole and its
# standard error the second (extended regular expressions over the whole text,
# lines joined by "|"; "" for no output).
row() {
    local what=$1 code=$2 out=$3 err=$4 exitCode=0
    shift 4
    DISPLAY= timeout 10 "$CORVALE_LINUX_EXE" "$@" >"$run/out" 2>"$run/err" </dev/null || exitCode=$?
    expect_eq "$what: exit code" "$code" "$exitCode"
    local gotOut gotErr
    gotOut=$(paste -sd'|' "$run/out")
    gotErr=$(paste -sd'|' "$run/err")
    expect_true "$what: standard output ($gotOut)" grep -Eqx -- "$out" <<<"$gotOut"
    expect_true "$what: standard error ($gotErr)" grep -Eqx -- "$err" <<<"$gotErr"
}
usage="usage: corvale DOCUMENT \['OPTIONS'\]\|       corvale --send NAME \[--end\] < LINES\|       corvale --close NAME \[CODE\]\|       corvale --help \| -h \| --version\|Try 'corvale --help' for more\."
missing=": No such file or directory"

licence="Licensed under the Apache License 2\\.0 \\(SPDX-License-Identifier: Apache-2\\.0\\)"
row "--version" 0 "corvale $version\\|$licence" "" --version
row "--version with more arguments" 0 "corvale $version\\|$licence" "" --version page.htm
row "--help" 0 "usage: corvale DOCUMENT.*\|Exit codes:\|.*See corvale\(1\)\." "" --help
row "-h" 0 "usage: corvale DOCUMENT.*\|Exit codes:\|.*See corvale\(1\)\." "" -h
row "no argument" 2 "" "$usage"
row "an empty document" 2 "" "$usage" ""
row "unknown option" 2 "" "corvale: -x: no such option or file\|$usage" -x width=300
row "unknown long option" 2 "" "corvale: --verbose: no such option or file\|$usage" --verbose
row "-- alone" 2 "" "$usage" --
row "-- before a name like an option" 1 "" "corvale: -x$missing" -- -x
row "-- before --help" 1 "" "corvale: --help$missing" -- --help
row "a file whose name begins with -" 1 "" "corvale: cannot open display: .*" -dash.htm
row "-- before such a file" 1 "" "corvale: cannot open display: .*" -- -dash.htm width=300
row "extra arguments, pairs" 1 "" \
    "corvale: ignored: height=200 topmost=yes \(options go in one argument, joined by '&' and quoted: 'width=300&height=200&topmost=yes'\)\|corvale: cannot open display: .*" \
    -dash.htm width=300 height=200 topmost=yes

# A missing document: a hint only where the name reads as a web address (the
# rows of hints are linux/tests/unit/command_line_test.cpp's; these show them
# said by the program).
hint_web="corvale: for a web address, give its scheme: https://"
row "missing page" 1 "" "corvale: page.htm$missing" page.htm
row "host name" 1 "" "corvale: example.com$missing\|${hint_web}example.com" example.com

# Mistakes in the options are told, one line each, and the run goes on (here
# to the display it cannot open); an option that can never work is a usage
# error before anything shows: the display is not even looked for. (The rows
# of mistakes are the shared rules' table and the Linux unit tests'.)
display="corvale: cannot open display: .*"
row "an unknown option" 1 "" "corvale: unknown option 'widht' \(ignored\)\|$display" -dash.htm widht=300
row "an option string cut at 1023 characters" 1 "" \
    "corvale: option 'icon' is longer than 255 characters \(cut\)\|corvale: options cut at 1023 characters, within 'width=30'\|$display" \
    -dash.htm "icon=$(printf 'x%.0s' $(seq 1009))&width=300"
row "options without a mistake say nothing" 1 "" "$display" -dash.htm 'WIDTH= 300 &height=200&corner=top-left'
row "input= without a function's name" 2 "" \
    "corvale: option 'input' takes the name of a function of the page, not 'progress\(\)'" \
    -dash.htm 'input=progress()'
row "form= other than json" 2 "" "corvale: option 'form' takes 'json', not 'xml'" -dash.htm 'width=300&form=xml'

# Every option of the README's table is in the help text and the manual page.
# The build writes the manual page beside the program.
manual=$(dirname "$CORVALE_LINUX_EXE")/corvale.1
"$CORVALE_LINUX_EXE" --help >"$run/help.txt"
options=$(sed -n '/^## Options/,/^## /s/^| `\([a-z]*\)` |.*/\1/p' "$CORVALE_SOURCE/README.md")
expect_true "the README's option table was read ($(echo $options))" test "$(wc -w <<<"$options")" -ge 17
for option in $options; do
    expect_true "--help lists $option" grep -Eq "^  $option=" "$run/help.txt"
    expect_true "the manual page lists $option" grep -Eq "^\.BI? $option=" "$manual"
done

# The bash completion: request names first, option names in the option
# string (the first one and each after "&"), as readline gets them: the text
# after the user's quote, never a single match (readline would close the
# quote after one). completion.sh types them into a real bash.
# complete_words WORD...: COMPREPLY for the last word, joined by blanks.
complete_words() {
    bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _corvale; echo "${COMPREPLY[*]}"' \
        complete "$CORVALE_SOURCE/linux/package/corvale.bash-completion" corvale "$@"
}
expect_eq "completion: a request" "--help" "$(complete_words --he)"
expect_eq "completion: the first option" "width= width" "$(complete_words page.htm "'wi")"
expect_eq "completion: an option after &" "width=300&height= width=300&hidden=" \
    "$(complete_words page.htm "'width=300&h")"
expect_eq "completion: nothing within a value" "" "$(complete_words page.htm "'width=3")"
expect_eq "completion: the option string after --" "escape= escape=yes" \
    "$(complete_words -- page.htm esc)"
expect_eq "completion: a word" "corner=top-right corner=top-right&" \
    "$(complete_words page.htm '"corner=top-r')"
expect_eq "completion: the words" "corner=bottom-right corner=bottom-left" \
    "$(complete_words page.htm "'corner=bot")"
for option in $options; do
    expect_true "completion offers $option" grep -qw "$option" <<<"$(complete_words page.htm "")"
done

# The manual page's roff: no warning, and the page is formatted.
warnings=$(groff -man -ww -z "$manual" 2>&1 || echo "groff failed")
expect_eq "groff -man -ww -z warns of nothing" "" "$warnings"
expect_true "the manual page carries the version" grep -q "^\.TH CORVALE 1 \"[0-9-]*\" \"corvale $version\"" "$manual"

if [ "$CHECK_FAILURES" != 0 ]; then
    echo "$CHECK_FAILURES check(s) failed"
    exit 1
fi
echo "all checks passed"
