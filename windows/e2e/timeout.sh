# SPDX-License-Identifier: Apache-2.0
# timeout=N under Wine: the popup closes by itself N seconds after it was
# first shown and the program ends with 0; a popup that stays hidden does not
# count down, unless its page never completes its load: then the popup shows
# at the load deadline, or, kept hidden for a title, counts from there.
. "$(dirname "$0")/lib.sh"

e2e_begin timeout stand-in
# The sampler watches before the program starts, so it sees the first show
# as it happens, even on a busy machine.
e2e_start_sampler 6000
e2e_launch promo.htm "timeout=2"
e2e_wait_exit 15
expect_eq "closed by itself: exit code 0" 0 "$E2E_EXIT"
e2e_finish_sampler
shownAt=$(value start_unix_ms "$(cat "$E2E_RUN/samples.txt")")
expect_true "the popup was seen shown" test -n "$shownAt"
if [ "$E2E_EXIT" != running ] && [ -n "$shownAt" ]; then
    after=$(( E2E_LAUNCH_MS + E2E_EXIT_MS - shownAt ))
    e2e_note "note ended ${after} ms after it was first seen shown"
    # The sampler can see the first show a few hundred milliseconds late when the
    # machine is busy (seen: 1774 ms), so the sighting bounds the count loosely
    # from below; the simulated desktop's rows time it exactly.
    expect_true "about two seconds after it was shown ($after ms)" test "$after" -ge 1500 -a "$after" -le 4500
fi

# quiet.htm's title is its own file name, which is refused: hidden=on keeps
# the popup hidden, so no count starts.
e2e_launch quiet.htm "hidden=on&timeout=1"
expect_eq "the hidden popup exists" 1 "$(value found "$(e2e_probe wait CORVALE 15000)")"
sleep 2.5
expect_eq "still there after 2.5 s" 1 "$(value found "$(e2e_probe wait CORVALE 0)")"
expect_eq "still hidden" 0 "$(value visible "$(e2e_probe info CORVALE)")"
e2e_probe close CORVALE >/dev/null
e2e_wait_exit 15
expect_eq "exit code" 0 "$E2E_EXIT"

# never_loads.htm has a title that is refused (its own file name) and a picture
# from a server that never answers (the stand-in never completes such a load):
# the popup shows at the load deadline, and its timeout counts from there.
e2e_start_sampler 6000
e2e_launch never_loads.htm "loadwait=2&timeout=1"
expect_eq "the never-loading popup exists" 1 "$(value found "$(e2e_probe wait CORVALE 15000)")"
expect_eq "hidden before the deadline" 0 "$(value visible "$(e2e_probe info CORVALE)")"
e2e_wait_exit 20
expect_eq "ended by its timeout: exit code 0" 0 "$E2E_EXIT"
e2e_finish_sampler
shownAt=$(value start_unix_ms "$(cat "$E2E_RUN/samples.txt")")
expect_true "the never-loading popup was seen shown" test -n "$shownAt"
if [ "$E2E_EXIT" != running ] && [ -n "$shownAt" ]; then
    seen=$(( shownAt - E2E_LAUNCH_MS ))
    after=$(( E2E_LAUNCH_MS + E2E_EXIT_MS - shownAt ))
    e2e_note "note never_loads.htm seen shown ${seen} ms after launch, ended ${after} ms later"
    expect_true "shown at the 2 s deadline, not before ($seen ms after launch)" \
        test "$seen" -ge 2000 -a "$seen" -le 5000
    expect_true "ended about a second after it was shown ($after ms)" \
        test "$after" -ge 500 -a "$after" -le 3500
fi
expect_true "the stand-in kept the load waiting" \
    grep -q "page waits on a server that never answers" "$E2E_RUN/stand_in.log"

# With hidden=on it waits for a proper title that never comes: it stays hidden,
# and the timeout counts from the deadline.
e2e_launch never_loads.htm "hidden=on&loadwait=1&timeout=1"
expect_eq "the hidden never-loading popup exists" 1 "$(value found "$(e2e_probe wait CORVALE 15000)")"
sleep 1.5
expect_eq "past the deadline, still hidden" 0 "$(value visible "$(e2e_probe info CORVALE)")"
e2e_wait_exit 20
expect_eq "ended by its timeout while hidden: exit code 0" 0 "$E2E_EXIT"
e2e_note "note hidden never_loads.htm ended ${E2E_EXIT_MS:-?} ms after launch"
e2e_end
