# SPDX-License-Identifier: Apache-2.0
# Which page titles become the caption and show the popup, and what "hidden"
# keeps hidden: a title equal to the first argument (in any letter case) or
# holding a backslash is ignored; with "hidden=on" only an accepted title
# shows the popup, the completed document does not.
. "$(dirname "$0")/lib.sh"

# name | document | options | visible | caption
cases=(
    "own_name_hidden|quiet.htm|width=300&height=200&hidden=on|0|"
    "own_name_shown|quiet.htm|width=300&height=200|1|"
    "path_title_hidden|path_title.htm|width=300&height=200&hidden=ON|0|"
    "title_hidden|promo.htm|width=300&height=200&hidden=on|1|Spring offer"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name document options visible caption <<<"$row"
    e2e_note "case $name: $document $options"
    e2e_begin "titles_$name" stand-in
    e2e_launch "$document" "$options"
    expect_eq "[$name] popup created" 1 "$(value found "$(e2e_probe wait CORVALE 15000)")"
    # The page's events have all arrived once the document is complete.
    e2e_wait_log "event 259" 10
    sleep 0.3
    info=$(e2e_probe info CORVALE)
    expect_eq "[$name] document completed" 1 "$(grep -c "event 259" "$E2E_RUN/stand_in.log" || true)"
    expect_eq "[$name] visible" "$visible" "$(value visible "$info")"
    expect_eq "[$name] caption" "$caption" "$(value caption "$info")"
    # The host is shown at document completion either way.
    expect_eq "[$name] host has WS_VISIBLE" 1 $(( ($(value host_style "$info") >> 28) & 1 ))
    if [ "$visible" = 0 ]; then
        expect_eq "[$name] control not made visible" 0 "$(grep -c "put_Visible" "$E2E_RUN/stand_in.log" || true)"
    fi
    e2e_probe close CORVALE >/dev/null
    e2e_wait_exit 15
    expect_eq "[$name] exit code" 0 "$E2E_EXIT"
    e2e_cleanup
done
e2e_end
