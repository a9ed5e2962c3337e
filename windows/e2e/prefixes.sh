# SPDX-License-Identifier: Apache-2.0
# Makes the two private Wine prefixes the end-to-end tests copy: one with the
# stand-in control registered under the browser's class, one with Wine's own.
. "$(dirname "$0")/lib.sh"

e2e_make_template stand-in
e2e_make_template wine
e2e_note "prefixes ready in $CORVALE_E2E_DIR"
