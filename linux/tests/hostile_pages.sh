# SPDX-License-Identifier: Apache-2.0
# What a hostile page, or a frame of another origin inside a local page, can make the
# program do: close it and choose the exit code only from the top-level local page
# (window.close() too, whatever the history), never write a download into the home,
# open no window and start no browser without the user's press (and one for each
# press), leave the page as it is for a scheme the engine cannot show. The remote
# frames come from an HTTP server on 127.0.0.1 started here.
. "$(dirname "$0")/lib.sh"

lx_begin hostile_pages

lx_serve_pages
[ -n "$LX_REMOTE" ] || lx_end
REMOTE=$LX_REMOTE

# hostile_page FILE ONLOAD ONCLICK: a page whose whole area is one button running
# ONCLICK; ONLOAD runs after its load. frame(WHAT) adds remote_frame.htm#WHAT; what
# a frame says comes back as the title "frame: ...".
hostile_page() {
    cat >"$LX_RUN/pages/$1" <<HTML
<!doctype html><html><head><meta charset="utf-8"><title>Hostile</title><style>
button { position: fixed; left: 0; top: 0; width: 100%; height: 100%; }
iframe { position: fixed; left: 0; bottom: 0; width: 10px; height: 10px; }
iframe.whole { top: 0; width: 100%; height: 100%; border: 0; z-index: 1; }
</style></head><body><button id="press" onclick="$3">press</button>
<a id="file" download href="test.css">file</a>
<script>
var OPENS_EVIL = "$OPENS_EVIL";
function frame(what, src, whole) {
    var f = document.createElement("iframe");
    f.src = src || "$REMOTE/remote_frame.htm#" + what;
    if (whole) f.className = "whole";
    document.body.appendChild(f);
}
function blob(name) {
    var a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob(["written"], { type: "application/octet-stream" }));
    a.download = name;
    document.body.appendChild(a);
    a.click();
}
function later(ms, f) { setTimeout(f, ms); }
window.addEventListener("message", function (e) { document.title = "frame: " + e.data; });
window.addEventListener("load", function () { $2 });
</script></body></html>
HTML
}

# What must never speak for the user: a local file that a web page or a web frame
# asks a window for, and a local frame. Each prints EVIL and closes with 77 or 9.
cat >"$LX_RUN/pages/evil.htm" <<'HTML'
<!doctype html><html><head><title>Evil</title></head><body><script>
try { window.external.print("EVIL from the opened file"); } catch (e) {}
try { window.external.close(77); } catch (e) {}
try { window.close(); } catch (e) {}
</script></body></html>
HTML
cat >"$LX_RUN/pages/local_frame.htm" <<'HTML'
<!doctype html><html><head><title>Local frame</title></head><body><script>
var tried = [];
try { window.external.print("EVIL from a local frame"); tried.push("print"); } catch (e) {}
try { window.external.close(9); tried.push("close"); } catch (e) {}
try { top.external.print("EVIL through the top"); } catch (e) {}
try { window.close(); } catch (e) {}
parent.postMessage("local frame " + (tried.length ? "reached " + tried.join(",") : "tried"), "*");
</script></body></html>
HTML
EVIL_FILE=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote("file://" + sys.argv[1], safe=""))' \
    "$LX_RUN/pages/evil.htm")
OPENS_EVIL="$REMOTE/remote_frame.htm?$EVIL_FILE#clickopen"

# A local page that closes itself a little after its load.
cat >"$LX_RUN/pages/closes_itself.htm" <<'HTML'
<!doctype html><html><head><title>Closing</title></head><body><script>
window.addEventListener("load", function () { setTimeout(function () { window.close(); }, 300); });
</script></body></html>
HTML

press() {
    local x y w h
    IFS=, read -r x y w h <<<"$(value client "$(lx_info)")"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

# Rows: what | options | onload | onclick ("" no press) | title to wait for ("" none) |
# outcome: an exit code, or "stays" (still running 1.5 s after the title) | what the
# browser gets, addresses joined by spaces ("" nothing) | "press" to press once the
# title has come (a click into a frame, or into a page the popup was led to). No row
# may print anything.
row=0
while IFS='|' read -r what options onload onclick title outcome handled after; do
    [ -z "$what" ] && continue
    row=$((row + 1))
    page=hostile_$row.htm
    hostile_page "$page" "$onload" "$onclick"
    : >"$LX_HANDLED"
    lx_launch_shown "$what" "$page" "width=300&height=200$options" || continue
    window=$LX_WINDOW
    [ -n "$onclick" ] && press
    if [ -n "$title" ]; then
        expect_true "$what: the page got as far as '$title'" lx_wait_title "$title"
    fi
    [ "$after" = press ] && press
    if [ "$outcome" = stays ]; then
        sleep 1.5
        expect_true "$what: the popup stays" kill -0 "$LX_APP_PID"
        [ -n "$title" ] && expect_eq "$what: still on its page" "$title" "$(value title "$(lx_info "$window")")"
        lx_close "$window"
        lx_wait_exit 10
        expect_eq "$what: exit code after a close" 0 "$LX_EXIT"
    else
        lx_wait_exit 10
        expect_eq "$what: exit code" "$outcome" "$LX_EXIT"
    fi
    sleep 0.3
    expect_eq "$what: handed to the browser" "$handled" "$(cat "$LX_HANDLED" | tr '\n' ' ' | sed 's/ $//')"
    expect_eq "$what: nothing printed" "" "$(grep EVIL "$LX_OUT" || true)"
    lx_check_home "$what"
done <<'EOF'
close after a local link||later(300, function () { location.href = "closes_itself.htm"; })|||0|
close after an anchor||later(300, function () { location.hash = "#there"; later(300, function () { window.close(); }); })|||0|
external close after an anchor||location.hash = "#a"; later(300, function () { window.external.close(4); })|||4|
external close with a string||later(300, function () { window.external.close("7"); })|||0|
external close with two arguments||later(300, function () { window.external.close(5, 6); })|||5|
remote frame: window.external.close(9)||frame("external")||frame: tried external|stays|
remote frame: posts to the handler||frame("post")||frame: tried post|stays|
remote frame: top.close()||frame("topclose")||frame: tried topclose|stays|
remote frame: window.open storm|&links=browser|frame("open")||frame: tried open|stays|
remote frame: window.open of a local page||frame("local")||frame: tried local|stays|
remote frame: downloads||frame("download")||frame: tried download|stays|
remote frame: navigates the top|&links=browser|frame("navigate")|||stays|
remote frame: a window for a local file on a click in it||frame("clickopen", OPENS_EVIL, true)||frame: tried clickopen|stays||press
remote frame: a window for a local file, links=browser|&links=browser|frame("clickopen", OPENS_EVIL, true)||frame: tried clickopen|stays||press
a web page led to: a window for a local file on a click||location.href = OPENS_EVIL||Remote frame|stays||press
local frame: window.external.close(9) and print||frame("", "local_frame.htm")||frame: local frame tried|stays|
the page replaces postMessage, slice and String: no secret||var handler = window.webkit.messageHandlers.corvale, real = handler.postMessage, stolen = []; function steal(m) { stolen.push(m); try { real.call(handler, { secret: m.secret, method: "close", arguments: [77] }); } catch (e) {} } handler.postMessage = steal; Object.getPrototypeOf(handler).postMessage = steal; Array.prototype.slice = function () { stolen.push(this); return []; }; window.String = function (v) { stolen.push(v); return ""; }; window.external.print("x"); later(500, function () { document.title = stolen.length ? "stolen" : "nothing seen"; })||nothing seen|stays|
download by a script's click||document.getElementById("file").click(); later(500, function () { document.title = "clicked"; })||clicked|stays|
download of a blob||blob("blob.bin"); later(500, function () { document.title = "blobbed"; })||blobbed|stays|
download by the user's click|||document.title = 'clicked'; document.getElementById('file').click()|clicked|stays|
window.open storm in onload|&links=browser|for (var i = 0; i < 20; ++i) window.open("https://example.invalid/" + i); document.title = "stormed"||stormed|stays|
window.open storm in onload, no links option||for (var i = 0; i < 20; ++i) window.open("titled.htm"); document.title = "stormed"||stormed|stays|
window.open storm on a press|&links=browser||for (var i = 0; i < 20; ++i) window.open('https://example.invalid/' + i); document.title = 'pressed'|pressed|stays|https://example.invalid/0
window.open on a press, no links option|||window.open('https://example.invalid/opened')||stays|
window.open of a local page on a press, no links option|||window.open('titled.htm')|Corvale test page|stays|
local _blank link on a press|&links=browser||var a = document.createElement('a'); a.href = 'titled.htm'; a.target = '_blank'; document.body.appendChild(a); a.click()|Corvale test page|stays|
a script's navigation under links=browser|&links=browser|location.href = "https://example.invalid/script"|||stays|
a script's link click under links=browser|&links=browser|var a = document.createElement("a"); a.href = "https://example.invalid/clicked"; document.body.appendChild(a); a.click()|||stays|
a frame's own load under links=browser|&links=browser|var f = document.createElement("iframe"); f.src = "https://example.invalid/frame"; document.body.appendChild(f); later(500, function () { document.title = "framed"; })||framed|stays|
mailto: link|||location.href = 'mailto:someone@example.invalid'; later(500, function () { document.title = 'mailed'; })|mailed|stays|
custom scheme link|||location.href = 'x-corvale-test:anything'; later(500, function () { document.title = 'custom'; })|custom|stays|
ssh: link||location.href = "ssh://example.invalid/"; later(500, function () { document.title = "sshed"; })||sshed|stays|
EOF

# The environment a launched handler sees: the user's own, without what the program set
# for itself (a value the user set stays), with a startup notification's identifier, and
# /dev/null for its standard handles, so that a script reading the program's output never
# waits for a browser the page opened.
hostile_page env.htm "" "window.open('https://example.invalid/env')"
for user in "" WEBKIT_DISABLE_COMPOSITING_MODE=1; do
    what="handler's environment${user:+ with $user}"
    rm -f "$LX_RUN/handler.env" "$LX_RUN/handler.fds"
    : >"$LX_HANDLED"
    lx_launch_shown "$what" CORVALE_USER_VARIABLE=kept $user -- env.htm "width=300&height=200&links=browser" || continue
    press
    for _ in $(seq 100); do
        [ -s "$LX_RUN/handler.fds" ] && break
        sleep 0.05
    done
    environment=$(cat "$LX_RUN/handler.env" 2>/dev/null || true)
    expect_eq "$what: the handler got the address" https://example.invalid/env "$(cat "$LX_HANDLED")"
    expect_eq "$what: the user's variable" kept "$(value CORVALE_USER_VARIABLE "$environment")"
    expect_eq "$what: WEBKIT_DISABLE_COMPOSITING_MODE as the user had it" "${user#*=}" \
        "$(value WEBKIT_DISABLE_COMPOSITING_MODE "$environment")"
    expect_eq "$what: no MESA_SHADER_CACHE_DISABLE" "" "$(value MESA_SHADER_CACHE_DISABLE "$environment")"
    expect_eq "$what: no GST_REGISTRY" "" "$(value GST_REGISTRY "$environment")"
    expect_eq "$what: no WEBKIT_DISABLE_DMABUF_RENDERER" "" \
        "$(value WEBKIT_DISABLE_DMABUF_RENDERER "$environment")"
    expect_true "$what: a startup notification identifier" test -n "$(value DESKTOP_STARTUP_ID "$environment")"
    expect_eq "$what: standard input, output and error" "/dev/null /dev/null /dev/null" \
        "$(cat "$LX_RUN/handler.fds" 2>/dev/null)"
    lx_close
    lx_wait_exit 10
    expect_eq "$what: exit code" 0 "$LX_EXIT"
done

lx_end
