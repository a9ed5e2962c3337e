// SPDX-License-Identifier: Apache-2.0
#include "rules/popup_name.h"

#include <cstdio>

namespace {

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

bool IsKnownKind(char kind) {
    static const char kinds[] = {NAME_SEND,    NAME_LINE,  NAME_END,      NAME_DONE,  NAME_CLOSE,
                                 NAME_REPLACE, NAME_READY, NAME_NO_INPUT, NAME_TAKEN, NAME_PLACE};
    for (char known : kinds) {
        if (kind == known)
            return true;
    }
    return false;
}

// Enough digits for NAME_MESSAGE_MAX_PAYLOAD and no more.
const size_t MAX_LENGTH_DIGITS = 7;

// Decimal digits alone, 1 to maxDigits of them.
bool ReadDigits(std::string_view text, size_t maxDigits, int* value) {
    // The length limit also keeps the sum below within an int: the callers allow three or six
    // digits, so 999999 is the largest value.
    if (text.empty() || text.size() > maxDigits)
        return false;
    int number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    *value = number;
    return true;
}

// Up to six digits, with a "-" in front for a number below 0.
bool ReadInt(std::string_view text, int* value) {
    // The sign is taken off before the digits are counted, so "-123456" still fits the six digits.
    // A lone "-" leaves an empty text, which ReadDigits refuses.
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.remove_prefix(1);
    if (!ReadDigits(text, 6, value))
        return false;
    if (negative)
        *value = -*value;
    return true;
}

} // namespace

bool IsPopupName(std::string_view name) {
    if (name.empty() || name.size() > POPUP_NAME_MAX || name == "." || name == "..")
        return false;
    for (char c : name) {
        if (!IsNameCharacter(c))
            return false;
    }
    return true;
}

// The length counts bytes, not characters, and an empty payload still gets its digit: NAME_END
// without one is "E0:".
std::string EncodeNameMessage(NameMessageKind kind, std::string_view payload) {
    std::string message(1, static_cast<char>(kind));
    message += std::to_string(payload.size());
    message += ':';
    message += payload;
    return message;
}

// Decodes each complete message in pending_ and keeps an unfinished tail for the next call.
// Messages completed ahead of a format error in the same call stay in the caller's list, even
// though that call returns false.
bool NameMessageReader::Feed(std::string_view bytes, std::vector<NameMessage>* messages) {
    if (broken_)
        return false;
    pending_.append(bytes);
    size_t at = 0;
    while (at < pending_.size()) {
        const char kind = pending_[at];
        if (!IsKnownKind(kind)) {
            broken_ = true;
            break;
        }
        const size_t colon = pending_.find(':', at + 1);
        // Without a colon yet, whatever has arrived after the kind is checked as digits, so "L1x"
        // breaks the stream at once instead of waiting for a colon.
        const size_t digitsEnd = colon == std::string::npos ? pending_.size() : colon;
        const size_t digits = digitsEnd - at - 1;
        bool allDigits = digits <= MAX_LENGTH_DIGITS;
        for (size_t i = at + 1; allDigits && i < digitsEnd; ++i)
            allDigits = pending_[i] >= '0' && pending_[i] <= '9';
        // A bare "L" may still get its digits in the next chunk, but "L:" can never become valid.
        if (!allDigits || (colon != std::string::npos && digits == 0)) {
            broken_ = true;
            break;
        }
        if (colon == std::string::npos)
            break;
        size_t length = 0;
        for (size_t i = at + 1; i < colon; ++i)
            length = length * 10 + static_cast<size_t>(pending_[i] - '0');
        // Tested before waiting for the payload, so an oversized length is refused without
        // collecting its bytes in pending_.
        if (length > NAME_MESSAGE_MAX_PAYLOAD) {
            broken_ = true;
            break;
        }
        // The payload is still arriving: "L5:hel" has 3 of 5 bytes after the colon. at stays on
        // the kind letter, so the next call parses this header again.
        if (pending_.size() - colon - 1 < length)
            break;
        messages->push_back(
            {static_cast<NameMessageKind>(kind), pending_.substr(colon + 1, length)});
        // Steps to the next kind letter: for "L5:hello" at 0 the colon is at 2, and 2 + 1 + 5 = 8.
        at = colon + 1 + length;
    }
    if (broken_) {
        pending_.clear();
        return false;
    }
    // Drops all decoded messages in one go; erasing inside the loop would invalidate at.
    pending_.erase(0, at);
    return true;
}

bool ReadCloseCode(std::string_view text, int* code) {
    int value = 0;
    // Leading zeros pass ("007" is 7), while "256", "0255" and the empty text are refused. code is
    // written only on success.
    if (!ReadDigits(text, 3, &value) || value > 255)
        return false;
    *code = value;
    return true;
}

std::string EncodePlace(const ReplacedPlace& place) {
    char text[160];
    snprintf(text, sizeof text, "%d %d %d %d %d %d %d %d %d", place.outer.left, place.outer.top,
             place.outer.right, place.outer.bottom, place.stacked ? 1 : 0, place.stackPlace.left,
             place.stackPlace.top, place.stackPlace.right, place.stackPlace.bottom);
    return text;
}

// Accepts exactly the nine fields EncodePlace writes, with single spaces between them. place is
// filled only after every field has passed, so a refused payload leaves it untouched.
bool DecodePlace(std::string_view payload, ReplacedPlace* place) {
    int values[9];
    for (int i = 0; i < 9; ++i) {
        const size_t space = payload.find(' ');
        const bool last = i == 8;
        // The first eight fields need a space after them and the ninth must have none, which
        // refuses missing fields, extra ones and a trailing space.
        if (last != (space == std::string_view::npos))
            return false;
        if (!ReadInt(payload.substr(0, space), &values[i]))
            return false;
        if (!last)
            payload.remove_prefix(space + 1);
    }
    if (values[4] != 0 && values[4] != 1)
        return false;
    place->outer = {values[0], values[1], values[2], values[3]};
    place->stacked = values[4] == 1;
    place->stackPlace = {values[5], values[6], values[7], values[8]};
    return true;
}

SlideRect ReplacementRect(const SlideRect& old, int width, int height, bool inCorner,
                          SlideCorner corner) {
    const bool right = inCorner && (corner == SLIDE_BOTTOM_RIGHT || corner == SLIDE_TOP_RIGHT);
    const bool bottom = inCorner && (corner == SLIDE_BOTTOM_RIGHT || corner == SLIDE_BOTTOM_LEFT);
    // Keeps the right edge where it was: with old.right at 1900 and a new width of 300, left is
    // 1600 and the new right is 1900 again.
    const int left = right ? old.right - width : old.left;
    const int top = bottom ? old.bottom - height : old.top;
    return {left, top, left + width, top + height};
}

bool ReadsOwnInput(bool named, OwnInputKind kind) {
    return !named || kind == OWN_INPUT_PIPE || kind == OWN_INPUT_FILE;
}

bool OwnInputEndEndsInput(bool named, OwnInputKind kind, size_t linesCarried) {
    if (!named)
        return true;
    // A named popup with a terminal or no input gets false whatever the count, matching
    // ReadsOwnInput.
    return (kind == OWN_INPUT_PIPE || kind == OWN_INPUT_FILE) && linesCarried > 0;
}
