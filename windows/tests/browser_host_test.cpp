// SPDX-License-Identifier: Apache-2.0
// The browser host: creating the window and the control, the operations on
// the control (their arguments, their refusals, the keys that reach the
// control), the message map, the sink's connection, and reference counts
// that every operation leaves as it found them.
#include "browser/browser_host.h"
#include "tests/support/event_support.h"
#include "call_log.h"
#include "sim_browser_control.h"
#include "sim_desktop.h"
#include "sim_kernel_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs BrowserHost on a simulated desktop, kernel and browser control, and judges it by the calls
// the simulation logs and the state it records. The fixture resets the simulation and makes a
// popup as parent; its helpers then create a host in that popup, load a page and destroy the
// host's window. A mark taken before an operation separates that operation's calls from the
// earlier ones. Page events travel from the control through the host's sink to the recording
// handler while the message loop runs. After each test, any fault the simulation noted fails it.
class CountingHandler : public eventtest::NullEventHandler {
  public:
    // Stores a copy of the text, so the record does not depend on how long the caller keeps its
    // buffer. Arrival order is kept, because one test compares the whole sequence.
    void TitleChange(const char* title) override { titles.push_back(title); }
    void DocumentComplete(IDispatch*, VARIANT*) override { ++documents; }

    std::vector<std::string> titles;
    int documents = 0;
};

// Gives every message the default handling, so the parent window adds no behaviour of its own to
// what the tests observe.
LRESULT CALLBACK PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// What the program asks of the control.
const std::vector<std::string> kControlCalls = {
    "IWebBrowser2::", "IHTMLBodyElement::", "IOleObject::",
    "IOleInPlaceActiveObject::TranslateAccelerator"};

// GoogleTest builds a new fixture object for each test, so handler_ starts empty every time. The
// simulation is reached through free functions and outlives the fixture, which is why SetUp has to
// reset it.
class BrowserHostTest : public ::testing::Test {
  protected:
    // The resets come first, so that nothing made below is lost to them, and the class is
    // registered before the window that names it. A fatal failure in here keeps the test body from
    // running.
    void SetUp() override {
        SimResetDesktop();
        SimResetKernel();
        SimResetCom();
        SimClearCallLog();
        // The title element matters: "Summer offer" is the second title the handler is expected to
        // hear when this page loads.
        SimAddFile("C:\\Apps\\promo.htm",
                   "<html><head><title>Summer offer</title></head><body>x</body></html>");
        ASSERT_EQ(S_OK, CoInitialize(nullptr));
        _Module.Init(objectMap_, GetModuleHandleA(nullptr));
        WNDCLASSEXA popup = {};
        popup.cbSize = sizeof popup;
        popup.lpfnWndProc = PopupProc;
        popup.hInstance = GetModuleHandleA(nullptr);
        popup.lpszClassName = "TestPopup";
        ASSERT_NE(0, RegisterClassExA(&popup));
        popup_ = CreateWindowExA(0, "TestPopup", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, popup_);
    }

    // Runs after the test body, so faults raised by the destructors of hosts local to the test
    // count too. The message is evaluated only when the check fails, so front() is not called on
    // an empty list.
    void TearDown() override { EXPECT_TRUE(SimFaults().empty()) << SimFaults().front(); }

    // A host as the popup sets it up: handler stored, created, fitted.
    void CreateHost(BrowserHost& host) {
        host.eventHandler = &handler_;
        // A fatal assertion ends only the function it stands in, so after a failed Create the
        // fitting is skipped but the calling test goes on.
        ASSERT_TRUE(host.Create(popup_));
        // Create makes the window 1 by 1. The size given here is the one the key table test
        // expects back in the activation rectangle {0, 0, 300, 200}.
        MoveWindow(host.m_hWnd, 0, 0, 300, 200, TRUE);
    }

    // Needs a created host. Navigate only starts the load; running the message loop lets its
    // events arrive, so the document and the recorded titles are there on return.
    void LoadPage(BrowserHost& host) {
        host.Navigate("C:\\Apps\\promo.htm", false);
        SimRunMessageLoop();
    }

    // Destroys the host's window before the host object goes, so that the
    // control is released inside the test.
    static void DestroyHostWindow(BrowserHost& host) {
        // The host's handle becomes null when its window is destroyed, so null means that there is
        // nothing left to destroy.
        if (host.m_hWnd != nullptr)
            DestroyWindow(host.m_hWnd);
    }

    // ATL ends an object map at the entry whose class identifier pointer is null, so this one
    // entry makes an empty map. As a member it outlives the SetUp call that hands it to the
    // module.
    _ATL_OBJMAP_ENTRY objectMap_[1] = {{nullptr}};
    HWND popup_ = nullptr;
    // Hosts hold a plain pointer to this. As a fixture member it outlives the hosts, which are
    // locals of the test bodies.
    CountingHandler handler_;
};

TEST_F(BrowserHostTest, CreateBuildsAHiddenChildWithTheControlAndConnectsTheSink) {
    BrowserHost host;
    EXPECT_EQ(nullptr, host.m_hWnd);
    EXPECT_EQ(nullptr, host.eventHandler);
    // Messages that the message map leaves unhandled go to this procedure.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(DefWindowProcA), host.m_pfnSuperWindowProc);
    host.eventHandler = &handler_;
    size_t mark = SimCallMark();
    ASSERT_TRUE(host.Create(popup_));

    std::vector<std::string> windows = SimCallsSince(mark, {"CreateWindowExA"});
    ASSERT_EQ(2u, windows.size()) << "the host and the control's own window";
    // ATL derives the window class name from the address of the class information, so the expected
    // name has to be computed at run time.
    char className[16];
    AtlFormatClassName(className, sizeof className,
                       reinterpret_cast<UINT_PTR>(&BrowserHost::GetWndClassInfo()));
    // The style 0x40000000 is WS_CHILD alone. Without WS_VISIBLE the window starts hidden, and the
    // null menu argument gives the child the identifier 0 checked below.
    EXPECT_EQ("CreateWindowExA(0x0, \"" + std::string(className) +
                  "\", \"\", 0x40000000, 0, 0, 1, 1, " + SimHandleName(popup_) +
                  ", null, 0x400000, null)",
              windows[0]);
    SimWindowInfo info = {};
    ASSERT_TRUE(SimGetWindowInfo(host.m_hWnd, &info));
    // WS_CLIPSIBLINGS is masked out so that the check holds whether or not the window system adds
    // it.
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD), info.style & ~WS_CLIPSIBLINGS);
    EXPECT_EQ(0u, info.exStyle);
    EXPECT_FALSE(info.visible);
    EXPECT_EQ(popup_, info.parent);
    EXPECT_EQ(0, info.id);
    EXPECT_EQ(1, info.clientRect.right);

    EXPECT_TRUE(SimBrowser().inPlaceActive);
    EXPECT_EQ(host.m_hWnd, SimBrowser().parent);
    EXPECT_EQ(1, SimBrowser().connectedSinks);
    // Zero stands for a sink that was never connected, as the tests of a failed Create check.
    EXPECT_NE(0u, host.eventSink.Cookie());
    EXPECT_EQ(1u, host.eventSink.RefCount()) << "held by the control's connection point";
    EXPECT_EQ(0, SimLiveBstrCount()) << "the class identifier text was freed";

    // The handler hears the page.
    LoadPage(host);
    EXPECT_EQ((std::vector<std::string>{"C:\\Apps\\promo.htm", "Summer offer"}), handler_.titles)
        << "the address first, then the page's own title";
    EXPECT_EQ(1, handler_.documents);

    // A second Create: nothing.
    mark = SimCallMark();
    size_t windowCount = SimWindowCount();
    // The result is true although no call at all is logged: a host that already has its window
    // counts as created, and its sink is not connected a second time.
    EXPECT_TRUE(host.Create(popup_));
    EXPECT_EQ(windowCount, SimWindowCount());
    EXPECT_TRUE(SimCallsSince(mark).empty());
    EXPECT_EQ(1, SimBrowser().connectedSinks);
    DestroyHostWindow(host);
}

TEST_F(BrowserHostTest, CreateFailsForAParentThatIsNoWindow) {
    HWND gone = CreateWindowExA(0, "TestPopup", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    DestroyWindow(gone);
    // One handle that used to be a window, one value that was never returned as a window, and
    // null.
    const HWND parents[] = {gone, reinterpret_cast<HWND>(0x4242), nullptr};
    for (HWND parent : parents) {
        SCOPED_TRACE(SimHandleName(parent));
        BrowserHost host;
        host.eventHandler = &handler_;
        EXPECT_FALSE(host.Create(parent));
        EXPECT_EQ(nullptr, host.m_hWnd);
        EXPECT_FALSE(SimBrowser().created);
        EXPECT_EQ(0u, host.eventSink.Cookie());
        // ATL lists a window object here from the start of creation until its window's first
        // message. An entry left by a failed Create would point at a host that goes out of scope
        // at the end of this pass.
        EXPECT_EQ(nullptr, _Module.m_pCreateWndList);
    }
    // Without this, TearDown would fail the test for those expected reports.
    SimClearFaults(); // the simulator reports each use of a handle that is no window
}

TEST_F(BrowserHostTest, WithoutAControlCreateFailsAndEveryOperationDoesNothing) {
    SimBrowserSetMissing(true);
    BrowserHost host;
    size_t mark = SimCallMark();
    host.eventHandler = &handler_;
    EXPECT_FALSE(host.Create(popup_)) << "a host without a control can show no page";
    // The window is made before the control is found missing, so it exists although Create
    // returned false, and the test still has to destroy it.
    EXPECT_NE(nullptr, host.m_hWnd);
    MoveWindow(host.m_hWnd, 0, 0, 300, 200, TRUE);
    EXPECT_EQ(0u, host.eventSink.Cookie());

    mark = SimCallMark();
    host.Navigate("C:\\Apps\\promo.htm", false);
    host.SetVisible(true);
    host.Refresh();
    host.SetScrollBar(false);
    // With a control present, Tab and the mouse button are both offered to it, as the key table
    // test shows, so silence here comes from the missing control and not from a filtered message.
    MSG msg = {host.m_hWnd, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    host.PreTranslateMessage(&msg);
    msg.message = WM_LBUTTONDOWN;
    host.PreTranslateMessage(&msg);
    EXPECT_TRUE(SimCallsSince(mark, kControlCalls).empty());
    EXPECT_TRUE(SimCallsSince(mark, {"SysAllocString", "MultiByteToWideChar"}).empty())
        << "nothing prepared for a control that is not there";
    EXPECT_FALSE(host.eventSink.Connect(host.m_hWnd));
    EXPECT_FALSE(host.eventSink.Disconnect(host.m_hWnd));
    DestroyHostWindow(host);
}

TEST_F(BrowserHostTest, NavigateArguments) {
    struct Case {
        bool useCache;
        VARTYPE flagsType;
        LONG flagsValue;
    };
    // Bypassing the cache passes a VT_I4 flag; using it passes an empty variant, whose recorded
    // value is 0, rather than an integer flag of 0.
    const Case cases[] = {{false, VT_I4, navNoReadFromCache}, {true, VT_EMPTY, 0}};
    BrowserHost host;
    CreateHost(host);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.useCache ? "from the cache" : "not from the cache");
        size_t before = SimBrowser().navigations.size();
        host.Navigate("C:\\Apps\\promo.htm", c.useCache);
        ASSERT_EQ(before + 1, SimBrowser().navigations.size());
        const SimNavigateRecord& record = SimBrowser().navigations.back();
        EXPECT_FALSE(record.urlNull);
        EXPECT_EQ("C:\\Apps\\promo.htm", record.url);
        EXPECT_FALSE(record.flags.nullPointer);
        EXPECT_EQ(c.flagsType, record.flags.vt);
        EXPECT_EQ(c.flagsValue, record.flags.intValue);
        // The arguments the host has no use for must arrive as pointers to empty variants, not as
        // null pointers.
        for (const SimVariantRecord* other :
             {&record.targetFrame, &record.postData, &record.headers}) {
            EXPECT_FALSE(other->nullPointer);
            EXPECT_EQ(VT_EMPTY, other->vt);
        }
        EXPECT_EQ(0, SimLiveBstrCount()) << "the address text was freed";
    }

    // Memory short: the null text goes on to the control unchanged.
    SimFailNextBstrAllocation();
    host.Navigate("C:\\Apps\\promo.htm", false);
    EXPECT_TRUE(SimBrowser().navigations.back().urlNull);
    // The navigations above were only started. Their events are delivered here, while the host and
    // its window still exist.
    SimRunMessageLoop();
    DestroyHostWindow(host);
}

TEST_F(BrowserHostTest, VisibleRefreshAndScrollBars) {
    BrowserHost host;
    CreateHost(host);
    host.SetVisible(true);
    host.SetVisible(false);
    // VARIANT_TRUE is -1, so a C++ true passed on as 1 would fail this comparison.
    EXPECT_EQ((std::vector<VARIANT_BOOL>{VARIANT_TRUE, VARIANT_FALSE}), SimBrowser().visibleCalls);
    host.Refresh();
    EXPECT_EQ(1, SimBrowser().refreshCalls);

    // No document yet: nothing is changed.
    size_t mark = SimCallMark();
    host.SetScrollBar(false);
    EXPECT_FALSE(SimBrowser().scrollSet);
    // Asking for the document is the only call: when there is none, the host stops before it
    // reaches a body.
    EXPECT_EQ(std::vector<std::string>{"IWebBrowser2::get_Document()"},
              SimCallsSince(mark, kControlCalls));

    LoadPage(host);
    struct Case {
        bool show;
        const char* expected;
    };
    // Going from no to yes and back to no shows that each call replaces the earlier setting in
    // both directions.
    const Case cases[] = {{false, "no"}, {true, "yes"}, {false, "no"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        host.SetScrollBar(c.show);
        EXPECT_TRUE(SimBrowser().scrollSet);
        EXPECT_EQ(c.expected, SimBrowser().scroll);
        EXPECT_EQ(0, SimLiveBstrCount());
    }
    DestroyHostWindow(host);
}

TEST_F(BrowserHostTest, ScrollBarStopsAtAMissingBody) {
    SimBrowserSetNoBody(true);
    BrowserHost host;
    CreateHost(host);
    LoadPage(host);
    size_t mark = SimCallMark();
    host.SetScrollBar(false);
    const std::vector<std::string> expected = {"IWebBrowser2::get_Document()",
                                               "IHTMLDocument2::get_body()"};
    // An empty difference means the two lists match. The filter also names the body interface, so
    // a call made on a body would show up as an extra line.
    EXPECT_EQ("",
              SimDiffCalls(
                  SimCallsSince(mark, {"IWebBrowser2::", "IHTMLDocument2::", "IHTMLBodyElement::"}),
                  expected));
    EXPECT_FALSE(SimBrowser().scrollSet);
    DestroyHostWindow(host);
}

// Only certain key-downs are withheld from the control. For example, N pressed alone is offered, N
// pressed with Ctrl is not, and releasing N with Ctrl held is offered again. Messages that are not
// keys are offered as well.
TEST_F(BrowserHostTest, PreTranslateMessageKeyTable) {
    BrowserHost host;
    CreateHost(host);
    struct Case {
        const char* name;
        UINT message;
        WPARAM key;
        bool control; // Ctrl held
        bool offered; // UI-activated and offered as an accelerator
    };
    const Case cases[] = {
        // The page's keys: typing, moving through a form, copy and paste.
        {"key-down N", WM_KEYDOWN, 0x4E, false, true},
        {"key-down F", WM_KEYDOWN, 0x46, false, true},
        {"key-down F11", WM_KEYDOWN, VK_F11, false, true},
        {"key-down Enter", WM_KEYDOWN, VK_RETURN, false, true},
        {"key-down Space", WM_KEYDOWN, VK_SPACE, false, true},
        {"key-down Left", WM_KEYDOWN, VK_LEFT, false, true},
        {"key-down Down", WM_KEYDOWN, VK_DOWN, false, true},
        {"key-down Delete", WM_KEYDOWN, VK_DELETE, false, true},
        {"key-down Tab", WM_KEYDOWN, VK_TAB, false, true},
        {"key-down F5", WM_KEYDOWN, VK_F5, false, true},
        {"Ctrl+C", WM_KEYDOWN, 'C', true, true},
        {"Ctrl+V", WM_KEYDOWN, 'V', true, true},
        // The browser's own shortcuts: never offered.
        {"Ctrl+N", WM_KEYDOWN, 'N', true, false},
        {"Ctrl+P", WM_KEYDOWN, 'P', true, false},
        {"Ctrl+O", WM_KEYDOWN, 'O', true, false},
        {"Ctrl+L", WM_KEYDOWN, 'L', true, false},
        {"Ctrl+S", WM_KEYDOWN, 'S', true, false},
        {"Backspace", WM_KEYDOWN, VK_BACK, false, false},
        {"browser key back", WM_KEYDOWN, VK_BROWSER_BACK, false, false},
        {"browser key home", WM_KEYDOWN, VK_BROWSER_HOME, false, false},
        {"Alt+Left", WM_SYSKEYDOWN, VK_LEFT, false, false},
        {"Alt+Right", WM_SYSKEYDOWN, VK_RIGHT, false, false},
        {"Alt+Home", WM_SYSKEYDOWN, VK_HOME, false, false},
        {"key-up N", WM_KEYUP, 0x4E, false, true},
        {"key-up N with Ctrl", WM_KEYUP, 0x4E, true, true},
        {"char N", WM_CHAR, 'N', false, true},
        {"system key-down F", WM_SYSKEYDOWN, 0x46, false, true},
        {"system key-down F4", WM_SYSKEYDOWN, 0x73, false, true},
        {"mouse button", WM_LBUTTONDOWN, 0, false, true},
        {"mouse move", WM_MOUSEMOVE, 0, false, true},
        {"timer", WM_TIMER, 1, false, true},
        {"paint", WM_PAINT, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A MSG does not carry the state of Ctrl, so it is set in the simulated keyboard. That
        // state lasts from one pass to the next, so every case sets it, including those that need
        // it up.
        SimSetKeyDown(VK_CONTROL, c.control);
        MSG msg = {host.m_hWnd, c.message, c.key, 0, 0, {0, 0}};
        size_t accelerators = SimBrowser().accelerators.size();
        size_t mark = SimCallMark();
        host.PreTranslateMessage(&msg);
        std::vector<std::string> expected;
        if (c.offered) {
            // Activation comes first, since the accelerator goes to the active object, and it is
            // expected for each offered message, even when the control is already active. The
            // rectangle is the host's client area.
            expected.push_back("IOleObject::DoVerb(-4, {0, 0, 300, 200})");
            char line[96];
            // For Tab, WM_KEYDOWN is 0x100 and the key is 9, so the line ends in "(0x0100, 0x9)".
            snprintf(line, sizeof line,
                     "IOleInPlaceActiveObject::TranslateAccelerator(0x%04X, 0x%X)", c.message,
                     static_cast<unsigned>(c.key));
            expected.push_back(line);
        }
        // For a withheld key the expected list is empty, so the control must not even be
        // activated.
        EXPECT_EQ("", SimDiffCalls(SimCallsSince(mark, kControlCalls), expected));
        // Fatal, because the checks below read back(), which needs the new entry to be there.
        ASSERT_EQ(accelerators + (c.offered ? 1 : 0), SimBrowser().accelerators.size());
        if (c.offered) {
            EXPECT_EQ(c.message, SimBrowser().accelerators.back().message);
            EXPECT_EQ(c.key, SimBrowser().accelerators.back().wParam);
        }
    }
    SimSetKeyDown(VK_CONTROL, false);
    EXPECT_TRUE(SimBrowser().uiActive);

    size_t mark = SimCallMark();
    host.PreTranslateMessage(nullptr);
    BrowserHost notCreated;
    // The message belongs to the other host's window and holds a key that would be offered there,
    // so only the missing window of notCreated can stop it.
    MSG tab = {host.m_hWnd, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    notCreated.PreTranslateMessage(&tab);
    EXPECT_TRUE(SimCallsSince(mark).empty()) << "a null message, a host without window";
    DestroyHostWindow(host);
}

TEST_F(BrowserHostTest, MessageMap) {
    BrowserHost host;
    struct Case {
        const char* name;
        UINT message;
        DWORD mapId;
        BOOL handled;
        LRESULT result;
    };
    const Case cases[] = {
        {"create", WM_CREATE, 0, TRUE, 0},          {"erase", WM_ERASEBKGND, 0, TRUE, 1},
        {"paint", WM_PAINT, 0, FALSE, -7},          {"size", WM_SIZE, 0, FALSE, -7},
        {"create, map 1", WM_CREATE, 1, FALSE, -7}, {"erase, map 1", WM_ERASEBKGND, 1, FALSE, -7},
        {"paint, map 1", WM_PAINT, 1, FALSE, -7},
    };
    // The map is called directly, before the host has a window. The result starts at -7, a value
    // no handler here returns, so finding -7 afterwards proves that an unhandled message left it
    // alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LRESULT result = -7;
        EXPECT_EQ(c.handled, host.ProcessWindowMessage(nullptr, c.message, 0, 0, result, c.mapId));
        EXPECT_EQ(c.result, result);
    }

    // Through the window: the map answers erasing, the class procedure the rest.
    CreateHost(host);
    // An answer of 1 tells Windows that the background needs no further erasing. The WM_USER
    // message is not in the map, and the default procedure answers it with 0.
    EXPECT_EQ(1, SendMessageA(host.m_hWnd, WM_ERASEBKGND, 0, 0));
    EXPECT_EQ(0, SendMessageA(host.m_hWnd, WM_USER + 5, 0, 0));
    DestroyHostWindow(host);
}

// Every operation leaves the counts of the control's objects, the container
// and the sink as it found them, and frees every text it made.
TEST_F(BrowserHostTest, OperationsLeaveReferenceCountsAsTheyFoundThem) {
    BrowserHost host;
    CreateHost(host);
    LoadPage(host);
    IUnknown* container = nullptr;
    ASSERT_EQ(S_OK, host.QueryHost(IID_IUnknown, reinterpret_cast<void**>(&container)));
    // COM offers no call that reads a count, so this adds a reference and returns what Release
    // reports. The figure includes the reference that container itself holds.
    auto containerRefs = [container]() {
        container->AddRef();
        return container->Release();
    };
    MSG tab = {host.m_hWnd, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    MSG other = {host.m_hWnd, WM_KEYDOWN, 'N', 0, 0, {0, 0}};
    // What the control keeps for itself from then on: the body it makes on
    // first asking, and the active object that UI activation gives the frame.
    host.SetScrollBar(false);
    host.PreTranslateMessage(&tab);
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"SetVisible", [&] { host.SetVisible(true); }},
        {"SetScrollBar no", [&] { host.SetScrollBar(false); }},
        {"SetScrollBar yes", [&] { host.SetScrollBar(true); }},
        {"PreTranslateMessage Tab", [&] { host.PreTranslateMessage(&tab); }},
        {"PreTranslateMessage N", [&] { host.PreTranslateMessage(&other); }},
        {"QueryControl",
         [&] {
             IWebBrowser2* browser = nullptr;
             // The returned interface carries a reference that belongs to the caller, so the case
             // releases it to come out even.
             host.QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
             browser->Release();
         }},
        {"Create again", [&] { host.Create(popup_); }},
        {"Disconnect and Connect",
         [&] {
             // Disconnecting takes the sink's count from 1 to 0 and connecting brings it back to
             // 1, so only the pair together leaves it unchanged.
             host.eventSink.Disconnect(host.m_hWnd);
             host.eventSink.Connect(host.m_hWnd);
         }},
        // Last: each of these loads the page again, with a new document and body.
        {"Refresh", [&] { host.Refresh(); }},
        {"Navigate", [&] { host.Navigate("C:\\Apps\\promo.htm", false); }},
        {"Navigate from the cache", [&] { host.Navigate("C:\\Apps\\promo.htm", true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimBrowserRefs before = SimBrowserRefCounts();
        ULONG containerBefore = containerRefs();
        ULONG sinkBefore = host.eventSink.RefCount();
        int bstrs = SimLiveBstrCount();
        c.run();
        SimBrowserRefs after = SimBrowserRefCounts();
        EXPECT_EQ(before.control, after.control);
        EXPECT_EQ(before.connectionPoint, after.connectionPoint);
        EXPECT_EQ(before.document, after.document);
        EXPECT_EQ(before.body, after.body);
        EXPECT_EQ(containerBefore, containerRefs());
        EXPECT_EQ(sinkBefore, host.eventSink.RefCount());
        EXPECT_EQ(bstrs, SimLiveBstrCount());
        // Runs after the comparison, because these events can replace the document and body. The
        // next pass then takes its first counts from a settled page.
        SimRunMessageLoop(); // the events a navigation started
    }
    // The test's own reference has to go before the window does, or it would keep the container
    // alive past the final checks.
    container->Release();
    DestroyHostWindow(host);
    EXPECT_EQ(0u, SimBrowserRefCounts().control);
    EXPECT_EQ(0u, SimBrowserRefCounts().document);
}

TEST_F(BrowserHostTest, SinkConnectionRules) {
    BrowserHost host;
    CreateHost(host);
    DWORD cookie = host.eventSink.Cookie();
    ASSERT_NE(0u, cookie);

    EXPECT_TRUE(host.eventSink.Disconnect(host.m_hWnd));
    EXPECT_EQ(0, SimBrowser().connectedSinks);
    EXPECT_EQ(cookie, host.eventSink.Cookie()) << "the cookie is not cleared";
    EXPECT_EQ(0u, host.eventSink.RefCount());
    // The old cookie is still stored, but the connection it named is gone, so a repeated
    // Disconnect reports failure.
    EXPECT_FALSE(host.eventSink.Disconnect(host.m_hWnd)) << "already disconnected";
    LoadPage(host);
    EXPECT_TRUE(handler_.titles.empty()) << "no events after Disconnect";

    SimBrowserSetRefuseAdvise(true);
    EXPECT_FALSE(host.eventSink.Connect(host.m_hWnd));
    SimBrowserSetRefuseAdvise(false);
    // A refused attempt leaves the sink usable: the next one succeeds and makes exactly one
    // connection.
    EXPECT_TRUE(host.eventSink.Connect(host.m_hWnd));
    EXPECT_EQ(1, SimBrowser().connectedSinks);
    EXPECT_FALSE(host.eventSink.Connect(nullptr));
    EXPECT_FALSE(host.eventSink.Connect(popup_)) << "a window without a container";
    DestroyHostWindow(host);
}

TEST_F(BrowserHostTest, TeardownDisconnectsTheSink) {
    HWND window = nullptr;
    {
        BrowserHost host;
        CreateHost(host);
        // Kept in a local because the window outlives the host and must still be reachable after
        // the inner block.
        window = host.m_hWnd;
        ASSERT_EQ(1, SimBrowser().connectedSinks);
    }
    // The sink is part of the host, so the connection has to end with the host; otherwise the
    // control would go on calling an object that no longer exists.
    EXPECT_EQ(0, SimBrowser().connectedSinks);
    EXPECT_TRUE(IsWindow(window)) << "the window is left to the end of the process";
    // Messages to the window no longer reach the object that is gone.
    EXPECT_EQ(0, SendMessageA(window, WM_ERASEBKGND, 0, 0));
    // Destroying the window is what lets the control go. The end of the host object alone only
    // disconnected the sink.
    DestroyWindow(window);
    EXPECT_FALSE(SimBrowser().alive);

    // A host whose window has gone has nothing to disconnect.
    {
        BrowserHost host;
        CreateHost(host);
        // The opposite order from the first part: the window goes first, and the host's destructor
        // then runs with a null handle.
        DestroyWindow(host.m_hWnd);
        EXPECT_EQ(nullptr, host.m_hWnd);
    }
    // The second host's destructor has already run here, so a fault it caused would be in the
    // list.
    EXPECT_TRUE(SimFaults().empty());
}

} // namespace
