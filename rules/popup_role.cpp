// SPDX-License-Identifier: Apache-2.0
#include "rules/popup_role.h"

PopupRole PopupRoleFor(PopupKind kind) {
    // Tested before formAnswer, because a popup with both set must come out as a notification, not
    // a dialog.
    if (kind.toast)
        return POPUP_ROLE_NOTIFICATION;
    if (kind.formAnswer)
        return POPUP_ROLE_DIALOG;
    return POPUP_ROLE_FRAME;
}

bool AnnouncesWhenShown(PopupRole role, bool quiet) {
    return role == POPUP_ROLE_NOTIFICATION && !quiet;
}
