# SPDX-License-Identifier: Apache-2.0
# form=json: a form the top-level local page submits by "get" is the answer, typed
# into a real form with the X test tools: its fields as one line of JSON on standard
# output (names in order, repeated names as arrays, the submitter's own field, the
# user's text exactly whatever the page's encoding, line breaks as a submission
# sends them), the exit code 0 or the "exit"
# field's; a "post" form and a frame's form load as before; a close without an
# answer prints nothing and ends with 3. Without the option a form loads as it did.
. "$(dirname "$0")/lib.sh"

lx_begin form_json

# A form page: BODY inside <form ATTRIBUTES>, its title telling whether the page was
# loaded by a submission (the query it got) or fresh.
form_page() {
    cat >"$LX_RUN/pages/$1" <<HTML
<!doctype html><html><head><meta charset="${4:-utf-8}"><title>Form</title></head><body>
<form $2>$3</form>
<script>if (location.search) document.title = "Loaded " + location.search.split("&")[0];</script>
</body></html>
HTML
}

form_page names.htm 'method="get"' '
    <input name="name" autofocus>
    <input type="checkbox" name="tag" value="red" checked>
    <input type="checkbox" name="tag" value="green">
    <input type="checkbox" name="tag" value="blue" checked>
    <input type="hidden" name="note" value="line one
line two">
    <button name="ok" value="pressed">OK</button>'
form_page later.htm '' '
    <input name="when" value="tomorrow">
    <button name="exit" value="2" autofocus>Later</button>
    <button name="exit" value="0">Now</button>'
form_page posted.htm 'method="post"' '<input name="name" autofocus><button>OK</button>'
form_page latin1.htm '' '<input name="name" autofocus><button>OK</button>' windows-1252
# Fields named like the form's own properties, sent by script without a submit event.
form_page clobbered.htm 'id="f" method="get"' '
    <input name="method" value="post"><input name="action" value="elsewhere.htm">
    <script>setTimeout(function () { document.getElementById("f").submit(); }, 500);</script>'
# A local frame's form submits into the frame: not the answer.
form_page inner.htm '' '<input name="inner" value="frame"><button id="b">Go</button>
    <script>setTimeout(function () { document.getElementById("b").click(); }, 300);</script>'
cat >"$LX_RUN/pages/framed.htm" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>Framed</title></head><body>
<iframe src="inner.htm" onload="if (this.contentWindow.location.search) document.title = 'Frame loaded'"></iframe>
</body></html>
HTML

# answer WHAT DOCUMENT OPTIONS KEYS...: launches with standard output to a file, types
# the keys (xdotool type for text, key for names) once the popup is on screen, waits
# for the end; sets ANSWER (standard output) and LX_EXIT.
answer() {
    local what=$1 document=$2 options=$3 step out=$LX_RUN/answer.$((LX_LAUNCHES + 1)).out
    shift 3
    ANSWER=""
    lx_launch_io /dev/null "$out" "$document" "width=400&height=300$options"
    if ! lx_shown 20; then
        check_failed "$what: shown"
        return 1
    fi
    sleep 0.5
    for step in "$@"; do
        case "$step" in
        type:*) xdotool type --delay 60 "${step#type:}" ;;
        key:*) xdotool key ${step#key:} ;;
        close) lx_close ;;
        wait:*) sleep "${step#wait:}" ;;
        title:*) expect_true "$what: the page shows '${step#title:}'" lx_wait_title "${step#title:}" ;;
        esac
        sleep 0.2
    done
    lx_wait_exit 20
    ANSWER=$(cat "$out")
}

answer "sample form" form.htm "&form=json" "type:Jürgen 日本" key:Return
expect_eq "sample form: exit code" 0 "$LX_EXIT"
expect_eq "sample form: one line of JSON" \
    '{"name":"Jürgen 日本","drink":"tea","button":"ok"}' "$ANSWER"
expect_eq "sample form: jq reads the name" "Jürgen 日本" "$(printf '%s' "$ANSWER" | jq -r .name)"

answer "sample form, the other choice" form.htm "&form=json" "type:Zoë" key:Tab key:Right key:Return
expect_eq "other choice: exit code" 0 "$LX_EXIT"
expect_eq "other choice: the answer, the default button its submitter" \
    '{"name":"Zoë","drink":"coffee","button":"ok"}' "$ANSWER"

answer "repeated names" names.htm "&form=json" 'type:say "hi" \ 50%' key:Return
expect_eq "repeated names: exit code" 0 "$LX_EXIT"
expect_eq "repeated names: arrays in order, escapes" \
    '{"name":"say \"hi\" \\ 50%","tag":["red","blue"],"note":"line one\r\nline two","ok":"pressed"}' \
    "$ANSWER"
expect_eq "repeated names: valid JSON" 'say "hi" \ 50%|red,blue' \
    "$(printf '%s' "$ANSWER" | jq -r '.name + "|" + (.tag | join(","))')"

answer "exit field" later.htm "&form=json" key:Return
expect_eq "exit field: the button's code" 2 "$LX_EXIT"
expect_eq "exit field: the answer" '{"when":"tomorrow","exit":"2"}' "$ANSWER"

answer "a page in windows-1252" latin1.htm "&form=json" "type:Jürgen 日本 €" key:Return
expect_eq "windows-1252: exit code" 0 "$LX_EXIT"
expect_eq "windows-1252: the text exactly" '{"name":"Jürgen 日本 €"}' "$ANSWER"

answer "form.submit() with clobbering fields" clobbered.htm "&form=json"
expect_eq "form.submit(): exit code" 0 "$LX_EXIT"
expect_eq "form.submit(): the answer" '{"method":"post","action":"elsewhere.htm"}' "$ANSWER"

answer "post form" posted.htm "&form=json" "type:Ann" key:Return wait:1.5 close
expect_eq "post form: loads as before, then closed: cancelled" 3 "$LX_EXIT"
expect_eq "post form: nothing printed" "" "$ANSWER"

answer "a local frame's form" framed.htm "&form=json" wait:2 close
expect_eq "frame's form: not the answer, closed: cancelled" 3 "$LX_EXIT"
expect_eq "frame's form: nothing printed" "" "$ANSWER"

# What is and is not the answer: only a real submission of the top page's own form
# (by the user, or by its script through submit() or requestSubmit()), by get, to the
# page's own address, loaded into the top. The title script of form_page shows where a
# submission loaded instead.
title_script='<script>if (location.search) document.title = "Loaded " + location.search.split("&")[0];</script>'
cat >"$LX_RUN/pages/built.htm" <<HTML
<!doctype html><html><head><meta charset="utf-8"><title>Form</title></head><body>
<form id="top"><input name="choice" value="top-default"><input name="exit" value="0"></form>
<iframe src="to_top.htm"></iframe>
<script>new FormData(document.getElementById("top"));</script>$title_script
</body></html>
HTML
form_page to_top.htm 'action="built.htm" target="_top" id="f"' '<input name="from" value="frame">
    <script>setTimeout(function () { document.getElementById("f").submit(); }, 800);</script>'
form_page posted_query.htm 'method="post" action="posted_query.htm?via=post"' \
    '<input name="name" autofocus><button>OK</button>'
cat >"$LX_RUN/pages/aimed.htm" <<HTML
<!doctype html><html><head><meta charset="utf-8"><title>Form</title></head><body>
<form action="aimed.htm" target="inner"><input name="x" value="1"><button autofocus>Go</button></form>
<iframe name="inner"></iframe>
<script>
if (location.search) parent.postMessage(location.search, "*");
window.addEventListener("message", function (e) { document.title = "Frame loaded " + e.data; });
</script></body></html>
HTML
form_page twice.htm 'id="f1"' '<input name="exit" value="4"><input name="which" value="first"></form>
    <form id="f2"><input name="exit" value="6"><input name="which" value="second">
    <script>setTimeout(function () {
        document.getElementById("f1").submit();
        document.getElementById("f2").submit();
    }, 300);</script>'
form_page hash.htm 'action="hash.htm#top"' '<input name="exit" value="5"><button autofocus>OK</button>'
form_page checked.htm 'onsubmit="new FormData(this)"' '<input name="v" value="ok"><button autofocus>OK</button>'
form_page requested.htm 'id="f"' '<input name="r" value="1">
    <script>setTimeout(function () { document.getElementById("f").requestSubmit(); }, 300);</script>'

# Rows: what | page | steps, joined by commas (see answer) | exit code | standard output.
while IFS='|' read -r what page steps code output; do
    [ -z "$what" ] && continue
    IFS=, read -r -a step_list <<<"$steps"
    answer "$what" "$page" "&form=json" "${step_list[@]}"
    expect_eq "$what: exit code" "$code" "$LX_EXIT"
    expect_eq "$what: standard output" "$output" "$ANSWER"
done <<'EOF'
new FormData(form) at load, then a frame's _top submission|built.htm|title:Loaded ?from=frame,close|3|
a post form whose action has a query|posted_query.htm|type:Ann,key:Return,title:Loaded ?via=post,close|3|
the top page's form sent into a frame|aimed.htm|key:Return,title:Frame loaded ?x=1,close|3|
two submissions in one turn|twice.htm||4|{"exit":"4","which":"first"}
a submission to the page's own address with #top|hash.htm|key:Return|5|{"exit":"5"}
new FormData(form) in the submit handler, then the submission|checked.htm|key:Return|0|{"v":"ok"}
requestSubmit() by the page's script|requested.htm||0|{"r":"1"}
EOF

# The page's own window.external.close(code) keeps its code: a page may print an
# answer of its own.
cat >"$LX_RUN/pages/own_answer.htm" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>Own answer</title></head><body><script>
window.addEventListener("load", function () { setTimeout(function () {
    window.external.print('{"own":"yes"}');
    window.external.close(0);
}, 300); });
</script></body></html>
HTML
answer "the page's own close(0)" own_answer.htm "&form=json"
expect_eq "own close(0): its code and its answer" '0 {"own":"yes"}' "$LX_EXIT $ANSWER"

# Every close without an answer: 3 and nothing on standard output.
answer "the window manager's close" form.htm "&form=json" close
expect_eq "close: cancelled" "3 ''" "$LX_EXIT '$ANSWER'"
answer "Escape" form.htm "&form=json&escape=yes" key:Escape
expect_eq "Escape: cancelled" "3 ''" "$LX_EXIT '$ANSWER'"
answer "timeout" form.htm "&form=json&timeout=2" wait:3
expect_eq "timeout: cancelled" "3 ''" "$LX_EXIT '$ANSWER'"
answer "Cancel (window.close())" form.htm "&form=json" key:Tab key:Tab key:Tab key:Return
expect_eq "Cancel: cancelled" "3 ''" "$LX_EXIT '$ANSWER'"

# Without form=json the submission loads the page with its query, as before.
lx_launch_io /dev/null "$LX_RUN/plain.out" names.htm "width=400&height=300"
if lx_shown 20; then
    sleep 0.5
    xdotool type --delay 60 "Ann"
    xdotool key Return
    expect_true "no option: the form loads its address" lx_wait_title "Loaded ?name=Ann"
    lx_close
    lx_wait_exit 10
    expect_eq "no option: exit code and output" "0 ''" "$LX_EXIT '$(cat "$LX_RUN/plain.out")'"
else
    check_failed "no option: shown"
fi

lx_end
