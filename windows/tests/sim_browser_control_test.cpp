// SPDX-License-Identifier: Apache-2.0
// The simulated COM runtime and its scripted browser control: the rules every
// browser test relies on (creation, event order and argument types, the
// connection point, reference counts).
#include "call_log.h"
#include "sim_browser_control.h"
#include "sim_desktop.h"
#include "sim_kernel_control.h"
#include "win32_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Widens byte by byte without decoding a code page, so it suits the plain ASCII paths and
// identifiers used here. The step through unsigned char matters where char is signed: byte 0xE9
// becomes 0x00E9 instead of 0xFFE9. A null pointer is not accepted, because the loop reads the
// first character at once.
std::u16string Wide(const char* text) {
    std::u16string wide;
    for (; *text; ++text)
        wide += static_cast<char16_t>(static_cast<unsigned char>(*text));
    return wide;
}

// The container's side as a real container presents it: one object that is
// client site, in-place site and frame, with one reference count.
class TestSite : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
  public:
    // The window is only borrowed: the site hands it out through GetWindow and never destroys it.
    explicit TestSite(HWND window) : window_(window) {}

    // The class has several base interfaces, each with its own IUnknown part, so each branch casts
    // to one named base before storing the pointer. IUnknown goes through IOleClientSite, which
    // gives it one fixed address, as COM identity requires. The result is set to null first, so a
    // refused interface leaves null behind.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IOleClientSite)
            *object = static_cast<IOleClientSite*>(this);
        else if (iid == IID_IOleInPlaceSite)
            *object = static_cast<IOleInPlaceSite*>(this);
        else if (iid == IID_IOleInPlaceFrame)
            *object = static_cast<IOleInPlaceFrame*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // The counts never delete the object. The fixture owns the site and deletes it, so a test can
    // still read refs after the control has let go; 1 then means that only the test's own share is
    // left.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer**) override { return E_NOINTERFACE; }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        *window = window_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }
    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override {
        ++inPlaceActivations;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame,
                                               IOleInPlaceUIWindow** document, LPRECT position,
                                               LPRECT clip, LPOLEINPLACEFRAMEINFO) override {
        // The frame pointer handed out below is one the caller will release, so it needs a
        // reference of its own. Without this AddRef each call would take one away from the site,
        // and the final count of 1 in the reference test would not hold.
        AddRef();
        *frame = this;
        *document = nullptr;
        *position = RECT{0, 0, 200, 100};
        *clip = *position;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override {
        ++inPlaceDeactivations;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }
    // IOleInPlaceUIWindow and IOleInPlaceFrame
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* active, LPCOLESTR) override {
        activeObject = active;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // Starts at 1 for the test's own share, so anything above 1 is held by the control.
    ULONG refs = 1;
    int inPlaceActivations = 0;
    int inPlaceDeactivations = 0;
    IOleInPlaceActiveObject* activeObject = nullptr;

  private:
    HWND window_;
};

// What a sink saw of one event: the argument types as DISPPARAMS holds them
// (last parameter first), the types behind VT_BYREF | VT_VARIANT, and the text.
struct SeenEvent {
    // The numeric identifier, which the tests compare with lists such as 250, 106, 105.
    DISPID dispid;
    std::vector<VARTYPE> types;
    // Holds one entry per by-reference variant, not per argument, so its indexes do not line up
    // with those of types. BeforeNavigate2 has seven types but five inner ones, since its first
    // entry is a by-reference BOOL and its last a plain dispatch pointer.
    std::vector<VARTYPE> inner;
    std::u16string text;
    // Tells a null BSTR from an empty one, as both leave text empty.
    bool textNull = false;
    DWORD at = 0;               // virtual time
    // Kept without AddRef, so it serves for comparing addresses and must not be called through
    // later.
    IDispatch* pDisp = nullptr; // the last argument of 252, 259 and 271
};

// An event sink that, like the program's, answers the event interface and
// not IDispatch, unless told to answer IDispatch only.
class TestSink : public IDispatch {
  public:
    explicit TestSink(bool dispatchOnly = false) : dispatchOnly_(dispatchOnly) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        // One interface besides IUnknown is answered in either mode. That lets the connection
        // point tests see which interface the control asked for, from whether Advise succeeds.
        const IID& events = dispatchOnly_ ? IID_IDispatch : DIID_DWebBrowserEvents2;
        if (iid != IID_IUnknown && iid != events)
            return E_NOINTERFACE;
        AddRef();
        *object = this;
        return S_OK;
    }
    // As with the site, counting never frees the sink. The tests keep sinks on the stack, where a
    // delete on reaching zero would be wrong.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    // Copies what it needs from the arguments, writes any cancel answer through the by-reference
    // BOOL, and stores the event last. The copying is needed because the arguments belong to the
    // caller, and their strings are freed once the call is over.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params,
                                     VARIANT*, EXCEPINFO*, UINT*) override {
        SeenEvent event;
        event.dispid = dispid;
        for (UINT i = 0; i < params->cArgs; ++i) {
            const VARIANT& arg = params->rgvarg[i];
            event.types.push_back(arg.vt);
            // The outer type only says "reference to a variant"; the type of the value itself has
            // to be read through the pointer.
            if (arg.vt == (VT_BYREF | VT_VARIANT))
                event.inner.push_back(arg.pvarVal->vt);
        }
        // Text is taken only from a lone BSTR argument, so an event fired by hand with other
        // arguments is still recorded, just without text. SysStringLen gives the stored length, so
        // the copy does not stop at an embedded null character.
        if ((dispid == DISPID_TITLECHANGE || dispid == DISPID_STATUSTEXTCHANGE) &&
            params->cArgs == 1 && params->rgvarg[0].vt == VT_BSTR) {
            event.textNull = params->rgvarg[0].bstrVal == nullptr;
            if (!event.textNull)
                event.text.assign(params->rgvarg[0].bstrVal,
                                  SysStringLen(params->rgvarg[0].bstrVal));
        }
        // Arguments arrive last parameter first, so index 0 is Cancel, the last of
        // BeforeNavigate2's seven parameters, and index 6 below is the first, the browser object
        // that navigates.
        if (dispid == DISPID_BEFORENAVIGATE2 && cancelNavigation)
            *params->rgvarg[0].pboolVal = VARIANT_TRUE;
        if (dispid == DISPID_BEFORENAVIGATE2 && frameOwner != nullptr &&
            params->rgvarg[6].pdispVal != frameOwner)
            *params->rgvarg[0].pboolVal = VARIANT_TRUE;
        // This list may name events whose Cancel sits elsewhere, so the flag is searched for by
        // type. NewWindow3, for example, declares Cancel second of five parameters, which puts it
        // at index 3.
        for (DISPID cancelled : cancelEvents) {
            if (cancelled == dispid)
                Cancel(params);
        }
        const bool urlEvent = dispid == DISPID_NAVIGATECOMPLETE2 ||
                              dispid == DISPID_DOCUMENTCOMPLETE || dispid == DISPID_NAVIGATEERROR ||
                              dispid == DISPID_BEFORENAVIGATE2;
        // The browser object is the first parameter and therefore the last array entry: index 1 of
        // 2 for DocumentComplete, index 6 of 7 for BeforeNavigate2. The count check keeps an event
        // fired with fewer arguments from being read at a wrong place.
        if (urlEvent && params->cArgs >= 2)
            event.pDisp = params->rgvarg[params->cArgs - 1].pdispVal;
        // Read inside the call, so it is the virtual time at which the control fired the event,
        // not the time the test looks at it.
        event.at = SimNow();
        events.push_back(event);
        return S_OK;
    }

    std::vector<DISPID> Order() const {
        std::vector<DISPID> order;
        for (const SeenEvent& event : events)
            order.push_back(event.dispid);
        return order;
    }
    // Returns the first match, or null if the event never came. For a page with a title of its
    // own, Find(113) therefore gives the address title, not the later one. The pointer leads into
    // events and is no longer valid once another event is stored or the list is cleared.
    const SeenEvent* Find(DISPID dispid) const {
        for (const SeenEvent& event : events) {
            if (event.dispid == dispid)
                return &event;
        }
        return nullptr;
    }
    // Shows a null title as the text "(null)", so that a list comparison can tell it from an empty
    // title.
    std::vector<std::u16string> Titles() const {
        std::vector<std::u16string> titles;
        for (const SeenEvent& event : events) {
            if (event.dispid == DISPID_TITLECHANGE)
                titles.push_back(event.textNull ? u"(null)" : event.text);
        }
        return titles;
    }
    // Runs parallel to Order: entry i is the time of event i.
    std::vector<DWORD> Times() const {
        std::vector<DWORD> times;
        for (const SeenEvent& event : events)
            times.push_back(event.at);
        return times;
    }

    ULONG refs = 1;
    // Cancels each BeforeNavigate2, whether it comes from the page or from a frame; frameOwner
    // below spares the control's own.
    bool cancelNavigation = false;
    // When set, every BeforeNavigate2 of another browser object (a frame's) is cancelled.
    IDispatch* frameOwner = nullptr;
    // Events this sink cancels, through their first VT_BYREF | VT_BOOL argument.
    std::vector<DISPID> cancelEvents;
    // Grows over the whole life of the sink. Tests clear it between steps so that Order covers
    // only the step just made.
    std::vector<SeenEvent> events;

  private:
    // Sets the first by-reference BOOL and stops. Without such an argument it does nothing, so
    // naming an event that cannot be cancelled has no effect.
    static void Cancel(DISPPARAMS* params) {
        for (UINT i = 0; i < params->cArgs; ++i) {
            if (params->rgvarg[i].vt == (VT_BYREF | VT_BOOL)) {
                *params->rgvarg[i].pboolVal = VARIANT_TRUE;
                return;
            }
        }
    }

    bool dispatchOnly_;
};

// Short names for the two by-reference types that fill the expected argument tables.
const VARTYPE kRefVariant = VT_BYREF | VT_VARIANT;
const VARTYPE kRefBool = VT_BYREF | VT_BOOL;

// Gives each test a freshly reset simulator, a few files, a hidden parent window and a site. The
// helpers take a control through the steps of a container: create, set the site, initialise,
// activate, connect, navigate, and close in Shutdown. A test disconnects its sink and shuts the
// control down before it ends, because sinks live on the stack and TearDown deletes the site.
class BrowserControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The simulator is reached through free functions, so its state is not tied to a fixture
        // object. The resets come first, and the files, the window and the COM initialisation are
        // then built on the clean state.
        SimResetDesktop();
        SimResetKernel();
        SimResetCom();
        SimClearCallLog();
        // The upper-case tag and the blanks around the text are deliberate input: the tests expect
        // the title "Summer offer", so the tag must match in any case and the blanks must be
        // trimmed.
        SimAddFile("C:\\Apps\\promo.htm",
                   "<html><head><TITLE> Summer offer </TITLE></head><body>x</body></html>");
        SimAddFile("C:\\Apps\\plain.htm", "<html><body>no title</body></html>");
        // A folder is a valid target too: it loads like a page without a title and reports its own
        // path as the title.
        SimAddFolder("C:\\Apps\\docs");
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "TestContainer";
        RegisterClassExA(&windowClass);
        // Created without WS_VISIBLE, and at 300 x 200 larger than the 200 x 100 rectangle the
        // control gets, so the size of the control's window cannot be mistaken for the parent's.
        parent_ = CreateWindowExA(0, "TestContainer", "", WS_POPUP, 0, 0, 300, 200, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
        // Needs the window made above, which it hands to the control as its in-place parent.
        site_ = new TestSite(parent_);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // COM.
        ASSERT_EQ(S_OK, CoInitialize(nullptr));
    }

    void TearDown() override {
        // Deletes through the concrete type whatever the reference count says. The control must
        // have dropped the site by now, which Shutdown does with SetClientSite(nullptr).
        delete site_;
        // A fault recorded anywhere in a test fails it here, so a test that provokes one on
        // purpose has to clear it. The message after << is only evaluated on failure, so front()
        // is not called on an empty list.
        EXPECT_TRUE(SimFaults().empty()) << SimFaults().front();
    }

    // Creates the control, sets the site, InitNew, in-place activation, and
    // connects the sink; the test holds the control's IWebBrowser2.
    IWebBrowser2* CreateActiveControl(TestSink* sink, DWORD* cookie) {
        // Starts as null so that a failed creation can be recognised. The fatal ASSERT macros
        // cannot be used in a function that returns a value, so the failure is noted, null is
        // returned, and each caller asserts on the pointer.
        IWebBrowser2* browser = nullptr;
        EXPECT_EQ(S_OK, CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_ALL, IID_IWebBrowser2,
                                         reinterpret_cast<void**>(&browser)));
        if (!browser)
            return nullptr;
        IOleObject* object = Query<IOleObject>(browser, IID_IOleObject);
        IPersistStreamInit* persist = Query<IPersistStreamInit>(browser, IID_IPersistStreamInit);
        // The site comes before InitNew and the activation, because in-place activation works
        // through it: it supplies the window, the frame and the position.
        object->SetClientSite(site_);
        EXPECT_EQ(S_OK, persist->InitNew());
        RECT position = {0, 0, 200, 100};
        EXPECT_EQ(S_OK,
                  object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_, 0, parent_, &position));
        // Both helper interfaces are given back, so the caller is left with one reference. The
        // reference test relies on that when it expects a control count of exactly 1.
        persist->Release();
        object->Release();
        // Without a sink the cookie is never touched, so both pointers may be null together, as in
        // ConnectionPointRules. With a sink, the cookie must point to a real variable.
        if (sink)
            EXPECT_EQ(S_OK, Advise(browser, sink, cookie));
        return browser;
    }

    // The caller owns the returned reference and must release it. The identifier has to belong to
    // T, since the cast through void** checks nothing. A refused interface is recorded as a
    // failure and comes back as null.
    template <typename T> static T* Query(IUnknown* from, REFIID iid) {
        T* result = nullptr;
        EXPECT_EQ(S_OK, from->QueryInterface(iid, reinterpret_cast<void**>(&result)));
        return result;
    }

    // The container is only a way to the point and is released here; the point carries its own
    // reference, which Advise and Unadvise release after their one call.
    static IConnectionPoint* FindPoint(IWebBrowser2* browser) {
        auto* container = Query<IConnectionPointContainer>(browser, IID_IConnectionPointContainer);
        IConnectionPoint* point = nullptr;
        EXPECT_EQ(S_OK, container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point));
        container->Release();
        return point;
    }

    // Returns the result instead of checking it, because some tests expect a refusal. The
    // connection outlives the point pointer released here and lasts until Unadvise.
    static HRESULT Advise(IWebBrowser2* browser, IUnknown* sink, DWORD* cookie) {
        IConnectionPoint* point = FindPoint(browser);
        HRESULT hr = point->Advise(sink, cookie);
        point->Release();
        return hr;
    }

    // Looks the point up anew, so the cookie is the only thing a test has to keep from Advise.
    static HRESULT Unadvise(IWebBrowser2* browser, DWORD cookie) {
        IConnectionPoint* point = FindPoint(browser);
        HRESULT hr = point->Unadvise(cookie);
        point->Release();
        return hr;
    }

    // Starts a load as a host does, with flags as a VT_I4 variant and the other optional arguments
    // empty. The flags type comes back as the fourth inner type of BeforeNavigate2 in the event
    // table.
    static void Navigate(IWebBrowser2* browser, const char* path) {
        std::u16string url = Wide(path);
        BSTR text = SysAllocString(url.c_str());
        VARIANT flags;
        VARIANT empty;
        VariantInit(&flags);
        VariantInit(&empty);
        flags.vt = VT_I4;
        flags.lVal = navNoReadFromCache;
        EXPECT_EQ(S_OK, browser->Navigate(text, &flags, &empty, &empty, &empty));
        // Freed as soon as Navigate returns, although the load normally runs later in the message
        // loop, so the control has to work from its own copy of the address.
        SysFreeString(text);
    }

    // Closes the control as a container does and releases the test's reference.
    void Shutdown(IWebBrowser2* browser) {
        // The order matters: Close ends the in-place activation while the site is still set,
        // SetClientSite(nullptr) then gives the site's reference back, and the browser reference
        // goes last. The browser pointer must not be used afterwards.
        IOleObject* object = Query<IOleObject>(browser, IID_IOleObject);
        object->Close(OLECLOSE_NOSAVE);
        object->SetClientSite(nullptr);
        object->Release();
        browser->Release();
    }

    HWND parent_ = nullptr;
    TestSite* site_ = nullptr;
};

TEST_F(BrowserControlTest, CreationRules) {
    struct Case {
        const char* name;
        bool initialised;
        bool missing;
        bool aggregate;
        // A pointer, so that a row can name any GUID. The "unknown class" row uses an interface
        // identifier, which is well formed but names no class.
        const CLSID* clsid;
        HRESULT expected;
    };
    const Case cases[] = {
        {"before CoInitialize", false, false, false, &CLSID_WebBrowser, CO_E_NOTINITIALIZED},
        {"browser made missing", true, true, false, &CLSID_WebBrowser, REGDB_E_CLASSNOTREG},
        {"unknown class", true, false, false, &IID_IWebBrowser2, REGDB_E_CLASSNOTREG},
        {"aggregation", true, false, true, &CLSID_WebBrowser, CLASS_E_NOAGGREGATION},
        {"created", true, false, false, &CLSID_WebBrowser, S_OK},
    };
    TestSink outer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the CoInitialize made in SetUp, without which the first row could not run
        // uninitialised. The missing switch is set after the reset, for each row anew.
        SimResetCom();
        if (c.initialised)
            CoInitialize(nullptr);
        SimBrowserSetMissing(c.missing);
        // A non-null start value shows whether a failed creation really writes null to the result.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.expected, CoCreateInstance(*c.clsid, c.aggregate ? &outer : nullptr, CLSCTX_ALL,
                                               IID_IUnknown, &object));
        EXPECT_EQ(c.expected == S_OK, object != nullptr);
        if (object)
            static_cast<IUnknown*>(object)->Release();
        // Zero after each row: a refused creation leaves no object behind, and the created one is
        // gone after its single Release.
        EXPECT_EQ(0u, SimBrowserRefCounts().control);
    }
    // Starts the count again. The first call answers S_OK and the second S_FALSE, yet both are
    // successes and both count, hence 2.
    SimResetCom();
    EXPECT_EQ(S_OK, CoInitialize(nullptr));
    EXPECT_EQ(S_FALSE, CoInitialize(nullptr));
    EXPECT_EQ(2, SimComInitCount());
}

TEST_F(BrowserControlTest, ClsidFromString) {
    struct Case {
        const char* text; // null for a null pointer
        HRESULT expected;
    };
    // Apart from the empty and null texts, each refused row departs from the first in one way: no
    // braces, a trailing character, one digit short, a digit that is not hexadecimal, or a wrong
    // separator. The second row shows that lower case is accepted.
    const Case cases[] = {
        {"{8856F961-340A-11D0-A96B-00C04FD705A2}", S_OK},
        {"{8856f961-340a-11d0-a96b-00c04fd705a2}", S_OK},
        {"8856F961-340A-11D0-A96B-00C04FD705A2", CO_E_CLASSSTRING},
        {"{8856F961-340A-11D0-A96B-00C04FD705A2}x", CO_E_CLASSSTRING},
        {"{8856F961-340A-11D0-A96B-00C04FD705A}", CO_E_CLASSSTRING},
        {"{8856F961-340A-11D0-A96B-00C04FD705AG}", CO_E_CLASSSTRING},
        {"{8856F961+340A-11D0-A96B-00C04FD705A2}", CO_E_CLASSSTRING},
        {"", CO_E_CLASSSTRING},
        {nullptr, CO_E_CLASSSTRING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        std::u16string text = c.text ? Wide(c.text) : std::u16string();
        // Starts as an identifier that neither outcome expects, so both success and failure must
        // write the result; a failure has to leave GUID_NULL.
        CLSID clsid = IID_IDispatch;
        EXPECT_EQ(c.expected, CLSIDFromString(c.text ? text.c_str() : nullptr, &clsid));
        EXPECT_TRUE(clsid == (c.expected == S_OK ? CLSID_WebBrowser : GUID_NULL));
    }
}

TEST_F(BrowserControlTest, VariantClearFreesWhatItOwns) {
    // The live count is compared with this starting value rather than with zero, so strings that
    // already exist do not matter.
    int bstrs = SimLiveBstrCount();
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"abc");
    EXPECT_EQ(S_OK, VariantClear(&text));
    EXPECT_EQ(VT_EMPTY, text.vt);
    EXPECT_EQ(bstrs, SimLiveBstrCount());

    TestSink sink;
    // Stands for the reference the variant will own: refs goes from 1 to 2 here and back to 1 when
    // VariantClear releases it.
    sink.AddRef();
    VARIANT dispatch;
    VariantInit(&dispatch);
    dispatch.vt = VT_DISPATCH;
    dispatch.pdispVal = &sink;
    VariantClear(&dispatch);
    EXPECT_EQ(1u, sink.refs);

    BSTR held = SysAllocString(u"kept");
    VARIANT byRef;
    VariantInit(&byRef);
    // A by-reference variant does not own its string. VariantClear must leave it alone, so one
    // more string than at the start is still alive until it is freed by hand below.
    byRef.vt = VT_BYREF | VT_BSTR;
    byRef.pbstrVal = &held;
    VariantClear(&byRef);
    EXPECT_EQ(bstrs + 1, SimLiveBstrCount());
    SysFreeString(held);
}

TEST_F(BrowserControlTest, PageFiresTheRealSequenceOnLaterTurns) {
    TestSink sink;
    DWORD cookie = 0;
    IWebBrowser2* browser = CreateActiveControl(&sink, &cookie);
    ASSERT_NE(nullptr, browser);
    // In place: its own child window at the site's position, shown.
    SimWindowInfo window = {};
    ASSERT_TRUE(SimGetWindowInfo(SimBrowser().window, &window));
    EXPECT_EQ("Shell Embedding", window.className);
    EXPECT_EQ(parent_, window.parent);
    EXPECT_EQ(200, window.clientRect.right);
    EXPECT_NE(0u, window.style & WS_VISIBLE);
    // Taken before Navigate, so the comparison after the loop covers every string the load makes.
    int bstrs = SimLiveBstrCount();
    Navigate(browser, "C:\\Apps\\promo.htm");
    EXPECT_TRUE(sink.events.empty()) << "nothing fires from inside Navigate";
    // A non-null start value proves that get_Document writes null while no page is loaded. It
    // still answers S_OK, so a host has to check the pointer as well as the result.
    IDispatch* document = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(S_OK, browser->get_Document(&document));
    EXPECT_EQ(nullptr, document);

    SimRunMessageLoop();
    // The title reads as the address first, then as the page's own.
    const std::vector<DISPID> order = {250, 106, 105, 102, 252, 113, 113, 104, 259};
    // In order: BeforeNavigate2, DownloadBegin, CommandStateChange, StatusTextChange,
    // NavigateComplete2, TitleChange twice, DownloadComplete and DocumentComplete.
    EXPECT_EQ(order, sink.Order());
    // Matched to the order entry by entry: the address title comes at 17 ms, the page's own at 25
    // ms and the document completes at 32 ms. The scenario timelines rest on the last two figures.
    EXPECT_EQ((std::vector<DWORD>{0, 2, 4, 6, 16, 17, 25, 29, 32}), sink.Times())
        << "spread over the load's 32 ms";
    EXPECT_EQ((std::vector<std::u16string>{u"C:\\Apps\\promo.htm", u"Summer offer"}),
              sink.Titles());
    EXPECT_EQ(static_cast<IDispatch*>(browser), sink.Find(259)->pDisp);
    struct Types {
        DISPID dispid;
        std::vector<VARTYPE> types;
        std::vector<VARTYPE> inner;
    };
    // The lists are in DISPPARAMS order, last parameter first. The row for 250 thus begins with
    // Cancel and ends with the browser object, and its inner types run from the headers back to
    // the address.
    const Types table[] = {
        {250,
         {kRefBool, kRefVariant, kRefVariant, kRefVariant, kRefVariant, kRefVariant, VT_DISPATCH},
         {VT_BSTR, VT_EMPTY, VT_BSTR, VT_I4, VT_BSTR}},
        {106, {}, {}},
        {105, {VT_BOOL, VT_I4}, {}},
        {102, {VT_BSTR}, {}},
        {104, {}, {}},
        {252, {kRefVariant, VT_DISPATCH}, {VT_BSTR}},
        {113, {VT_BSTR}, {}},
        {259, {kRefVariant, VT_DISPATCH}, {VT_BSTR}},
    };
    for (const Types& row : table) {
        // Find gives the first event of each kind, so for 113 it is the address title whose types
        // are compared.
        SCOPED_TRACE(row.dispid);
        const SeenEvent* event = sink.Find(row.dispid);
        ASSERT_NE(nullptr, event);
        EXPECT_EQ(row.types, event->types);
        EXPECT_EQ(row.inner, event->inner);
    }
    EXPECT_EQ(bstrs, SimLiveBstrCount()) << "every BSTR passed to a sink is freed";

    ASSERT_EQ(S_OK, browser->get_Document(&document));
    ASSERT_NE(nullptr, document);
    // get_Document hands out a reference of its own, which the caller has to give back.
    document->Release();
    EXPECT_EQ(S_OK, Unadvise(browser, cookie));
    Shutdown(browser);
}

TEST_F(BrowserControlTest, PagesWithoutTitleAndMissingFiles) {
    struct Case {
        const char* path;
        std::vector<DISPID> order;
        const char16_t* title; // null when no TitleChange fires
        bool document;
    };
    const Case cases[] = {
        // Without a title of its own the page keeps its address as its title.
        {"C:\\Apps\\plain.htm",
         {250, 106, 105, 102, 252, 113, 104, 259},
         u"C:\\Apps\\plain.htm",
         true},
        {"C:\\Apps\\docs", {250, 106, 105, 102, 252, 113, 104, 259}, u"C:\\Apps\\docs", true},
        {"C:\\Apps\\gone.htm", {250, 106, 105, 102, 104, 271}, nullptr, false},
    };
    // The missing file ends differently from the two that load: no NavigateComplete2, title or
    // DocumentComplete, but DownloadComplete and then NavigateError, and get_Document stays null.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new sink and control for each row, on the same site and parent window. That is why
        // each row ends with its own Unadvise and Shutdown.
        TestSink sink;
        DWORD cookie = 0;
        IWebBrowser2* browser = CreateActiveControl(&sink, &cookie);
        ASSERT_NE(nullptr, browser);
        Navigate(browser, c.path);
        SimRunMessageLoop();
        EXPECT_EQ(c.order, sink.Order());
        if (c.title)
            EXPECT_EQ(std::u16string(c.title), sink.Find(113)->text);
        const SeenEvent* error = sink.Find(DISPID_NAVIGATEERROR);
        // Only the missing file gets here. Read backwards, the arguments are Cancel, the status
        // code as VT_I4, the frame name, the address and the browser object.
        if (error) {
            const std::vector<VARTYPE> types = {kRefBool, kRefVariant, kRefVariant, kRefVariant,
                                                VT_DISPATCH};
            const std::vector<VARTYPE> inner = {VT_I4, VT_BSTR, VT_BSTR};
            EXPECT_EQ(types, error->types);
            EXPECT_EQ(inner, error->inner);
        }
        IDispatch* document = nullptr;
        EXPECT_EQ(S_OK, browser->get_Document(&document));
        EXPECT_EQ(c.document, document != nullptr);
        if (document)
            document->Release();
        Unadvise(browser, cookie);
        Shutdown(browser);
    }
}

TEST_F(BrowserControlTest, RefreshTitleOverrideAndDirectFiring) {
    TestSink sink;
    DWORD cookie = 0;
    IWebBrowser2* browser = CreateActiveControl(&sink, &cookie);
    ASSERT_NE(nullptr, browser);
    // A null override still fires TitleChange, but with a null BSTR. The first title, the address,
    // is not affected.
    SimBrowserSetTitleOverride(nullptr, 0);
    Navigate(browser, "C:\\Apps\\promo.htm");
    SimRunMessageLoop();
    EXPECT_EQ((std::vector<std::u16string>{u"C:\\Apps\\promo.htm", u"(null)"}), sink.Titles())
        << "the override replaces the page's own title";

    sink.events.clear();
    EXPECT_EQ(S_OK, browser->Refresh());
    EXPECT_TRUE(sink.events.empty());
    SimRunMessageLoop();
    // A refresh shows only as DownloadBegin and DownloadComplete, without BeforeNavigate2 or
    // DocumentComplete, so a host cannot wait for a completed document after it.
    EXPECT_EQ((std::vector<DISPID>{106, 104}), sink.Order());

    // Arguments in parameter order; the sink sees them last parameter first.
    sink.events.clear();
    VARIANT command;
    VARIANT enable;
    VariantInit(&command);
    VariantInit(&enable);
    command.vt = VT_I4;
    command.lVal = CSC_NAVIGATEBACK;
    enable.vt = VT_BOOL;
    enable.boolVal = VARIANT_FALSE;
    SimBrowserFire(DISPID_COMMANDSTATECHANGE, {command, enable});
    // Counted without running the loop: SimBrowserFire calls the sink before it returns, unlike a
    // navigation.
    ASSERT_EQ(1u, sink.events.size());
    EXPECT_EQ((std::vector<VARTYPE>{VT_BOOL, VT_I4}), sink.events[0].types);

    // A sink that cancels BeforeNavigate2 stops the navigation there.
    sink.events.clear();
    sink.cancelNavigation = true;
    Navigate(browser, "C:\\Apps\\plain.htm");
    SimRunMessageLoop();
    EXPECT_EQ((std::vector<DISPID>{250}), sink.Order());

    Unadvise(browser, cookie);
    Shutdown(browser);
}

// A framed page: each frame asks BeforeNavigate2, and its document completes,
// with the frame's own dispatch object, before the page's does with the
// control.
TEST_F(BrowserControlTest, FramesCompleteBeforeThePage) {
    // The three frames differ in how the markup is written: double quotes, single quotes with
    // upper-case names, and no quotes at all. Their files are not added here, and each frame is
    // still expected to complete.
    SimAddFile("C:\\Apps\\framed.htm",
               "<html><head><title>Framed</title></head><frameset><frame src=\"top.htm\">"
               "<FRAME name=b SRC='b\\low.htm'></frameset><iframe src=ad.htm></iframe></html>");
    TestSink sink;
    DWORD cookie = 0;
    IWebBrowser2* browser = CreateActiveControl(&sink, &cookie);
    ASSERT_NE(nullptr, browser);
    Navigate(browser, "C:\\Apps\\framed.htm");
    SimRunMessageLoop();
    // The first eight events are the page's own. Then come three pairs of 250 and 259, one per
    // frame, and the last 259 belongs to the page.
    EXPECT_EQ((std::vector<DISPID>{250, 106, 105, 102, 252, 113, 113, 104, 250, 259, 250, 259, 250,
                                   259, 259}),
              sink.Order());
    // Collects who completed, in order, since the event numbers alone cannot tell a frame from the
    // page.
    std::vector<IDispatch*> completed;
    for (const SeenEvent& event : sink.events) {
        if (event.dispid == DISPID_DOCUMENTCOMPLETE)
            completed.push_back(event.pDisp);
    }
    ASSERT_EQ(4u, completed.size());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(nullptr, completed[i]);
        EXPECT_NE(static_cast<IDispatch*>(browser), completed[i]) << "frame " << i;
    }
    EXPECT_EQ(static_cast<IDispatch*>(browser), completed[3]) << "the page itself last";
    Unadvise(browser, cookie);
    Shutdown(browser);
}

// A frame, local or with an address of its own, asks BeforeNavigate2 with
// the frame's object first; a sink that cancels it leaves the frame without
// its DocumentComplete, and the page completes as before.
TEST_F(BrowserControlTest, EveryFrameAsksFirst) {
    SimAddFile("C:\\Apps\\framed.htm",
               "<html><head><title>Framed</title></head><body><iframe src=top.htm></iframe>"
               "<iframe src=\"http://example.com/ad\"></iframe></body></html>");
    TestSink sink;
    DWORD cookie = 0;
    IWebBrowser2* browser = CreateActiveControl(&sink, &cookie);
    ASSERT_NE(nullptr, browser);
    Navigate(browser, "C:\\Apps\\framed.htm");
    SimRunMessageLoop();
    EXPECT_EQ(
        (std::vector<DISPID>{250, 106, 105, 102, 252, 113, 113, 104, 250, 259, 250, 259, 259}),
        sink.Order())
        << "each frame asks, then completes";
    EXPECT_EQ(0, SimBrowser().framesCancelled);

    // A sink that cancels every navigation but the control's own.
    sink.events.clear();
    // The sink compares each navigation's browser object with this pointer, so the page's own load
    // passes and the two frames are refused.
    sink.frameOwner = browser;
    Navigate(browser, "C:\\Apps\\framed.htm");
    SimRunMessageLoop();
    EXPECT_EQ((std::vector<DISPID>{250, 106, 105, 102, 252, 113, 113, 104, 250, 250, 259}),
              sink.Order())
        << "the frames stay empty; the page completes";
    // The counter stood at 0 after the first load, so both cancellations come from this one.
    EXPECT_EQ(2, SimBrowser().framesCancelled);
    sink.frameOwner = nullptr;
    Unadvise(browser, cookie);
    Shutdown(browser);
}

// Page actions wait for a turn of the loop. A link's BeforeNavigate2 carries
// the control, or a frame's own object, and the sink's answer decides whether
// the load follows; a new window asks NewWindow2, then NewWindow3; and
// window.close() asks WindowClosing, after which the control closes its page
// itself unless told not to.
TEST_F(BrowserControlTest, PageActionsOnLaterTurns) {
    TestSink sink;
    DWORD cookie = 0;
    IWebBrowser2* browser = CreateActiveControl(&sink, &cookie);
    ASSERT_NE(nullptr, browser);
    Navigate(browser, "C:\\Apps\\promo.htm");
    SimRunMessageLoop();

    sink.events.clear();
    SimBrowserFollowLink("C:\\Apps\\plain.htm");
    EXPECT_TRUE(sink.events.empty()) << "nothing before the loop turns";
    SimRunMessageLoop();
    // One TitleChange instead of two, because plain.htm has no title to follow its address.
    EXPECT_EQ((std::vector<DISPID>{250, 106, 105, 102, 252, 113, 104, 259}), sink.Order())
        << "the load follows without a second BeforeNavigate2";
    EXPECT_EQ(static_cast<IDispatch*>(browser), sink.events[0].pDisp);

    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<DISPID> cancel;
        std::vector<DISPID> order;
        // How much each counter of the control's record must grow in the row, not its absolute
        // value.
        int linksCancelled, windowsCancelled, windowsOpened, closingsCancelled, closedItself;
    };
    const Case cases[] = {
        {"a link cancelled: the page stays",
         [] { SimBrowserFollowLink("http://example.com/"); },
         {250},
         {250},
         1,
         0,
         0,
         0,
         0},
        {"a new window nobody cancels: the control opens one of its own",
         [] { SimBrowserOpenWindow("http://example.com/"); },
         {},
         {251, 273},
         0,
         0,
         1,
         0,
         0},
        {"a new window cancelled in NewWindow2: no NewWindow3",
         [] { SimBrowserOpenWindow("http://example.com/"); },
         {251},
         {251},
         0,
         1,
         0,
         0,
         0},
        {"a new window cancelled in NewWindow3",
         [] { SimBrowserOpenWindow("page.htm"); },
         {273},
         {251, 273},
         0,
         1,
         0,
         0,
         0},
        {"window.close() cancelled: the page stays",
         [] { SimBrowserScriptClose(); },
         {263},
         {263},
         0,
         0,
         0,
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, and it has to be one: SimBrowser() gives access to the live record, and a
        // reference here would make every difference below zero.
        const SimBrowserRecord before = SimBrowser();
        sink.events.clear();
        // Replaces the list of the row before, so one row's cancellations do not reach the next.
        sink.cancelEvents = c.cancel;
        c.act();
        SimRunMessageLoop();
        EXPECT_EQ(c.order, sink.Order());
        const SimBrowserRecord& after = SimBrowser();
        EXPECT_EQ(c.linksCancelled, after.linksCancelled - before.linksCancelled);
        EXPECT_EQ(c.windowsCancelled, after.newWindowsCancelled - before.newWindowsCancelled);
        EXPECT_EQ(c.windowsOpened, after.newWindowsOpened - before.newWindowsOpened);
        EXPECT_EQ(c.closingsCancelled, after.closingsCancelled - before.closingsCancelled);
        EXPECT_EQ(c.closedItself, after.closedItself - before.closedItself);
        // Holds for each row, because a cancelled action and a separate new window both leave the
        // page alone. The close that nobody cancels ends the page and therefore comes after the
        // table.
        EXPECT_TRUE(after.hasDocument);
    }

    // A frame navigates with its own object; the page's load does not follow.
    sink.events.clear();
    // Nothing is cancelled from here on. The list still held WindowClosing from the last row,
    // which would have stopped the close further down.
    sink.cancelEvents = {};
    SimBrowserFollowLink("http://example.com/ad", true);
    SimRunMessageLoop();
    ASSERT_EQ((std::vector<DISPID>{250}), sink.Order());
    EXPECT_NE(static_cast<IDispatch*>(browser), sink.events[0].pDisp);

    // window.close() nobody cancels: the control closes its page itself.
    sink.events.clear();
    SimBrowserScriptClose();
    SimRunMessageLoop();
    EXPECT_EQ((std::vector<DISPID>{263}), sink.Order());
    // An absolute count, since none of the rows above let the control close its page.
    EXPECT_EQ(1, SimBrowser().closedItself);
    EXPECT_FALSE(SimBrowser().hasDocument);
    EXPECT_FALSE(SimBrowser().inPlaceActive);

    // A site without IDocHostUIHandler gives the page no window.external.
    SimBrowserCallExternal("close", {});
    SimRunMessageLoop();
    // The call is recorded even though the page found no object to call.
    ASSERT_EQ(1u, SimBrowser().externalCalls.size());
    EXPECT_EQ(E_NOINTERFACE, SimBrowser().externalCalls[0].external);
    EXPECT_FALSE(SimBrowser().externalCalls[0].gotObject);
    Unadvise(browser, cookie);
    Shutdown(browser);
}

TEST_F(BrowserControlTest, PageActionWithoutAControlIsAFault) {
    SimBrowserScriptClose();
    ASSERT_EQ(1u, SimFaults().size());
    // The fault was the expected result; left in place, it would fail the test in TearDown.
    SimClearFaults();
}
// With the switch on, the whole load fires before Navigate returns.
TEST_F(BrowserControlTest, EventsFromInsideNavigate) {
    TestSink sink;
    DWORD cookie = 0;
    IWebBrowser2* browser = CreateActiveControl(&sink, &cookie);
    ASSERT_NE(nullptr, browser);
    SimBrowserSetEventsInsideNavigate(true);
    Navigate(browser, "C:\\Apps\\promo.htm");
    EXPECT_EQ((std::vector<DISPID>{250, 106, 105, 102, 252, 113, 113, 104, 259}), sink.Order());
    // Emptied after the comparison, so that an event still queued for the loop would show up
    // alone.
    sink.events.clear();
    SimRunMessageLoop();
    EXPECT_TRUE(sink.events.empty()) << "nothing is left for the loop";
    Unadvise(browser, cookie);
    Shutdown(browser);
}

TEST_F(BrowserControlTest, ConnectionPointRules) {
    // Three roles: a sink for the event interface, one that answers only IDispatch, and one that
    // is willing but will be turned away by the connection limit.
    TestSink first;
    TestSink fallback(true);
    TestSink unwilling;
    IWebBrowser2* browser = CreateActiveControl(nullptr, nullptr);
    ASSERT_NE(nullptr, browser);

    auto* container = Query<IConnectionPointContainer>(browser, IID_IConnectionPointContainer);
    // A non-null start value shows that a failed lookup writes null. IDispatch is refused because
    // connection points are looked up by event interface.
    IConnectionPoint* point = reinterpret_cast<IConnectionPoint*>(1);
    EXPECT_EQ(CONNECT_E_NOCONNECTION, container->FindConnectionPoint(IID_IDispatch, &point));
    EXPECT_EQ(nullptr, point);
    container->Release();

    DWORD cookie1 = 0;
    DWORD cookie2 = 0;
    EXPECT_EQ(S_OK, Advise(browser, &first, &cookie1));
    EXPECT_EQ("DWebBrowserEvents2", SimBrowser().sinkAnswered);
    EXPECT_EQ(CONNECT_E_CANNOTCONNECT, Advise(browser, &fallback, &cookie2))
        << "the system's control takes only the event interface";
    EXPECT_EQ(0u, cookie2);
    // A refused Advise must not keep a reference to the sink, so the count is back at the test's
    // own 1.
    EXPECT_EQ(1u, fallback.refs);
    // A control that asks for IDispatch first takes a sink that answers only
    // that, and still reaches one that answers only the event interface.
    SimBrowserSetAdviseAsksDispatchFirst(true);
    EXPECT_EQ(S_OK, Advise(browser, &fallback, &cookie2));
    EXPECT_EQ("IDispatch", SimBrowser().sinkAnswered);
    DWORD cookie3 = 0;
    // Disconnected again before the events are fired, so the two connected sinks counted below are
    // first and fallback.
    TestSink eventsOnly;
    EXPECT_EQ(S_OK, Advise(browser, &eventsOnly, &cookie3));
    EXPECT_EQ("DWebBrowserEvents2", SimBrowser().sinkAnswered);
    EXPECT_EQ(S_OK, Unadvise(browser, cookie3));
    SimBrowserSetAdviseAsksDispatchFirst(false);
    EXPECT_NE(0u, cookie1);
    EXPECT_NE(cookie1, cookie2);
    // The test's own reference plus the one the connection holds until Unadvise.
    EXPECT_EQ(2u, first.refs);
    EXPECT_EQ(2, SimBrowser().connectedSinks);

    SimBrowserFire(DISPID_DOWNLOADBEGIN, {});
    EXPECT_EQ(1u, first.events.size());
    EXPECT_EQ(1u, fallback.events.size());

    // A cookie nobody was given: the sum plus 7 is larger than either small cookie. Using a cookie
    // a second time, two lines below, is refused in the same way.
    EXPECT_EQ(CONNECT_E_NOCONNECTION, Unadvise(browser, cookie1 + cookie2 + 7));
    EXPECT_EQ(S_OK, Unadvise(browser, cookie1));
    EXPECT_EQ(CONNECT_E_NOCONNECTION, Unadvise(browser, cookie1));
    EXPECT_EQ(1u, first.refs);
    SimBrowserFire(DISPID_DOWNLOADBEGIN, {});
    // The disconnected sink stays at one event while the other reaches two, so removing one
    // connection leaves the other working.
    EXPECT_EQ(1u, first.events.size());
    EXPECT_EQ(2u, fallback.events.size());

    SimBrowserSetRefuseAdvise(true);
    // Starts at 5 so that the expected 0 can only come from Advise clearing it on refusal.
    DWORD refused = 5;
    EXPECT_EQ(CONNECT_E_ADVISELIMIT, Advise(browser, &unwilling, &refused));
    EXPECT_EQ(0u, refused);
    EXPECT_EQ(1u, unwilling.refs);

    EXPECT_EQ(S_OK, Unadvise(browser, cookie2));
    EXPECT_EQ(1u, fallback.refs);
    Shutdown(browser);
}

TEST_F(BrowserControlTest, ReferenceCountsReturnAndObjectsAreFreed) {
    TestSink sink;
    DWORD cookie = 0;
    IWebBrowser2* browser = CreateActiveControl(&sink, &cookie);
    ASSERT_NE(nullptr, browser);
    // Only the test's reference counts, even with a sink connected and the control active, so one
    // Release after closing is enough to free it.
    EXPECT_EQ(1u, SimBrowserRefCounts().control);
    EXPECT_EQ(1u, SimBrowserRefCounts().connectionPoint);
    EXPECT_LT(1u, site_->refs) << "the control holds its site while active";

    Navigate(browser, "C:\\Apps\\promo.htm");
    SimRunMessageLoop();
    EXPECT_EQ(1u, SimBrowserRefCounts().control);
    // The one reference left is the control's own hold on the loaded document.
    EXPECT_EQ(1u, SimBrowserRefCounts().document);

    // The host's scroll-bar path: document, body element, body interface.
    IDispatch* document = nullptr;
    browser->get_Document(&document);
    ASSERT_NE(nullptr, document);
    auto* html = Query<IHTMLDocument2>(document, IID_IHTMLDocument2);
    IHTMLElement* element = nullptr;
    ASSERT_EQ(S_OK, html->get_body(&element));
    ASSERT_NE(nullptr, element);
    auto* body = Query<IHTMLBodyElement>(element, IID_IHTMLBodyElement);
    // The control's own reference plus document and html, which are two interfaces of one object.
    // The body likewise counts one besides element and body.
    EXPECT_EQ(3u, SimBrowserRefCounts().document);
    EXPECT_EQ(3u, SimBrowserRefCounts().body);
    BSTR no = SysAllocString(u"no");
    EXPECT_EQ(S_OK, body->put_scroll(no));
    SysFreeString(no);
    BSTR scroll = nullptr;
    // The caller owns the returned string and has to free it.
    EXPECT_EQ(S_OK, body->get_scroll(&scroll));
    EXPECT_EQ(std::u16string(u"no"), std::u16string(scroll));
    SysFreeString(scroll);
    EXPECT_EQ("no", SimBrowser().scroll);
    body->Release();
    element->Release();
    html->Release();
    document->Release();
    EXPECT_EQ(1u, SimBrowserRefCounts().document);
    EXPECT_EQ(1u, SimBrowserRefCounts().body);

    // The switch models a document that has no body: get_body still answers S_OK but gives null,
    // so the pointer must be checked before use.
    SimBrowserSetNoBody(true);
    browser->get_Document(&document);
    html = Query<IHTMLDocument2>(document, IID_IHTMLDocument2);
    element = reinterpret_cast<IHTMLElement*>(1);
    EXPECT_EQ(S_OK, html->get_body(&element));
    EXPECT_EQ(nullptr, element);
    html->Release();
    document->Release();

    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, browser->QueryInterface(IID_IOleClientSite, &none));
    EXPECT_EQ(nullptr, none);
    auto* persist = Query<IPersistStreamInit>(browser, IID_IPersistStreamInit);
    // The first InitNew was made in CreateActiveControl, and a control accepts it only once.
    EXPECT_EQ(E_UNEXPECTED, persist->InitNew()) << "a second InitNew";
    persist->Release();

    Unadvise(browser, cookie);
    Shutdown(browser);
    // Back to the test's own reference, which shows that closing and SetClientSite(nullptr)
    // returned all the control had taken.
    EXPECT_EQ(1u, site_->refs);
    EXPECT_EQ(1u, sink.refs);
    EXPECT_EQ(1, site_->inPlaceDeactivations);
    // Counts the objects destroyed, one of each kind. A missing Release anywhere above would leave
    // a 0 here, which the live counts alone might not show.
    SimBrowserRefs freed = SimBrowserFreed();
    EXPECT_EQ(1u, freed.control);
    EXPECT_EQ(1u, freed.connectionPoint);
    EXPECT_EQ(1u, freed.document);
    EXPECT_EQ(1u, freed.body);
    EXPECT_FALSE(SimBrowser().alive);
}

} // namespace
