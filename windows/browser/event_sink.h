// SPDX-License-Identifier: Apache-2.0
// The browser control's event sink: an IDispatch connected to the control's
// DWebBrowserEvents2 connection point that turns each event it knows into one
// call of the handler. It lives inside the browser host and is never deleted
// through its reference count.
#pragma once

#include "browser/event_handler.h"
#include "platform/win32.h"

// Converts a page title into 8-bit text in the ANSI code page, into out of
// size bytes (terminating zero included): the text the whole title would give,
// cut at size - 1 bytes, where a cut never keeps the lead byte of a double-
// byte character without its trail byte. Only as much of the title is read as
// the result needs. A null title gives the empty text. Returns 1 when the
// whole title fitted, 0 when it was cut, could not be converted (out is then
// empty) or out is absent.
int ConvertTitle(BSTR title, char* out, int size);

class BrowserEventSink : public IDispatch {
  public:
    BrowserEventSink() = default;
    // Nothing to undo: the host disconnects the sink before it goes.
    ~BrowserEventSink() {}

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

    bool SetHandler(IBrowserEventHandler* handler);
    bool Connect(HWND host);
    bool Disconnect(HWND host);

    ULONG RefCount() const { return refCount_; }
    DWORD Cookie() const { return cookie_; }

  private:
    HRESULT Advise(HWND host, bool connect);
    void OnCommandStateChange(const DISPPARAMS* params);
    void OnProgressChange(const DISPPARAMS* params);
    void OnTitleChange(const DISPPARAMS* params);
    void OnBeforeNavigate2(const DISPPARAMS* params);
    void OnNewWindow2(const DISPPARAMS* params);
    void OnWindowClosing(const DISPPARAMS* params);
    void OnNewWindow3(const DISPPARAMS* params);

    ULONG refCount_ = 0;
    DWORD cookie_ = 0;
    IBrowserEventHandler* handler_ = nullptr;
};
