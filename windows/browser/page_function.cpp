// SPDX-License-Identifier: Apache-2.0
#include "browser/page_function.h"

#include "browser/browser_host.h"
#include "browser/page_boundary.h"
#include "browser/page_channel.h"
#include "rules/utf8_text.h"
#include "platform/win32.h"

#include <new>
#include <string_view>

namespace {

// The longest dotted part; the whole name is at most 64 characters.
const int kPartSize = 72;

template <class T> void ReleaseInterface(T*& object) {
    if (object == nullptr)
        return;
    object->Release();
    object = nullptr;
}

bool IsText(BSTR text, const char* expected) {
    if (text == nullptr)
        return false;
    size_t i = 0;
    for (; expected[i] != 0; ++i) {
        if (text[i] != static_cast<OLECHAR>(expected[i]))
            return false;
    }
    return text[i] == 0;
}

// The top document, when it is the popup's own and has loaded completely.
IHTMLDocument2* ReadyDocument() {
    IWebBrowser2* browser = nullptr;
    g_browserHost.QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
    if (browser == nullptr)
        return nullptr;
    IDispatch* dispatch = nullptr;
    IHTMLDocument2* document = nullptr;
    if (browser->get_Document(&dispatch) == S_OK && dispatch != nullptr)
        dispatch->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&document));
    ReleaseInterface(dispatch);
    ReleaseInterface(browser);
    if (document == nullptr)
        return nullptr;
    BSTR state = nullptr;
    document->get_readyState(&state);
    const bool ready = IsText(state, "complete") && TopShowsOwnPage();
    SysFreeString(state);
    if (!ready)
        ReleaseInterface(document);
    return document;
}

// The next dotted part of name from *at on, widened; false at the end.
bool NextPart(const char* name, size_t* at, OLECHAR* part) {
    if (name[*at] == 0)
        return false;
    int length = 0;
    while (name[*at] != 0 && name[*at] != '.' && length < kPartSize - 1)
        part[length++] = static_cast<OLECHAR>(name[(*at)++]);
    part[length] = 0;
    if (name[*at] == '.')
        ++*at;
    return true;
}

HRESULT MemberId(IDispatch* object, OLECHAR* part, DISPID* id) {
    LPOLESTR names[1] = {part};
    return object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
}

// The object a member names; null when it names none.
IDispatch* MemberObject(IDispatch* object, DISPID id) {
    VARIANT value;
    HRESULT hr = GetProperty(object, id, &value, nullptr);
    IDispatch* member = nullptr;
    if (SUCCEEDED(hr) && V_VT(&value) == VT_DISPATCH && V_DISPATCH(&value) != nullptr) {
        member = V_DISPATCH(&value);
        member->AddRef();
    }
    VariantClear(&value);
    return member;
}

// The object that holds the function, and the function's own member; null
// when a part of the name is missing.
IDispatch* FindFunction(IDispatch* script, const char* name, DISPID* id) {
    IDispatch* object = script;
    object->AddRef();
    size_t at = 0;
    OLECHAR part[kPartSize];
    while (NextPart(name, &at, part)) {
        if (FAILED(MemberId(object, part, id))) {
            ReleaseInterface(object);
            return nullptr;
        }
        if (name[at] == 0)
            return object;
        IDispatch* next = MemberObject(object, *id);
        ReleaseInterface(object);
        if (next == nullptr)
            return nullptr;
        object = next;
    }
    ReleaseInterface(object);
    return nullptr;
}

// The text in UTF-16 through a buffer of its own, with room for as many
// units as the text has bytes: a wide string of the library's would be some
// 250 bytes more of corvale.exe. Null, as when the string cannot be made,
// when there is no room for the buffer.
BSTR TextArgument(const std::string& text) {
    char16_t* units = new (std::nothrow) char16_t[text.size() + 1];
    if (units == nullptr)
        return nullptr;
    const size_t count = WriteUtf16FromUtf8(text, units);
    BSTR value =
        SysAllocStringLen(reinterpret_cast<const OLECHAR*>(units), static_cast<UINT>(count));
    delete[] units;
    return value;
}

HRESULT Call(IDispatch* object, DISPID id, const std::string* text) {
    VARIANT argument;
    VariantInit(&argument);
    V_VT(&argument) = VT_NULL;
    if (text != nullptr) {
        BSTR value = TextArgument(*text);
        if (value == nullptr)
            return E_OUTOFMEMORY;
        V_VT(&argument) = VT_BSTR;
        V_BSTR(&argument) = value;
    }
    DISPPARAMS params = {&argument, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                &result, nullptr, nullptr);
    VariantClear(&result);
    VariantClear(&argument);
    return hr;
}

// An engine writes its own functions' text as "function NAME() { [native
// code] }": the marker, then nothing but blanks and the closing brace.
bool IsEngineSource(const OLECHAR* text, size_t length) {
    static const char kMarker[] = "[native code]";
    const size_t markerLength = sizeof kMarker - 1;
    while (length > 0 &&
           (text[length - 1] == ' ' || text[length - 1] == '\t' || text[length - 1] == '\n' ||
            text[length - 1] == '\r' || text[length - 1] == '}'))
        --length;
    if (length < markerLength)
        return false;
    const OLECHAR* tail = text + length - markerLength;
    for (size_t i = 0; i < markerLength; ++i) {
        if (tail[i] != static_cast<OLECHAR>(kMarker[i]))
            return false;
    }
    return true;
}

// What the member is now: a function the page wrote, or one of the
// engine's (also when its text cannot be read).
bool IsEngineFunction(IDispatch* holder, DISPID id) {
    IDispatch* function = MemberObject(holder, id);
    if (function == nullptr)
        return true;
    VARIANT text;
    HRESULT hr = GetProperty(function, DISPID_VALUE, &text, nullptr);
    ReleaseInterface(function);
    bool engine = FAILED(hr) || V_VT(&text) != VT_BSTR || V_BSTR(&text) == nullptr;
    if (!engine)
        engine = IsEngineSource(V_BSTR(&text), SysStringLen(V_BSTR(&text)));
    VariantClear(&text);
    return engine;
}

} // namespace

PageCallResult OpenPageFunction(const char* name, PageFunction* function) {
    function->holder = nullptr;
    function->id = DISPID_UNKNOWN;
    IHTMLDocument2* document = ReadyDocument();
    if (document == nullptr)
        return PAGE_CALL_NOT_READY;
    IDispatch* script = nullptr;
    document->get_Script(&script);
    ReleaseInterface(document);
    if (script == nullptr)
        return PAGE_CALL_NOT_READY;
    DISPID id = DISPID_UNKNOWN;
    function->holder = FindFunction(script, name, &id);
    function->id = id;
    ReleaseInterface(script);
    return function->holder != nullptr ? PAGE_CALL_DONE : PAGE_CALL_NO_FUNCTION;
}

PageCallResult CallOpenedFunction(const PageFunction& function, const std::string* text) {
    if (function.holder == nullptr)
        return PAGE_CALL_NO_FUNCTION;
    // Looked at for every call: a page function may have been replaced by
    // the one before (its alert lets the page's other script run).
    if (IsEngineFunction(function.holder, function.id))
        return PAGE_CALL_ENGINE_FUNCTION;
    HRESULT hr = Call(function.holder, function.id, text);
    // A function that throws has still had its argument.
    if (hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_UNKNOWNNAME || hr == DISP_E_TYPEMISMATCH)
        return PAGE_CALL_NO_FUNCTION;
    return PAGE_CALL_DONE;
}

void ClosePageFunction(PageFunction* function) {
    ReleaseInterface(function->holder);
}
