// SPDX-License-Identifier: Apache-2.0
// Popups reached by name (id=NAME): which names a popup may take, the
// messages that go between a sender (corvale --send, --close, or a new popup
// of the same name) and the popup, when the popup's own standard input ends
// its input, and where a popup that replaces another stands.
#pragma once

#include "rules/channel_limits.h"
#include "rules/slide_path.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum { POPUP_NAME_MAX = 64 };

// ASCII letters, digits, ".", "_" and "-", 1 to 64 of them; not "." or ".."
// alone (a name is part of a file or object name on both systems).
bool IsPopupName(std::string_view name);

// One message on the wire: a kind letter, the payload's length in decimal
// digits, ":" and the payload's bytes, as in "L5:hello". The payload is a
// value (a line, a code, a place), never read as anything else.
enum NameMessageKind : char {
    // Sender to popup.
    NAME_SEND = 'S',    // lines follow; the popup answers NAME_READY or NAME_NO_INPUT
    NAME_LINE = 'L',    // one line for the page's input function
    NAME_END = 'E',     // the input ends: the function gets null after the lines
    NAME_DONE = 'D',    // no more lines: the popup answers NAME_TAKEN once it holds them all
    NAME_CLOSE = 'C',   // payload: the exit code, "" for 0
    NAME_REPLACE = 'R', // a new popup takes the name: the popup answers NAME_PLACE and goes
    // Popup to sender.
    NAME_READY = 'K',
    NAME_NO_INPUT = 'N',
    NAME_TAKEN = 'T',
    NAME_PLACE = 'P', // payload: EncodePlace
};

// The largest payload: a line of standard input as the line splitter cuts it.
const size_t NAME_MESSAGE_MAX_PAYLOAD = CHANNEL_LINE_BYTES;

struct NameMessage {
    NameMessageKind kind;
    std::string payload;
};

std::string EncodeNameMessage(NameMessageKind kind, std::string_view payload);

// Bytes read in chunks of any size become messages. A stream that breaks the
// format (an unknown kind, a length that is not digits or is too long) is
// broken for good: Feed returns false from then on and adds nothing.
class NameMessageReader {
  public:
    bool Feed(std::string_view bytes, std::vector<NameMessage>* messages);
    bool Broken() const { return broken_; }

  private:
    std::string pending_;
    bool broken_ = false;
};

// --close NAME CODE: a whole number from 0 to 255 in decimal digits; false
// for anything else (the command line is then wrong).
bool ReadCloseCode(std::string_view text, int* code);

// What a popup with the place of the one it replaces is told: the outer
// rectangle the old one stands in, and the place it held in a stack.
struct ReplacedPlace {
    SlideRect outer;
    bool stacked;
    SlideRect stackPlace;
};

std::string EncodePlace(const ReplacedPlace& place);
bool DecodePlace(std::string_view payload, ReplacedPlace* place);

// Where a replacing popup of the given outer size stands: on the old one's
// corner of the old rectangle when the popup belongs in a corner (a slide-in
// or corner=), so that a stack's row keeps its edge; on the old one's
// top-left corner otherwise.
SlideRect ReplacementRect(const SlideRect& old, int width, int height, bool inCorner,
                          SlideCorner corner);

// What the popup's own standard input is.
enum OwnInputKind {
    OWN_INPUT_NONE,   // closed, or no handle
    OWN_INPUT_PIPE,   // a pipe or a socket
    OWN_INPUT_FILE,   // a regular file
    OWN_INPUT_DEVICE, // a terminal, /dev/null, a console
};

// Whether the popup reads its own standard input for the input function.
// Without a name it reads whatever it has, as always; a named popup reads
// only a pipe or a file and leaves a terminal or a device alone (a
// background job that read its terminal would be stopped): its lines come
// from senders.
bool ReadsOwnInput(bool named, OwnInputKind kind);

// Whether the end of the popup's own standard input ends the input (the
// function gets null). Without a name it does; with a name only when that
// input carried lines, so that a popup started in the background with
// nothing on its input keeps waiting for senders.
bool OwnInputEndEndsInput(bool named, OwnInputKind kind, size_t linesCarried);
