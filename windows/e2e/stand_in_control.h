// SPDX-License-Identifier: Apache-2.0
// The stand-in browser control object; see stand_in.h.
#pragma once

#include "stand_in.h"

// Declares an in-process COM object that can be embedded as a browser control, with the connection
// point that reports its events. StandInControl inherits the browser, OLE object, in-place,
// stream-init and connection container interfaces, so one object carries them all. It holds
// StandInEvents by value and that member points back at it, which is why the control's name is
// needed before its definition. A sink connects with Advise and leaves with Unadvise, and Fire
// reaches the connected ones. The loaded Page and the StandInDocument handed to a host are members
// of the control too.
class StandInControl;

// The control's one connection point, for DWebBrowserEvents2.
class StandInEvents : public IConnectionPointStubs {
  public:
    // Stores the pointer without an AddRef. The control contains this object, so a counted
    // reference back to it would keep the control alive for ever.
    explicit StandInEvents(StandInControl* control) : control_(control) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    // This object is a member of the control and cannot be deleted by itself; its memory goes when
    // the control's does.
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** out) override;
    // The slots hold IDispatch pointers while the sink arrives as IUnknown, so a sink has to offer
    // IDispatch to be kept. The cookie handed out here is what Unadvise takes.
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;

    // Calls Invoke on every connected sink.
    void Fire(DISPID event, DISPPARAMS* params);
    void DisconnectAll();

  private:
    static const int kMaxSinks = 4;
    StandInControl* control_;
    // Starts with every slot null.
    IDispatch* sinks_[kMaxSinks] = {};
};

// Several bases bring their own IUnknown, so a plain conversion to IUnknown is ambiguous and has
// to name a base; the class factory goes through IWebBrowser2. The single override of each
// IUnknown method serves all the bases, which gives the object one count however it is reached.
class StandInControl : public IWebBrowser2Stubs,
                       public IOleObjectStubs,
                       public IOleInPlaceObjectStubs,
                       public IOleInPlaceActiveObjectStubs,
                       public IPersistStreamInitStubs,
                       public IConnectionPointContainerStubs {
  public:
    StandInControl();

    // IUnknown and IDispatch.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override;

    // IWebBrowser2.
    HRESULT STDMETHODCALLTYPE Navigate(BSTR url, VARIANT* flags, VARIANT* frame, VARIANT* postData,
                                       VARIANT* headers) override;
    HRESULT STDMETHODCALLTYPE Refresh() override;
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL visible) override;
    HRESULT STDMETHODCALLTYPE get_Document(IDispatch** document) override;
    HRESULT STDMETHODCALLTYPE get_LocationURL(BSTR* url) override;

    // IOleObject.
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR app, LPCOLESTR object) override;
    HRESULT STDMETHODCALLTYPE Close(DWORD saveOption) override;
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG message, IOleClientSite* site, LONG index,
                                     HWND parent, LPCRECT position) override;
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override;

    // IOleWindow, IOleInPlaceObject and IOleInPlaceActiveObject.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
    HRESULT STDMETHODCALLTYPE UIDeactivate() override;
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT clip) override;
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message) override;
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(WINBOOL activate) override;
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(WINBOOL activate) override;
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, WINBOOL) override;
    HRESULT STDMETHODCALLTYPE EnableModeless(WINBOOL enable) override;

    // IPersistStreamInit.
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE IsDirty() override;
    HRESULT STDMETHODCALLTYPE InitNew() override;

    // IConnectionPointContainer.
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

    // The view window's procedure.
    static LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    // Private, so outside code can neither delete the control nor put one on the stack; it has to
    // go through Release.
    virtual ~StandInControl();

    HRESULT Activate(bool ui);
    bool CreateView(HWND parent, const RECT& position);
    HWND EventWindow();
    void StartEvents(const DISPID* events, int count);
    void LoadAddress(const WCHAR* address, bool askedBefore);
    void FireNext(WPARAM generation);
    void FireEvent(DISPID event);
    void Paint(HWND window);
    // The page's actions (stand_in_actions.cpp), each on its own timer once
    // the document has completed.
    void SchedulePageActions();
    void RunPageAction(int index);
    // The browser object that navigates: the control itself unless a frame's is given.
    bool FireBeforeNavigate2(BSTR address, IDispatch* browser = nullptr);
    bool FireLinkNavigation(const WCHAR* address);
    // flags: NWMF_USERINITED (0x2) for a click of the user's, 0 for a script's own.
    void FireNewWindow(const WCHAR* address, LONG flags);
    // True when the frame loaded.
    bool FireFrameNavigation(const WCHAR* address);
    void FrameCallsExternal(const WCHAR* address);
    void CallExternalAsValue(const WCHAR* name, VARIANT argument, bool named);
    void RaiseScriptError();
    void StartDownload(const WCHAR* address);
    void FireWindowClosing();
    // ReadAction decides which fields of the action hold data: external fills name and number,
    // print-number fills real, and the other print verbs fill address. Fields a verb does not use
    // keep their PageAction() values.
    void CallExternal(const PageAction& action);
    void CallPrint(const PageAction& action);
    // A VARIANT passed by value copies just the struct. A string or interface inside is still the
    // caller's pointer, so one side alone may clear it.
    void CallExternalWith(const WCHAR* name, VARIANT argument, const char* shown,
                          VARIANT* second = nullptr);
    void SubmitForm(const WCHAR* query);

    // Has no initializer here, so the constructor must set it before a reference can be counted.
    LONG references_;
    StandInEvents events_;
    // This and the next three are raw interface pointers, null until set. Nothing releases them
    // automatically, so a reference taken on one needs its own Release.
    IOleClientSite* clientSite_ = nullptr;
    IOleInPlaceSite* inPlaceSite_ = nullptr;
    IOleInPlaceFrame* frame_ = nullptr;
    IOleInPlaceUIWindow* uiWindow_ = nullptr;
    HWND view_ = nullptr;
    HWND pump_ = nullptr; // message-only window for events while no view exists
    bool uiActive_ = false;
    bool visible_ = false;
    bool acceleratorSeen_ = false;
    bool refreshing_ = false;
    // OLE extents are in hundredths of a millimetre, so this default is 50 mm by 30 mm, about 189
    // by 113 pixels at 96 dpi.
    SIZEL extent_ = {5000, 3000};
    BSTR url_ = nullptr;
    Page page_ = {};
    // Counted separately from the control, so a host may still hold it later. Its body posts to
    // the view window, so DetachView has to run before that window goes away.
    StandInDocument* document_ = nullptr;
    // Room for eight event ids; a longer sequence needs a larger array.
    DISPID queue_[8] = {};
    int queued_ = 0;
    int next_ = 0;
    WPARAM generation_ = 0;
};
