// SPDX-License-Identifier: Apache-2.0
// COM runtime of the simulated desktop: GUIDs, IUnknown, IDispatch, BSTR, VARIANT.
#pragma once

#include "sim_types.h"

// Declares the types and entry points that COM code is compiled against: 16-byte identifiers
// compared by value, the tagged VARIANT with its accessor macros, and the abstract bases IUnknown
// and IDispatch. A caller of Invoke packs its arguments as VARIANTs into a DISPPARAMS and gets
// back a result VARIANT, an EXCEPINFO or the index of a bad argument. The tag of a VARIANT and the
// union member in use have to agree, because the macros reach the member without looking at the
// tag. Only the identifier comparison has a body here.
struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
typedef const GUID& REFGUID;
typedef CLSID* LPCLSID;

// The single definition of equality: operator!= and IsEqualGUID both end up here. The three
// integers are compared first, so most differing identifiers never reach the byte loop.
inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i])
            return false;
    }
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b) {
    return !(a == b);
}
inline BOOL IsEqualGUID(REFGUID a, REFGUID b) {
    return a == b;
}
// IID and CLSID are typedefs of GUID, so the compiler doesn't tell them apart and one comparison
// serves both.
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)
#define InlineIsEqualGUID(a, b) IsEqualGUID(a, b)

typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
// To the compiler this is the same type as LPOLESTR, so a plain wide string passes as a BSTR
// without a diagnostic. COM expects a BSTR to come from the SysAllocString family, which stores
// the length ahead of the text.
typedef OLECHAR* BSTR;
typedef short VARIANT_BOOL;
typedef unsigned short VARTYPE;
typedef LONG DISPID;
typedef DISPID MEMBERID;

// All 16 bits are set, so the value is -1 and a comparison with TRUE, which is 1, fails. Test
// against VARIANT_FALSE instead.
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

enum VARENUM {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    // From here on the values are modifier bits, to be combined with a base type: VT_BYREF | VT_I4
    // is 0x4000 | 3 = 0x4003, a pointer to a LONG.
    VT_VECTOR = 0x1000,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000
};

#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8
#define DISPID_UNKNOWN (-1)
#define DISPID_VALUE 0
// Names the new value in a property put: rgdispidNamedArgs points to this id and cNamedArgs is 1.
#define DISPID_PROPERTYPUT (-3)
#define DISPID_THIS (-613)

#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800

struct IUnknown;
struct IDispatch;
struct ITypeInfo;
// Meaningful to the caller of Invoke when that returns DISP_E_EXCEPTION. The caller then owns the
// three strings and frees them; a non-null pfnDeferredFillIn has to be called first to fill in the
// rest.
struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT(STDMETHODCALLTYPE* pfnDeferredFillIn)(EXCEPINFO* info);
    HRESULT scode;
};

// An 8-byte header, of which only vt carries meaning, followed by a union. Writing a member
// doesn't change vt, so a writer sets both.
struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONG lVal;
        SHORT iVal;
        USHORT uiVal;
        CHAR cVal;
        BYTE bVal;
        LONGLONG llVal;
        ULONGLONG ullVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        VARIANT* pvarVal;
        VARIANT_BOOL* pboolVal;
        CHAR* pcVal;
        BYTE* pbVal;
        SHORT* piVal;
        USHORT* puiVal;
        LONG* plVal;
        ULONG* pulVal;
        LONGLONG* pllVal;
        ULONGLONG* pullVal;
        INT* pintVal;
        UINT* puintVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        HRESULT* pscode;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        HRESULT scode;
        INT intVal;
        UINT uintVal;
        ULONG ulVal;
        void* byref;
        // Fixes the union at 16 bytes whatever the pointer size, which makes the whole VARIANT 8 +
        // 16 = 24 bytes.
        int64_t reservedForSize[2];
    };
};
typedef VARIANT VARIANTARG;
typedef VARIANT* LPVARIANT;

// These macros take a pointer and expand to an assignable member. They neither check vt nor
// convert, so look at V_VT before reading.
#define V_VT(v) ((v)->vt)
#define V_I4(v) ((v)->lVal)
#define V_BOOL(v) ((v)->boolVal)
#define V_BSTR(v) ((v)->bstrVal)
#define V_UNKNOWN(v) ((v)->punkVal)
#define V_DISPATCH(v) ((v)->pdispVal)
#define V_VARIANTREF(v) ((v)->pvarVal)
#define V_BOOLREF(v) ((v)->pboolVal)
#define V_DISPATCHREF(v) ((v)->ppdispVal)
#define V_I1(v) ((v)->cVal)
#define V_I2(v) ((v)->iVal)
#define V_I8(v) ((v)->llVal)
#define V_UI1(v) ((v)->bVal)
#define V_UI2(v) ((v)->uiVal)
#define V_UI4(v) ((v)->ulVal)
#define V_UI8(v) ((v)->ullVal)
#define V_INT(v) ((v)->intVal)
#define V_UINT(v) ((v)->uintVal)
#define V_R4(v) ((v)->fltVal)
#define V_R8(v) ((v)->dblVal)
#define V_ERROR(v) ((v)->scode)
#define V_BYREF(v) ((v)->byref)
#define V_I1REF(v) ((v)->pcVal)
#define V_UI1REF(v) ((v)->pbVal)
#define V_I2REF(v) ((v)->piVal)
#define V_UI2REF(v) ((v)->puiVal)
#define V_I4REF(v) ((v)->plVal)
#define V_UI4REF(v) ((v)->pulVal)
#define V_I8REF(v) ((v)->pllVal)
#define V_UI8REF(v) ((v)->pullVal)
#define V_INTREF(v) ((v)->pintVal)
#define V_UINTREF(v) ((v)->puintVal)
#define V_R4REF(v) ((v)->pfltVal)
#define V_R8REF(v) ((v)->pdblVal)
#define V_ERRORREF(v) ((v)->pscode)
#define V_BSTRREF(v) ((v)->pbstrVal)
#define V_UNKNOWNREF(v) ((v)->ppunkVal)

// Arguments are stored last to first: for f(a, b, c), rgvarg[0] holds c and rgvarg[2] holds a.
// Named arguments come at the front of the array.
struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

// There is no virtual destructor: an object ends its life inside its own Release, not by a delete
// through this type.
struct IUnknown {
    // A pointer handed out here already carries a reference, which the caller gives back with
    // Release.
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};
typedef IUnknown* LPUNKNOWN;

struct IDispatch : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count,
                                                    LCID locale, DISPID* ids) = 0;
    // The member id usually comes from GetIDsOfNames. By COM's contract iid is reserved and has to
    // be IID_NULL.
    virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID iid, LCID locale, WORD flags,
                                             DISPPARAMS* params, VARIANT* result,
                                             EXCEPINFO* exception, UINT* argumentError) = 0;
};

extern const IID IID_NULL;
extern const GUID GUID_NULL;
extern const IID IID_IUnknown;
extern const IID IID_IDispatch;

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | 0x10)
// Differs from CLSCTX_SERVER by the handler bit alone: 0x17 against 0x15.
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | 0x10)

// Each successful call, S_FALSE included, needs its own CoUninitialize on the same thread.
HRESULT WINAPI CoInitialize(LPVOID reserved);
void WINAPI CoUninitialize();
HRESULT WINAPI CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                                LPVOID* object);
HRESULT WINAPI CLSIDFromString(LPCOLESTR text, LPCLSID clsid);

#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)

BSTR WINAPI SysAllocString(const OLECHAR* text);
// The length counts characters, not bytes, and the text may contain embedded zeros, so measure the
// result with SysStringLen.
BSTR WINAPI SysAllocStringLen(const OLECHAR* text, UINT length);
void WINAPI SysFreeString(BSTR text);
UINT WINAPI SysStringLen(BSTR text);
// Sets the tag without releasing old contents, whereas VariantClear releases what the tag names. A
// VARIANT therefore needs VariantInit before its first VariantClear.
void WINAPI VariantInit(VARIANTARG* variant);
HRESULT WINAPI VariantClear(VARIANTARG* variant);
