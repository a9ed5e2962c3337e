# SPDX-License-Identifier: Apache-2.0
# A local page is HTML by its name: a .htm or .html file whose first bytes look like
# XHTML (an XML declaration and an XHTML DOCTYPE, no xmlns, as Debian's own expat
# reference page) is parsed as HTML, as the document and as a local page it links to; F5
# reads it afresh; its bridge works as any local page's. A .xhtml page stays XHTML.
. "$(dirname "$0")/lib.sh"

lx_begin page_types

# xhtml_like FILE MARK [SCRIPT]: a page that names itself "MARK CONTENT-TYPE" after its
# load; in XML without the XHTML namespace it would have no title at all.
xhtml_like() {
    cat >"$LX_RUN/pages/$1" <<PAGE
<?xml version="1.0" encoding="iso-8859-1"?>
<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN"
                      "http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd">
<html>
<head><title>XHTML-like</title><link rel="stylesheet" href="test.css"/></head>
<body><div id="block"></div>
<script>
window.addEventListener("load", function () {
    document.title = "$2 " + document.contentType;
    ${3:-}
});
</script>
</body></html>
PAGE
}

xhtml_like doctype.html first
xhtml_like DOCTYPE.HTM upper
xhtml_like links.html from 'setTimeout(function () { location.href = "linked.html"; }, 300);'
xhtml_like linked.html linked
xhtml_like closes.html closing 'setTimeout(function () { window.external.close(6); }, 300);'
cat >"$LX_RUN/pages/real.xhtml" <<'PAGE'
<?xml version="1.0" encoding="utf-8"?>
<html xmlns="http://www.w3.org/1999/xhtml"><head><title>real</title></head><body>
<script>window.addEventListener("load", function () { document.title = "real " + document.contentType; });</script>
</body></html>
PAGE

# Rows: document | window title once loaded
while IFS='|' read -r document title; do
    [ -z "$document" ] && continue
    what="$document"
    lx_launch_shown "$what" "$document" "width=300&height=200" || continue
    expect_true "$what: titled '$title'" lx_wait_title "$title"
    lx_close
    lx_wait_exit 10
    expect_eq "$what: exit code" 0 "$LX_EXIT"
done <<'ROWS'
doctype.html|first text/html
DOCTYPE.HTM|upper text/html
links.html|linked text/html
real.xhtml|real application/xhtml+xml
ROWS

# F5 reads the page afresh: the file changes between the loads.
lx_launch_shown "F5" doctype.html "width=300&height=200" && {
    expect_true "F5: first load" lx_wait_title "first text/html"
    xhtml_like doctype.html second
    xdotool key F5
    expect_true "F5: the file read again, as HTML" lx_wait_title "second text/html"
    kill -HUP "$LX_APP_PID"
    xhtml_like doctype.html third
    sleep 0.5
    kill -HUP "$LX_APP_PID"
    expect_true "SIGHUP: the file read again, as HTML" lx_wait_title "third text/html"
    lx_close
    lx_wait_exit 10
    expect_eq "F5: exit code" 0 "$LX_EXIT"
}

# The page keeps its file: origin, so its bridge is there.
lx_launch closes.html "width=300&height=200"
lx_wait_exit 20
expect_eq "window.external.close(6) from an XHTML-like .html page: exit code" 6 "$LX_EXIT"

lx_end
