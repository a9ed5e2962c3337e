// SPDX-License-Identifier: Apache-2.0
// The objects of the scripted browser control and the state they share with
// the test-facing API: the control, its connection point, its document and
// the document's body.
#pragma once

#include "sim_browser_control.h"
#include "win32_system.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class BrowserControl;
class BrowserConnectionPoint;
class BrowserDocument;
class BrowserBody;

// Switches, records and the current objects, reset by SimResetCom.
struct BrowserSimState {
    bool missing = false;
    bool refuseAdvise = false;
    bool noBody = false;
    bool eventsInsideNavigate = false;
    bool heldByPage = false;
    bool adviseAsksDispatchFirst = false;
    bool titleOverride = false;
    bool titleOverrideNull = false;
    std::u16string titleOverrideText;
    // The script error the page's window holds while its host is asked about it.
    bool errorPending = false;
    std::u16string errorMessage;
    std::u16string errorUrl;
    LONG errorLine = 0;
    SimBrowserRecord record;
    SimBrowserRefs freed;
    std::vector<SimEventRecord> events;
    BrowserControl* control = nullptr;
    unsigned long controlSerial = 0;
    BrowserConnectionPoint* connectionPoint = nullptr;
    BrowserDocument* document = nullptr;
    BrowserBody* body = nullptr;
};
BrowserSimState& BrowserState();
// Where an abandoned control writes what it would record.
SimBrowserRecord& SimDiscardedBrowserRecord();

// Posted to the control's own window for each step of a load, when the step
// is due.
const UINT kLoadStepMessage = WM_USER + 0x5EB;
// Posted to the control's own window for each page action.
const UINT kPageActionMessage = WM_USER + 0x5EC;

// One step of a load: the event it fires, how long after the step before it
// is due, and for a frame's completion, which frame.
struct LoadStep {
    DISPID dispid;
    DWORD after;
    int frame; // -1: the page itself
};

// Text narrowed to ASCII for records and the log; other characters as '?'.
std::string NarrowForRecord(const WCHAR* text);

// The connection point for DWebBrowserEvents2. The control holds one
// reference; each connected sink is held as the IDispatch it answered.
class BrowserConnectionPoint final : public IConnectionPoint {
  public:
    BrowserConnectionPoint();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;

    ULONG RefCount() const { return refs_; }
    // The connected sinks, each with a reference added for the caller.
    std::vector<IDispatch*> TakeSinks();
    // Drops every sink; the control calls this as it is freed.
    void DisconnectAll();
    // Drops every sink without releasing it: the sinks are gone already.
    void ForgetAll();

  private:
    ~BrowserConnectionPoint();
    IDispatch* AskSink(IUnknown* sink);
    void RecordSinkCount();

    ULONG refs_ = 1;
    DWORD nextCookie_ = 1;
    std::vector<std::pair<DWORD, IDispatch*>> sinks_;
};

// The element the document gives as its body.
class BrowserBody final : public IHTMLElement, public IHTMLBodyElement {
  public:
    BrowserBody();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argumentError) override;
    HRESULT STDMETHODCALLTYPE put_scroll(BSTR value) override;
    HRESULT STDMETHODCALLTYPE get_scroll(BSTR* value) override;

    ULONG RefCount() const { return refs_; }

  private:
    ~BrowserBody();

    ULONG refs_ = 1;
    bool scrollSet_ = false;
    std::u16string scroll_;
};

// The loaded page. The control holds one reference while it is its document.
// A function of the page's script: its dotted name, whether it is one of the
// engine's own (alert, eval, setTimeout, setInterval, execScript, or a name
// the page set to one of them: "run = eval;"), and whether it opens a modal
// loop (a body that calls alert).
struct ScriptFunction {
    std::string name;
    bool engine = false;
    bool modal = false;
};
typedef std::vector<ScriptFunction> ScriptFunctions;

class BrowserDocument final : public IHTMLDocument2 {
  public:
    BrowserDocument();
    explicit BrowserDocument(const ScriptFunctions& functions);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argumentError) override;
    HRESULT STDMETHODCALLTYPE get_body(IHTMLElement** body) override;
    HRESULT STDMETHODCALLTYPE get_Script(IDispatch** script) override;
    HRESULT STDMETHODCALLTYPE get_readyState(BSTR* state) override;
    HRESULT STDMETHODCALLTYPE get_parentWindow(IHTMLWindow2** window) override;

    ULONG RefCount() const { return refs_; }
    void SetReadyState(const char* state) { readyState_ = state; }

  private:
    ~BrowserDocument();

    ULONG refs_ = 1;
    BrowserBody* body_ = nullptr;
    ScriptFunctions functions_;
    std::string readyState_ = "loading";
};

// The dotted names "function NAME(" and "A.B = function" give in a page.
ScriptFunctions PageFunctions(const std::string& page);

// The document's script object, and each object of it that a dotted name
// leads to: prefix is the dotted path to it ("" for the window).
IDispatch* NewScriptObject(const std::string& prefix, const ScriptFunctions& functions);

// The browser object of one frame of a framed page, as its DocumentComplete
// passes it: a dispatch object of its own, not the control.
class BrowserFrame final : public IDispatch {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argumentError) override;

  private:
    ~BrowserFrame() = default;

    ULONG refs_ = 1;
};

// The control: one object with one reference count behind all its interfaces.
class BrowserControl final : public IOleObject,
                             public IOleInPlaceObject,
                             public IOleInPlaceActiveObject,
                             public IPersistStreamInit,
                             public IConnectionPointContainer,
                             public IWebBrowser2 {
  public:
    BrowserControl();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR containerApp,
                                           LPCOLESTR containerObject) override;
    HRESULT STDMETHODCALLTYPE Close(DWORD saveOption) override;
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index,
                                     HWND parent, LPCRECT position) override;
    // IOleWindow, shared by the in-place object and the active object
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enterMode) override;
    // IOleInPlaceObject
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
    HRESULT STDMETHODCALLTYPE UIDeactivate() override;
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT clip) override;
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override;
    // IOleInPlaceActiveObject
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG msg) override;
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL activate) override;
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL activate) override;
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window,
                                           BOOL frameWindow) override;
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override;
    // IPersistStreamInit
    HRESULT STDMETHODCALLTYPE InitNew() override;
    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
    // IDispatch (through IWebBrowser2)
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argumentError) override;
    // IWebBrowser2
    HRESULT STDMETHODCALLTYPE Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrameName,
                                       VARIANT* postData, VARIANT* headers) override;
    HRESULT STDMETHODCALLTYPE Refresh() override;
    HRESULT STDMETHODCALLTYPE get_Document(IDispatch** document) override;
    HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* visible) override;
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL visible) override;
    HRESULT STDMETHODCALLTYPE get_LocationURL(BSTR* url) override;

    ULONG RefCount() const { return refs_; }
    unsigned long Serial() const { return serial_; }
    // One step of the current load, posted to the control's window.
    void OnLoadStep(WPARAM generation);
    // A step that has come due: its message goes to the control's window.
    void StepDue(WPARAM generation);
    // Fires one event now; args as in DISPPARAMS, last parameter first.
    void Fire(DISPID dispid, VARIANT* args, UINT count);
    // A page action to be carried out on a later turn of the loop, and the
    // turn that carries out the oldest one.
    void QueuePageAction(std::function<void()> action);
    void OnPageAction();
    // The page actions themselves (browser_control_page.cpp).
    void FollowLink(const std::u16string& url, bool inFrame);
    void FireNewWindow(const std::u16string& url, LONG userFlags);
    void FireWindowClosing();
    // Page actions of browser_control_guard.cpp.
    void RaiseScriptError();
    void StartDownload(const std::u16string& url);
    void DropFile(const std::u16string& path);
    // What the control does with a key its host left to it.
    void OwnKeyAction(const MSG& msg);
    void CallExternal(const std::string& name, std::vector<VARIANT> args, int frame);
    void SubmitForm(const std::string& query, bool post, const std::string& action, bool inFrame);

  private:
    ~BrowserControl();

    SimBrowserRecord& Record();
    bool IsCurrent() const { return BrowserState().control == this; }
    IOleClientSite* ActivationSite(IOleClientSite* passed) const;
    HRESULT InPlaceActivate(IOleClientSite* site, HWND parent);
    HRESULT UIActivate(IOleClientSite* site, HWND parent);
    void ReadAmbientLocale(IOleClientSite* site);
    void ReadHostInfo(IOleClientSite* site);
    HWND LoadWindow();
    void StartLoad(const std::vector<LoadStep>& steps);
    void ScheduleStep();
    void PostStep(WPARAM generation);
    void RunLoadNow();
    void FireStep(const LoadStep& step);
    void FireFrameComplete(int frame);
    void FireTitle(bool address);
    bool FireBeforeNavigate(const std::u16string& url, IDispatch* browser,
                            const std::string* postData = nullptr);
    void PlanLoad(const std::u16string& url, LONG flags, bool askedBefore,
                  const std::string* converted = nullptr);
    void FireUrlEvent(DISPID dispid);
    void FireNavigateError();
    void FireText(DISPID dispid, const std::u16string* text);
    void ReplaceDocument(BrowserDocument* document);
    void ReleaseInPlaceObjects();

    ULONG refs_ = 1;
    IOleClientSite* site_ = nullptr;
    IOleInPlaceSite* inPlaceSite_ = nullptr;
    IOleInPlaceFrame* frame_ = nullptr;
    IOleInPlaceUIWindow* documentWindow_ = nullptr;
    HWND window_ = nullptr; // the in-place window
    HWND holder_ = nullptr; // a hidden window that carries a load while not in place
    bool initialized_ = false;
    bool inPlaceActive_ = false;
    bool uiActive_ = false;
    VARIANT_BOOL visible_ = VARIANT_TRUE;
    BrowserConnectionPoint* connectionPoint_ = nullptr;
    BrowserDocument* document_ = nullptr;

    // The current load: its steps, the next one, and what it loads. A step's
    // message may be waiting in a window of the control's.
    unsigned long serial_ = 0;
    WPARAM generation_ = 0;
    std::vector<LoadStep> steps_;
    size_t nextStep_ = 0;
    bool stepPosted_ = false;
    std::u16string url_;
    LONG navigateFlags_ = 0;
    std::u16string title_; // the page's own title; empty when it has none
    std::vector<std::u16string> frames_;
    std::vector<bool> framesLoaded_; // frames whose load a sink let through
    ScriptFunctions functions_;      // the page's script functions
    bool refreshing_ = false;
    std::vector<std::function<void()>> pageActions_;
};
