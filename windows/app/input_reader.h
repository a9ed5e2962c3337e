// SPDX-License-Identifier: Apache-2.0
// Lines of standard input on their way to the page's function. A thread of
// its own reads the input and queues the lines; the popup's thread takes them.
//
// The queue holds at most CHANNEL_INPUT_LINES lines and CHANNEL_INPUT_BYTES
// bytes (rules/channel_limits.h): past that the reader stops reading until the popup's thread has
// taken some, so no amount of input grows the program without bound and no
// line is lost. The reader posts the popup one INPUT_LINES_MESSAGE when a
// line comes to an idle queue, never more than one at a time, so the popup's
// message queue never fills with them.
#pragma once

#include "rules/channel_limits.h"
#include "platform/win32.h"

#include <stddef.h>
#include <string>
#include <string_view>

class LineSplitter;

const UINT INPUT_LINES_MESSAGE = WM_APP + 0x18;

// Starts reading standard input for the popup. Without a standard input the
// input has ended at once. A popup with id= (named) reads and ends it by the
// shared rule: a terminal, a device or no input is not read and does not
// end the input, so that senders can still bring lines.
void StartInputReader(HWND popup, bool named);

// For the senders of a popup with id=, on the name's own thread: whether the
// popup has an input function, whether its input has ended, a sender's bytes
// split into lines by its own splitter (at the end, its last line) that join
// standard input's on the same way to the page and wait like them while the
// queue is full, and the end of the input.
bool InputGiven();
bool InputEnded();
void QueueSentBytes(LineSplitter* splitter, std::string_view bytes, bool end);
void EndSentInput();

// On the popup's thread: moves the oldest waiting line into line. False when
// none waits; ended then tells whether the input is over.
bool TakeInputLine(std::string* line, bool* ended);

// On the popup's thread, once it has found the queue empty: true when it
// still is, and the next line will post the message again; false when a line
// came meanwhile.
bool SettleInput();
