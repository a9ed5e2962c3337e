// SPDX-License-Identifier: Apache-2.0
#include "linux/page_view.h"

#include "linux/page_bridge.h"
#include "linux/page_policy.h"
#include "linux/script_errors.h"
#include "linux/page_source.h"
#include "linux/popup_window.h"
#include "linux/time_limit.h"
#include "linux/web_sandbox.h"
#include "linux/website_data.h"
#include "rules/page_title.h"
#include "rules/utf8_text.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The page keeps its content but shows no scroll bars and cannot be scrolled
// by them, as the Windows program's scrollbar=no does with the page's body.
const char NO_SCROLL_BARS_STYLE[] = "html, body { overflow: hidden !important; }";

// The caption holds at most this many bytes of a title, as on Windows.
const size_t CAPTION_BYTES = 255;

// A long title is cut before the whole character at the limit.
char* CaptionText(const char* title) {
    return g_strndup(title, WholeCharacterCut(title, CAPTION_BYTES));
}

void EndLoadDeadline(Popup* popup) {
    if (popup->loadDeadline == 0)
        return;
    g_source_remove(popup->loadDeadline);
    popup->loadDeadline = 0;
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    Popup* popup = static_cast<Popup*>(data);
    EndLoadDeadline(popup);
    ShowPopupForPage(popup);
}

// A page whose load never finishes (a picture from a server that never
// answers) is shown as it stands; one that "hidden" keeps back for a proper
// title stays hidden, and its time limit counts from now.
gboolean OnLoadDeadline(gpointer data) {
    Popup* popup = static_cast<Popup*>(data);
    popup->loadDeadline = 0;
    ShowPopupForPage(popup);
    if (!popup->shownOnce)
        StartTimeLimit(popup);
    return G_SOURCE_REMOVE;
}

void StartLoadDeadline(Popup* popup) {
    const unsigned long long ms =
        static_cast<unsigned long long>(popup->options.behaviour.loadWaitSeconds) * 1000u;
    const guint wait = ms > G_MAXUINT ? G_MAXUINT : static_cast<guint>(ms);
    popup->loadDeadline = g_timeout_add(wait, OnLoadDeadline, popup);
}

// WebKit reports an empty title for a page without one; that is no title, so
// it neither empties the caption nor shows the popup early. WebKit never
// reports a file's path as a title, so a backslash in one is the page's own.
void OnTitleChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
    Popup* popup = static_cast<Popup*>(data);
    const char* title = webkit_web_view_get_title(view);
    if (title == nullptr || title[0] == 0)
        return;
    if (RepeatsDocumentArgument(title, popup->documentArgument))
        return;
    g_autofree char* caption = CaptionText(title);
    SetPopupTitle(popup, caption);
    ShowPopupForPage(popup);
}

// Without its web process the page neither draws nor answers: the popup
// would hang on its last picture, or stay hidden for ever.
void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                            gpointer data) {
    const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                          ? "ran out of memory"
                          : (reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : "was ended");
    fprintf(stderr, "corvale: the page's web process %s\n", why);
    ClosePopup(static_cast<Popup*>(data), EXIT_FAILURE);
}

WebKitSettings* PageSettings() {
    WebKitSettings* settings = webkit_settings_new();
    // There is rarely a GPU under a plain X server, and compositing through a
    // software GL costs start-up time and memory for a page of this kind.
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    return settings;
}

WebKitUserContentManager* PageContent(Popup* popup) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    AddPageBridge(popup, content);
    if (popup->options.noScrollBars) {
        g_autoptr(WebKitUserStyleSheet) style =
            webkit_user_style_sheet_new(NO_SCROLL_BARS_STYLE, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
        webkit_user_content_manager_add_style_sheet(content, style);
    }
    return content;
}

} // namespace

void CreatePageView(Popup* popup) {
    // No cache, cookies or storage that outlast the run, so a run leaves
    // nothing behind, as on Windows.
    g_autoptr(WebKitWebContext) context = NewPageContext();
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    // A local page can pull remote content into its web process: the sandbox
    // keeps that process away from the user's files and sessions.
    EnableWebSandbox(context);
    LoadScriptErrorReport(context);
    g_autoptr(WebKitSettings) settings = PageSettings();
    g_autoptr(WebKitUserContentManager) content = PageContent(popup);
    popup->view =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings",
                                     settings, "user-content-manager", content, nullptr));
    WatchScriptErrors(popup->view);
    g_signal_connect(popup->view, "load-changed", G_CALLBACK(OnLoadChanged), popup);
    g_signal_connect(popup->view, "notify::title", G_CALLBACK(OnTitleChanged), popup);
    g_signal_connect(popup->view, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated),
                     popup);
    AddPagePolicy(popup, context);

    StartLoadDeadline(popup);
    LoadLocalFile(popup, popup->documentPath);
}

void ReloadPage(Popup* popup) {
    ReloadLocalPage(popup);
}
