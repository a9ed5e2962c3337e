// SPDX-License-Identifier: Apache-2.0
// window.external as the page sees it: a dispatch object of two methods,
// close(code), through which the page closes the popup and chooses the exit
// code, and print(text), which writes a line to standard output. Any other
// name is unknown to it. Only the popup's own local page speaks for the
// user: while the control shows anything else, a call does nothing.
#pragma once

#include "platform/win32.h"

#include <type_traits>

// The exit code a close asks for, from its arguments as Invoke receives them
// (last first): the first argument's number when it is a whole number from 0
// to 255, else 0; no argument gives 0.
int ExitCodeArgument(const DISPPARAMS* params);

// A numeric argument as a double, which holds every value of these types;
// false for any other type.
bool VariantNumber(const VARIANT& value, double* number);

// An argument as its value: one passed by reference (VT_BYREF with any type,
// a reference to a variant through any number of them) read through the
// reference, in a variant that borrows what it refers to (nothing in it is
// to be freed). A reference that leads nowhere is VT_EMPTY.
VARIANT ArgumentValue(const VARIANT& given);

class PageExternal;

// What a script gets for window.external.print or .close read as a value
// (var f = window.external.print): an object whose call, f(x), is the
// method's call.
class PageMethod : public IDispatch {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argumentError) override;

    PageExternal* owner = nullptr;
    DISPID member = 0;
};

class PageExternal : public IDispatch {
  public:
    // What close(code) does with the code.
    typedef void (*CloseAction)(int exitCode);
    // Whether the page the control shows now is the popup's own local one.
    typedef bool (*PageCheck)();
    // What print(text) does with its arguments, as Invoke receives them; an
    // exception the value's conversion threw goes back to the page.
    typedef HRESULT (*PrintAction)(const DISPPARAMS* params, EXCEPINFO* exception);

    enum { DISPID_CLOSE = 1, DISPID_PRINT = 2 };

    PageExternal();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argumentError) override;

    void SetCloseAction(CloseAction action) { closeAction_ = action; }
    // Without a check no call counts.
    void SetPageCheck(PageCheck check) { pageCheck_ = check; }
    void SetPrintAction(PrintAction action) { printAction_ = action; }
    ULONG RefCount() const { return refCount_; }

    // A call of one of the two methods, with the page checked now.
    HRESULT Call(DISPID member, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception);

  private:
    ULONG refCount_ = 0;
    PageMethod closeMethod_;
    PageMethod printMethod_;
    CloseAction closeAction_ = nullptr;
    PageCheck pageCheck_ = nullptr;
    PrintAction printAction_ = nullptr;
};

// Nothing to tear down, so a process-wide object is never destroyed: the
// container may let go of it as the last window goes, after every other
// process-wide object.
static_assert(std::is_trivially_destructible<PageExternal>::value,
              "PageExternal must outlive the windows that hold it");
