// SPDX-License-Identifier: Apache-2.0
// COM runtime of the simulated desktop: the GUID constants, apartment
// initialisation, class identifiers, object creation and VARIANT clearing.
#include "fault_points.h"
#include "browser_control.h"
#include "call_log.h"
#include "sim_accessibility_control.h"
#include "sim_browser_control.h"
#include "win32_system.h"

#include <cstdio>

// Interface and class identifiers, with their documented values.
const IID IID_NULL = {0x00000000, 0x0000, 0x0000, {0, 0, 0, 0, 0, 0, 0, 0}};
// CLSIDFromString stores this value in its output before it parses, so a text that fails to parse
// leaves a null identifier there and not stale data.
const GUID GUID_NULL = {0x00000000, 0x0000, 0x0000, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

const IID IID_IOleObject = {0x00000112, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleInPlaceObject = {0x00000113, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleWindow = {0x00000114, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleInPlaceUIWindow = {0x00000115, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleInPlaceFrame = {0x00000116, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleInPlaceActiveObject = {
    0x00000117, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleCommandTarget = {
    0xB722BCCB, 0x4E68, 0x101B, {0xA2, 0xBC, 0x00, 0xAA, 0x00, 0x40, 0x47, 0x70}};
const IID IID_IServiceProvider = {
    0x6D5140C1, 0x7436, 0x11CE, {0x80, 0x34, 0x00, 0xAA, 0x00, 0x60, 0x09, 0xFA}};
const IID IID_IDownloadManager = {
    0x988934A4, 0x064B, 0x11D3, {0xBB, 0x80, 0x00, 0x10, 0x4B, 0x35, 0xE7, 0xF9}};
const IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleClientSite = {0x00000118, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleInPlaceSite = {0x00000119, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersistStreamInit = {
    0x7FD52380, 0x4E07, 0x101B, {0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};
const IID IID_IConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IConnectionPoint = {
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IDocHostUIHandler = {
    0xBD3F23C0, 0xD43E, 0x11CF, {0x89, 0x3B, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x1A}};

const CLSID CLSID_WebBrowser = {
    0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
const IID IID_IWebBrowser2 = {
    0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
const IID DIID_DWebBrowserEvents2 = {
    0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};
const IID IID_IHTMLDocument2 = {
    0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
const IID IID_IHTMLElement = {
    0x3050F1FF, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
const IID IID_IHTMLBodyElement = {
    0x3050F1D8, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};

namespace {

// Successful CoInitialize calls not yet matched by CoUninitialize. There is one counter for the
// whole process, not one per thread, and CreateInstance refuses to make objects while it is zero.
int g_initCount = 0;

// Gives a string literal, so the result can be passed straight to SimLog's %s. A code without a
// case, such as E_OUTOFMEMORY, appears in the log as "other"; add a case when a new result has to
// be recognisable there.
const char* HrName(HRESULT hr) {
    switch (hr) {
    case S_OK:
        return "S_OK";
    case S_FALSE:
        return "S_FALSE";
    case E_INVALIDARG:
        return "E_INVALIDARG";
    case E_POINTER:
        return "E_POINTER";
    case E_NOINTERFACE:
        return "E_NOINTERFACE";
    case CO_E_NOTINITIALIZED:
        return "CO_E_NOTINITIALIZED";
    case CO_E_CLASSSTRING:
        return "CO_E_CLASSSTRING";
    case REGDB_E_CLASSNOTREG:
        return "REGDB_E_CLASSNOTREG";
    case CLASS_E_NOAGGREGATION:
        return "CLASS_E_NOAGGREGATION";
    default:
        return "other";
    }
}

// Value of one hexadecimal digit, or -1.
int HexDigit(WCHAR c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads count hexadecimal digits at text; false at the first non-digit
// (the terminating zero included, so the read never passes the text's end).
bool ReadHex(const WCHAR* text, int count, uint32_t* value) {
    // Collected in a local, so *value keeps its old content when a digit is bad. Eight digits fill
    // the 32 bits; with a larger count the first digits would be shifted out.
    uint32_t result = 0;
    for (int i = 0; i < count; ++i) {
        int digit = HexDigit(text[i]);
        if (digit < 0)
            return false;
        // Each digit moves the earlier ones up by four bits: "1F" gives 1, then (1 << 4) | 15 =
        // 31.
        result = (result << 4) | static_cast<uint32_t>(digit);
    }
    *value = result;
    return true;
}

// Parses exactly "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and nothing after it.
bool ParseGuid(const WCHAR* text, GUID* guid) {
    // Offsets in the 38-character form: brace at 0, digits at 1-8, 10-13, 15-18, 20-23 and 25-36,
    // closing brace at 37 and the terminator at 38.
    static const int kDashes[] = {9, 14, 19, 24};
    if (text[0] != '{')
        return false;
    // The length is checked before any fixed offset is read. Once characters 1 to 37 are known to
    // be non-zero, text[38] is at worst the terminator, so a short text is never read past its
    // end.
    for (int i = 1; i < 38; ++i) {
        if (text[i] == 0)
            return false;
    }
    for (int dash : kDashes) {
        if (text[dash] != '-')
            return false;
    }
    if (text[37] != '}' || text[38] != 0)
        return false;
    // From here on the fields are written one by one, so a bad digit late in the text leaves guid
    // half filled. Callers must ignore it when the result is false.
    uint32_t value = 0;
    if (!ReadHex(text + 1, 8, &value))
        return false;
    guid->Data1 = value;
    if (!ReadHex(text + 10, 4, &value))
        return false;
    // Four hexadecimal digits give at most 0xFFFF, so the narrowing loses nothing.
    guid->Data2 = static_cast<WORD>(value);
    if (!ReadHex(text + 15, 4, &value))
        return false;
    guid->Data3 = static_cast<WORD>(value);
    // Where each byte's two digits start. The step from 22 to 25 skips the dash at 24. The bytes
    // are stored in the order they are written.
    static const int kBytes[] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text + kBytes[i], 2, &value))
            return false;
        guid->Data4[i] = static_cast<BYTE>(value);
    }
    return true;
}

// The text for the log, narrowed to ASCII; at most 80 characters.
std::string LogText(const WCHAR* text) {
    // Returned without quotes, so a null pointer can be told from the text "NULL" in the log.
    if (!text)
        return "NULL";
    std::string out = "\"";
    for (int i = 0; text[i] && i < 80; ++i)
        out += (text[i] >= 0x20 && text[i] < 0x7F) ? static_cast<char>(text[i]) : '?';
    return out + "\"";
}

// The cases compare the whole value, so a type combined with a flag matches none of them: VT_BYREF
// | VT_I4 reaches the default and is logged as "VT_BYREF".
const char* VtName(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY:
        return "VT_EMPTY";
    case VT_BSTR:
        return "VT_BSTR";
    case VT_UNKNOWN:
        return "VT_UNKNOWN";
    case VT_DISPATCH:
        return "VT_DISPATCH";
    case VT_I4:
        return "VT_I4";
    case VT_BOOL:
        return "VT_BOOL";
    default:
        return (vt & VT_BYREF) ? "VT_BYREF" : "other";
    }
}

} // namespace

std::string SimGuidText(REFGUID guid) {
    // The formatted text has 38 characters and a terminator, 39 in all. It is the same braced form
    // that ParseGuid accepts.
    char text[40];
    snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
             static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
             guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
             guid.Data4[6], guid.Data4[7]);
    return text;
}

// Drops the initialisation count whatever it was, so objects can be created again only after a new
// CoInitialize.
void SimResetCom() {
    g_initCount = 0;
    SimResetBrowserControl();
    SimResetAccessibility();
}

int SimComInitCount() {
    return g_initCount;
}

HRESULT WINAPI CoInitialize(LPVOID reserved) {
    // An injected failure returns before the count changes, so such a call must not be paired with
    // CoUninitialize. This function also writes no log line for it.
    if (SimFailsHere("CoInitialize"))
        return E_OUTOFMEMORY;
    // S_FALSE is still a success and is counted: two calls give S_OK and S_FALSE, leave the count
    // at 2 and need two CoUninitialize calls.
    HRESULT hr = g_initCount == 0 ? S_OK : S_FALSE;
    ++g_initCount;
    SimLog("CoInitialize(%s) = %s", reserved ? "non-null" : "NULL", HrName(hr));
    return hr;
}

void WINAPI CoUninitialize() {
    // A surplus call is logged but must not take the count below zero. From -1, the next
    // CoInitialize would return S_FALSE and only reach 0, and object creation would still be
    // refused.
    if (g_initCount > 0)
        --g_initCount;
    SimLog("CoUninitialize()");
}

HRESULT WINAPI CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
    if (SimFailsHere("CLSIDFromString"))
        return E_OUTOFMEMORY;
    // Stays the result for a null text as well as for one that does not parse.
    HRESULT hr = CO_E_CLASSSTRING;
    if (!clsid) {
        hr = E_INVALIDARG;
    } else {
        *clsid = GUID_NULL;
        // Parsed into a local because ParseGuid may fail halfway; the caller sees either the
        // complete identifier or GUID_NULL.
        GUID parsed;
        if (text && ParseGuid(text, &parsed)) {
            *clsid = parsed;
            hr = S_OK;
        }
    }
    SimLog("CLSIDFromString(%s) = %s", LogText(text).c_str(), HrName(hr));
    return hr;
}

namespace {

// The order of the checks decides which error a call with several mistakes gets. The output is
// nulled first, so each later failure here leaves a null pointer behind.
HRESULT CreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (g_initCount == 0)
        return CO_E_NOTINITIALIZED;
    // When the context or the outer object does not fit, this class falls through to the next test
    // and gets REGDB_E_CLASSNOTREG, not CLASS_E_NOAGGREGATION.
    if (clsid == CLSID_AccPropServices && (context & CLSCTX_INPROC_SERVER) != 0 && !outer)
        return SimCreateAccPropServices(iid, object);
    if (clsid != CLSID_WebBrowser || SimBrowserIsMissing())
        return REGDB_E_CLASSNOTREG;
    // The context is a bit mask: it is enough that the in-process bit is among those set.
    if ((context & CLSCTX_INPROC_SERVER) == 0)
        return REGDB_E_CLASSNOTREG;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    return SimCreateBrowserControl(iid, object);
}

} // namespace

HRESULT WINAPI CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                                LPVOID* object) {
    if (SimFailsHere("CoCreateInstance")) {
        // CreateInstance is not reached on this path, so the output has to be nulled here, with
        // its own check for a null object.
        if (object)
            *object = nullptr;
        return E_OUTOFMEMORY;
    }
    HRESULT hr = CreateInstance(clsid, outer, context, iid, object);
    // Logged after the attempt, so that the line can show the result; whatever the creation itself
    // logs comes before it.
    SimLog("CoCreateInstance(%s, %s, 0x%X, %s) = %s", SimGuidText(clsid).c_str(),
           outer ? "outer" : "NULL", static_cast<unsigned>(context), SimGuidText(iid).c_str(),
           HrName(hr));
    return hr;
}

// Overwrites the fields without releasing anything, as it is meant for storage with no valid
// content yet. A variant that already holds a string or an interface needs VariantClear, or what
// it holds leaks.
void WINAPI VariantInit(VARIANTARG* variant) {
    SimLog("VariantInit()");
    if (!variant)
        return;
    variant->vt = VT_EMPTY;
    variant->wReserved1 = 0;
    variant->wReserved2 = 0;
    variant->wReserved3 = 0;
    variant->reservedForSize[0] = 0;
    variant->reservedForSize[1] = 0;
}

HRESULT WINAPI VariantClear(VARIANTARG* variant) {
    if (!variant) {
        SimLog("VariantClear(NULL) = E_INVALIDARG");
        return E_INVALIDARG;
    }
    VARTYPE vt = variant->vt;
    SimLog("VariantClear(%s)", VtName(vt));
    // A by-reference variant points at storage it does not own.
    if ((vt & VT_BYREF) == 0) {
        // SysFreeString accepts a null string, whereas Release needs a real object; hence the null
        // check on the interface branch only.
        if (vt == VT_BSTR)
            SysFreeString(variant->bstrVal);
        else if ((vt == VT_UNKNOWN || vt == VT_DISPATCH) && variant->punkVal)
            variant->punkVal->Release();
    }
    // Also done for a by-reference variant, whose target stays as it was. With the type now
    // VT_EMPTY, a second VariantClear finds nothing to release.
    variant->vt = VT_EMPTY;
    variant->reservedForSize[0] = 0;
    variant->reservedForSize[1] = 0;
    return S_OK;
}
