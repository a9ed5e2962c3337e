# SPDX-License-Identifier: Apache-2.0
# The browser's class identifier gives our stand-in control in the stand-in
# prefix, and Wine's own control (not ours) in the other.
. "$(dirname "$0")/lib.sh"

e2e_begin stand_in_probe stand-in
out=$(e2e_probe cocreate)
expect_eq "object in the stand-in prefix" stand-in "$(value object "$out")"
expect_log "the class object came from our DLL" "class object requested"
e2e_cleanup

e2e_begin stand_in_probe_wine wine
out=$(e2e_probe cocreate)
expect_eq "object in Wine's prefix" other "$(value object "$out")"
e2e_end
