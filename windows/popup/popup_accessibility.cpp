#include "popup/popup_accessibility.h"

#include "app/app_state.h"
#include "text/bounded_text.h"
#include "rules/popup_role.h"
#include "platform/win32.h"

namespace {

PopupRole RoleOfPopup() {
    const LaunchOptions& options = AppState.options;
    return PopupRoleFor({options.animate || options.behaviour.cornerGiven, options.formJson});
}

// The role as the system names it; 0 for a plain popup, which keeps its own.
LONG SystemRole(PopupRole role) {
    switch (role) {
    case POPUP_ROLE_NOTIFICATION:
        return ROLE_SYSTEM_ALERT;
    case POPUP_ROLE_DIALOG:
        return ROLE_SYSTEM_DIALOG;
    case POPUP_ROLE_FRAME:
        break;
    }
    return 0;
}

// The service, or null on a system without the accessibility library: the
// popup then shows as it would without this, and its alert still goes.
IAccPropServices* AnnotationService() {
    IAccPropServices* services = nullptr;
    if (CoCreateInstance(CLSID_AccPropServices, NULL, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                         reinterpret_cast<void**>(&services)) != S_OK)
        return nullptr;
    return services;
}

// The annotations are on the popup's client object, which a screen reader
// takes for the window itself (as a dialog box's client is its dialog).
void SetRole(IAccPropServices* services, LONG role) {
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_I4;
    V_I4(&value) = role;
    services->SetHwndProp(AppState.popup.window, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_ROLE,
                          value);
}

// An empty caption leaves the name to the system (the caption, when it comes).
void SetName(IAccPropServices* services) {
    if (AppState.popup.captionText[0] == 0)
        return;
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_BSTR;
    V_BSTR(&value) = AnsiToBstr(AppState.popup.captionText, -1);
    if (V_BSTR(&value) == nullptr)
        return;
    services->SetHwndProp(AppState.popup.window, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME,
                          value);
    VariantClear(&value);
}

} // namespace

void DescribePopupForAccessibility() {
    const LONG role = SystemRole(RoleOfPopup());
    if (role == 0)
        return;
    IAccPropServices* services = AnnotationService();
    if (services == nullptr)
        return;
    SetRole(services, role);
    SetName(services);
    services->Release();
}

void AlertShownPopup() {
    if (!AnnouncesWhenShown(RoleOfPopup(), AppState.options.behaviour.quiet))
        return;
    NotifyWinEvent(EVENT_SYSTEM_ALERT, AppState.popup.window, OBJID_CLIENT, CHILDID_SELF);
}

void RenamePopupForAccessibility() {
    if (!AppState.popup.shownOnce || SystemRole(RoleOfPopup()) == 0)
        return;
    IAccPropServices* services = AnnotationService();
    if (services == nullptr)
        return;
    SetName(services);
    services->Release();
}
