// SPDX-License-Identifier: Apache-2.0
// The browser control's connection point, document and body, the state they
// share, and the test-facing API that reads it.
#include "fault_points.h"
#include "browser_control_objects.h"

#include "browser_control.h"
#include "call_log.h"

BrowserSimState& BrowserState() {
    // Built on the first call and then kept in place. SimResetBrowserControl assigns over it
    // instead of replacing it, so references to it stay valid across a reset while their contents
    // go back to the defaults.
    static BrowserSimState state;
    return state;
}

std::string NarrowForRecord(const WCHAR* text) {
    // Long enough for any title a test checks; a 10 MB title is recorded cut.
    const size_t kLimit = 4096;
    std::string out;
    if (!text)
        return out;
    for (size_t i = 0; text[i] && i < kLimit; ++i)
        out += (text[i] >= 0x20 && text[i] < 0x7F) ? static_cast<char>(text[i]) : '?';
    return out;
}

namespace {

// Lives outside BrowserSimState, so what is written here does not show up in SimBrowser().
SimBrowserRecord g_discarded;

HRESULT NoTypeInfo(UINT* count) {
    // Shared by the body, document and frame classes. A count of zero agrees with their
    // GetTypeInfo, which returns E_NOTIMPL.
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

} // namespace

// BrowserConnectionPoint

BrowserConnectionPoint::BrowserConnectionPoint() {
    // The newest connection point becomes the current one. The pointer is not counted, so the
    // destructor has to clear it.
    BrowserState().connectionPoint = this;
}

BrowserConnectionPoint::~BrowserConnectionPoint() {
    // Must come before the state pointer is cleared: RecordSinkCount writes only for the current
    // connection point, and this is what brings connectedSinks down to 0.
    DisconnectAll();
    BrowserSimState& state = BrowserState();
    // After a reset, or once a newer object has registered, this one is no longer current. It then
    // neither clears the newer object's pointer nor counts as freed.
    if (state.connectionPoint == this) {
        state.connectionPoint = nullptr;
        ++state.freed.connectionPoint;
    }
    SimLog("WebBrowser: connection point freed");
}

HRESULT BrowserConnectionPoint::QueryInterface(REFIID iid, void** object) {
    if (SimQueryFailsHere(iid)) {
        // Even an injected failure nulls the out pointer, as COM expects of a refused
        // QueryInterface.
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IConnectionPoint)
        return E_NOINTERFACE;
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

ULONG BrowserConnectionPoint::AddRef() {
    return ++refs_;
}

ULONG BrowserConnectionPoint::Release() {
    ULONG refs = --refs_;
    if (refs == 0)
        delete this;
    return refs;
}

// The system's control asks the sink for the event interface by its own
// identifier and takes no other answer. Some controls ask for plain IDispatch
// first and for the event interface only when that is refused.
IDispatch* BrowserConnectionPoint::AskSink(IUnknown* sink) {
    // The pointer returned carries the reference that QueryInterface added; Advise passes it on to
    // sinks_. DWebBrowserEvents2 is a dispinterface, so either answer can be held as IDispatch and
    // called through Invoke.
    IDispatch* dispatch = nullptr;
    if (BrowserState().adviseAsksDispatchFirst &&
        SUCCEEDED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) &&
        dispatch) {
        BrowserState().record.sinkAnswered = "IDispatch";
        return dispatch;
    }
    // Start again from null, so that a sink which reports success without supplying a pointer
    // comes back as null and Advise answers CONNECT_E_CANNOTCONNECT.
    dispatch = nullptr;
    if (FAILED(sink->QueryInterface(DIID_DWebBrowserEvents2, reinterpret_cast<void**>(&dispatch))))
        return nullptr;
    if (dispatch)
        BrowserState().record.sinkAnswered = "DWebBrowserEvents2";
    return dispatch;
}

HRESULT BrowserConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (SimFailsHere("IConnectionPoint::Advise")) {
        if (cookie)
            *cookie = 0;
        return CONNECT_E_ADVISELIMIT;
    }
    HRESULT hr = S_OK;
    IDispatch* dispatch = nullptr;
    if (!sink || !cookie) {
        hr = E_POINTER;
    } else if (BrowserState().refuseAdvise && BrowserState().connectionPoint == this) {
        *cookie = 0;
        hr = CONNECT_E_ADVISELIMIT;
    } else {
        *cookie = 0;
        dispatch = AskSink(sink);
        hr = dispatch ? S_OK : CONNECT_E_CANNOTCONNECT;
    }
    // The list takes over the reference from AskSink, so there is no AddRef here. Cookies only
    // count up: with two sinks connected as n and n+1, dropping the first does not free n, and the
    // next sink gets n+2.
    if (dispatch) {
        *cookie = nextCookie_++;
        sinks_.emplace_back(*cookie, dispatch);
        RecordSinkCount();
        hr = S_OK;
    }
    SimLog("IConnectionPoint::Advise() = 0x%08X, cookie %u", static_cast<unsigned>(hr),
           cookie ? static_cast<unsigned>(*cookie) : 0u);
    return hr;
}

HRESULT BrowserConnectionPoint::Unadvise(DWORD cookie) {
    // An injected failure leaves the sink connected and its reference held.
    if (SimFailsHere("IConnectionPoint::Unadvise"))
        return CONNECT_E_NOCONNECTION;
    SimLog("IConnectionPoint::Unadvise(%u)", static_cast<unsigned>(cookie));
    for (size_t i = 0; i < sinks_.size(); ++i) {
        if (sinks_[i].first != cookie)
            continue;
        // Copy the pointer, erase the entry and only then release. Release can run the sink's
        // destructor, which may call back into this object, and by then the list and the recorded
        // count must already be right.
        IDispatch* sink = sinks_[i].second;
        sinks_.erase(sinks_.begin() + static_cast<std::ptrdiff_t>(i));
        RecordSinkCount();
        sink->Release();
        return S_OK;
    }
    return CONNECT_E_NOCONNECTION;
}

std::vector<IDispatch*> BrowserConnectionPoint::TakeSinks() {
    // A snapshot for Fire, with one extra reference per sink that Fire releases after its Invoke.
    // A handler may therefore call Advise or Unadvise without upsetting the loop. A sink that an
    // earlier handler disconnects still receives the event in progress.
    std::vector<IDispatch*> sinks;
    for (auto& entry : sinks_) {
        entry.second->AddRef();
        sinks.push_back(entry.second);
    }
    return sinks;
}

void BrowserConnectionPoint::DisconnectAll() {
    std::vector<std::pair<DWORD, IDispatch*>> sinks;
    // Empty the member first, so that a sink calling back during its Release finds no entries and
    // cannot be released twice.
    sinks.swap(sinks_);
    RecordSinkCount();
    for (auto& entry : sinks)
        entry.second->Release();
}

void BrowserConnectionPoint::ForgetAll() {
    // Unlike DisconnectAll, this makes no call on the sinks: the references the list held are not
    // given back, and later events do not reach them.
    sinks_.clear();
    RecordSinkCount();
}

void BrowserConnectionPoint::RecordSinkCount() {
    if (BrowserState().connectionPoint == this)
        BrowserState().record.connectedSinks = static_cast<int>(sinks_.size());
}

// BrowserBody

BrowserBody::BrowserBody() {
    BrowserState().body = this;
}

BrowserBody::~BrowserBody() {
    BrowserSimState& state = BrowserState();
    // As with the connection point, only the body that is still current clears the pointer and
    // counts as freed.
    if (state.body == this) {
        state.body = nullptr;
        ++state.freed.body;
    }
    SimLog("WebBrowser: body freed");
}

HRESULT BrowserBody::QueryInterface(REFIID iid, void** object) {
    if (SimQueryFailsHere(iid)) {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // IHTMLElement and IHTMLBodyElement each bring their own IUnknown and IDispatch base. Both of
    // those are answered through IHTMLElement every time, because COM identity needs the same
    // IUnknown pointer on each query.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IHTMLElement)
        *object = static_cast<IHTMLElement*>(this);
    else if (iid == IID_IHTMLBodyElement)
        *object = static_cast<IHTMLBodyElement*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG BrowserBody::AddRef() {
    return ++refs_;
}

ULONG BrowserBody::Release() {
    ULONG refs = --refs_;
    if (refs == 0)
        delete this;
    return refs;
}

HRESULT BrowserBody::GetTypeInfoCount(UINT* count) {
    return NoTypeInfo(count);
}

HRESULT BrowserBody::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return E_NOTIMPL;
}

HRESULT BrowserBody::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT BrowserBody::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT BrowserBody::put_scroll(BSTR value) {
    if (SimFailsHere("IHTMLBodyElement::put_scroll"))
        return E_OUTOFMEMORY;
    std::string text = NarrowForRecord(value);
    SimLog("IHTMLBodyElement::put_scroll(%s)", value ? ("\"" + text + "\"").c_str() : "NULL");
    // Kept apart from the text so that get_scroll can tell "never set" from "set to nothing":
    // before any put_scroll it returns a null BSTR, after put_scroll(NULL) an allocated empty one.
    scrollSet_ = true;
    scroll_ = value ? std::u16string(value) : std::u16string();
    // scroll_ keeps the full text for get_scroll even in an abandoned body, while the record gets
    // the narrowed copy and only from the current body.
    if (BrowserState().body == this) {
        BrowserState().record.scrollSet = true;
        BrowserState().record.scroll = text;
    }
    return S_OK;
}

HRESULT BrowserBody::get_scroll(BSTR* value) {
    SimLog("IHTMLBodyElement::get_scroll()");
    // The caller owns the BSTR it receives and frees it with SysFreeString.
    if (!value)
        return E_POINTER;
    *value =
        scrollSet_ ? SysAllocStringLen(scroll_.data(), static_cast<UINT>(scroll_.size())) : nullptr;
    return S_OK;
}

// BrowserDocument

BrowserDocument::BrowserDocument() {
    BrowserState().document = this;
}

BrowserDocument::BrowserDocument(const ScriptFunctions& functions) : functions_(functions) {
    BrowserState().document = this;
}

BrowserDocument::~BrowserDocument() {
    // Gives up only the document's own reference, so a body that the program still holds outlives
    // its document.
    if (body_)
        body_->Release();
    BrowserSimState& state = BrowserState();
    if (state.document == this) {
        state.document = nullptr;
        ++state.freed.document;
    }
    SimLog("WebBrowser: document freed");
}

HRESULT BrowserDocument::QueryInterface(REFIID iid, void** object) {
    if (SimQueryFailsHere(iid)) {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != IID_IHTMLDocument2)
        return E_NOINTERFACE;
    *object = static_cast<IHTMLDocument2*>(this);
    AddRef();
    return S_OK;
}

ULONG BrowserDocument::AddRef() {
    return ++refs_;
}

ULONG BrowserDocument::Release() {
    ULONG refs = --refs_;
    if (refs == 0)
        delete this;
    return refs;
}

HRESULT BrowserDocument::GetTypeInfoCount(UINT* count) {
    return NoTypeInfo(count);
}

HRESULT BrowserDocument::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return E_NOTIMPL;
}

HRESULT BrowserDocument::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT BrowserDocument::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                UINT*) {
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT BrowserDocument::get_body(IHTMLElement** body) {
    if (SimFailsHere("IHTMLDocument2::get_body")) {
        if (body)
            *body = nullptr;
        return E_FAIL;
    }
    SimLog("IHTMLDocument2::get_body()");
    if (!body)
        return E_POINTER;
    *body = nullptr;
    // A page that is still being parsed has no body element yet.
    if (BrowserState().noBody)
        return S_OK;
    // Made on the first request that gets this far, then kept, so repeated calls return the same
    // object. The document holds one reference and each caller gets another. Since noBody is
    // tested first, switching it on hides even a body that already exists.
    if (!body_)
        body_ = new BrowserBody();
    body_->AddRef();
    *body = static_cast<IHTMLElement*>(body_);
    return S_OK;
}

// BrowserFrame

HRESULT BrowserFrame::QueryInterface(REFIID iid, void** object) {
    // Frames do not register in BrowserState, so they appear in neither SimBrowserRefCounts nor
    // SimBrowserFreed.
    if (SimQueryFailsHere(iid)) {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // A sink that asks a frame's pDisp for IWebBrowser2 is refused.
    if (iid != IID_IUnknown && iid != IID_IDispatch)
        return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

ULONG BrowserFrame::AddRef() {
    return ++refs_;
}

ULONG BrowserFrame::Release() {
    ULONG refs = --refs_;
    if (refs == 0)
        delete this;
    return refs;
}

HRESULT BrowserFrame::GetTypeInfoCount(UINT* count) {
    return NoTypeInfo(count);
}

HRESULT BrowserFrame::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return E_NOTIMPL;
}

HRESULT BrowserFrame::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT BrowserFrame::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return DISP_E_MEMBERNOTFOUND;
}

// The state behind the test-facing API.

void SimResetBrowserControl() {
    // Objects the program still holds are abandoned: they keep working but
    // no longer write into the records.
    BrowserState() = BrowserSimState();
    // The assignment above does not reach this record, so it is cleared separately.
    g_discarded = SimBrowserRecord();
}

bool SimBrowserIsMissing() {
    return BrowserState().missing;
}

void SimBrowserSetMissing(bool missing) {
    BrowserState().missing = missing;
}

void SimBrowserSetRefuseAdvise(bool refuse) {
    // Checked when Advise is called; sinks already connected stay connected.
    BrowserState().refuseAdvise = refuse;
}

void SimBrowserSetHeldByPage(bool held) {
    BrowserState().heldByPage = held;
}

void SimBrowserSetEventsInsideNavigate(bool inside) {
    BrowserState().eventsInsideNavigate = inside;
}

void SimBrowserSetAdviseAsksDispatchFirst(bool dispatchFirst) {
    BrowserState().adviseAsksDispatchFirst = dispatchFirst;
}

void SimBrowserSetNoBody(bool noBody) {
    BrowserState().noBody = noBody;
}

void SimBrowserSetTitleOverride(const WCHAR* text, size_t length) {
    BrowserSimState& state = BrowserState();
    // Set this before the load is planned: PlanLoad reads the flag to decide whether a page
    // without a title gets a second TitleChange, while FireTitle reads the text only when that
    // step fires. A null text makes the event carry a null BSTR, as distinct from an empty one.
    state.titleOverride = true;
    state.titleOverrideNull = text == nullptr;
    state.titleOverrideText = text ? std::u16string(text, length) : std::u16string();
}

void SimBrowserClearTitleOverride() {
    BrowserSimState& state = BrowserState();
    // A load already planned keeps its second TitleChange, which then carries the page's own
    // title, even if that is empty.
    state.titleOverride = false;
    state.titleOverrideNull = false;
    state.titleOverrideText.clear();
}

const SimBrowserRecord& SimBrowser() {
    return BrowserState().record;
}

SimBrowserRecord& SimDiscardedBrowserRecord() {
    return g_discarded;
}

SimBrowserRefs SimBrowserRefCounts() {
    // Zero means there is no current object of that kind; one abandoned by a reset also reads as
    // zero, though it may still be alive.
    const BrowserSimState& state = BrowserState();
    SimBrowserRefs refs;
    refs.control = state.control ? state.control->RefCount() : 0;
    refs.connectionPoint = state.connectionPoint ? state.connectionPoint->RefCount() : 0;
    refs.document = state.document ? state.document->RefCount() : 0;
    refs.body = state.body ? state.body->RefCount() : 0;
    return refs;
}

SimBrowserRefs SimBrowserFreed() {
    return BrowserState().freed;
}

void SimBrowserForgetSinks() {
    if (BrowserState().connectionPoint)
        BrowserState().connectionPoint->ForgetAll();
}

void SimBrowserFire(DISPID dispid, const std::vector<VARIANT>& args) {
    BrowserControl* control = BrowserState().control;
    if (!control)
        return;
    // Tests pass arguments in their documented order, but DISPPARAMS holds the last one first: for
    // NavigateComplete2, {pDisp, URL} becomes {URL, pDisp}, as FireUrlEvent builds it. The
    // VARIANTs are copied bit by bit, so any BSTR in them still belongs to the caller.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    control->Fire(dispid, reversed.empty() ? nullptr : reversed.data(),
                  static_cast<UINT>(reversed.size()));
}

const std::vector<SimEventRecord>& SimBrowserEvents() {
    // This is the live list, so an event fired later can invalidate iterators into it.
    return BrowserState().events;
}

void SimBrowserClearEvents() {
    BrowserState().events.clear();
}

std::vector<DISPID> SimBrowserEventOrder() {
    std::vector<DISPID> order;
    // Repeats are kept, and events fired with no sink connected are included. A missing page gives
    // six entries, from BeforeNavigate2 to NavigateError; a page with two frames gives three
    // DocumentComplete entries if no navigation is cancelled.
    for (const SimEventRecord& event : BrowserState().events)
        order.push_back(event.dispid);
    return order;
}
