// SPDX-License-Identifier: Apache-2.0
// The document the stand-in hands out from get_Document: IHTMLDocument2 with
// its title and body, the body as IHTMLElement and IHTMLBodyElement. Only
// put_scroll has an effect: "no" hides the view window's scroll bar.
#include "stand_in.h"

// Implements the objects a host reads to inspect the page: a document with title, ready state and
// script, and a body whose scroll setting is passed on to the view window. StandInDocument creates
// its StandInBody in the constructor and holds one reference until its own destructor, so a caller
// with a reference can keep the body longer than the document. Callers must use the interface
// methods directly, because GetIDsOfNames and Invoke refuse on both classes. The body holds a
// window handle it does not own, and DetachView cuts that link. Both objects count toward the
// DLL's unload check for as long as they exist.
class StandInBody : public IHTMLElementStubs, public IHTMLBodyElementStubs {
  public:
    explicit StandInBody(HWND view)
        : references_(1), view_(view), scroll_(SysAllocString(L"auto")) {
        ServerLock();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Each base has its own vtable pointer, so the cast matters. IUnknown is answered through
        // the IHTMLElement base every time, which keeps the pointer equal for callers that compare
        // identities.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IHTMLElement)
            *out = static_cast<IHTMLElement*>(this);
        else if (iid == IID_IHTMLBodyElement)
            *out = static_cast<IHTMLBodyElement*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local because the object may be gone by the time it is
        // returned.
        LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        // Zero tells callers there is no type information, in line with GetTypeInfo below.
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }

    HRESULT STDMETHODCALLTYPE get_tagName(BSTR* name) override {
        if (!name)
            return E_POINTER;
        *name = SysAllocString(L"BODY");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_scroll(BSTR value) override {
        char text[32] = "";
        if (value)
            WideCharToMultiByte(CP_ACP, 0, value, -1, text, sizeof(text), nullptr, nullptr);
        LogLine("call put_scroll %s", text);
        SysFreeString(scroll_);
        scroll_ = SysAllocString(value ? value : L"");
        // The message carries 1 to show the bar and 0 to hide it. The comparison ignores case, so
        // "NO" gives 0 and "auto" gives 1. Posting does not wait, so the bar changes when the
        // window's thread next handles messages.
        if (view_)
            PostMessageW(view_, kSetScrollBar, lstrcmpiW(scroll_, L"no") != 0, 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_scroll(BSTR* value) override {
        if (!value)
            return E_POINTER;
        *value = SysAllocString(scroll_);
        return S_OK;
    }

    // After this put_scroll still stores and logs the value but posts nothing.
    void DetachView() { view_ = nullptr; }

  private:
    virtual ~StandInBody() {
        SysFreeString(scroll_);
        ServerUnlock();
    }
    LONG references_;
    HWND view_;
    BSTR scroll_;
};

// The new body starts with a count of one, and that reference belongs to the document. The title
// is copied into a string of its own.
StandInDocument::StandInDocument(HWND view, const Page& page)
    : references_(1), body_(new StandInBody(view)), title_(SysAllocString(page.title)),
      page_(page) {
    ServerLock();
}

StandInDocument::~StandInDocument() {
    // Gives up the document's reference instead of deleting, since a caller of get_body may still
    // hold one.
    body_->Release();
    SysFreeString(title_);
    ServerUnlock();
}

void StandInDocument::DetachView() {
    body_->DetachView();
}

HRESULT STDMETHODCALLTYPE StandInDocument::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The body's interfaces are not answered here, because the body is a separate object reached
    // through get_body.
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != IID_IHTMLDocument &&
        iid != IID_IHTMLDocument2)
        return E_NOINTERFACE;
    *out = static_cast<IHTMLDocument2*>(this);
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE StandInDocument::AddRef() {
    return InterlockedIncrement(&references_);
}

ULONG STDMETHODCALLTYPE StandInDocument::Release() {
    LONG left = InterlockedDecrement(&references_);
    if (left == 0)
        delete this;
    return left;
}

HRESULT STDMETHODCALLTYPE StandInDocument::GetTypeInfoCount(UINT* count) {
    if (count)
        *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandInDocument::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE StandInDocument::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE StandInDocument::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                                  EXCEPINFO*, UINT*) {
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT STDMETHODCALLTYPE StandInDocument::get_body(IHTMLElement** body) {
    if (!body)
        return E_POINTER;
    LogLine("call get_body");
    *body = static_cast<IHTMLElement*>(body_);
    // This reference is the caller's to release; the document keeps its own.
    body_->AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandInDocument::get_title(BSTR* title) {
    if (!title)
        return E_POINTER;
    *title = SysAllocString(title_);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandInDocument::get_readyState(BSTR* state) {
    if (!state)
        return E_POINTER;
    *state = SysAllocString(complete_ ? L"complete" : L"interactive");
    return S_OK;
}

// Builds a new script object on each call. It is created with a count of one, which passes to the
// caller, so no AddRef follows.
HRESULT STDMETHODCALLTYPE StandInDocument::get_Script(IDispatch** script) {
    if (!script)
        return E_POINTER;
    *script = NewStandInScript(page_, "");
    return S_OK;
}
