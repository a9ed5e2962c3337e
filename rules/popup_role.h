// SPDX-License-Identifier: Apache-2.0
// What the popup is to assistive technology: the role its window carries, and
// whether its first show is announced. Each program gives the role its own
// platform's name and announces in its own way (rules/announcement_text has
// what a Linux announcement says).
#pragma once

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
