// SPDX-License-Identifier: Apache-2.0
// The program's standard handles and the programs it starts.
#pragma once

// Marks the three standard handles not to be inherited, before the shell
// starts a program (the browser for a web address): a handle the calling
// shell made inheritable, to hand it to this program, would otherwise be
// handed on again when the shell's start inherits handles, and a script
// that reads this program's output would wait until that browser ends.
void KeepStdHandlesFromChildren();
