// SPDX-License-Identifier: Apache-2.0
#include "popup/popup_accessibility.h"

#include "app/app_state.h"
#include "rules/popup_role.h"
#include "platform/win32.h"

namespace {

PopupRole RoleOfPopup() {
    const LaunchOptions& options = AppState.options;
    return PopupRoleFor({options.animate || options.behaviour.cornerGiven, options.formJson});
}

// The role as the system names it; 0 for a plain popup, which keeps its own.
LONG SystemRole() {
    switch (RoleOfPopup()) {
    case POPUP_ROLE_NOTIFICATION:
        return ROLE_SYSTEM_ALERT;
    case POPUP_ROLE_DIALOG:
        return ROLE_SYSTEM_DIALOG;
    case POPUP_ROLE_FRAME:
        break;
    }
    return 0;
}

// The annotations go on the popup's client object, which a screen reader
// takes for the window itself (as a dialog box's client is its dialog). The
// service comes through COM, so the accessibility library is loaded only
// here; on a system without it the popup shows unannotated. An empty caption
// leaves the name to the system (the caption, when it comes).
void Annotate(LONG role) {
    IAccPropServices* services = nullptr;
    if (CoCreateInstance(CLSID_AccPropServices, NULL, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                         reinterpret_cast<void**>(&services)) != S_OK)
        return;
    HWND popup = AppState.popup.window;
    VARIANT value = {};
    V_VT(&value) = VT_I4;
    V_I4(&value) = role;
    services->SetHwndProp(popup, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_ROLE, value);
    WCHAR name[sizeof AppState.popup.captionText];
    if (MultiByteToWideChar(CP_ACP, 0, AppState.popup.captionText, -1, name,
                            sizeof AppState.popup.captionText) > 1)
        services->SetHwndPropStr(popup, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME, name);
    services->Release();
}

} // namespace

void DescribePopupForAccessibility() {
    const LONG role = SystemRole();
    if (role != 0)
        Annotate(role);
}

void AlertShownPopup() {
    if (!AnnouncesWhenShown(RoleOfPopup(), AppState.options.behaviour.quiet))
        return;
    NotifyWinEvent(EVENT_SYSTEM_ALERT, AppState.popup.window, OBJID_CLIENT, CHILDID_SELF);
}

// The role again with the name: one way to annotate, for the rare later title.
void RenamePopupForAccessibility() {
    if (AppState.popup.shownOnce)
        DescribePopupForAccessibility();
}
