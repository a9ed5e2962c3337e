// SPDX-License-Identifier: Apache-2.0
// input=NAME: every line of standard input goes, in order, as a string value
// to the page's function NAME, and at the end of the input NAME(null) once.
//
// A thread reads standard input through the shared line splitter and queues
// the lines; while too many wait it stops reading, so memory stays bounded
// however fast the input comes. The window's thread hands them to the top
// frame of the popup's own page in batches, one call at a time, once the
// page has loaded; lines that come before that, or during a reload or a
// navigation, wait for the page that is then loaded. Only a function the
// page defined itself gets them: one of the engine's own (eval, setTimeout,
// a bound function) gets none, with one note on standard error.
#pragma once

#include "linux/popup.h"

#include <string_view>

// Starts reading when the option names a function; nothing otherwise.
void StartPageInput(Popup* popup);

// Lines from a sender (corvale --send NAME) take the same way as standard
// input's: queued behind them, given as values to the same function, and,
// while too many wait, QueueSentLine waits (on the name's own thread) until
// the page has taken some.
bool PageTakesInput();
// The input has ended: the function has had, or is about to get, its null.
bool PageInputEnded();
// Bytes that are not UTF-8 become U+FFFD, as on standard input.
void QueueSentLine(std::string_view text);
void EndSentInput();
