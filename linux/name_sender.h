// SPDX-License-Identifier: Apache-2.0
// corvale --send NAME [--end] and corvale --close NAME [CODE]: the commands
// that reach a popup of this user's by its id=.
#pragma once

// Hands each line of standard input, in order, to the popup's input
// function, and the end after them with endInput. 0 once the popup holds
// every line; 1, with one line on standard error, when no popup has the
// name, it has no input function, or it ended before it took them all.
int SendLinesToPopup(const char* name, bool endInput);

// The popup ends with code, as if its page had closed it with it; 0 once it
// has taken the close (and has ended, or a while has passed), 1 when no
// popup has the name.
int CloseNamedPopup(const char* name, int code);
