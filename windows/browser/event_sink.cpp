// SPDX-License-Identifier: Apache-2.0
#include "browser/event_sink.h"

#include "browser/control_container.h"
#include "text/bounded_text.h"

namespace {

// The buffer TitleChange receives: at most 511 bytes and the zero.
const int kTitleBufferSize = 512;

// The title is converted a piece at a time, so a long title costs only what
// the result needs. No ANSI code page writes more than four bytes for one
// UTF-16 unit, so a piece of 256 units always fits the scratch area.
const int kPieceUnits = 256;
const int kScratchBytes = 4 * kPieceUnits;

bool IsHighSurrogate(WCHAR ch) {
    return ch >= 0xD800 && ch <= 0xDBFF;
}
bool IsLowSurrogate(WCHAR ch) {
    return ch >= 0xDC00 && ch <= 0xDFFF;
}

// Units of text from p up to kPieceUnits, up to its terminating zero, and
// never between the two halves of a surrogate pair.
int PieceLength(const WCHAR* p) {
    int count = 0;
    while (count < kPieceUnits && p[count] != 0)
        ++count;
    if (count == kPieceUnits && IsHighSurrogate(p[count - 1]) && IsLowSurrogate(p[count]))
        --count;
    return count;
}

const VARIANT* Arguments(const DISPPARAMS* params, UINT count) {
    if (params == nullptr || params->rgvarg == nullptr || params->cArgs != count)
        return nullptr;
    return params->rgvarg;
}

bool ReadLong(const VARIANT& value, LONG* out) {
    if (V_VT(&value) != VT_I4)
        return false;
    *out = V_I4(&value);
    return true;
}

// An argument passed by reference: what it refers to, or null when it is of
// another type.
VARIANT* VariantReference(const VARIANT& value) {
    return V_VT(&value) == (VT_BYREF | VT_VARIANT) ? V_VARIANTREF(&value) : nullptr;
}

VARIANT_BOOL* BooleanReference(const VARIANT& value) {
    return V_VT(&value) == (VT_BYREF | VT_BOOL) ? V_BOOLREF(&value) : nullptr;
}

IDispatch** DispatchReference(const VARIANT& value) {
    return V_VT(&value) == (VT_BYREF | VT_DISPATCH) ? V_DISPATCHREF(&value) : nullptr;
}

// Flags as a 32-bit value, whether sent signed or unsigned.
bool ReadFlags(const VARIANT& value, LONG* out) {
    if (V_VT(&value) == VT_UI4) {
        *out = static_cast<LONG>(V_UI4(&value));
        return true;
    }
    return ReadLong(value, out);
}

// A text argument: its BSTR, which may be null.
bool ReadText(const VARIANT& value, BSTR* out) {
    if (V_VT(&value) != VT_BSTR)
        return false;
    *out = V_BSTR(&value);
    return true;
}

// A boolean as a 32-bit value: VARIANT_TRUE stays -1.
bool ReadBoolean(const VARIANT& value, LONG* out) {
    if (V_VT(&value) == VT_BOOL) {
        *out = static_cast<LONG>(V_BOOL(&value));
        return true;
    }
    return ReadLong(value, out);
}

} // namespace

int ConvertTitle(BSTR title, char* out, int size) {
    if (out == nullptr || size < 1)
        return 0;
    out[0] = 0;
    if (title == nullptr)
        return 1;

    const int limit = size - 1;
    int written = 0;
    bool cut = false;
    const WCHAR* p = title;
    while (*p != 0) {
        if (written == limit) {
            cut = true;
            break;
        }
        int units = PieceLength(p);
        char scratch[kScratchBytes];
        int bytes =
            ::WideCharToMultiByte(CP_ACP, 0, p, units, scratch, kScratchBytes, nullptr, nullptr);
        if (bytes <= 0) {
            out[0] = 0;
            return 0;
        }
        int take = bytes;
        if (take > limit - written) {
            take = WholeCharacterCutLength(scratch, bytes, limit - written);
            cut = true;
        }
        for (int i = 0; i < take; ++i)
            out[written + i] = scratch[i];
        written += take;
        p += units;
        if (cut)
            break;
    }
    // Each piece starts at a whole character, so a cut inside one at a whole
    // character leaves the whole text whole.
    out[written] = 0;
    return cut ? 0 : 1;
}

HRESULT BrowserEventSink::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, DIID_DWebBrowserEvents2)) {
        AddRef();
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG BrowserEventSink::AddRef() {
    return ++refCount_;
}

// The sink belongs to the host object, not to its references.
ULONG BrowserEventSink::Release() {
    return --refCount_;
}

HRESULT BrowserEventSink::GetTypeInfoCount(UINT* count) {
    if (count == nullptr)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT BrowserEventSink::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return E_NOTIMPL;
}

HRESULT BrowserEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT BrowserEventSink::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                 EXCEPINFO*, UINT*) {
    if (handler_ == nullptr)
        return S_OK;
    switch (member) {
    case DISPID_STATUSTEXTCHANGE:
        handler_->StatusTextChange(nullptr);
        break;
    case DISPID_DOWNLOADCOMPLETE:
        handler_->DownloadComplete();
        break;
    case DISPID_COMMANDSTATECHANGE:
        OnCommandStateChange(params);
        break;
    case DISPID_DOWNLOADBEGIN:
        handler_->DownloadBegin();
        break;
    case DISPID_PROGRESSCHANGE:
        OnProgressChange(params);
        break;
    case DISPID_TITLECHANGE:
        OnTitleChange(params);
        break;
    case DISPID_NAVIGATECOMPLETE2:
        handler_->NavigateComplete2(nullptr, nullptr);
        break;
    case DISPID_ONQUIT:
        handler_->OnQuit();
        break;
    case DISPID_ONVISIBLE:
        handler_->OnVisible(0);
        break;
    case DISPID_ONTOOLBAR:
        handler_->OnToolBar(0);
        break;
    case DISPID_ONMENUBAR:
        handler_->OnMenuBar(0);
        break;
    case DISPID_ONSTATUSBAR:
        handler_->OnStatusBar(0);
        break;
    case DISPID_ONFULLSCREEN:
        handler_->OnFullScreen(0);
        break;
    case DISPID_DOCUMENTCOMPLETE:
        handler_->DocumentComplete(nullptr, nullptr);
        break;
    case DISPID_ONTHEATERMODE:
        handler_->OnTheaterMode(0);
        break;
    case DISPID_BEFORENAVIGATE2:
        OnBeforeNavigate2(params);
        break;
    case DISPID_NEWWINDOW2:
        OnNewWindow2(params);
        break;
    case DISPID_WINDOWCLOSING:
        OnWindowClosing(params);
        break;
    case DISPID_NEWWINDOW3:
        OnNewWindow3(params);
        break;
    default:
        break;
    }
    return S_OK;
}

// The arguments arrive last parameter first: element 1 is the command,
// element 0 the enable flag.
void BrowserEventSink::OnCommandStateChange(const DISPPARAMS* params) {
    const VARIANT* args = Arguments(params, 2);
    LONG command = 0;
    LONG enable = 0;
    if (args == nullptr || !ReadLong(args[1], &command) || !ReadBoolean(args[0], &enable))
        return;
    handler_->CommandStateChange(command, enable);
}

void BrowserEventSink::OnProgressChange(const DISPPARAMS* params) {
    const VARIANT* args = Arguments(params, 2);
    LONG progress = 0;
    LONG progressMax = 0;
    if (args == nullptr || !ReadLong(args[1], &progress) || !ReadLong(args[0], &progressMax))
        return;
    handler_->ProgressChange(progress, progressMax);
}

void BrowserEventSink::OnTitleChange(const DISPPARAMS* params) {
    const VARIANT* args = Arguments(params, 1);
    if (args == nullptr || V_VT(&args[0]) != VT_BSTR)
        return;
    char title[kTitleBufferSize] = {};
    ConvertTitle(V_BSTR(&args[0]), title, kTitleBufferSize);
    handler_->TitleChange(title);
}

// (pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel), each but
// the first and the last a reference to a variant.
void BrowserEventSink::OnBeforeNavigate2(const DISPPARAMS* params) {
    const VARIANT* args = Arguments(params, 7);
    if (args == nullptr || V_VT(&args[6]) != VT_DISPATCH || V_DISPATCH(&args[6]) == nullptr)
        return;
    VARIANT* refs[5];
    for (int i = 0; i < 5; ++i) {
        refs[i] = VariantReference(args[5 - i]);
        if (refs[i] == nullptr)
            return;
    }
    VARIANT_BOOL* cancel = BooleanReference(args[0]);
    if (cancel == nullptr)
        return;
    handler_->BeforeNavigate2(V_DISPATCH(&args[6]), refs[0], refs[1], refs[2], refs[3], refs[4],
                              cancel);
}

// (ppDisp, Cancel).
void BrowserEventSink::OnNewWindow2(const DISPPARAMS* params) {
    const VARIANT* args = Arguments(params, 2);
    if (args == nullptr)
        return;
    IDispatch** dispatch = DispatchReference(args[1]);
    VARIANT_BOOL* cancel = BooleanReference(args[0]);
    if (dispatch == nullptr || cancel == nullptr)
        return;
    handler_->NewWindow2(dispatch, cancel);
}

// (IsChildWindow, Cancel).
void BrowserEventSink::OnWindowClosing(const DISPPARAMS* params) {
    const VARIANT* args = Arguments(params, 2);
    if (args == nullptr || V_VT(&args[1]) != VT_BOOL)
        return;
    VARIANT_BOOL* cancel = BooleanReference(args[0]);
    if (cancel == nullptr)
        return;
    handler_->WindowClosing(V_BOOL(&args[1]), cancel);
}

// (ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl).
void BrowserEventSink::OnNewWindow3(const DISPPARAMS* params) {
    const VARIANT* args = Arguments(params, 5);
    if (args == nullptr)
        return;
    IDispatch** dispatch = DispatchReference(args[4]);
    VARIANT_BOOL* cancel = BooleanReference(args[3]);
    LONG flags = 0;
    BSTR context = nullptr;
    BSTR url = nullptr;
    if (dispatch == nullptr || cancel == nullptr || !ReadFlags(args[2], &flags) ||
        !ReadText(args[1], &context) || !ReadText(args[0], &url))
        return;
    handler_->NewWindow3(dispatch, cancel, flags, context, url);
}

bool BrowserEventSink::SetHandler(IBrowserEventHandler* handler) {
    handler_ = handler;
    return handler != nullptr;
}

bool BrowserEventSink::Connect(HWND host) {
    return SUCCEEDED(Advise(host, true));
}

bool BrowserEventSink::Disconnect(HWND host) {
    return SUCCEEDED(Advise(host, false));
}

namespace {

// Advises the control's DWebBrowserEvents2 connection point of the sink, or
// ends that advice; releases the connection point, then its container.
HRESULT AdviseEvents(IWebBrowser2* browser, IUnknown* sink, bool connect, DWORD* cookie) {
    IConnectionPointContainer* points = nullptr;
    HRESULT hr =
        browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points));
    if (FAILED(hr))
        return hr;
    if (points == nullptr)
        return E_NOINTERFACE;
    IConnectionPoint* point = nullptr;
    hr = points->FindConnectionPoint(DIID_DWebBrowserEvents2, &point);
    if (SUCCEEDED(hr) && point == nullptr)
        hr = E_NOINTERFACE;
    if (SUCCEEDED(hr)) {
        hr = connect ? point->Advise(sink, cookie) : point->Unadvise(*cookie);
        point->Release();
    }
    points->Release();
    return hr;
}

} // namespace

// Reaches the control through the host window; the cookie stays as it was
// when the advice ends. Everything obtained is released again.
HRESULT BrowserEventSink::Advise(HWND host, bool connect) {
    IWebBrowser2* browser = nullptr;
    CAxWindow(host).QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
    if (browser == nullptr)
        return E_FAIL;
    IUnknown* self = nullptr;
    QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&self));
    HRESULT hr = AdviseEvents(browser, self, connect, &cookie_);
    self->Release();
    browser->Release();
    return hr;
}
