// SPDX-License-Identifier: Apache-2.0
// The sentence a screen reader is given when a toast appears.
#pragma once

#include <string>
#include <string_view>

enum { ANNOUNCED_TEXT_CHARACTERS = 200 };

// The announcement: the caption, then the page's visible text with every run
// of blanks and line ends made one blank, cut after ANNOUNCED_TEXT_CHARACTERS
// characters at a whole character. A text that opens with the caption already
// says it, so the caption is not said twice; either part may be empty, and
// both empty make the empty text (nothing to announce). Bytes that are not
// UTF-8 become U+FFFD.
std::string AnnouncementText(std::string_view caption, std::string_view pageText);
