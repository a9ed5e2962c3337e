// SPDX-License-Identifier: Apache-2.0
#include "browser/page_boundary.h"

#include "app/app_state.h"
#include "browser/browser_host.h"
#include "browser/page_channel.h"
#include "browser/page_external.h"

#include <string_view>

namespace {

// NWMF_USERINITED and NWMF_USERREQUESTED.
const LONG kUserInitiated = 0x2;
const LONG kUserRequested = 0x80;

struct Boundary {
    bool documentExpected;
    // The document's address as the control named it when it loaded it;
    // its host is all the rule reads of it.
    std::string document;
    // ShowsOwnPageAfter of the top's last allowed navigation.
    bool ownPage;
};

Boundary g_boundary;

std::string TopAddress() {
    IWebBrowser2* browser = nullptr;
    g_browserHost.QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
    if (browser == nullptr)
        return std::string();
    BSTR address = nullptr;
    std::string text;
    if (browser->get_LocationURL(&address) == S_OK)
        text = Utf8OfBstr(address);
    SysFreeString(address);
    browser->Release();
    return text;
}

std::string AddressText(const VARIANT* url) {
    if (url == nullptr)
        return std::string();
    const VARIANT value = ArgumentValue(*url);
    if (V_VT(&value) != VT_BSTR)
        return std::string();
    return Utf8OfBstr(V_BSTR(&value));
}

bool HasPostData(const VARIANT* postData) {
    if (postData == nullptr)
        return false;
    const VARIANT data = ArgumentValue(*postData);
    return V_VT(&data) != VT_EMPTY && V_VT(&data) != VT_NULL;
}

// A script: address runs in the page it is in: the top keeps its document
// and with it what the record says.
bool ReplacesTopDocument(const NavigationFacts& facts) {
    return KindOfAddress(facts.address, facts.document) != ADDRESS_SCRIPT;
}

// What every question of the page asks with: the options, the document, the
// record, and that window.external reaches frames too (the container offers
// it to every document). BeforeNavigate2 never says whether the user asked.
NavigationFacts PageFacts(std::string_view address) {
    NavigationFacts facts;
    facts.address = address;
    facts.document = g_boundary.document;
    facts.gesture = GESTURE_UNKNOWN;
    facts.linksToBrowser = AppState.options.behaviour.linksToBrowser;
    facts.formJson = AppState.options.formJson;
    facts.framesReachBridge = true;
    facts.topShowsOwnPage = g_boundary.ownPage;
    return facts;
}

} // namespace

void ExpectDocumentLoad() {
    g_boundary.documentExpected = true;
}

NavigationAnswer DecideBeforeNavigate(IDispatch* browser, const VARIANT* url,
                                      const VARIANT* postData) {
    const std::string address = AddressText(url);
    // The program's own load is the top's next navigation to a file (one
    // the control may make to about:blank before it is no document).
    const bool document = g_boundary.documentExpected && IsLocalToDocument(address, address);
    if (document) {
        g_boundary.documentExpected = false;
        g_boundary.document = address;
    }
    NavigationFacts facts = PageFacts(address);
    facts.kind = HasPostData(postData) ? NAVIGATION_FORM_POST : NAVIGATION_UNTOLD_GET;
    if (document)
        facts.kind = NAVIGATION_DOCUMENT;
    else
        facts.target = g_browserHost.IsControl(browser) ? TARGET_TOP : TARGET_FRAME;
    // Only the form answer needs the top's address: without form=json the
    // control is not asked for it.
    std::string top;
    if (facts.formJson && facts.target == TARGET_TOP && facts.kind != NAVIGATION_DOCUMENT) {
        top = TopAddress();
        facts.topAddress = top;
    }
    const NavigationAnswer answer = DecideNavigation(facts);
    if (answer == NAVIGATION_ALLOW && facts.target == TARGET_TOP && ReplacesTopDocument(facts))
        g_boundary.ownPage = ShowsOwnPageAfter(facts);
    return answer;
}

NavigationAnswer DecideNewWindow(LONG flags, BSTR urlContext, BSTR url) {
    const std::string address = Utf8OfBstr(url);
    const std::string opener = Utf8OfBstr(urlContext);
    NavigationFacts facts = PageFacts(address);
    facts.target = TARGET_NEW_WINDOW;
    facts.kind = NAVIGATION_LINK;
    facts.gesture = IsUserStartedWindow(flags) ? GESTURE_USER : GESTURE_NONE;
    facts.opener = opener;
    return DecideNavigation(facts);
}

bool TopShowsOwnPage() {
    if (!g_boundary.ownPage)
        return false;
    const std::string top = TopAddress();
    return IsLocalToDocument(top, g_boundary.document);
}

bool IsUserStartedWindow(LONG flags) {
    return (flags & (kUserInitiated | kUserRequested)) != 0;
}
