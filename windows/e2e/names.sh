# SPDX-License-Identifier: Apache-2.0
# Documents and folders named in Japanese, Cyrillic and French, and a name
# holding a fullwidth quotation mark (U+FF02), each shown with exactly the
# caption its page's title gives; an option string with a Cyrillic icon name.
# The manifest makes UTF-8 the process's code page, so every name reaches the
# program whole and no quote is made of the fullwidth one.
. "$(dirname "$0")/lib.sh"

: "${CORVALE_E2E_SOURCE:?set by the build}"

# Wine hands the program its arguments from the Unix side in this locale.
export LC_ALL=C.UTF-8

page() {
    mkdir -p "$(dirname "$1")"
    printf '<html><head><meta charset="utf-8"><title>%s</title></head><body>%s</body></html>\n' \
        "$2" "$2" >"$1"
}

# name | document (as the starter gives it) | file below the program's folder | title
cases=(
    "japanese|お知らせ.htm|お知らせ.htm|お知らせ：日本語のページ"
    "cyrillic|Папка\\страница.htm|Папка/страница.htm|Отчёт за квартал"
    "french|Été\\résumé.htm|Été/résumé.htm|Résumé de l'été"
    "fullwidth_quote|a＂ b.htm|a＂ b.htm|Ｑuoted ＂ title"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name document file title <<<"$row"
    e2e_note "case $name: $document"
    e2e_begin "names_$name" stand-in
    page "$E2E_RUN/app/$file" "$title"
    e2e_launch "$document" "width=300&height=200"
    expect_eq "[$name] popup shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
    e2e_wait_log "event 259" 10
    info=$(e2e_probe info CORVALE)
    expect_eq "[$name] caption" "$title" "$(value caption "$info")"
    e2e_probe close CORVALE >/dev/null
    e2e_wait_exit 15
    expect_eq "[$name] exit code" 0 "$E2E_EXIT"
    e2e_cleanup
done

# The option string's values arrive whole too: the icon named in Cyrillic is
# loaded (its green caption bar, not the program's navy one), and the pair
# after it is read.
e2e_begin names_icon stand-in
python3 "$CORVALE_E2E_SOURCE/windows/res/make_icon.py" "$E2E_RUN/app/значок.ico" --caption green >/dev/null
e2e_launch promo.htm "icon=значок.ico&height=250"
expect_eq "[icon] popup shown" 1 "$(value found "$(e2e_probe wait CORVALE 15000 visible)")"
sleep 0.3
info=$(e2e_probe info CORVALE)
IFS=, read -r left top _ bottom <<<"$(value rect "$info")"
expect_eq "[icon] height read after the icon" 250 "$((bottom - top))"
shot=$(e2e_screenshot names_icon)
expect_true "[icon] icon from the Cyrillic file" e2e_has_colour "$shot" "$left" "$top" 28 28 008000
expect_true "[icon] not the program's icon" e2e_lacks_colour "$shot" "$left" "$top" 28 28 000080
e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "[icon] exit code" 0 "$E2E_EXIT"
e2e_end
