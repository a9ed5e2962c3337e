// SPDX-License-Identifier: Apache-2.0
// The control container: the module's creation hand-off, the "AtlAxWin"
// class and its registered messages, the window-object superclass, and the
// container's conversation with the browser control from creation to the
// window's end, compared against tables of expected calls.
#include "browser/control_container.h"
#include "browser/page_external.h"
#include "call_log.h"
#include "sim_browser_control.h"
#include "sim_desktop.h"
#include "sim_kernel_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Drives the control container against a simulated browser control and checks the calls that pass
// between them, the answers of the site's interfaces, and who holds a reference at which moment. A
// typical ContainerTest case creates an "AtlAxWin" window, attaches a control through
// CreateControl or the window's title, marks the call log and compares what follows the mark.
// TearDown requires that no creation record and no simulator fault is left, so a test that
// provokes faults has to clear them itself. The PageExternalObject tests need no window and call
// the dispatch object directly.
const char kBrowserClassText[] = "{8856F961-340A-11D0-A96B-00C04FD705A2}";

// Widens byte by byte, which is enough for ASCII class identifiers. The step through unsigned char
// keeps a byte such as 0xE9 at 0x00E9; from a signed char it would become 0xFFE9.
std::u16string Wide(const char* text) {
    std::u16string wide;
    for (; *text; ++text)
        wide += static_cast<char16_t>(static_cast<unsigned char>(*text));
    return wide;
}

// A window object that answers WM_USER + 1 itself and records what reached it.
class TestWindow : public CWindowImpl<TestWindow> {
  public:
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT& result,
                              DWORD mapId) override {
        // Recorded before the decision, so messages this window declines are in the list too; the
        // test looks for WM_CREATE there.
        seen.push_back(message);
        // Returning FALSE passes the message on to the superclassed procedure. A map other than 0
        // is declined as well, even for WM_USER + 1.
        if (mapId != 0 || message != WM_USER + 1)
            return FALSE;
        result = 42;
        return TRUE;
    }
    // Keeps the handle passed in, because m_hWnd is already null when the test looks after the
    // window's end.
    void OnFinalMessage(HWND window) override { finalWindow = window; }

    std::vector<UINT> seen;
    HWND finalWindow = nullptr;
};

// An active object the control might hand the frame, with a visible count.
class CountedActiveObject : public IOleInPlaceActiveObject {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        // The out pointer is nulled along with the refusal, as COM asks, so a caller can't go on
        // with a stale value.
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Only counts and never deletes: the objects live on the test's stack, and their count can
    // still be read after the container has let go.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE GetWindow(HWND*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

    // Starts at 1 for the test's own hold, so 2 means the frame has a reference and 1 means it has
    // given it back.
    ULONG refs = 1;
};

// Handles nothing itself, so a "Plain" window gives the default answer, 0, to the container's
// registered messages. That makes it both a neutral parent and a window without a container.
LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// The calls between the container and the control.
const std::vector<std::string> kControlCalls = {
    "CLSIDFromString",     "CoCreateInstance", "IOleObject::",     "IPersistStreamInit::",
    "IOleInPlaceObject::", "IWebBrowser2::",   "WebBrowser: freed"};

// Gives each test a fresh simulated desktop, kernel and COM, an initialised module, the registered
// container class and a visible parent for child windows.
class ContainerTest : public ::testing::Test {
  protected:
    // The resets come first because everything after them registers or creates something in the
    // simulators. The asserts stop at the first failed step, and gtest then skips the test body.
    void SetUp() override {
        SimResetDesktop();
        SimResetKernel();
        SimResetCom();
        SimClearCallLog();
        ASSERT_EQ(S_OK, CoInitialize(nullptr));
        // Set before Init so that a test can check that Init leaves both values as they were.
        _Module.cbSize = 132;
        _Module.dwAtlBuildVer = 0x300;
        // Init comes before AtlAxWinInit, so the module already holds its instance when the
        // container class is registered.
        ASSERT_EQ(S_OK, _Module.Init(objectMap_, GetModuleHandleA(nullptr)));
        ASSERT_TRUE(AtlAxWinInit());

        WNDCLASSEXA plain = {};
        plain.cbSize = sizeof plain;
        plain.lpfnWndProc = PlainProc;
        plain.hInstance = GetModuleHandleA(nullptr);
        plain.lpszClassName = "Plain";
        ASSERT_NE(0, RegisterClassExA(&plain));
        parent_ = CreateWindowExA(0, "Plain", "", WS_POPUP | WS_VISIBLE, 10, 10, 400, 300, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, parent_);
    }

    void TearDown() override {
        // The list hangs on the global module, so a record left by one window would be there for
        // the next one created, in this test or a later one.
        EXPECT_EQ(nullptr, _Module.m_pCreateWndList) << "a creation record was left behind";
        // The message is evaluated only when the check fails, so front() is not reached on an
        // empty list.
        EXPECT_TRUE(SimFaults().empty()) << SimFaults().front();
    }

    // A plain "AtlAxWin" child of 200 x 100 with the given title.
    HWND CreateAxWindow(const char* title) {
        // With an empty title the window comes up without a control, and the test attaches one
        // itself. There is no border, so the client area is the full 200 x 100 that later shows up
        // as {0, 0, 200, 100}.
        return CreateWindowExA(0, "AtlAxWin", title, WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, parent_,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    }

    // Keeps a null text apart from an empty one, since both are cases of their own. The wide copy
    // lives until the call returns. No stream, out pointers or event sink are passed.
    static HRESULT CreateControl(HWND window, const char* classText) {
        std::u16string text = classText ? Wide(classText) : std::u16string();
        return AtlAxCreateControlEx(classText ? text.c_str() : nullptr, window, nullptr, nullptr,
                                    nullptr, IID_NULL, nullptr);
    }

    // A single null entry, which ends the map, so the module has no classes of its own. It is a
    // member because the module keeps the pointer, not a copy, while the test runs.
    _ATL_OBJMAP_ENTRY objectMap_[1] = {{nullptr}};
    HWND parent_ = nullptr;
};

TEST_F(ContainerTest, ModuleKeepsWhatTheEntryGaveIt) {
    EXPECT_EQ(132u, _Module.cbSize);
    EXPECT_EQ(0x300u, _Module.dwAtlBuildVer);
    EXPECT_EQ(GetModuleHandleA(nullptr), _Module.GetModuleInstance());
    EXPECT_EQ(objectMap_, _Module.m_pObjMap);

    // The hand-off: last in, first out; removing a record that was taken is harmless.
    int first = 1;
    int second = 2;
    AtlCreateWndData outer;
    AtlCreateWndData inner;
    _Module.AddCreateWndData(&outer, &first);
    _Module.AddCreateWndData(&inner, &second);
    // The inner record was added last, so its object comes out first, and the record leaves the
    // list with it.
    EXPECT_EQ(&second, _Module.ExtractCreateWndData());
    // The inner record is already gone, so this finds nothing to remove. The outer one is still
    // listed; removing it empties the list, as the null from the last extract shows.
    _Module.RemoveCreateWndData(&inner);
    _Module.RemoveCreateWndData(&outer);
    EXPECT_EQ(nullptr, _Module.ExtractCreateWndData());
}

TEST_F(ContainerTest, AxWinInitRegistersTheMessagesAndTheClassOnce) {
    // Registering the same name twice yields the same number, so the test can get the expected
    // values by registering the names itself.
    EXPECT_EQ(RegisterWindowMessageA("WM_ATLGETHOST"), AtlAxGetHostMessage());
    EXPECT_EQ(RegisterWindowMessageA("WM_ATLGETCONTROL"), AtlAxGetControlMessage());
    EXPECT_NE(AtlAxGetHostMessage(), AtlAxGetControlMessage());

    WNDCLASSEXA axWin = {};
    axWin.cbSize = sizeof axWin;
    ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "AtlAxWin", &axWin));
    EXPECT_EQ(0u, axWin.style);
    EXPECT_EQ(SimArrowCursor(), axWin.hCursor);
    EXPECT_EQ(reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_WINDOW + 1)),
              axWin.hbrBackground);
    // The container keeps its pointer in the window's extra bytes, so there must be room for at
    // least one pointer.
    EXPECT_GE(axWin.cbWndExtra, static_cast<int>(sizeof(void*)));

    size_t mark = SimCallMark();
    // A second start succeeds without registering the class again. The two message names are
    // registered once more, which is harmless because their numbers stay the same.
    EXPECT_TRUE(AtlAxWinInit());
    EXPECT_TRUE(SimCallsSince(mark, {"RegisterClassExA"}).empty());
    EXPECT_EQ(2u, SimCallsSince(mark, {"RegisterWindowMessageA"}).size());
}

TEST(AtlFormatClassName, EightUpperCaseDigitsOfTheLow32Bits) {
    struct Case {
        UINT_PTR value;
        const char* expected;
    };
    const Case cases[] = {
        {0, "ATL:00000000"},
        {0x1A2B, "ATL:00001A2B"},
        {0xABCDEF12u, "ATL:ABCDEF12"},
        {0xFFFFFFFFu, "ATL:FFFFFFFF"},
        {static_cast<UINT_PTR>(0x1234567890ABCDEFull), "ATL:90ABCDEF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        char out[16] = {};
        // "ATL:", eight digits and the terminator take 13 bytes, so 16 are enough. In the last row
        // the upper half 0x12345678 is dropped and 90ABCDEF remains; where UINT_PTR has 32 bits
        // the cast has already cut it, with the same result.
        EXPECT_EQ(1, AtlFormatClassName(out, sizeof out, c.value));
        EXPECT_STREQ(c.expected, out);
    }
    // One byte short of the 13 needed: the function returns 0 and writes nothing, not even a
    // shortened name.
    char small[12] = "untouched";
    EXPECT_EQ(0, AtlFormatClassName(small, sizeof small, 1));
    EXPECT_STREQ("untouched", small);
    EXPECT_EQ(0, AtlFormatClassName(nullptr, 16, 1));
}

TEST_F(ContainerTest, WindowImplRegistersASuperclassAndRoutesMessages) {
    TestWindow window;
    // Until Create has found the base class, the procedure for unhandled messages is the system
    // default.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(DefWindowProcA), window.m_pfnSuperWindowProc);
    RECT rect = {0, 0, 50, 40};
    ASSERT_NE(nullptr, window.Create(parent_, rect, "", WS_CHILD, 0, 0, nullptr));

    char expectedName[16];
    // The class name comes from the address of the class info, which differs from run to run, so
    // the expected name has to be worked out here.
    AtlFormatClassName(expectedName, sizeof expectedName,
                       reinterpret_cast<UINT_PTR>(&TestWindow::GetWndClassInfo()));
    SimWindowInfo info = {};
    ASSERT_TRUE(SimGetWindowInfo(window.m_hWnd, &info));
    EXPECT_EQ(expectedName, info.className);
    EXPECT_EQ(parent_, info.parent);

    WNDCLASSEXA axWin = {};
    axWin.cbSize = sizeof axWin;
    // The superclass must take over the base class's extra bytes, cursor and background; the
    // original is read to compare them.
    GetClassInfoExA(GetModuleHandleA(nullptr), "AtlAxWin", &axWin);
    WNDCLASSEXA super = {};
    super.cbSize = sizeof super;
    ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), expectedName, &super));
    EXPECT_EQ(axWin.cbWndExtra, super.cbWndExtra);
    EXPECT_EQ(axWin.hCursor, super.hCursor);
    EXPECT_EQ(axWin.hbrBackground, super.hbrBackground);
    EXPECT_EQ(axWin.lpfnWndProc, window.m_pfnSuperWindowProc) << "unhandled messages go there";

    // The window object saw its creation; what it answers comes back, the
    // rest goes on to the class procedure.
    EXPECT_NE(window.seen.end(), std::find(window.seen.begin(), window.seen.end(), WM_CREATE));
    EXPECT_EQ(42, SendMessageA(window.m_hWnd, WM_USER + 1, 0, 0));
    // The mark comes after the handled message, so the single CallWindowProcA found belongs to
    // WM_USER + 2, which the window object declined.
    size_t mark = SimCallMark();
    EXPECT_EQ(0, SendMessageA(window.m_hWnd, WM_USER + 2, 0, 0));
    EXPECT_EQ(1u, SimCallsSince(mark, {"CallWindowProcA"}).size());

    // A second window of the class does not register it again.
    TestWindow second;
    mark = SimCallMark();
    ASSERT_NE(nullptr, second.Create(parent_, rect, "", WS_CHILD, 0, 0, nullptr));
    EXPECT_TRUE(SimCallsSince(mark, {"RegisterClassExA"}).empty());
    EXPECT_NE(window.m_hWnd, second.m_hWnd);

    // Saved first, because destroying the window clears m_hWnd and the handle is needed to check
    // what OnFinalMessage received.
    HWND handle = window.m_hWnd;
    DestroyWindow(handle);
    EXPECT_EQ(nullptr, window.m_hWnd);
    EXPECT_EQ(handle, window.finalWindow);
    DestroyWindow(second.m_hWnd);
}

TEST_F(ContainerTest, WindowImplCreationFailures) {
    TestWindow window;
    RECT rect = {0, 0, 1, 1};
    // Created only to be destroyed, which gives a handle that was once valid and no longer names a
    // window.
    HWND gone = CreateWindowExA(0, "Plain", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    DestroyWindow(gone);
    // A failed creation must also take its record off the module's list; TearDown checks that.
    EXPECT_EQ(nullptr, window.Create(gone, rect, "", WS_CHILD, 0, 0, nullptr));
    EXPECT_EQ(nullptr, window.m_hWnd);

    // Without the base class there is nothing to build the superclass on.
    SimResetDesktop();
    // The parent is null this time, so the failure can't come from the dead parent above and has
    // to come from the class that is gone.
    EXPECT_EQ(nullptr, window.Create(nullptr, rect, "", WS_POPUP, 0, 0, nullptr));
    EXPECT_EQ(0u, SimWindowCount());
}

// The whole life of a control in a container, call by call.
TEST_F(ContainerTest, ControlLifeIsSymmetric) {
    HWND window = CreateAxWindow("");
    ASSERT_NE(nullptr, window);
    // Marked after the window exists, so the log compared below starts with the creation of the
    // control.
    size_t mark = SimCallMark();
    ASSERT_EQ(S_OK, CreateControl(window, kBrowserClassText));
    // The order matters: the site is set before InitNew, so the control can already ask its host
    // for settings while it initialises, and activation comes last. The 0x1 is
    // CLSCTX_INPROC_SERVER, the second identifier is IUnknown, and verb -5 is
    // OLEIVERB_INPLACEACTIVATE with the client area as its rectangle.
    const std::vector<std::string> creation = {
        "CLSIDFromString(\"{8856F961-340A-11D0-A96B-00C04FD705A2}\") = S_OK",
        "CoCreateInstance({8856F961-340A-11D0-A96B-00C04FD705A2}, NULL, 0x1, "
        "{00000000-0000-0000-C000-000000000046}) = S_OK",
        "IOleObject::SetClientSite(site)",
        "IPersistStreamInit::InitNew()",
        "IOleObject::SetHostNames(\"AXWIN\", \"\")",
        "IOleObject::DoVerb(-5, {0, 0, 200, 100})",
    };
    std::vector<std::string> calls = SimCallsSince(mark, kControlCalls);
    // SimDiffCalls returns an empty text when the lists agree, so a failure prints the difference
    // itself.
    EXPECT_EQ("", SimDiffCalls(calls, creation));

    const SimBrowserRecord& browser = SimBrowser();
    EXPECT_TRUE(browser.alive);
    EXPECT_EQ(1, browser.initNewCalls);
    EXPECT_EQ("AXWIN", browser.containerApp);
    // Host info and locale reach the control only by its asking the site, so these checks show
    // that the site was connected and answering during creation.
    EXPECT_TRUE(browser.gotHostInfo);
    EXPECT_EQ(static_cast<DWORD>(DOCHOSTUIFLAG_NO3DBORDER), browser.hostInfoFlags);
    EXPECT_EQ(static_cast<DWORD>(DOCHOSTUIDBLCLK_DEFAULT), browser.hostInfoDoubleClick);
    EXPECT_TRUE(browser.gotLocale);
    EXPECT_EQ(static_cast<LCID>(LOCALE_USER_DEFAULT), browser.locale);
    EXPECT_TRUE(browser.inPlaceActive);
    // The control's parent is the container window itself, and its rectangle is that window's
    // client area.
    EXPECT_EQ(window, browser.parent);
    EXPECT_EQ(200, browser.position.right);
    EXPECT_EQ(100, browser.position.bottom);

    // Kept to the client area, UI-activated on focus.
    mark = SimCallMark();
    MoveWindow(window, 0, 0, 320, 240, TRUE);
    SendMessageA(window, WM_SETFOCUS, 0, 0);
    // The move reaches the control as new rectangles. WM_SETFOCUS then sends verb -4,
    // OLEIVERB_UIACTIVATE, because the control was so far active in place only; it carries the new
    // 320 x 240 size.
    const std::vector<std::string> living = {
        "IOleInPlaceObject::SetObjectRects({0, 0, 320, 240})",
        "IOleObject::DoVerb(-4, {0, 0, 320, 240})",
    };
    EXPECT_EQ("", SimDiffCalls(SimCallsSince(mark, kControlCalls), living));
    EXPECT_TRUE(SimBrowser().uiActive);
    EXPECT_EQ(SimBrowser().window, GetFocus());

    // Focus coming back to a control that is still UI-active goes straight into it.
    SetFocus(window);
    EXPECT_EQ(SimBrowser().window, GetFocus());
    // Still one activation after two rounds of focus: the second round moved the focus without
    // sending the verb again.
    EXPECT_EQ(1, SimBrowser().uiActivations);
    EXPECT_EQ(0, SimBrowser().repeatUiActivations);

    mark = SimCallMark();
    DestroyWindow(window);
    // Deactivation comes before Close, the site is taken away only after it, and the control is
    // freed last. The 1 is OLECLOSE_NOSAVE. InPlaceDeactivate is expected twice, once before Close
    // and once after it.
    const std::vector<std::string> teardown = {
        "IOleInPlaceObject::InPlaceDeactivate()",
        "IOleInPlaceObject::UIDeactivate()",
        "IOleObject::Close(1)",
        "IOleInPlaceObject::InPlaceDeactivate()",
        "IOleObject::SetClientSite(NULL)",
        "WebBrowser: freed",
    };
    EXPECT_EQ("", SimDiffCalls(SimCallsSince(mark, kControlCalls), teardown));
    EXPECT_FALSE(SimBrowser().alive);
    // No references are left, so nothing in the container kept the control past its window.
    EXPECT_EQ(0u, SimBrowserRefCounts().control);
}

TEST_F(ContainerTest, ClassProcedureCreatesTheControlNamedByTheTitle) {
    // Here the control is created while CreateWindowExA is still running, from the class text in
    // the title, so it is already active when the call returns.
    HWND window = CreateAxWindow(kBrowserClassText);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(SimBrowser().inPlaceActive);
    IWebBrowser2* browser = nullptr;
    EXPECT_EQ(S_OK,
              CAxWindow(window).QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser)));
    ASSERT_NE(nullptr, browser);
    // Given back before the window is destroyed; a reference still held here would keep the
    // control alive and fail the check below.
    browser->Release();
    DestroyWindow(window);
    EXPECT_FALSE(SimBrowser().alive);

    // Clearing the log lets the search start at 0 and still cover only the second window.
    SimClearCallLog();
    HWND empty = CreateAxWindow("");
    EXPECT_TRUE(SimCallsSince(0, {"CoCreateInstance"}).empty()) << "no title, no control";
    DestroyWindow(empty);
}

TEST_F(ContainerTest, QueriesThroughTheWindow) {
    HWND window = CreateAxWindow("");
    CAxWindow ax(window);
    // Starts as a non-null value, so the null found after a failed query proves that the callee
    // wrote it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_FAIL, ax.QueryHost(IID_IUnknown, &object)) << "no container yet";
    EXPECT_EQ(nullptr, object);
    ASSERT_EQ(S_OK, CreateControl(window, kBrowserClassText));

    // Taken as the base: a successful query must add exactly one reference, and a refused one must
    // add none.
    ULONG controlRefs = SimBrowserRefCounts().control;
    IWebBrowser2* browser = nullptr;
    EXPECT_EQ(S_OK, ax.QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser)));
    ASSERT_NE(nullptr, browser);
    EXPECT_EQ(controlRefs + 1, SimBrowserRefCounts().control);
    browser->Release();
    EXPECT_EQ(controlRefs, SimBrowserRefCounts().control);
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, ax.QueryControl(IID_IDocHostUIHandler, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(controlRefs, SimBrowserRefCounts().control);

    EXPECT_EQ(E_FAIL, CAxWindow(nullptr).QueryControl(IID_IUnknown, &object));
    // The parent is a real window but of a class that doesn't know the host message, so the query
    // ends in the same failure as for a null handle.
    EXPECT_EQ(E_FAIL, CAxWindow(parent_).QueryControl(IID_IUnknown, &object)) << "no container";
    EXPECT_EQ(E_POINTER, ax.QueryControl(IID_IUnknown, nullptr));

    // The container's interfaces: one object, one identity.
    IUnknown* identity = nullptr;
    ASSERT_EQ(S_OK, ax.QueryHost(IID_IUnknown, reinterpret_cast<void**>(&identity)));
    struct Case {
        const char* name;
        const IID* iid;
        HRESULT expected;
    };
    const Case cases[] = {
        {"IOleClientSite", &IID_IOleClientSite, S_OK},
        {"IOleWindow", &IID_IOleWindow, S_OK},
        {"IOleInPlaceSite", &IID_IOleInPlaceSite, S_OK},
        {"IOleInPlaceUIWindow", &IID_IOleInPlaceUIWindow, S_OK},
        {"IOleInPlaceFrame", &IID_IOleInPlaceFrame, S_OK},
        {"IDocHostUIHandler", &IID_IDocHostUIHandler, S_OK},
        {"IDispatch", &IID_IDispatch, S_OK},
        {"IOleCommandTarget", &IID_IOleCommandTarget, S_OK},
        {"IServiceProvider", &IID_IServiceProvider, S_OK},
        {"IWebBrowser2", &IID_IWebBrowser2, E_NOINTERFACE},
        {"IOleObject", &IID_IOleObject, E_NOINTERFACE},
        {"DWebBrowserEvents2", &DIID_DWebBrowserEvents2, E_NOINTERFACE},
        {"IID_NULL", &IID_NULL, E_NOINTERFACE},
    };
    // AddRef followed by Release leaves the count as it was, and Release returns it. This is how
    // the test reads the container's count without an accessor.
    identity->AddRef();
    const ULONG before = identity->Release();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IUnknown* piece = reinterpret_cast<IUnknown*>(1);
        EXPECT_EQ(c.expected, identity->QueryInterface(*c.iid, reinterpret_cast<void**>(&piece)));
        // A refused interface hands out no reference, so there is nothing to release; the pointer
        // only has to be null.
        if (c.expected != S_OK) {
            EXPECT_EQ(nullptr, piece);
            continue;
        }
        IUnknown* back = nullptr;
        // COM identity: whichever interface one starts from, asking for IUnknown must give the
        // same pointer. Both references taken in this round are given back at its end.
        ASSERT_EQ(S_OK, piece->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)));
        EXPECT_EQ(identity, back);
        back->Release();
        piece->Release();
    }
    identity->AddRef();
    EXPECT_EQ(before, identity->Release()) << "every reference taken above was given back";
    // Gives back the reference from QueryHost. It has to go before the window does, or the
    // container would outlive it.
    identity->Release();
    DestroyWindow(window);
}

TEST_F(ContainerTest, SiteAnswers) {
    HWND window = CreateAxWindow("");
    ASSERT_EQ(S_OK, CreateControl(window, kBrowserClassText));
    CAxWindow ax(window);

    IDocHostUIHandler* ui = nullptr;
    ASSERT_EQ(S_OK, ax.QueryHost(IID_IDocHostUIHandler, reinterpret_cast<void**>(&ui)));
    POINT point = {1, 1};
    // S_FALSE tells the control that the host showed no menu, so the control may show its own.
    EXPECT_EQ(S_FALSE, ui->ShowContextMenu(0, &point, nullptr, nullptr));
    DOCHOSTUIINFO info = {};
    info.cbSize = sizeof info;
    // Both fields start with other values, so the checks show that the host overwrites them and
    // doesn't merely add its flag.
    info.dwFlags = 0xFF;
    info.dwDoubleClick = 7;
    EXPECT_EQ(S_OK, ui->GetHostInfo(&info));
    EXPECT_EQ(static_cast<DWORD>(DOCHOSTUIFLAG_NO3DBORDER), info.dwFlags);
    EXPECT_EQ(static_cast<DWORD>(DOCHOSTUIDBLCLK_DEFAULT), info.dwDoubleClick);
    EXPECT_EQ(S_OK, ui->ShowUI(0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(S_OK, ui->HideUI());
    MSG msg = {};
    EXPECT_EQ(S_FALSE, ui->TranslateAccelerator(&msg, nullptr, 0));
    IDispatch* external = reinterpret_cast<IDispatch*>(1);
    // No object has been set on this container, so the page gets no window.external and the out
    // pointer is nulled.
    EXPECT_EQ(E_NOTIMPL, ui->GetExternal(&external));
    EXPECT_EQ(nullptr, external);
    LPWSTR translated = reinterpret_cast<LPWSTR>(1);
    // S_FALSE means the address was not translated, and the null goes with it.
    EXPECT_EQ(S_FALSE, ui->TranslateUrl(0, nullptr, &translated));
    EXPECT_EQ(nullptr, translated);
    ui->Release();

    // Ambient properties.
    IDispatch* ambient = nullptr;
    ASSERT_EQ(S_OK, ax.QueryHost(IID_IDispatch, reinterpret_cast<void**>(&ambient)));
    struct Ambient {
        DISPID id;
        HRESULT expected;
        VARTYPE vt;
        LONG value;
    };
    // Only the locale and the user mode are answered. For the other rows the site reports an
    // unknown member and leaves the result empty, so the control falls back on its own default.
    const Ambient ambients[] = {
        {DISPID_AMBIENT_LOCALEID, S_OK, VT_I4, LOCALE_USER_DEFAULT},
        {DISPID_AMBIENT_USERMODE, S_OK, VT_BOOL, VARIANT_TRUE},
        {-710, DISP_E_MEMBERNOTFOUND, VT_EMPTY, 0}, // DISPID_AMBIENT_DISPLAYNAME
        {-5501, DISP_E_MEMBERNOTFOUND, VT_EMPTY, 0},
        {0, DISP_E_MEMBERNOTFOUND, VT_EMPTY, 0},
    };
    for (const Ambient& a : ambients) {
        SCOPED_TRACE(a.id);
        // Initialised to VT_EMPTY, so the type check of the refused rows shows that nothing was
        // written.
        VARIANT result;
        VariantInit(&result);
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        EXPECT_EQ(a.expected, ambient->Invoke(a.id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none,
                                              &result, nullptr, nullptr));
        EXPECT_EQ(a.vt, V_VT(&result));
        if (a.vt == VT_I4)
            EXPECT_EQ(a.value, V_I4(&result));
        // VARIANT_TRUE is -1. It is kept as LONG in the table and read as a 16-bit value here;
        // both are signed, so they compare equal.
        if (a.vt == VT_BOOL)
            EXPECT_EQ(a.value, V_BOOL(&result));
    }
    ambient->Release();

    // Window, context and the frame's stubs.
    IOleInPlaceSite* site = nullptr;
    ASSERT_EQ(S_OK, ax.QueryHost(IID_IOleInPlaceSite, reinterpret_cast<void**>(&site)));
    HWND siteWindow = nullptr;
    EXPECT_EQ(S_OK, site->GetWindow(&siteWindow));
    EXPECT_EQ(window, siteWindow);
    EXPECT_EQ(S_OK, site->CanInPlaceActivate());
    IOleInPlaceFrame* frame = nullptr;
    // A null document window tells the control that the frame is the only window it has to deal
    // with. The value starts as 1 so that the null is known to be written.
    IOleInPlaceUIWindow* document = reinterpret_cast<IOleInPlaceUIWindow*>(1);
    RECT position = {};
    RECT clip = {};
    OLEINPLACEFRAMEINFO frameInfo = {};
    // The caller states the structure's size before the call, as OLE requires.
    frameInfo.cb = sizeof frameInfo;
    EXPECT_EQ(S_OK, site->GetWindowContext(&frame, &document, &position, &clip, &frameInfo));
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(nullptr, document);
    // Position and clip are both the client area, 200 x 100; one side of each is checked.
    EXPECT_EQ(200, position.right);
    EXPECT_EQ(100, clip.bottom);
    EXPECT_EQ(FALSE, frameInfo.fMDIApp);
    EXPECT_EQ(nullptr, frameInfo.haccel);
    EXPECT_EQ(S_FALSE, frame->TranslateAccelerator(&msg, 0));
    EXPECT_EQ(E_NOTIMPL, frame->InsertMenus(nullptr, nullptr));
    EXPECT_EQ(S_OK, frame->SetStatusText(nullptr));

    // The active object is kept with a reference, and let go when replaced.
    CountedActiveObject first;
    CountedActiveObject second;
    EXPECT_EQ(S_OK, frame->SetActiveObject(&first, nullptr));
    // One reference from the test and one from the frame.
    EXPECT_EQ(2u, first.refs);
    EXPECT_EQ(S_OK, frame->SetActiveObject(&second, nullptr));
    EXPECT_EQ(1u, first.refs);
    EXPECT_EQ(2u, second.refs);
    // The test gives back frame and site before the window is destroyed, so the release checked
    // afterwards is the container's own doing.
    frame->Release();
    site->Release();

    // ... and when the control goes.
    DestroyWindow(window);
    // The object lives on this function's stack, so the container has to drop it with the window
    // and not at some later time.
    EXPECT_EQ(1u, second.refs);
    EXPECT_EQ(0u, SimBrowserRefCounts().control);
}

TEST_F(ContainerTest, CreationFailures) {
    struct Case {
        const char* name;
        const char* classText; // null for a null text
        bool missing;          // the browser is not installed
        bool stream;           // a stream is passed
        HRESULT expected;
        bool containerAttached;
    };
    // The last column tells whether the container stays on the window after the failure. Without a
    // usable control it does, and QueryHost still finds it; with a stream the call is refused
    // before anything is attached.
    const Case cases[] = {
        {"browser not installed", kBrowserClassText, true, false, REGDB_E_CLASSNOTREG, true},
        {"not a class identifier", "Shell.Explorer", false, false, CO_E_CLASSSTRING, true},
        {"empty text", "", false, false, S_FALSE, true},
        {"null text", nullptr, false, false, S_FALSE, true},
        {"a stream", kBrowserClassText, false, true, E_INVALIDARG, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each row and cleared at its end, so that a missing browser affects only its own
        // row.
        SimBrowserSetMissing(c.missing);
        HWND window = CreateAxWindow("");
        std::u16string text = c.classText ? Wide(c.classText) : std::u16string();
        // Not a stream at all, merely a non-null address. It serves because the argument has to be
        // refused before anything is called through it.
        IStream* stream = c.stream ? reinterpret_cast<IStream*>(&text) : nullptr;
        size_t mark = SimCallMark();
        EXPECT_EQ(c.expected, AtlAxCreateControlEx(c.classText ? text.c_str() : nullptr, window,
                                                   stream, nullptr, nullptr, IID_NULL, nullptr));
        // In none of the rows did the work get as far as talking to a control.
        EXPECT_TRUE(SimCallsSince(mark, {"IOleObject::"}).empty());

        CAxWindow ax(window);
        void* control = reinterpret_cast<void*>(1);
        EXPECT_EQ(E_FAIL, ax.QueryControl(IID_IUnknown, &control));
        EXPECT_EQ(nullptr, control);
        IUnknown* host = nullptr;
        // Shows which of the two kinds of failure this was; the reference is given back only if
        // there was one.
        EXPECT_EQ(c.containerAttached ? S_OK : E_FAIL,
                  ax.QueryHost(IID_IUnknown, reinterpret_cast<void**>(&host)));
        if (host)
            host->Release();
        DestroyWindow(window);
        SimBrowserSetMissing(false);
    }

    // Not a window, a window that already has a container, a window without room.
    EXPECT_EQ(E_INVALIDARG, CreateControl(nullptr, kBrowserClassText));
    HWND window = CreateAxWindow("");
    ASSERT_EQ(S_OK, CreateControl(window, kBrowserClassText));
    size_t mark = SimCallMark();
    // The second attempt is refused before a control is created, so the one already in the window
    // is not disturbed.
    EXPECT_EQ(E_UNEXPECTED, CreateControl(window, kBrowserClassText));
    EXPECT_TRUE(SimCallsSince(mark, {"CoCreateInstance"}).empty());
    DestroyWindow(window);

    // A window class registered without extra bytes, so there is no place for the container's
    // pointer.
    HWND plain = CreateWindowExA(0, "Plain", "", WS_CHILD, 0, 0, 10, 10, parent_, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    mark = SimCallMark();
    EXPECT_EQ(E_FAIL, CreateControl(plain, kBrowserClassText));
    EXPECT_TRUE(SimCallsSince(mark, {"CoCreateInstance"}).empty());
    // The host message gets the default answer 0, so the failed attempt left no container
    // procedure on the window.
    EXPECT_EQ(0, SendMessageA(plain, AtlAxGetHostMessage(), 0, 0)) << "not subclassed";
    DestroyWindow(plain);
    // Misuse the simulator reports: only windows of the container's class
    // have room for it. The container notices and leaves the window alone.
    ASSERT_FALSE(SimFaults().empty());
    // Faults were expected here, but only of this kind; another fault would be a real failure.
    // They are cleared afterwards because TearDown accepts none.
    for (const std::string& fault : SimFaults())
        EXPECT_NE(std::string::npos, fault.find("extra bytes of")) << fault;
    SimClearFaults();
}

TEST_F(ContainerTest, OutPointersCarryTheirOwnReferences) {
    HWND window = CreateAxWindow("");
    // Both out pointers start as non-null rubbish, so the comparisons below can't pass on values
    // the call never wrote.
    IUnknown* container = reinterpret_cast<IUnknown*>(1);
    IUnknown* control = reinterpret_cast<IUnknown*>(1);
    std::u16string text = Wide(kBrowserClassText);
    ASSERT_EQ(S_OK, AtlAxCreateControlEx(text.c_str(), window, nullptr, &container, &control,
                                         IID_NULL, nullptr));
    ASSERT_NE(nullptr, container);
    ASSERT_NE(nullptr, control);
    IUnknown* host = nullptr;
    CAxWindow(window).QueryHost(IID_IUnknown, reinterpret_cast<void**>(&host));
    // The container handed out is the same identity that a query through the window returns.
    EXPECT_EQ(host, container);
    host->Release();
    ULONG refs = SimBrowserRefCounts().control;
    control->Release();
    // Releasing lowers the count by exactly one, so the pointer came with a reference of its own
    // and the window's hold is untouched.
    EXPECT_EQ(refs - 1, SimBrowserRefCounts().control);
    DestroyWindow(window);
    EXPECT_EQ(0u, SimBrowserRefCounts().control) << "freed with the window";
    // The caller's reference keeps the container object alive after its window is gone, and this
    // release brings the count to 0.
    EXPECT_EQ(0u, container->Release()) << "the caller's reference was the last";
}

// The page's window.external: GetExternal hands out the object set on the
// container, with a reference for the caller; the container holds its own
// until it is replaced or the window goes.
TEST_F(ContainerTest, ExternalObjectForThePage) {
    HWND window = CreateAxWindow("");
    IUnknown* container = nullptr;
    std::u16string text = Wide(kBrowserClassText);
    ASSERT_EQ(S_OK, AtlAxCreateControlEx(text.c_str(), window, nullptr, &container, nullptr,
                                         IID_NULL, nullptr));
    IAxExternalHost* host = nullptr;
    // Setting the external object is an interface of the container itself, so it is reached by a
    // query on the pointer handed out at creation.
    ASSERT_EQ(S_OK,
              container->QueryInterface(IID_IAxExternalHost, reinterpret_cast<void**>(&host)));
    IDocHostUIHandler* ui = nullptr;
    ASSERT_EQ(S_OK,
              container->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&ui)));

    // Both objects live on the stack and start with no references, so after SetExternalDispatch a
    // count of 1 is the container's hold alone. Reaching 0 doesn't delete them, and the count can
    // still be read.
    PageExternal first;
    PageExternal second;
    EXPECT_EQ(S_OK, host->SetExternalDispatch(&first));
    EXPECT_EQ(1u, first.RefCount());
    IDispatch* external = nullptr;
    EXPECT_EQ(S_OK, ui->GetExternal(&external));
    EXPECT_EQ(static_cast<IDispatch*>(&first), external);
    // One reference for the container and one for the caller, who has to release it.
    EXPECT_EQ(2u, first.RefCount());
    external->Release();

    EXPECT_EQ(S_OK, host->SetExternalDispatch(&second));
    EXPECT_EQ(0u, first.RefCount()) << "let go when replaced";
    EXPECT_EQ(1u, second.RefCount());
    EXPECT_EQ(E_POINTER, ui->GetExternal(nullptr));

    ui->Release();
    host->Release();
    // The test drops all its holds on the container before the window goes; otherwise the
    // container could live on and keep its reference to the second object.
    container->Release();
    DestroyWindow(window);
    EXPECT_EQ(0u, second.RefCount()) << "let go with the window";
}

// What the site answers for the page boundary: the control's error dialog,
// downloads, dropped files and the browser's shortcuts.
TEST_F(ContainerTest, SiteGuardsThePage) {
    HWND window = CreateAxWindow("");
    ASSERT_EQ(S_OK, CreateControl(window, kBrowserClassText));
    CAxWindow ax(window);
    static std::string reported;
    // The lambda captures nothing, which is why the text it fills is static. It copies by length
    // and doesn't depend on a terminator.
    SetScriptErrorReport([](const char* line, size_t length) { reported.assign(line, length); });

    IOleCommandTarget* commands = nullptr;
    ASSERT_EQ(S_OK, ax.QueryHost(IID_IOleCommandTarget, reinterpret_cast<void**>(&commands)));
    // The command group under which the browser control sends its script error command to the
    // host; the second identifier is an unrelated group.
    const GUID docHost = {
        0xF38BC242, 0xB950, 0x11D1, {0x89, 0x18, 0x00, 0xC0, 0x4F, 0xC2, 0xC8, 0x36}};
    const GUID other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    VARIANT in;
    VariantInit(&in);
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(S_OK, commands->Exec(&docHost, OLECMDID_SHOWSCRIPTERROR, 0, &in, &out));
    EXPECT_EQ(VT_BOOL, V_VT(&out));
    EXPECT_EQ(VARIANT_TRUE, V_BOOL(&out)) << "the page's scripts go on";
    EXPECT_EQ("corvale: script error", reported) << "without a document, the bare line";
    // The caller may leave out both variants; the command is still taken.
    EXPECT_EQ(S_OK, commands->Exec(&docHost, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, nullptr));
    // A command outside the handled set in the known group is "not supported", while a foreign or
    // null group is "unknown group". The two codes have to stay apart, as they tell the caller
    // different things.
    EXPECT_EQ(OLECMDERR_E_NOTSUPPORTED, commands->Exec(&docHost, 41, 0, nullptr, nullptr))
        << "other commands keep the control's own way";
    EXPECT_EQ(OLECMDERR_E_UNKNOWNGROUP,
              commands->Exec(&other, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, nullptr));
    EXPECT_EQ(OLECMDERR_E_UNKNOWNGROUP,
              commands->Exec(nullptr, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, nullptr));
    commands->Release();
    // The report function is set for the whole process, so it is taken back before later tests
    // run.
    SetScriptErrorReport(nullptr);

    IServiceProvider* services = nullptr;
    ASSERT_EQ(S_OK, ax.QueryHost(IID_IServiceProvider, reinterpret_cast<void**>(&services)));
    IDownloadManager* manager = nullptr;
    // The manager is reached as a service, the way the browser asks its host for one, and comes
    // with a reference for the caller.
    ASSERT_EQ(S_OK, services->QueryService(IID_IDownloadManager, IID_IDownloadManager,
                                           reinterpret_cast<void**>(&manager)));
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(S_OK, manager->Download(nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0))
        << "the host has the download, and starts none";
    manager->Release();
    void* nothing = reinterpret_cast<void*>(1);
    // Other services are refused, even for an interface the site itself supports.
    EXPECT_EQ(E_NOINTERFACE, services->QueryService(IID_IDispatch, IID_IDispatch, &nothing));
    EXPECT_EQ(nullptr, nothing);
    services->Release();

    IDocHostUIHandler* ui = nullptr;
    ASSERT_EQ(S_OK, ax.QueryHost(IID_IDocHostUIHandler, reinterpret_cast<void**>(&ui)));
    IDropTarget* target = nullptr;
    ASSERT_EQ(S_OK, ui->GetDropTarget(nullptr, &target));
    ASSERT_NE(nullptr, target);
    // Starts as a copy, so DROPEFFECT_NONE after the call shows that the target changed it. It is
    // set again before Drop for the same reason.
    DWORD effect = DROPEFFECT_COPY;
    POINTL point = {5, 5};
    EXPECT_EQ(S_OK, target->DragEnter(nullptr, 0, point, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(S_OK, target->Drop(nullptr, 0, point, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect) << "nothing dropped is taken";
    target->Release();

    const struct {
        const char* name;
        UINT message;
        WPARAM key;
        bool control;
        HRESULT expected; // S_OK: the host takes it and the control does nothing
    } keys[] = {
        {"Tab", WM_KEYDOWN, VK_TAB, false, S_FALSE},
        {"Ctrl+C", WM_KEYDOWN, 'C', true, S_FALSE},
        {"Ctrl+N", WM_KEYDOWN, 'N', true, S_OK},
        {"Ctrl+P", WM_KEYDOWN, 'P', true, S_OK},
        {"N", WM_KEYDOWN, 'N', false, S_FALSE},
        {"Backspace", WM_KEYDOWN, VK_BACK, false, S_OK},
        {"Alt+Left", WM_SYSKEYDOWN, VK_LEFT, false, S_OK},
        {"Ctrl+N released", WM_KEYUP, 'N', true, S_FALSE},
    };
    // The message carries only the key, so the state of Ctrl has to be set in the simulated
    // keyboard beforehand. The rows pair up: N alone goes to the control and Ctrl+N to the host,
    // while the release of the same key is left to the control.
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        SimSetKeyDown(VK_CONTROL, key.control);
        MSG msg = {window, key.message, key.key, 0, 0, {0, 0}};
        EXPECT_EQ(key.expected, ui->TranslateAccelerator(&msg, nullptr, 0));
    }
    // Leaves the simulated Ctrl key up, whatever the last row had set.
    SimSetKeyDown(VK_CONTROL, false);
    ui->Release();
}

// close and print are the only names; close's code is the first argument's
// whole number from 0 to 255, else 0; print hands its arguments on and closes
// nothing; the page is checked at each call.
TEST(PageExternalObject, Names) {
    PageExternal external;
    const struct {
        const char16_t* name;
        HRESULT expected;
        DISPID id;
    } names[] = {
        {u"close", S_OK, PageExternal::DISPID_CLOSE},
        {u"CLOSE", S_OK, PageExternal::DISPID_CLOSE},
        {u"closed", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
        {u"clos", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
        {u"", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
        {u"print", S_OK, PageExternal::DISPID_PRINT},
        {u"Print", S_OK, PageExternal::DISPID_PRINT},
        {u"println", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
    };
    for (const auto& row : names) {
        // GetIDsOfNames takes pointers to writable text, so each name is copied into a string of
        // its own.
        std::u16string name = row.name;
        LPOLESTR list[1] = {&name[0]};
        // Neither a valid id nor DISPID_UNKNOWN, so the check shows that the id is written on
        // failure as well.
        DISPID id = 77;
        EXPECT_EQ(row.expected, external.GetIDsOfNames(IID_NULL, list, 1, 0, &id));
        EXPECT_EQ(row.id, id);
    }
    std::u16string close = u"close";
    std::u16string code = u"code";
    // Names after the first stand for the method's parameters. The object knows none, so the whole
    // request fails although "close" alone would be found.
    LPOLESTR withNamedArgument[2] = {&close[0], &code[0]};
    DISPID ids[2] = {0, 0};
    EXPECT_EQ(DISP_E_UNKNOWNNAME, external.GetIDsOfNames(IID_NULL, withNamedArgument, 2, 0, ids));
    IUnknown* unknown = nullptr;
    EXPECT_EQ(S_OK, external.QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    EXPECT_EQ(E_NOINTERFACE,
              external.QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(&unknown)));
    EXPECT_EQ(nullptr, unknown);
    // The refused query took no reference, so this one release gives back the one from IUnknown
    // and the count is 0 again.
    EXPECT_EQ(0u, external.Release());
}

// The variant holds a plain number and owns nothing, so callers can copy it and needn't clear it.
VARIANT WholeNumber(LONG number) {
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_I4;
    V_I4(&value) = number;
    return value;
}

// What each Invoke does, as IDispatch has it: a call runs the method with
// its positional arguments (read through a reference of any type), a
// property get hands out the method as an object whose own call is the
// method's, a put and any named argument but the caller's DISPID_THIS are
// refused.
TEST(PageExternalObject, Invoke) {
    // The actions are lambdas without captures, so what they record is static. The values -1 and
    // 99 mean that close or print was not called.
    static int closedWith = -1;
    static bool ownPage = true;
    static UINT printedArguments = 99;
    PageExternal external;
    external.SetCloseAction([](int code) { closedWith = code; });
    external.SetPageCheck([] { return ownPage; });
    external.SetPrintAction([](const DISPPARAMS* params, EXCEPINFO*) -> HRESULT {
        printedArguments = params->cArgs;
        return S_OK;
    });

    VARIANT seven = WholeNumber(7);
    DISPPARAMS one = {&seven, nullptr, 1, 0};
    LONG eight = 8;
    VARIANT eightByReference;
    VariantInit(&eightByReference);
    // VT_BYREF puts the address of the number into the variant, so the number has to outlive the
    // call. The next case adds a step: the address of a whole variant, which in turn holds the 9.
    V_VT(&eightByReference) = VT_BYREF | VT_I4;
    V_I4REF(&eightByReference) = &eight;
    DISPPARAMS byReference = {&eightByReference, nullptr, 1, 0};
    VARIANT nineRef = WholeNumber(9);
    VARIANT nineByVariant;
    VariantInit(&nineByVariant);
    V_VT(&nineByVariant) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&nineByVariant) = &nineRef;
    DISPPARAMS byVariant = {&nineByVariant, nullptr, 1, 0};
    // close(code: 7) named, and close(7) with the caller's own object named.
    DISPID namedCode = 1;
    DISPPARAMS named = {&seven, &namedCode, 1, 1};
    // Named arguments come first in the array. The 0 belongs to DISPID_THIS and is skipped, which
    // leaves 7 as the one positional argument; this is also why the print row expects a count of 1
    // and not 2.
    VARIANT withThis[2] = {WholeNumber(0), WholeNumber(7)};
    DISPID thisId = DISPID_THIS;
    DISPPARAMS callerNamed = {withThis, &thisId, 2, 1};
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS put = {&seven, &putId, 1, 1};
    // IDispatch passes positional arguments in reverse order, so this is the call close(6, 5). The
    // first argument is the last element, and the code expected is 6.
    VARIANT two[2] = {WholeNumber(5), WholeNumber(6)};
    DISPPARAMS twoArguments = {two, nullptr, 2, 0};

    // Each row names the member, the call flags and the parameters, whether the page counts as the
    // program's own, and what must come out. A refused page still gets S_OK, so its script sees no
    // error, but neither action runs.
    const struct {
        const char* what;
        DISPID member;
        WORD flags;
        DISPPARAMS* params;
        bool ownPage;
        HRESULT expected;
        int closedWith;
        UINT printedArguments;
    } rows[] = {
        {"close(7)", PageExternal::DISPID_CLOSE, DISPATCH_METHOD, &one, true, S_OK, 7, 99},
        {"a call sent as method and property get", PageExternal::DISPID_CLOSE,
         DISPATCH_METHOD | DISPATCH_PROPERTYGET, &one, true, S_OK, 7, 99},
        {"no arguments at all", PageExternal::DISPID_CLOSE, DISPATCH_METHOD, nullptr, true, S_OK, 0,
         99},
        {"a whole number by reference", PageExternal::DISPID_CLOSE, DISPATCH_METHOD, &byReference,
         true, S_OK, 8, 99},
        {"a variant by reference", PageExternal::DISPID_CLOSE, DISPATCH_METHOD, &byVariant, true,
         S_OK, 9, 99},
        {"the first of two arguments", PageExternal::DISPID_CLOSE, DISPATCH_METHOD, &twoArguments,
         true, S_OK, 6, 99},
        {"a named argument is refused", PageExternal::DISPID_CLOSE, DISPATCH_METHOD, &named, true,
         DISP_E_NONAMEDARGS, -1, 99},
        {"the caller's own object is no argument", PageExternal::DISPID_CLOSE, DISPATCH_METHOD,
         &callerNamed, true, S_OK, 7, 99},
        {"a put: no such property", PageExternal::DISPID_CLOSE, DISPATCH_PROPERTYPUT, &put, true,
         DISP_E_MEMBERNOTFOUND, -1, 99},
        {"another member", 3, DISPATCH_METHOD, &one, true, DISP_E_MEMBERNOTFOUND, -1, 99},
        {"print hands on its positional arguments", PageExternal::DISPID_PRINT, DISPATCH_METHOD,
         &callerNamed, true, S_OK, -1, 1},
        {"a page the popup was led to closes nothing", PageExternal::DISPID_CLOSE, DISPATCH_METHOD,
         &one, false, S_OK, -1, 99},
        {"nor prints", PageExternal::DISPID_PRINT, DISPATCH_METHOD, &one, false, S_OK, -1, 99},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Set back for each row, so a value left by the row before can't pass for a call in this
        // one.
        closedWith = -1;
        printedArguments = 99;
        ownPage = row.ownPage;
        EXPECT_EQ(row.expected, external.Invoke(row.member, IID_NULL, 0, row.flags, row.params,
                                                nullptr, nullptr, nullptr));
        EXPECT_EQ(row.closedWith, closedWith);
        EXPECT_EQ(row.printedArguments, printedArguments);
    }

    // Has a close action but no page check, and so shows what happens by default: the call
    // succeeds and nothing closes.
    PageExternal unchecked;
    unchecked.SetCloseAction([](int code) { closedWith = code; });
    closedWith = -1;
    EXPECT_EQ(S_OK, unchecked.Invoke(PageExternal::DISPID_CLOSE, IID_NULL, 0, DISPATCH_METHOD, &one,
                                     nullptr, nullptr, nullptr));
    EXPECT_EQ(-1, closedWith) << "without a check no page counts";
}

// var f = window.external.close; f(4): the value is an object whose call
// is the method's, checked at the call.
TEST(PageExternalObject, AMethodReadAsAValue) {
    static int closedWith = -1;
    static bool ownPage = true;
    PageExternal external;
    external.SetCloseAction([](int code) { closedWith = code; });
    external.SetPageCheck([] { return ownPage; });
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT method;
    VariantInit(&method);
    ASSERT_EQ(S_OK, external.Invoke(PageExternal::DISPID_CLOSE, IID_NULL, 0, DISPATCH_PROPERTYGET,
                                    &none, &method, nullptr, nullptr));
    ASSERT_EQ(VT_DISPATCH, V_VT(&method));
    // Borrowed from the variant, which owns the reference; it is valid until VariantClear at the
    // end.
    IDispatch* f = V_DISPATCH(&method);
    EXPECT_EQ(-1, closedWith) << "reading it closes nothing";
    VARIANT four = WholeNumber(4);
    DISPPARAMS one = {&four, nullptr, 1, 0};
    // The method object answers to its default member, DISPID_VALUE; member 1 is refused before
    // the page is even considered.
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND,
              f->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr));
    // Changed after the method was read, so a check made at reading time would let this call
    // through.
    ownPage = false;
    EXPECT_EQ(S_OK, f->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_METHOD, &one, nullptr, nullptr,
                              nullptr));
    EXPECT_EQ(-1, closedWith) << "the page is checked when the value is called";
    ownPage = true;
    EXPECT_EQ(S_OK, f->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_METHOD, &one, nullptr, nullptr,
                              nullptr));
    EXPECT_EQ(4, closedWith);
    // Releases the method object, and f must not be used after it.
    VariantClear(&method);
}

} // namespace
