// SPDX-License-Identifier: Apache-2.0
#include "linux/page_policy.h"

#include "linux/default_handler.h"
#include "linux/form_submission.h"
#include "linux/page_source.h"
#include "rules/page_navigation.h"

#include <cstring>

namespace {

// What the top's next page will be: for the last few navigations allowed,
// their address and whether the top shows the popup's own page once that
// address comes into it. WebKit asks about every frame's navigations alike,
// and says which frame a load was for only once it comes in.
struct AllowedLoad {
    char* address = nullptr;
    bool ownPage = false;
};

const size_t ALLOWED_LOADS = 16;

// The addresses the popup's own page asked for a window with (its
// window.open, a click on one of its links), until a window takes one or a
// second has gone.
struct OpenedAddress {
    char* address = nullptr;
    gint64 when = 0;
};

const size_t OPENED_ADDRESSES = 8;
const gint64 OPENED_LIFE_US = G_USEC_PER_SEC;

struct PolicyState {
    char* documentUri = nullptr;
    // The address the program itself loads next (its document, a reload).
    char* programLoad = nullptr;
    AllowedLoad allowed[ALLOWED_LOADS];
    size_t nextAllowed = 0;
    OpenedAddress opened[OPENED_ADDRESSES];
    size_t nextOpened = 0;
};

PolicyState policy;

void RememberAllowed(const char* address, bool ownPage) {
    AllowedLoad& slot = policy.allowed[policy.nextAllowed];
    policy.nextAllowed = (policy.nextAllowed + 1) % ALLOWED_LOADS;
    g_free(slot.address);
    slot.address = g_strdup(address);
    slot.ownPage = ownPage;
}

// The newest allowed load of the address: a page the rule never let in (or
// one it only let into a frame) is not the popup's own.
bool AllowedAsOwnPage(const char* address) {
    for (size_t i = 1; i <= ALLOWED_LOADS; ++i) {
        const AllowedLoad& slot =
            policy.allowed[(policy.nextAllowed + ALLOWED_LOADS - i) % ALLOWED_LOADS];
        if (slot.address != nullptr && strcmp(slot.address, address) == 0)
            return slot.ownPage;
    }
    return false;
}

// Whether the popup's own page asked for a window with this address just
// now: the only opener the program can name.
bool TakeOpenedAddress(const char* address) {
    const gint64 now = g_get_monotonic_time();
    for (OpenedAddress& slot : policy.opened) {
        if (slot.address == nullptr || now - slot.when > OPENED_LIFE_US ||
            strcmp(slot.address, address) != 0)
            continue;
        g_clear_pointer(&slot.address, g_free);
        return true;
    }
    return false;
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

// A copy of the action's address (or null): WebKit makes the request's text
// again at each call, and frees the one it gave before.
char* ActionAddress(WebKitNavigationAction* action) {
    return g_strdup(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
}

NavigationKind KindOf(WebKitNavigationAction* action) {
    switch (webkit_navigation_action_get_navigation_type(action)) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
        return NAVIGATION_LINK;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: {
        const char* method =
            webkit_uri_request_get_http_method(webkit_navigation_action_get_request(action));
        return g_strcmp0(method, "POST") == 0 ? NAVIGATION_FORM_POST : NAVIGATION_FORM_GET;
    }
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
        return NAVIGATION_FORM_POST;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
        return NAVIGATION_BACK_FORWARD;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
        return NAVIGATION_RELOAD;
    case WEBKIT_NAVIGATION_TYPE_OTHER:
        break;
    }
    return NAVIGATION_OTHER;
}

// The facts every navigation shares: the options, the document, the top and
// the program's record of it.
NavigationFacts PopupFacts(Popup* popup, WebKitNavigationAction* action, const char* address) {
    NavigationFacts facts;
    facts.address = address;
    facts.document = policy.documentUri;
    const char* top = webkit_web_view_get_uri(popup->view);
    facts.topAddress = top != nullptr ? top : "";
    facts.topShowsOwnPage = popup->showsOwnPage;
    facts.gesture = webkit_navigation_action_is_user_gesture(action) ? GESTURE_USER : GESTURE_NONE;
    facts.kind = KindOf(action);
    facts.linksToBrowser = popup->options.behaviour.linksToBrowser;
    facts.formJson = popup->options.formJson;
    // The bridge is in the top frame only.
    facts.framesReachBridge = false;
    return facts;
}

void HandToBrowser(Popup* popup, WebKitNavigationAction* action, const char* address) {
    if (TakeLaunch(popup, action))
        OpenWithDefaultHandler(address);
}

// A window the page asks for: the program makes none. WebKit itself refuses
// a web page's or a web frame's way to a local file, but not a load the
// program starts: a local address loads only for the popup's own page's
// request, never for a window.open the program cannot place.
void OpenWindow(Popup* popup, WebKitNavigationAction* action) {
    g_autofree char* address = ActionAddress(action);
    if (address == nullptr || popup->closing)
        return;
    NavigationFacts facts = PopupFacts(popup, action, address);
    facts.target = TARGET_NEW_WINDOW;
    facts.opener = TakeOpenedAddress(address) ? facts.topAddress : std::string_view();
    switch (DecideNavigation(facts)) {
    case NAVIGATION_ALLOW:
        RememberAllowed(address, ShowsOwnPageAfter(facts));
        webkit_web_view_load_request(popup->view, webkit_navigation_action_get_request(action));
        return;
    case NAVIGATION_TO_BROWSER:
        HandToBrowser(popup, action, address);
        return;
    case NAVIGATION_REFUSE:
    case NAVIGATION_FORM_ANSWER:
        return;
    }
}

// A navigation of the top or of a frame (WebKit does not say which): the
// rule's answer. A link to a scheme the engine cannot show (mailto:, ssh:, a
// desktop's own) is refused with the rest: the page stays, and no handler
// starts. A form submission of the popup's own top page is noted for the
// moment its load turns out to be the top's.
bool AllowNavigation(Popup* popup, WebKitNavigationAction* action) {
    g_autofree char* address = ActionAddress(action);
    if (address == nullptr)
        return true;
    const bool programLoad =
        policy.programLoad != nullptr && strcmp(policy.programLoad, address) == 0;
    if (programLoad)
        g_clear_pointer(&policy.programLoad, g_free);
    NavigationFacts facts = PopupFacts(popup, action, address);
    facts.target = TARGET_TOP_OR_FRAME;
    if (programLoad)
        facts.kind = NAVIGATION_DOCUMENT;
    facts.topPageForm = NoteFormNavigation(facts.kind, address);
    switch (DecideNavigation(facts)) {
    case NAVIGATION_ALLOW:
        RememberAllowed(address, ShowsOwnPageAfter(facts));
        return true;
    case NAVIGATION_TO_BROWSER:
        HandToBrowser(popup, action, address);
        return false;
    case NAVIGATION_REFUSE:
    case NAVIGATION_FORM_ANSWER:
        return false;
    }
    return false;
}

// A local .htm or .html page the popup goes to is HTML by its name.
bool TakeOverMainPage(Popup* popup, WebKitResponsePolicyDecision* response) {
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response))
        return false;
    WebKitURIResponse* answer = webkit_response_policy_decision_get_response(response);
    return TakeOverLocalPage(popup, webkit_uri_response_get_uri(answer),
                             webkit_uri_response_get_mime_type(answer));
}

// The response of a load: the form's answer where the load of a noted
// submission is the top's own; a page the engine cannot show is refused
// rather than saved as a download.
bool AllowResponse(Popup* popup, WebKitResponsePolicyDecision* response) {
    if (TakeFormAnswer(popup, response, policy.documentUri))
        return false;
    if (TakeOverMainPage(popup, response))
        return false;
    return webkit_response_policy_decision_is_mime_type_supported(response);
}

// The one handler of the view's decisions: every navigation, new window and
// response goes through the rule here, and the form answer with them.
gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
    Popup* popup = static_cast<Popup*>(data);
    bool allow = false;
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        allow = AllowResponse(popup, WEBKIT_RESPONSE_POLICY_DECISION(decision));
    } else {
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
            OpenWindow(popup, action);
        else
            allow = AllowNavigation(popup, action);
    }
    if (allow)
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

// The top's record: a page comes into the top, and is the popup's own only
// as the rule let it in.
void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_COMMITTED)
        return;
    const char* uri = webkit_web_view_get_uri(view);
    static_cast<Popup*>(data)->showsOwnPage = uri != nullptr && AllowedAsOwnPage(uri);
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
    policy.documentUri = g_filename_to_uri(popup->documentPath, nullptr, nullptr);
    if (policy.documentUri == nullptr)
        policy.documentUri = g_strdup("file:///");
    g_signal_connect(popup->view, "decide-policy", G_CALLBACK(OnDecidePolicy), popup);
    g_signal_connect(popup->view, "create", G_CALLBACK(OnCreate), popup);
    g_signal_connect(popup->view, "load-changed", G_CALLBACK(OnLoadChanged), popup);
    g_signal_connect(popup->view, "button-press-event", G_CALLBACK(OnUserInput), popup);
    g_signal_connect(popup->view, "key-press-event", G_CALLBACK(OnUserInput), popup);
    g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
}

void ExpectProgramLoad(const char* uri) {
    g_free(policy.programLoad);
    policy.programLoad = g_strdup(uri);
}

void NoteOpenedAddress(const char* address) {
    OpenedAddress& slot = policy.opened[policy.nextOpened];
    policy.nextOpened = (policy.nextOpened + 1) % OPENED_ADDRESSES;
    g_free(slot.address);
    slot.address = g_strdup(address);
    slot.when = g_get_monotonic_time();
}

bool ShowsOwnPage(const Popup* popup) {
    return popup->showsOwnPage;
}
