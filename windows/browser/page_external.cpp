#include "browser/page_external.h"

#include "rules/exit_code.h"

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

int ExitCodeArgument(const DISPPARAMS* params) {
    if (params == nullptr || params->rgvarg == nullptr || params->cArgs == 0)
        return PageExitCode(false, 0);
    const VARIANT* first = &params->rgvarg[params->cArgs - 1];
    if (V_VT(first) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(first) != nullptr)
        first = V_VARIANTREF(first);
    double number = 0;
    const bool isNumber = VariantNumber(*first, &number);
    return PageExitCode(isNumber, number);
}

HRESULT PageExternal::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
        AddRef();
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG PageExternal::AddRef() {
    return ++refCount_;
}

// The object belongs to the browser host, not to its references.
ULONG PageExternal::Release() {
    return --refCount_;
}

HRESULT PageExternal::GetTypeInfoCount(UINT* count) {
    if (count == nullptr)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT PageExternal::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info != nullptr)
        *info = nullptr;
    return E_NOTIMPL;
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

HRESULT PageExternal::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params,
                             VARIANT* result, EXCEPINFO*, UINT*) {
    if ((member != DISPID_CLOSE && member != DISPID_PRINT) || (flags & DISPATCH_METHOD) == 0)
        return DISP_E_MEMBERNOTFOUND;
    if (result != nullptr)
        VariantInit(result);
    // A page the popup was led away to is told nothing: the call just does
    // not count.
    if (pageCheck_ == nullptr || !pageCheck_())
        return S_OK;
    if (member == DISPID_PRINT) {
        if (printAction_ != nullptr)
            printAction_(params);
        return S_OK;
    }
    if (closeAction_ != nullptr)
        closeAction_(ExitCodeArgument(params));
    return S_OK;
}
