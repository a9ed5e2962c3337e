// SPDX-License-Identifier: Apache-2.0
// The browser event sink: which event number reaches which handler operation
// with which arguments, what is ignored, its COM rules, and the title
// conversion in both code pages, checked against the whole conversion.
#include "browser/event_sink.h"
#include "tests/support/event_support.h"
#include "browser/control_container.h"
#include "call_log.h"
#include "sim_browser_control.h"
#include "sim_desktop.h"
#include "sim_kernel_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using eventtest::Bool;
using eventtest::Empty;
using eventtest::Long;
using eventtest::Text;

// Records every handler call as one line: "TitleChange(Hi)".
class RecordingHandler : public IBrowserEventHandler {
  public:
    // Both numbers are printed as signed decimals, so a VARIANT_TRUE that arrives as enable shows
    // up as -1 and not as 1.
    void CommandStateChange(LONG command, LONG enable) override {
        Add("CommandStateChange(" + std::to_string(command) + ", " + std::to_string(enable) + ")");
    }
    void ProgressChange(LONG progress, LONG progressMax) override {
        Add("ProgressChange(" + std::to_string(progress) + ", " + std::to_string(progressMax) +
            ")");
    }
    // The navigation and new-window events are answered by cancelling, so that
    // a test can see the flag reach the control's own variable.
    void BeforeNavigate2(IDispatch* dispatch, VARIANT* url, VARIANT* flags, VARIANT* frame,
                         VARIANT* postData, VARIANT* headers, VARIANT_BOOL* cancel) override {
        // The browser object is recorded only as present or absent, because its address differs
        // from run to run. The five variants are read through their pointers, so the sink has to
        // pass real variants here; Describe does not check for null.
        Add(std::string("BeforeNavigate2(") + (dispatch ? "ptr" : "null") + ", " + Describe(url) +
            ", " + Describe(flags) + ", " + Describe(frame) + ", " + Describe(postData) + ", " +
            Describe(headers) + ")");
        *cancel = VARIANT_TRUE;
    }
    // A null text is recorded as the word null, which the event table relies on: it sends event
    // 102 with a title and still expects StatusTextChange(null).
    void StatusTextChange(const char* text) override {
        Add(std::string("StatusTextChange(") + (text ? text : "null") + ")");
    }
    void DownloadBegin() override { Add("DownloadBegin()"); }
    void DownloadComplete() override { Add("DownloadComplete()"); }
    void TitleChange(const char* title) override {
        // A null title leaves lastTitle as it was, so TitleThroughSink would return its "(not
        // called)" marker and not an empty string.
        if (title == nullptr) {
            Add("TitleChange(null)");
            return;
        }
        // Kept apart from the call line so that the title tests can compare the bare bytes,
        // without the name and brackets around them.
        lastTitle = title;
        Add(std::string("TitleChange(") + title + ")");
    }
    // The event table expects event 112 to call nothing. Recording a line here makes that case
    // fail if the sink starts to forward it.
    void PropertyChange(BSTR) override { Add("PropertyChange"); }
    void NewWindow2(IDispatch** dispatch, VARIANT_BOOL* cancel) override {
        // "ptr" speaks of the address of the control's variable, not of what the variable holds.
        // The handler leaves that variable alone and writes only the cancel flag.
        Add(std::string("NewWindow2(") + (dispatch ? "ptr" : "null") + ")");
        *cancel = VARIANT_TRUE;
    }
    void NavigateComplete2(IDispatch* dispatch, VARIANT* address) override {
        Add(Pair("NavigateComplete2", dispatch, address));
    }
    void DocumentComplete(IDispatch* dispatch, VARIANT* address) override {
        Add(Pair("DocumentComplete", dispatch, address));
    }
    void OnQuit() override { Add("OnQuit()"); }
    void OnVisible(LONG value) override { Add(Value("OnVisible", value)); }
    void OnToolBar(LONG value) override { Add(Value("OnToolBar", value)); }
    void OnMenuBar(LONG value) override { Add(Value("OnMenuBar", value)); }
    void OnStatusBar(LONG value) override { Add(Value("OnStatusBar", value)); }
    void OnFullScreen(LONG value) override { Add(Value("OnFullScreen", value)); }
    void OnTheaterMode(LONG value) override { Add(Value("OnTheaterMode", value)); }
    void WindowClosing(VARIANT_BOOL isChild, VARIANT_BOOL* cancel) override {
        // The VARIANT_BOOL widens to LONG with its sign, so true is recorded as -1 and false as 0.
        Add(Value("WindowClosing", isChild));
        *cancel = VARIANT_TRUE;
    }
    void NewWindow3(IDispatch** dispatch, VARIANT_BOOL* cancel, LONG flags, BSTR context,
                    BSTR url) override {
        // The flags are printed in decimal: 0x10006 in the test table becomes 65542 in the
        // expected line.
        Add(std::string("NewWindow3(") + (dispatch ? "ptr" : "null") + ", " +
            std::to_string(flags) + ", " + Narrow(context) + ", " + Narrow(url) + ")");
        *cancel = VARIANT_TRUE;
    }

    // Holds the calls in the order they came. It grows until a test clears it, so each table loop
    // empties it before invoking the next event.
    std::vector<std::string> calls;
    std::string lastTitle;

  private:
    void Add(const std::string& call) { calls.push_back(call); }
    static std::string Pair(const char* name, const void* a, const void* b) {
        return std::string(name) + "(" + (a ? "ptr" : "null") + ", " + (b ? "ptr" : "null") + ")";
    }
    static std::string Value(const char* name, LONG value) {
        return std::string(name) + "(" + std::to_string(value) + ")";
    }
    // Keeps the low byte of each unit, which is enough for the ASCII addresses and paths used
    // here; other text would be mangled. A null string gives "null", so it can be told from an
    // empty one.
    static std::string Narrow(BSTR text) {
        if (text == nullptr)
            return "null";
        std::string narrow;
        for (; *text; ++text)
            narrow += static_cast<char>(*text);
        return narrow;
    }
    // Knows texts and VT_I4 and prints any other type as its number: an empty variant becomes
    // "vt0". If the sink passed on a reference without following it, the line would show the
    // reference's own type number, and the comparison would fail.
    static std::string Describe(const VARIANT* value) {
        if (V_VT(value) == VT_BSTR)
            return Narrow(V_BSTR(value));
        if (V_VT(value) == VT_I4)
            return std::to_string(V_I4(value));
        return "vt" + std::to_string(V_VT(value));
    }
};

std::u16string Wide(const char* text) {
    std::u16string wide;
    for (; *text; ++text)
        wide += static_cast<char16_t>(static_cast<unsigned char>(*text));
    return wide;
}

// Invokes the sink with the arguments as DISPPARAMS holds them (last
// parameter first) and checks that Invoke answers S_OK and leaves its out
// parameters alone.
void InvokeEvent(BrowserEventSink& sink, DISPID dispid, std::vector<VARIANT> args) {
    // The vector is a copy, but a shallow one: strings and by-reference pointers still lead to the
    // caller's data. That is how a cancel flag written by the handler can be seen in the test. An
    // empty list is sent as a null array with a count of 0.
    DISPPARAMS params = {args.empty() ? nullptr : args.data(), nullptr,
                         static_cast<UINT>(args.size()), 0};
    // 77 and 99 are marks that the sink has no reason to produce, so any write to either out
    // parameter shows in the checks below.
    VARIANT result = Long(77);
    UINT argumentError = 99;
    EXPECT_EQ(S_OK, sink.Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                &result, nullptr, &argumentError));
    EXPECT_EQ(VT_I4, V_VT(&result));
    EXPECT_EQ(77, V_I4(&result));
    EXPECT_EQ(99u, argumentError);
}

// Gives each test a fresh sink already joined to a fresh recorder, on top of simulated desktop,
// kernel and COM state that has just been reset.
class EventSinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SimResetDesktop();
        SimResetKernel();
        SimResetCom();
        title_ = SysAllocString(u"Page title");
        sink_.SetHandler(&handler_);
    }
    void TearDown() override {
        SysFreeString(title_);
        // Checked after title_ is freed, so a fault raised by that call is caught as well. The
        // message after << is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(SimFaults().empty()) << SimFaults().front();
    }

    BrowserEventSink sink_;
    RecordingHandler handler_;
    BSTR title_ = nullptr;
};

TEST_F(EventSinkTest, EachEventNumberReachesItsOperation) {
    struct Case {
        DISPID dispid;
        std::vector<VARIANT> args; // as DISPPARAMS holds them: last parameter first
        const char* expected;      // null: nothing is called
    };
    // Read each list backwards: for event 105, {Bool(VARIANT_TRUE), Long(2)} means command 2,
    // enable -1. The table also fixes what does not get through. Events 254 to 258 and 260 are
    // sent VARIANT_TRUE and expected as 0, events 252 and 259 deliver two nulls, and a null title
    // text arrives as an empty string, not as null.
    const Case cases[] = {
        {102, {Text(title_)}, "StatusTextChange(null)"},
        {104, {}, "DownloadComplete()"},
        {105, {Bool(VARIANT_TRUE), Long(2)}, "CommandStateChange(2, -1)"},
        {105, {Bool(VARIANT_FALSE), Long(-1)}, "CommandStateChange(-1, 0)"},
        {105, {Long(1), Long(1)}, "CommandStateChange(1, 1)"}, // a boolean sent as VT_I4
        {106, {}, "DownloadBegin()"},
        {108, {Long(10000), Long(250)}, "ProgressChange(250, 10000)"},
        {108, {Long(-1), Long(-1)}, "ProgressChange(-1, -1)"},
        {113, {Text(title_)}, "TitleChange(Page title)"},
        {113, {Text(nullptr)}, "TitleChange()"},
        {252, {Empty(), Empty()}, "NavigateComplete2(null, null)"},
        {253, {}, "OnQuit()"},
        {254, {Bool(VARIANT_TRUE)}, "OnVisible(0)"},
        {255, {Bool(VARIANT_TRUE)}, "OnToolBar(0)"},
        {256, {Bool(VARIANT_TRUE)}, "OnMenuBar(0)"},
        {257, {Bool(VARIANT_TRUE)}, "OnStatusBar(0)"},
        {258, {Bool(VARIANT_TRUE)}, "OnFullScreen(0)"},
        {259, {Empty(), Empty()}, "DocumentComplete(null, null)"},
        {260, {Bool(VARIANT_TRUE)}, "OnTheaterMode(0)"},
        // Events the sink leaves alone.
        {100, {}, nullptr},
        {101, {}, nullptr},
        {103, {}, nullptr},
        {107, {}, nullptr},
        {112, {Text(title_)}, nullptr},
        // Navigation and new-window events of the wrong shape.
        {250, {Empty(), Empty(), Empty(), Empty(), Empty(), Empty(), Empty()}, nullptr},
        {251, {Empty(), Empty()}, nullptr},
        {263, {Empty(), Bool(VARIANT_FALSE)}, nullptr},
        {263, {Empty()}, nullptr},
        {273, {Empty(), Empty(), Empty(), Empty(), Empty()}, nullptr},
        {271, {Empty(), Empty(), Empty(), Empty(), Empty()}, nullptr},
        {0, {}, nullptr},
        {-1, {}, nullptr},
        {0x7FFFFFFF, {}, nullptr},
        // Arguments that do not match the event: ignored.
        {105, {Long(1)}, nullptr},
        {105, {Bool(VARIANT_TRUE), Long(1), Long(1)}, nullptr},
        {105, {Bool(VARIANT_TRUE), Bool(VARIANT_TRUE)}, nullptr},
        {105, {Text(title_), Long(1)}, nullptr},
        {108, {Long(1)}, nullptr},
        {108, {Bool(VARIANT_TRUE), Long(1)}, nullptr},
        {108, {Long(1), Empty()}, nullptr},
        {113, {}, nullptr},
        {113, {Long(5)}, nullptr},
        {113, {Text(title_), Text(title_)}, nullptr},
        {113, {Empty()}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "event " << c.dispid << " with " << c.args.size() << " arguments");
        handler_.calls.clear();
        InvokeEvent(sink_, c.dispid, c.args);
        // Holds one line or none. Comparing the whole list, not just its last entry, also catches
        // an event that reaches the handler twice.
        std::vector<std::string> expected;
        if (c.expected)
            expected.push_back(c.expected);
        EXPECT_EQ(expected, handler_.calls);
    }
}

// The navigation, new-window and closing events pass what the control passes:
// the browser object, the variants its references point to, the address
// texts, and the flags that cancel, which the handler writes through to the
// control's own variables.
TEST_F(EventSinkTest, CancellableEventsReachTheHandlerWithTheirArguments) {
    // These two strings are shared by all cases below through shallow variant copies, and nothing
    // clears the variants, so they are freed just once, at the end of the test.
    BSTR url = SysAllocString(u"http://example.com/");
    BSTR context = SysAllocString(u"C:\\Apps\\page.htm");
    VARIANT address = Text(url);
    VARIANT flags = Long(0);
    VARIANT frame = Text(nullptr);
    VARIANT post = Empty();
    VARIANT headers = Text(nullptr);
    // Builds the by-reference form in which the control sends the BeforeNavigate2 variants. Only
    // the address is stored, so the target has to outlive every use of the result.
    auto reference = [](VARIANT* target) {
        VARIANT v = Empty();
        V_VT(&v) = VT_BYREF | VT_VARIANT;
        V_VARIANTREF(&v) = target;
        return v;
    };
    // Every copy of cancelArg in the tables points at this one variable, so the handler's answer
    // lands here whichever case is running.
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT cancelArg = Empty();
    V_VT(&cancelArg) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&cancelArg) = &cancel;
    // Stays null throughout. The handler still records "ptr", because what it receives is the
    // address of this variable.
    IDispatch* newWindow = nullptr;
    VARIANT newWindowArg = Empty();
    V_VT(&newWindowArg) = VT_BYREF | VT_DISPATCH;
    V_DISPATCHREF(&newWindowArg) = &newWindow;
    VARIANT browser = Empty();
    V_VT(&browser) = VT_DISPATCH;
    // Stored without AddRef. That is balanced here because the test never clears the variant, so
    // no Release follows either.
    V_DISPATCH(&browser) = &sink_; // any dispatch object will do

    struct Case {
        DISPID dispid;
        std::vector<VARIANT> args; // last parameter first
        const char* expected;
    };
    // For event 250 the list runs from the cancel flag back to the browser object. The expected
    // text shows each reference followed to its target: the address text, 0 for the flags, null
    // for the two null strings and vt0 for the empty post data.
    const Case cases[] = {
        {250,
         {cancelArg, reference(&headers), reference(&post), reference(&frame), reference(&flags),
          reference(&address), browser},
         "BeforeNavigate2(ptr, http://example.com/, 0, null, vt0, null)"},
        {251, {cancelArg, newWindowArg}, "NewWindow2(ptr)"},
        {263, {cancelArg, Bool(VARIANT_FALSE)}, "WindowClosing(0)"},
        {263, {cancelArg, Bool(VARIANT_TRUE)}, "WindowClosing(-1)"},
        {273,
         {Text(url), Text(context), Long(0x10006), cancelArg, newWindowArg},
         "NewWindow3(ptr, 65542, C:\\Apps\\page.htm, http://example.com/)"},
        {273,
         {Text(nullptr), Text(nullptr), Long(0), cancelArg, newWindowArg},
         "NewWindow3(ptr, 0, null, null)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "event " << c.dispid);
        handler_.calls.clear();
        // Put back before each case; otherwise the VARIANT_TRUE left by the case before would
        // satisfy the check even if the handler had written nothing.
        cancel = VARIANT_FALSE;
        InvokeEvent(sink_, c.dispid, c.args);
        EXPECT_EQ(std::vector<std::string>{c.expected}, handler_.calls);
        EXPECT_EQ(VARIANT_TRUE, cancel) << "the handler's answer reaches the control";
    }

    // A reference where a value belongs, or a value where a reference does:
    // nothing is called and the flag stays as it was.
    const Case misshapen[] = {
        {250,
         {cancelArg, reference(&headers), reference(&post), reference(&frame), reference(&flags),
          address, browser},
         nullptr},
        {250,
         {Bool(VARIANT_FALSE), reference(&headers), reference(&post), reference(&frame),
          reference(&flags), reference(&address), browser},
         nullptr},
        {251, {cancelArg, Empty()}, nullptr},
        {263, {Bool(VARIANT_FALSE), Bool(VARIANT_FALSE)}, nullptr},
        {273, {Long(1), Text(context), Long(0), cancelArg, newWindowArg}, nullptr},
        {273, {Text(url), Text(context), Text(url), cancelArg, newWindowArg}, nullptr},
    };
    // InvokeEvent still demands S_OK here, so a misshapen event has to be dropped quietly and not
    // answered with an error code.
    for (const Case& c : misshapen) {
        SCOPED_TRACE(testing::Message() << "misshapen event " << c.dispid);
        handler_.calls.clear();
        cancel = VARIANT_FALSE;
        InvokeEvent(sink_, c.dispid, c.args);
        EXPECT_TRUE(handler_.calls.empty());
        EXPECT_EQ(VARIANT_FALSE, cancel);
    }
    SysFreeString(url);
    SysFreeString(context);
}

TEST_F(EventSinkTest, MissingArgumentRecordAndMissingHandler) {
    // These three events need arguments, so without them there is nothing the sink could pass on.
    const DISPID events[] = {105, 108, 113};
    for (DISPID dispid : events) {
        SCOPED_TRACE(dispid);
        EXPECT_EQ(S_OK, sink_.Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr,
                                     nullptr, nullptr));
        // The record claims one argument but has no array. A sink that went by the count alone
        // would read through a null pointer.
        DISPPARAMS noArray = {nullptr, nullptr, 1, 0};
        EXPECT_EQ(S_OK, sink_.Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &noArray, nullptr,
                                     nullptr, nullptr));
    }
    EXPECT_TRUE(handler_.calls.empty());

    // Events without arguments need no record at all.
    EXPECT_EQ(S_OK,
              sink_.Invoke(259, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(std::vector<std::string>{"DocumentComplete(null, null)"}, handler_.calls);

    // The answers of SetHandler are part of the check: false when the handler is taken away, true
    // when one is set.
    EXPECT_FALSE(sink_.SetHandler(nullptr));
    handler_.calls.clear();
    // Event 113 with one text is a well-formed title event that reaches the handler in the tests
    // above, so here only the missing handler can explain the silence.
    for (DISPID dispid : {102, 104, 106, 113, 252, 253, 259, 260})
        InvokeEvent(sink_, dispid, {Text(title_)});
    EXPECT_TRUE(handler_.calls.empty());
    EXPECT_TRUE(sink_.SetHandler(&handler_));
}

TEST_F(EventSinkTest, ComRules) {
    struct Case {
        const char* name;
        const IID* iid;
        HRESULT expected;
    };
    // The sink is used as an IDispatch pointer, yet a request for IDispatch itself is refused.
    // Only IUnknown and the event interface are granted.
    const Case cases[] = {
        {"IUnknown", &IID_IUnknown, S_OK},
        {"DWebBrowserEvents2", &DIID_DWebBrowserEvents2, S_OK},
        {"IDispatch", &IID_IDispatch, E_NOINTERFACE},
        {"IWebBrowser2", &IID_IWebBrowser2, E_NOINTERFACE},
        {"IOleClientSite", &IID_IOleClientSite, E_NOINTERFACE},
        {"IID_NULL", &IID_NULL, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read afresh for each case, so the check measures the change in the count and does not
        // depend on where it stood.
        ULONG before = sink_.RefCount();
        // Starts as a non-null mark, so the null expected after a refusal proves that
        // QueryInterface cleared the out parameter itself.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.expected, sink_.QueryInterface(*c.iid, &object));
        if (c.expected == S_OK) {
            // Both granted interfaces have to give this same pointer. The reference that came with
            // it is returned by the Release below.
            EXPECT_EQ(static_cast<IDispatch*>(&sink_), object);
            EXPECT_EQ(before + 1, sink_.RefCount());
            EXPECT_EQ(before, sink_.Release());
        } else {
            EXPECT_EQ(nullptr, object);
            EXPECT_EQ(before, sink_.RefCount());
        }
    }

    // The count starts at 0 and falls back to 0 without the object going.
    BrowserEventSink local;
    EXPECT_EQ(0u, local.RefCount());
    EXPECT_EQ(1u, local.AddRef());
    EXPECT_EQ(2u, local.AddRef());
    EXPECT_EQ(1u, local.Release());
    EXPECT_EQ(0u, local.Release());
    // Taking a reference again after the count reached 0 shows that the object is still usable. It
    // lives on the stack, so a sink that deleted itself at 0 would break here.
    EXPECT_EQ(1u, local.AddRef());
    EXPECT_EQ(0u, local.Release());
    EXPECT_EQ(0u, local.Cookie());

    UINT count = 5;
    EXPECT_EQ(S_OK, local.GetTypeInfoCount(&count));
    EXPECT_EQ(0u, count);
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_EQ(E_NOTIMPL, local.GetTypeInfo(0, 0, &info));
    // Unlike QueryInterface, the two unimplemented calls are expected to leave their out
    // parameters as they were.
    EXPECT_EQ(reinterpret_cast<ITypeInfo*>(1), info);
    DISPID id = 42;
    LPOLESTR name = nullptr;
    EXPECT_EQ(E_NOTIMPL, local.GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
    EXPECT_EQ(42, id);
}

// The reference: convert the whole title, cut it at size - 1 bytes and drop
// a character the cut split: in a double-byte code page a lead byte that lost
// its trail byte, in UTF-8 the start of a sequence that lost its end.
std::string WholeConversion(const std::u16string& title, UINT codePage, size_t size) {
    // The conversion goes through CP_ACP, while codePage only selects the rule for the cut. The
    // caller therefore has to set the same page with SimSetCodePage first, or the two will
    // disagree.
    std::string all;
    if (!title.empty()) {
        int needed =
            WideCharToMultiByte(CP_ACP, 0, title.c_str(), -1, nullptr, 0, nullptr, nullptr);
        all.resize(static_cast<size_t>(needed));
        WideCharToMultiByte(CP_ACP, 0, title.c_str(), -1, &all[0], needed, nullptr, nullptr);
        // With a length of -1 the count includes the closing zero, so "Hi" needs 3 bytes and keeps
        // 2. It also ends the title at its first zero: the five units of "ab", zero, "cd" give
        // "ab".
        all.resize(static_cast<size_t>(needed - 1));
    }
    // One byte of size is set aside for the closing zero, so with 512 a text of 511 bytes is
    // returned whole.
    if (all.size() <= size - 1)
        return all;
    std::string cut = all.substr(0, size - 1);
    // Every character is one byte in this page, so no cut can split one.
    if (codePage == 1252)
        return cut;
    // Walks from the front because in 932 a byte alone does not tell its role: 0x5C is a backslash
    // or the trail byte of 0x955C. For 600 characters of two bytes the cut leaves 511 bytes; at i
    // = 510 the step of 2 passes the end, and 510 bytes are returned.
    size_t i = 0;
    while (i < cut.size()) {
        unsigned char ch = static_cast<unsigned char>(cut[i]);
        size_t step = 1;
        // In 932 the two lead byte ranges start a pair, and the half-width katakana between them,
        // such as 0xB1, stay single. Otherwise the page is UTF-8, where the first byte gives the
        // length: "ab" and then three-byte characters reach i = 509, where 509 + 3 passes 511, so
        // 509 bytes remain.
        if (codePage == 932)
            step = ((ch >= 0x81 && ch <= 0x9F) || (ch >= 0xE0 && ch <= 0xFC)) ? 2 : 1;
        else
            step = ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : ch >= 0xC0 ? 2 : 1;
        if (i + step > cut.size())
            return cut.substr(0, i);
        i += step;
    }
    return cut;
}

std::u16string Repeat(const std::u16string& piece, size_t times) {
    std::u16string out;
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The title as TitleChange receives it through the sink.
std::string TitleThroughSink(BrowserEventSink& sink, RecordingHandler& handler,
                             const std::u16string* title) {
    // This marker comes back if the event never reaches TitleChange, so a lost call cannot pass
    // for an empty title.
    handler.lastTitle = "(not called)";
    // Allocated by length, so a zero inside the title survives into the string and the sink has to
    // deal with it. A null pointer gives a null string, which is a different input from an empty
    // one.
    BSTR text =
        title ? SysAllocStringLen(title->c_str(), static_cast<UINT>(title->size())) : nullptr;
    InvokeEvent(sink, DISPID_TITLECHANGE, {Text(text)});
    SysFreeString(text);
    return handler.lastTitle;
}

TEST_F(EventSinkTest, TitlesInBothCodePages) {
    const std::u16string hiragana = u"\u3042"; // 0x82A0 in 932
    const std::u16string yen = u"\u8868";      // 0x955C: trail byte "\"
    const std::u16string pair = u"\U0001F600"; // outside both pages
    const std::u16string cjk = u"\u4E2D";      // in neither table
    struct Case {
        const char* name;
        UINT codePage;
        std::u16string title;
        int expectedLength;         // -1: only the comparison with the whole conversion
        const char* expectedPrefix; // the first bytes of the result, or null
    };
    // The lengths follow from the 511 bytes left beside the closing zero. "Mixed widths" repeats 4
    // bytes: 127 rounds make 508, then "a" and one double-byte character end exactly at 511. An
    // "a" before four-byte characters gives 1 + 4 * 127 = 509, as the next would need 513. In
    // "Western letters" the expected text is split before the 5, or the digit would be read as
    // part of the hex escape.
    const Case cases[] = {
        {"plain", 1252, u"Summer offer", 12, "Summer offer"},
        {"empty", 1252, u"", 0, ""},
        {"511 characters fit", 1252, Repeat(u"a", 511), 511, "aaa"},
        {"512 characters are cut", 1252, Repeat(u"b", 512), 511, "bbb"},
        {"600 characters", 1252, Repeat(u"0123456789", 60), 511, "0123456789"},
        {"Western letters", 1252, u"Caf\u00E9 \u20AC5", 7,
         "Caf\xE9 \x80"
         "5"},
        {"unrepresentable", 1252, u"a" + cjk + u"b", 3, "a?b"},
        {"surrogate pair", 1252, u"x" + pair, -1, "x?"},
        {"pair across a piece boundary", 1252, Repeat(u"a", 255) + Repeat(pair, 300), 511, "aaa"},
        {"stops at the first zero", 1252, std::u16string(u"ab\0cd", 5), 2, "ab"},
        {"double-byte", 932, u"A" + hiragana + yen, 5, "A\x82\xA0\x95\x5C"},
        {"double-byte never split", 932, Repeat(hiragana, 600), 510, "\x82\xA0"},
        {"double-byte exact fit", 932, u"a" + Repeat(hiragana, 600), 511, "a\x82\xA0"},
        {"mixed widths", 932, Repeat(u"a" + yen + u"\uFF71", 200), 511, "a\x95\x5C\xB1"},
        {"unrepresentable in 932", 932, u"\u00E9" + cjk, 2, "??"},
        // UTF-8, the code page a manifest asks for: every character fits,
        // and a cut never ends inside one.
        {"every script in UTF-8", 65001, u"\u00C9t\u00E9 " + cjk + u"\u041E" + pair, 15,
         "\xC3\x89t\xC3\xA9 \xE4\xB8\xAD\xD0\x9E\xF0\x9F\x98\x80"},
        {"three-byte characters never split", 65001, u"ab" + Repeat(hiragana, 600), 509,
         "ab\xE3\x81\x82"},
        {"two-byte characters never split", 65001, u"\u0416" + Repeat(u"\u0416", 600), 510,
         "\xD0\x96"},
        {"four-byte characters never split", 65001, u"abc" + Repeat(pair, 300), 511,
         "abc\xF0\x9F\x98\x80"},
        {"four-byte characters across a piece boundary", 65001, u"a" + Repeat(pair, 300), 509,
         "a\xF0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before both conversions, since the page decides what the sink delivers and
        // what WholeConversion returns.
        SimSetCodePage(c.codePage);
        std::string got = TitleThroughSink(sink_, handler_, &c.title);
        if (c.expectedLength >= 0)
            EXPECT_EQ(static_cast<size_t>(c.expectedLength), got.size());
        if (c.expectedPrefix)
            EXPECT_EQ(0, got.compare(0, strlen(c.expectedPrefix), c.expectedPrefix)) << got;
        // Compares every byte. The length and prefix above are written out by hand, so an error
        // shared by the sink and WholeConversion would still show there.
        EXPECT_EQ(WholeConversion(c.title, c.codePage, 512), got);
    }
    SimSetCodePage(1252);
    EXPECT_EQ("", TitleThroughSink(sink_, handler_, nullptr)) << "a null title";
}

TEST_F(EventSinkTest, TenMegabyteTitleReadsOnlyWhatItNeeds) {
    const size_t units = 5 * 1024 * 1024; // 10 MB of UTF-16
    for (UINT codePage : {1252u, 932u, 65001u}) {
        SCOPED_TRACE(codePage);
        SimSetCodePage(codePage);
        std::u16string title(units, codePage != 1252 ? u'\u3042' : u'T');
        // The single one-byte character makes the result fill the limit in all three pages: 1 + 2
        // * 255 in 932 and 1 + 3 * 170 in UTF-8 are both 511.
        title[0] = u'<';
        // WholeConversion runs after this mark too, so its own two conversions fall within the
        // span on which the limit of 4 is checked.
        size_t mark = SimCallMark();
        std::string got = TitleThroughSink(sink_, handler_, &title);
        EXPECT_EQ(511u, got.size()) << "one byte, then whole characters up to the cut";
        EXPECT_EQ('<', got[0]);
        // 1024 units are plenty for the comparison: each one here gives at least one byte, so the
        // first 511 bytes come from the first 511 units at most.
        EXPECT_EQ(WholeConversion(title.substr(0, 1024), codePage, 512), got);
        // A handful of pieces, not one conversion of the whole text.
        EXPECT_LE(SimCallsSince(mark, {"WideCharToMultiByte"}).size(), 4u);
    }
}

// Titles put together from pieces that sit on every boundary the conversion
// has: one or two bytes per unit, surrogate pairs, the 511-byte cut.
TEST_F(EventSinkTest, GeneratedTitlesMatchTheWholeConversion) {
    // The backslash is here because its byte, 0x5C, is also the trail byte of U+8868 in 932, which
    // upsets any code that judges a byte without its neighbour.
    const std::u16string pieces[] = {u"a",      u"\u00E9", u"\u20AC",     u"\u3042", u"\u8868",
                                     u"\uFF71", u"\u4E2D", u"\U0001F600", u"\\"};
    // A fixed start value makes each run build the same titles, so a failing round can be
    // repeated. It is not reset between code pages, so each page gets its own titles.
    unsigned seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        // Takes the upper bits, as the low bits of such a generator repeat after a few steps. The
        // result lies between 0 and 32767.
        return (seed >> 16) & 0x7FFF;
    };
    for (UINT codePage : {1252u, 932u, 65001u}) {
        SimSetCodePage(codePage);
        for (int round = 0; round < 200; ++round) {
            std::u16string title;
            // Gives 200 to 1099 units, so some titles fit the buffer whole and others are cut. A
            // surrogate pair added last can make a title one unit longer than asked for.
            size_t length = 200 + next() % 900;
            while (title.size() < length)
                title += pieces[next() % (sizeof pieces / sizeof pieces[0])];
            SCOPED_TRACE(testing::Message() << "code page " << codePage << ", round " << round
                                            << ", " << title.size() << " units");
            EXPECT_EQ(WholeConversion(title, codePage, 512),
                      TitleThroughSink(sink_, handler_, &title));
        }
    }
}

TEST(ConvertTitle, BufferEdges) {
    // This test does not use the fixture, so it resets the simulated kernel itself, and again at
    // the end, so that code page 932 does not carry over into later tests.
    SimResetKernel();
    std::u16string text = u"abcdef";
    BSTR title = SysAllocString(text.c_str());
    struct Case {
        int size;
        int result;
        const char* expected;
    };
    // The size counts the closing zero and the result tells whether the whole title fitted. Six
    // characters need 7 bytes: size 6 gives "abcde" and 0, size 7 gives "abcdef" and 1, and size 1
    // has room for the zero alone.
    const Case cases[] = {
        {1, 0, ""}, {2, 0, "a"}, {6, 0, "abcde"}, {7, 1, "abcdef"}, {100, 1, "abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char out[128];
        // The fill makes a stray write visible at out[c.size], so each size in the table has to
        // stay below 128.
        memset(out, 'x', sizeof out);
        EXPECT_EQ(c.result, ConvertTitle(title, out, c.size));
        EXPECT_STREQ(c.expected, out);
        EXPECT_EQ('x', out[c.size]) << "nothing written past the buffer";
    }
    char untouched[4] = {'x', 'x', 'x', 0};
    // With a size of 0 there is no room even for the closing zero, so the buffer has to stay as it
    // was.
    EXPECT_EQ(0, ConvertTitle(title, untouched, 0));
    EXPECT_STREQ("xxx", untouched);
    EXPECT_EQ(0, ConvertTitle(title, nullptr, 10));
    // A null title counts as an empty one that fitted: the answer is 1 and the buffer becomes an
    // empty string.
    EXPECT_EQ(1, ConvertTitle(nullptr, untouched, 4));
    EXPECT_STREQ("", untouched);

    // In 932 a cut after a lead byte drops it.
    SimSetCodePage(932);
    // Takes 3 bytes in 932, and 4 with the closing zero. A buffer of 3 has room for "a" and the
    // lead byte 0x82 only, so just "a" is kept.
    std::u16string wide = u"a\u3042";
    BSTR doubleByte = SysAllocString(wide.c_str());
    char out[8];
    EXPECT_EQ(0, ConvertTitle(doubleByte, out, 3));
    EXPECT_STREQ("a", out);
    EXPECT_EQ(1, ConvertTitle(doubleByte, out, 4));
    EXPECT_STREQ("a\x82\xA0", out);
    SysFreeString(doubleByte);
    SysFreeString(title);
    SimResetKernel();
}

} // namespace
