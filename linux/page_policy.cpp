#include "linux/page_policy.h"

#include "linux/default_handler.h"
#include "linux/page_source.h"

#include <cstring>

namespace {

// The schemes the engine shows itself. A link to any other (mailto:, ssh:,
// a desktop's custom scheme) would replace the page with an error: it is
// refused, and the page stays as it is. No handler is started for one.
bool IsShownScheme(const char* uri) {
    static const char* const schemes[] = {"file", "http", "https", "data", "blob", "about"};
    g_autofree char* scheme = g_uri_parse_scheme(uri);
    if (scheme == nullptr)
        return false;
    for (const char* shown : schemes) {
        if (g_ascii_strcasecmp(scheme, shown) == 0)
            return true;
    }
    return false;
}

// What a window the page opens may load in the popup instead: a page, never
// script or data that would run with the popup's own page as its origin.
bool IsPageAddress(const char* uri) {
    return g_str_has_prefix(uri, "file:") || IsWebAddress(uri);
}

// A press of the user's on the page: WebKit's own idea of a gesture lasts as
// long as the script the press started, however many windows it opens.
gboolean OnUserInput(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<Popup*>(data)->userInputs += 1;
    return FALSE;
}

// One launch of the browser for each press of the user's.
bool TakeLaunch(Popup* popup, WebKitNavigationAction* action) {
    if (!webkit_navigation_action_is_user_gesture(action))
        return false;
    if (popup->userInputs == 0 || popup->launchInput == popup->userInputs)
        return false;
    popup->launchInput = popup->userInputs;
    return true;
}

const char* ActionAddress(WebKitNavigationAction* action) {
    return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

// A window the page asks for: nothing without a user's gesture; with one, a
// web address goes to the browser under links=browser, and any page loads in
// the popup otherwise.
void OpenWindow(Popup* popup, WebKitNavigationAction* action) {
    const char* uri = ActionAddress(action);
    if (uri == nullptr || !webkit_navigation_action_is_user_gesture(action))
        return;
    if (popup->options.behaviour.linksToBrowser && IsWebAddress(uri)) {
        if (TakeLaunch(popup, action))
            OpenWithDefaultHandler(uri);
        return;
    }
    if (IsPageAddress(uri))
        webkit_web_view_load_request(popup->view, webkit_navigation_action_get_request(action));
}

// A navigation inside the popup: a scheme the engine cannot show is refused;
// under links=browser a web address the user followed goes to the browser
// and the popup stays on its page. A load the page starts by itself stays
// in the popup (or its frame).
bool RefuseNavigation(Popup* popup, WebKitNavigationAction* action) {
    const char* uri = ActionAddress(action);
    if (uri == nullptr)
        return false;
    if (!IsShownScheme(uri))
        return true;
    if (!popup->options.behaviour.linksToBrowser || !IsWebAddress(uri))
        return false;
    if (!webkit_navigation_action_is_user_gesture(action))
        return false;
    if (TakeLaunch(popup, action))
        OpenWithDefaultHandler(uri);
    return true;
}

// A local .htm or .html page the popup goes to is HTML by its name.
bool TakeOverMainPage(Popup* popup, WebKitResponsePolicyDecision* response) {
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response))
        return false;
    WebKitURIResponse* answer = webkit_response_policy_decision_get_response(response);
    return TakeOverLocalPage(popup, webkit_uri_response_get_uri(answer),
                             webkit_uri_response_get_mime_type(answer));
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
    Popup* popup = static_cast<Popup*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        WebKitResponsePolicyDecision* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (TakeOverMainPage(popup, response)) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        // What the engine cannot show it would save as a download.
        if (webkit_response_policy_decision_is_mime_type_supported(response))
            return FALSE;
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        OpenWindow(popup, action);
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (!RefuseNavigation(popup, action))
        return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// window.open asks for a new view without a policy decision first; no view
// is ever made.
GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
    OpenWindow(static_cast<Popup*>(data), action);
    return nullptr;
}

// Cancelled before a destination is chosen, a download writes nothing.
gboolean OnDecideDestination(WebKitDownload* download, gchar*, gpointer) {
    webkit_download_cancel(download);
    return TRUE;
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
    webkit_download_cancel(download);
}

} // namespace

void AddPagePolicy(Popup* popup, WebKitWebContext* context) {
    g_signal_connect(popup->view, "decide-policy", G_CALLBACK(OnDecidePolicy), popup);
    g_signal_connect(popup->view, "create", G_CALLBACK(OnCreate), popup);
    g_signal_connect(popup->view, "button-press-event", G_CALLBACK(OnUserInput), popup);
    g_signal_connect(popup->view, "key-press-event", G_CALLBACK(OnUserInput), popup);
    g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
}
