# SPDX-License-Identifier: Apache-2.0
# The popup's icon file, looked for in the program folder: the document's base
# name with ".ico", or the file the "icon" option names (a subfolder included).
# The caption shows the icon that was loaded; the program's own icon (navy
# caption bar) only when there is none.
. "$(dirname "$0")/lib.sh"

: "${CORVALE_E2E_SOURCE:?set by the build}"

# name | options | icon file to place (relative to the app folder) | its caption colour
cases=(
    "base_name|width=300&height=200|promo.ico|green"
    "named_in_subfolder|width=300&height=200&icon=img\\badge.ico|img/badge.ico|red"
    "named_file_missing|width=300&height=200&icon=none.ico|promo.ico|green"
)
declare -A dark=([green]=008000 [red]=800000)

for row in "${cases[@]}"; do
    IFS='|' read -r name options file caption <<<"$row"
    e2e_note "case $name: $options, $file ($caption)"
    e2e_begin "icon_$name" stand-in
    mkdir -p "$(dirname "$E2E_RUN/app/$file")"
    python3 "$CORVALE_E2E_SOURCE/windows/res/make_icon.py" "$E2E_RUN/app/$file" --caption "$caption" >/dev/null
    e2e_launch promo.htm "$options"
    expect_eq "[$name] popup shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
    sleep 0.3
    info=$(e2e_probe info CORVALE)
    IFS=, read -r left top _ _ <<<"$(value rect "$info")"
    shot=$(e2e_screenshot "icon_$name")
    if [ "$name" = named_file_missing ]; then
        # The option names a file that is not there: the document's icon is not
        # used in its place, the program's own icon is.
        expect_true "[$name] program icon" e2e_has_colour "$shot" "$left" "$top" 28 28 000080
        expect_true "[$name] not the document's icon" \
            e2e_lacks_colour "$shot" "$left" "$top" 28 28 "${dark[$caption]}"
    else
        expect_true "[$name] icon from the file" e2e_has_colour "$shot" "$left" "$top" 28 28 "${dark[$caption]}"
        expect_true "[$name] not the program's icon" \
            e2e_lacks_colour "$shot" "$left" "$top" 28 28 000080
    fi
    e2e_probe close CORVALE >/dev/null
    e2e_wait_exit 15
    expect_eq "[$name] exit code" 0 "$E2E_EXIT"
    e2e_cleanup
done
e2e_end
