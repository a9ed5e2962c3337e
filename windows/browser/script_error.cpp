// SPDX-License-Identifier: Apache-2.0
#include "browser/script_error.h"

#include "browser/page_channel.h"

#include "rules/script_error_line.h"

namespace {

// Sets the pointer to null after the release, so a helper that releases on a failed call then
// returns null, and a second call does nothing.
template <class T> void ReleaseInterface(T*& object) {
    if (object == nullptr)
        return;
    object->Release();
    object = nullptr;
}

// The reference returned is a new one from QueryInterface, which the caller releases; the variant
// keeps its own. Null for a null variant, another type or an object that is no HTML document.
IHTMLDocument2* DocumentOf(const VARIANT* value) {
    if (value == nullptr)
        return nullptr;
    IUnknown* unknown = nullptr;
    if (V_VT(value) == VT_UNKNOWN)
        unknown = V_UNKNOWN(value);
    else if (V_VT(value) == VT_DISPATCH)
        unknown = V_DISPATCH(value);
    if (unknown == nullptr)
        return nullptr;
    IHTMLDocument2* document = nullptr;
    if (unknown->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&document)) != S_OK)
        ReleaseInterface(document);
    return document;
}

// The caller releases the event; the window is needed only to reach it and is released here either
// way.
IHTMLEventObj* ErrorEventOf(IHTMLDocument2* document) {
    IHTMLWindow2* window = nullptr;
    if (document->get_parentWindow(&window) != S_OK || window == nullptr)
        return nullptr;
    IHTMLEventObj* event = nullptr;
    if (window->get_event(&event) != S_OK)
        ReleaseInterface(event);
    ReleaseInterface(window);
    return event;
}

// One of the event's properties, by name through IDispatch; false when the
// event has no such property. The caller clears the value.
bool ReadProperty(IDispatch* event, const char* name, VARIANT* value) {
    // Room for 31 characters and the zero: "errorMessage" takes 12, and a name of 40 would be cut
    // to 31. Widening char by char suits ASCII names only.
    WCHAR wide[32];
    int i = 0;
    for (; name[i] != 0 && i < 31; ++i)
        wide[i] = static_cast<WCHAR>(name[i]);
    wide[i] = 0;
    // Set before the lookup can fail, since callers clear the value even after false.
    VariantInit(value);
    LPOLESTR names[1] = {wide};
    DISPID id = DISPID_UNKNOWN;
    if (event->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id) != S_OK)
        return false;
    return GetProperty(event, id, value, nullptr) == S_OK;
}

std::string TextProperty(IDispatch* event, const char* name) {
    VARIANT value;
    std::string text;
    // Copied out before VariantClear frees the string; a property of another type gives empty
    // text.
    if (ReadProperty(event, name, &value) && V_VT(&value) == VT_BSTR)
        text = Utf8OfBstr(V_BSTR(&value));
    VariantClear(&value);
    return text;
}

long LineProperty(IDispatch* event) {
    VARIANT value;
    long line = 0;
    // No conversion: a line number held as a string counts as 0, like a missing one.
    if (ReadProperty(event, "errorLine", &value) && V_VT(&value) == VT_I4)
        line = V_I4(&value);
    VariantClear(&value);
    return line;
}

std::string Described(IDispatch* event) {
    const std::string message = TextProperty(event, "errorMessage");
    const std::string url = TextProperty(event, "errorUrl");
    return ScriptErrorLine(message, url, LineProperty(event));
}

} // namespace

std::string DescribeScriptError(const VARIANT* document) {
    IHTMLDocument2* page = DocumentOf(document);
    if (page == nullptr)
        return ScriptErrorLine({}, {}, 0);
    IHTMLEventObj* event = ErrorEventOf(page);
    // The event holds its own reference, so the document can go before the event is read.
    ReleaseInterface(page);
    if (event == nullptr)
        return ScriptErrorLine({}, {}, 0);
    std::string line = Described(event);
    ReleaseInterface(event);
    return line;
}
