// What the popup tells assistive technology: the role its window carries and
// the sentence a screen reader is given when a toast appears. Each program
// gives the role its own platform's name and makes the announcement its own
// way; what it is and what it says is decided here.
#pragma once

#include <string>
#include <string_view>

enum PopupRole {
    // An ordinary window: its page is read like any other.
    POPUP_ROLE_FRAME,
    // A notice that appears on its own, in a corner or sliding in.
    POPUP_ROLE_NOTIFICATION,
    // A page whose form is the answer the calling script waits for.
    POPUP_ROLE_DIALOG,
};

struct PopupKind {
    // animate= given, or corner= with a corner word: the popup is a toast.
    bool toast;
    // form=json: the popup asks, and its form's answer ends it.
    bool formAnswer;
};

// A toast is a notification even when it holds a form: it still appears
// unasked, and that is what a screen reader must say.
PopupRole PopupRoleFor(PopupKind kind);

// Whether the first show is announced: toasts only, and not with
// announce=no (a progress window that comes back many times stays quiet).
bool AnnouncesWhenShown(PopupRole role, bool quiet);

enum { ANNOUNCED_TEXT_CHARACTERS = 200 };

// The announcement: the caption, then the page's visible text with every run
// of blanks and line ends made one blank, cut after ANNOUNCED_TEXT_CHARACTERS
// characters at a whole character. A text that opens with the caption already
// says it, so the caption is not said twice; either part may be empty, and
// both empty make the empty text (nothing to announce). Bytes that are not
// UTF-8 become U+FFFD.
std::string AnnouncementText(std::string_view caption, std::string_view pageText);
