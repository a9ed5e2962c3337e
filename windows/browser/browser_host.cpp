// SPDX-License-Identifier: Apache-2.0
#include "browser/browser_host.h"

#include "browser/browser_keys.h"
#include "browser/page_boundary.h"
#include "text/bounded_text.h"

namespace {

const char kBrowserClassId[] = "{8856F961-340A-11D0-A96B-00C04FD705A2}";

// The document body's scroll setting is built in a wide buffer of this size.
const int kScrollTextSize = 256;

template <class T> void ReleaseInterface(T*& object) {
    if (object == nullptr)
        return;
    object->Release();
    object = nullptr;
}

// What SetScrollBar obtains on its way from the control to the body.
struct BodyChain {
    IWebBrowser2* browser;
    IDispatch* documentDispatch;
    IHTMLDocument2* document;
    IHTMLElement* bodyElement;
    IHTMLBodyElement* body;
};

// Follows the chain from the control to the document's body element and
// stops at the first step that is refused or gives nothing.
void FindBody(BodyChain& chain) {
    if (chain.browser->get_Document(&chain.documentDispatch) != S_OK ||
        chain.documentDispatch == nullptr)
        return;
    if (chain.documentDispatch->QueryInterface(IID_IHTMLDocument2,
                                               reinterpret_cast<void**>(&chain.document)) != S_OK ||
        chain.document == nullptr)
        return;
    if (chain.document->get_body(&chain.bodyElement) != S_OK || chain.bodyElement == nullptr)
        return;
    if (chain.bodyElement->QueryInterface(IID_IHTMLBodyElement,
                                          reinterpret_cast<void**>(&chain.body)) != S_OK)
        ReleaseInterface(chain.body);
}

} // namespace

BrowserHost::~BrowserHost() {
    eventSink.Disconnect(m_hWnd);
}

BOOL BrowserHost::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT& result,
                                       DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (message) {
    case WM_CREATE:
        // Answered here so that the class's own creation step, which would
        // make a control from the window title, never runs.
        result = 0;
        return TRUE;
    case WM_ERASEBKGND:
        // The control covers the window: its background is never erased.
        result = 1;
        return TRUE;
    default:
        return FALSE;
    }
}

bool BrowserHost::Create(HWND parent) {
    if (m_hWnd != nullptr)
        return true;
    AtlAxWinInit();
    RECT rect = {0, 0, 1, 1};
    if (CWindowImpl<BrowserHost>::Create(parent, rect, "", WS_CHILD, 0, 0, nullptr) == nullptr)
        return false;

    if (dpiAware)
        AtlAxSetDocHostFlags(DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_DPI_AWARE);
    BSTR classText = AnsiToBstr(kBrowserClassId, -1);
    IUnknown* container = nullptr;
    // S_FALSE is a container without a control: nothing could show the page.
    const HRESULT created =
        AtlAxCreateControlEx(classText, m_hWnd, nullptr, &container, nullptr, IID_NULL, nullptr);
    SysFreeString(classText);
    if (created != S_OK) {
        if (container != nullptr)
            container->Release();
        return false;
    }
    OfferExternal(container);

    eventSink.SetHandler(eventHandler);
    eventSink.Connect(m_hWnd);
    return true;
}

void BrowserHost::Navigate(const char* path, bool useCache) {
    IWebBrowser2* browser = nullptr;
    QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
    if (browser == nullptr)
        return;
    BSTR url = AnsiToBstr(path, -1);
    ExpectDocumentLoad();
    VARIANT flags;
    VariantInit(&flags);
    if (!useCache) {
        V_VT(&flags) = VT_I4;
        V_I4(&flags) = navNoReadFromCache;
    }
    VARIANT empty;
    VariantInit(&empty);
    browser->Navigate(url, &flags, &empty, &empty, &empty);
    SysFreeString(url);
    browser->Release();
}

void BrowserHost::SetVisible(bool visible) {
    IWebBrowser2* browser = nullptr;
    QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
    if (browser == nullptr)
        return;
    browser->put_Visible(visible ? VARIANT_TRUE : VARIANT_FALSE);
    browser->Release();
}

void BrowserHost::Refresh() {
    IWebBrowser2* browser = nullptr;
    QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
    if (browser == nullptr)
        return;
    browser->Refresh();
    browser->Release();
}

void BrowserHost::SetScrollBar(bool show) {
    BodyChain chain = {};
    QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&chain.browser));
    if (chain.browser == nullptr)
        return;
    FindBody(chain);
    if (chain.body != nullptr) {
        WCHAR wide[kScrollTextSize];
        WidenText(show ? "yes" : "no", wide, kScrollTextSize);
        BSTR value = SysAllocString(wide);
        chain.body->put_scroll(value);
        SysFreeString(value);
    }
    ReleaseInterface(chain.browser);
    ReleaseInterface(chain.documentDispatch);
    ReleaseInterface(chain.document);
    ReleaseInterface(chain.bodyElement);
    ReleaseInterface(chain.body);
}

void BrowserHost::PreTranslateMessage(MSG* message) {
    if (message == nullptr || m_hWnd == nullptr)
        return;
    ++messageTurn;
    IWebBrowser2* browser = nullptr;
    QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
    // The page's keys (Tab, Enter, the arrows, copy and paste) reach it
    // through the control's accelerators; the browser's own shortcuts never
    // reach the control that way.
    if (IsBrowserShortcut(message)) {
        ReleaseInterface(browser);
        return;
    }
    if (browser == nullptr)
        return;
    if (!holdUiActivation)
        UIActivateControl(browser);

    IOleInPlaceActiveObject* active = nullptr;
    browser->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active));
    if (active != nullptr)
        active->TranslateAccelerator(message);
    ReleaseInterface(active);
    ReleaseInterface(browser);
}

// UI activation in the host window's client area, with the container's client site.
void BrowserHost::UIActivateControl(IWebBrowser2* browser) {
    IUnknown* container = nullptr;
    IOleClientSite* site = nullptr;
    QueryHost(IID_IUnknown, reinterpret_cast<void**>(&container));
    if (container != nullptr)
        container->QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(&site));
    IOleObject* oleObject = nullptr;
    browser->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&oleObject));
    if (oleObject != nullptr) {
        RECT client = {0, 0, 0, 0};
        ::GetClientRect(m_hWnd, &client);
        oleObject->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site, 0, m_hWnd, &client);
    }
    ReleaseInterface(oleObject);
    ReleaseInterface(site);
    ReleaseInterface(container);
}

// COM identity: both answer the same IUnknown.
bool BrowserHost::IsControl(IDispatch* object) {
    if (object == nullptr)
        return false;
    IUnknown* control = nullptr;
    QueryControl(IID_IUnknown, reinterpret_cast<void**>(&control));
    IUnknown* other = nullptr;
    object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&other));
    const bool same = control != nullptr && control == other;
    ReleaseInterface(control);
    ReleaseInterface(other);
    return same;
}

// The container keeps its own reference to the object; the host lets go of
// the container at once, as it keeps no interface between operations.
void BrowserHost::OfferExternal(IUnknown* container) {
    if (container == nullptr)
        return;
    if (pageExternal == nullptr) {
        container->Release();
        return;
    }
    IAxExternalHost* host = nullptr;
    container->QueryInterface(IID_IAxExternalHost, reinterpret_cast<void**>(&host));
    if (host != nullptr)
        host->SetExternalDispatch(pageExternal);
    ReleaseInterface(host);
    container->Release();
}
