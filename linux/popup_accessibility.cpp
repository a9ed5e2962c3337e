// SPDX-License-Identifier: Apache-2.0
#include "linux/popup_accessibility.h"

#include "rules/announcement_text.h"
#include "rules/popup_role.h"

#include <atk/atk.h>

#include <string>

namespace {

// The page's rendered text, read in a script world of our own, so that
// nothing the page's scripts put on its objects answers for it. The page
// holds at most a few lines that are ever said; a bounded read keeps a huge
// page from being copied whole.
const char VISIBLE_TEXT_SCRIPT[] =
    "(function () { var body = document.body;"
    " return body ? String(body.innerText).slice(0, 8192) : ''; })()";
const char SCRIPT_WORLD[] = "corvale-accessibility";

PopupRole RoleOf(const Popup* popup) {
    const LaunchOptions& options = popup->options;
    return PopupRoleFor({options.animate || options.behaviour.cornerGiven, options.formJson});
}

AtkRole AtkRoleOf(PopupRole role) {
    switch (role) {
    case POPUP_ROLE_NOTIFICATION:
        return ATK_ROLE_NOTIFICATION;
    case POPUP_ROLE_DIALOG:
        return ATK_ROLE_DIALOG;
    case POPUP_ROLE_FRAME:
        break;
    }
    return ATK_ROLE_FRAME;
}

AtkObject* WindowAccessible(Popup* popup) {
    return gtk_widget_get_accessible(GTK_WIDGET(popup->window));
}

// ATK 2.46 (Debian 12) says an announcement by the object's "announcement"
// signal, which its AT-SPI bridge passes on as object:announcement; later
// versions keep the signal and add "notification" beside it.
void Announce(Popup* popup, const char* pageText) {
    if (popup->closing)
        return;
    const std::string said = AnnouncementText(gtk_window_get_title(popup->window), pageText);
    if (said.empty())
        return;
    g_signal_emit_by_name(WindowAccessible(popup), "announcement", said.c_str());
}

void OnVisibleText(GObject* view, GAsyncResult* result, gpointer data) {
    Popup* popup = static_cast<Popup*>(data);
    g_autoptr(GError) error = nullptr;
    g_autoptr(JSCValue) value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    g_autofree char* text = nullptr;
    if (value != nullptr && jsc_value_is_string(value))
        text = jsc_value_to_string(value);
    // Without the page's text the caption alone is still said.
    Announce(popup, text != nullptr ? text : "");
}

} // namespace

void SetPopupRole(Popup* popup) {
    atk_object_set_role(WindowAccessible(popup), AtkRoleOf(RoleOf(popup)));
}

void AnnounceShownPopup(Popup* popup) {
    if (!AnnouncesWhenShown(RoleOf(popup), popup->options.behaviour.quiet))
        return;
    webkit_web_view_evaluate_javascript(popup->view, VISIBLE_TEXT_SCRIPT, -1, SCRIPT_WORLD, nullptr,
                                        nullptr, OnVisibleText, popup);
}
