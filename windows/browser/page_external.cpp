// SPDX-License-Identifier: Apache-2.0
#include "browser/page_external.h"

#include "rules/exit_code.h"

#include <string.h>

namespace {

// Automation names are compared without regard to case, as a script
// language that folds them (VBScript) expects; the ASCII letters fold.
bool IsName(const OLECHAR* name, const char* known) {
    if (name == nullptr)
        return false;
    int i = 0;
    for (; known[i] != 0; ++i) {
        OLECHAR ch = name[i];
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<OLECHAR>(ch - 'A' + 'a');
        if (ch != static_cast<OLECHAR>(known[i]))
            return false;
    }
    return name[i] == 0;
}

// The bytes of a value of the type a reference (VT_BYREF) refers to; 0 for
// a type a script engine does not pass (a date, currency, a decimal), which
// is no value of the page's kinds.
size_t ReferredSize(VARTYPE type) {
    switch (type) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
        return 2;
    case VT_BOOL:
        return sizeof(VARIANT_BOOL);
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
        return 8;
    case VT_BSTR:
        return sizeof(BSTR);
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return sizeof(void*);
    default:
        return 0;
    }
}

// IUnknown and IDispatch, the only interfaces of both objects.
HRESULT QueryDispatch(IDispatch* self, REFIID iid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch))
        return E_NOINTERFACE;
    self->AddRef();
    *object = self;
    return S_OK;
}

// Neither object has type information: no count, and no type.
HRESULT NoTypeInfo(UINT* count) {
    if (count == nullptr)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT NoTypeInfo(ITypeInfo** info) {
    if (info != nullptr)
        *info = nullptr;
    return E_NOTIMPL;
}

// The positional arguments alone. A caller's own object handed along as
// DISPID_THIS (as an engine may when it calls a function value) is no
// argument and is passed over; any other named argument is refused.
bool PositionalArguments(const DISPPARAMS* given, DISPPARAMS* positional) {
    if (given == nullptr || given->rgvarg == nullptr || given->cArgs == 0)
        return given == nullptr || given->cNamedArgs == 0;
    if (given->cNamedArgs > given->cArgs ||
        (given->cNamedArgs != 0 && given->rgdispidNamedArgs == nullptr))
        return false;
    for (UINT i = 0; i < given->cNamedArgs; ++i) {
        if (given->rgdispidNamedArgs[i] != DISPID_THIS)
            return false;
    }
    positional->cArgs = given->cArgs - given->cNamedArgs;
    positional->rgvarg = positional->cArgs != 0 ? given->rgvarg + given->cNamedArgs : nullptr;
    return true;
}

} // namespace

bool VariantNumber(const VARIANT& value, double* number) {
    switch (V_VT(&value)) {
    case VT_I1:
        *number = V_I1(&value);
        return true;
    case VT_UI1:
        *number = V_UI1(&value);
        return true;
    case VT_I2:
        *number = V_I2(&value);
        return true;
    case VT_UI2:
        *number = V_UI2(&value);
        return true;
    case VT_I4:
        *number = V_I4(&value);
        return true;
    case VT_UI4:
        *number = V_UI4(&value);
        return true;
    case VT_INT:
        *number = V_INT(&value);
        return true;
    case VT_UINT:
        *number = V_UINT(&value);
        return true;
    case VT_I8:
        *number = static_cast<double>(V_I8(&value));
        return true;
    case VT_UI8:
        *number = static_cast<double>(V_UI8(&value));
        return true;
    case VT_R4:
        *number = V_R4(&value);
        return true;
    case VT_R8:
        *number = V_R8(&value);
        return true;
    default:
        return false;
    }
}

// A reference to a variant may lead to another; a chain this long is no
// argument a script engine passes.
const int kReferenceDepth = 8;

VARIANT ArgumentValue(const VARIANT& given) {
    // Made without a call: nothing in it is ever freed.
    VARIANT value = {};
    V_VT(&value) = VT_EMPTY;
    const VARIANT* at = &given;
    for (int depth = 0; V_VT(at) == (VT_BYREF | VT_VARIANT); ++depth) {
        if (V_VARIANTREF(at) == nullptr || depth == kReferenceDepth)
            return value;
        at = V_VARIANTREF(at);
    }
    if ((V_VT(at) & VT_BYREF) == 0)
        return *at;
    const VARTYPE type = static_cast<VARTYPE>(V_VT(at) & ~VT_BYREF);
    if (V_BYREF(at) == nullptr || (type & (VT_ARRAY | VT_VECTOR)) != 0)
        return value;
    const size_t size = ReferredSize(type);
    if (size == 0)
        return value;
    // Every such value sits at the start of the variant's value union.
    V_VT(&value) = type;
    memcpy(&V_I1(&value), V_BYREF(at), size);
    return value;
}

int ExitCodeArgument(const DISPPARAMS* params) {
    if (params == nullptr || params->rgvarg == nullptr || params->cArgs == 0)
        return PageExitCode(false, 0);
    const VARIANT first = ArgumentValue(params->rgvarg[params->cArgs - 1]);
    double number = 0;
    const bool isNumber = VariantNumber(first, &number);
    return PageExitCode(isNumber, number);
}

PageExternal::PageExternal() {
    closeMethod_.owner = this;
    closeMethod_.member = DISPID_CLOSE;
    printMethod_.owner = this;
    printMethod_.member = DISPID_PRINT;
}

HRESULT PageExternal::QueryInterface(REFIID iid, void** object) {
    return QueryDispatch(this, iid, object);
}

ULONG PageExternal::AddRef() {
    return ++refCount_;
}

// The object belongs to the browser host, not to its references.
ULONG PageExternal::Release() {
    return --refCount_;
}

HRESULT PageExternal::GetTypeInfoCount(UINT* count) {
    return NoTypeInfo(count);
}

HRESULT PageExternal::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    return NoTypeInfo(info);
}

// Only the methods' own names are known; named arguments are not.
HRESULT PageExternal::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (names == nullptr || ids == nullptr || count == 0)
        return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    if (count != 1)
        return DISP_E_UNKNOWNNAME;
    if (IsName(names[0], "close")) {
        ids[0] = DISPID_CLOSE;
        return S_OK;
    }
    if (IsName(names[0], "print")) {
        ids[0] = DISPID_PRINT;
        return S_OK;
    }
    return DISP_E_UNKNOWNNAME;
}

// The members are methods: a call (DISPATCH_METHOD, alone or with
// DISPATCH_PROPERTYGET as a language that does not tell the two apart sends
// it) runs one; reading one as a property gives the method as an object; a
// put is refused as for any member that is no property. Arguments are
// positional only.
HRESULT PageExternal::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params,
                             VARIANT* result, EXCEPINFO* exception, UINT*) {
    if (member != DISPID_CLOSE && member != DISPID_PRINT)
        return DISP_E_MEMBERNOTFOUND;
    if (result != nullptr)
        VariantInit(result);
    if ((flags & DISPATCH_METHOD) != 0)
        return Call(member, params, result, exception);
    if ((flags & DISPATCH_PROPERTYGET) == 0)
        return DISP_E_MEMBERNOTFOUND;
    if (result == nullptr)
        return S_OK;
    V_VT(result) = VT_DISPATCH;
    V_DISPATCH(result) = member == DISPID_CLOSE ? &closeMethod_ : &printMethod_;
    return S_OK;
}

HRESULT PageExternal::Call(DISPID member, DISPPARAMS* given, VARIANT*, EXCEPINFO* exception) {
    DISPPARAMS positional = {nullptr, nullptr, 0, 0};
    if (!PositionalArguments(given, &positional))
        return DISP_E_NONAMEDARGS;
    DISPPARAMS* params = &positional;
    // A page the popup was led away to is told nothing: the call just does
    // not count.
    if (pageCheck_ == nullptr || !pageCheck_())
        return S_OK;
    if (member == DISPID_PRINT)
        return printAction_ != nullptr ? printAction_(params, exception) : S_OK;
    if (closeAction_ != nullptr)
        closeAction_(ExitCodeArgument(params));
    return S_OK;
}

HRESULT PageMethod::QueryInterface(REFIID iid, void** object) {
    return QueryDispatch(this, iid, object);
}

HRESULT PageMethod::GetTypeInfoCount(UINT* count) {
    return NoTypeInfo(count);
}

HRESULT PageMethod::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    return NoTypeInfo(info);
}

// A method object has no members of its own.
HRESULT PageMethod::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) {
    for (UINT i = 0; ids != nullptr && i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

// Calling the object is a call of its default member, DISPID_VALUE.
HRESULT PageMethod::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* exception, UINT*) {
    if (id != DISPID_VALUE || (flags & DISPATCH_METHOD) == 0 || owner == nullptr)
        return DISP_E_MEMBERNOTFOUND;
    if (result != nullptr)
        VariantInit(result);
    return owner->Call(member, params, result, exception);
}
