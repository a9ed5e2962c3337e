// SPDX-License-Identifier: Apache-2.0
// When the lines of standard input reach the page's function: on the popup's
// thread, as soon as the reader posts that lines wait, then on a short timer
// while more keep coming, and only while the popup's own page is loaded;
// lines that come before the page has loaded, or while it reloads, wait. At
// the end of the input the function is called once with null.
#pragma once

#include "platform/win32.h"

// The popup's timer for the lines, with a procedure of its own: it never
// reaches the popup's window procedure.
const UINT_PTR INPUT_TIMER_ID = 0x18;
// How soon the lines are looked at again while the page is not ready.
const UINT INPUT_RETRY_MS = 50;
// How soon while lines keep coming: the shortest timer Windows gives.
const UINT INPUT_NEXT_MS = 10;

// With input=NAME, starts reading standard input for the popup.
void StartPageInput(HWND popup);

// The reader's message (INPUT_LINES_MESSAGE) has come: the lines that wait go
// to the page, as far as it can take them now.
void DeliverInputLines();
