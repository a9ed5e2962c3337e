# SPDX-License-Identifier: Apache-2.0
# A script error in the page: one line on standard error in corvale.exe's form,
# from the top page and from a frame, never on standard output (the script's
# answer); console.error and a picture that fails to load are no script errors;
# the page's own text cannot start a line of its own; the website data folder the
# run used in the runtime folder is gone afterwards.
. "$(dirname "$0")/lib.sh"

lx_begin script_errors

cat >"$LX_RUN/pages/frame.htm" <<'HTML'
<!doctype html><html><body>
<script>frameOnlyMissing();</script>
</body></html>
HTML
cat >"$LX_RUN/pages/errors.htm" <<'HTML'
<!doctype html><html><head><title>Errors</title></head><body>
<img src="no-such-picture.png">
<iframe src="frame.htm"></iframe>
<script>
console.error("only the console");
window.external.print("answer");
setTimeout(function () { throw new Error("two\nlines\u001b[31m"); }, 50);
setTimeout(function () { topMissing(); }, 100);
setTimeout(function () { window.external.close(6); }, 1500);
</script></body></html>
HTML

lx_launch_io /dev/null "$LX_RUN/errors.out" errors.htm
lx_wait_exit 20
expect_eq "exit code" 6 "$LX_EXIT"
expect_eq "standard output holds the page's answer alone" "answer" "$(cat "$LX_RUN/errors.out")"
errors=$(grep '^corvale: script error' "$LX_OUT" | LC_ALL=C sort || true)
expect_eq "one line for each uncaught error, in corvale.exe's form" \
    "corvale: script error: Error: two lines [31m (file://$LX_RUN/pages/errors.htm, line 7)
corvale: script error: ReferenceError: Can't find variable: frameOnlyMissing (file://$LX_RUN/pages/frame.htm, line 2)
corvale: script error: ReferenceError: Can't find variable: topMissing (file://$LX_RUN/pages/errors.htm, line 8)" \
    "$errors"
expect_eq "no other line of the program's" "" \
    "$(grep '^corvale:' "$LX_OUT" | grep -v '^corvale: script error' || true)"
first=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'corvale-*' | tr '\n' ' ')
# What WebKit's network process writes as it ends goes with the next run.
lx_launch_io /dev/null "$LX_RUN/again.out" errors.htm
lx_wait_exit 20
expect_eq "again: exit code" 6 "$LX_EXIT"
left=""
for folder in $first; do
    [ -e "$folder" ] && left="$left$folder "
done
expect_eq "the first run's website data folder is gone" "" "$left"

lx_end
