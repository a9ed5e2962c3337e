// SPDX-License-Identifier: Apache-2.0
// Event delivery allocates nothing on the heap: the sink's Invoke, for every
// event number the control sends and for numbers it does not, with titles from
// none to ten megabytes, in both code pages of the simulated desktop.
#include <gtest/gtest.h>

#include "heap_counter.h"

#include "browser/event_handler.h"
#include "browser/event_sink.h"
#include "tests/support/event_support.h"
#include "call_log.h"
#include "sim_kernel_control.h"

#include <string>
#include <vector>

namespace {

using eventtest::Bool;
using eventtest::Empty;
using eventtest::Long;
using eventtest::Text;

// Takes every event and only counts it, so the allocations counted are the sink's.
using QuietHandler = eventtest::CountingEventHandler;

// The event's arguments as the control passes them: last parameter first.
std::vector<VARIANT> ArgumentsOf(DISPID event, BSTR text) {
    switch (event) {
    case DISPID_STATUSTEXTCHANGE:
    case DISPID_TITLECHANGE:
    case DISPID_PROPERTYCHANGE:
        return {Text(text)};
    case DISPID_COMMANDSTATECHANGE:
        return {Bool(VARIANT_TRUE), Long(CSC_NAVIGATEBACK)};
    case DISPID_PROGRESSCHANGE:
        return {Long(100), Long(40)};
    case DISPID_BEFORENAVIGATE2:
        return std::vector<VARIANT>(7, Empty());
    case DISPID_NEWWINDOW2:
    case DISPID_NAVIGATECOMPLETE2:
    case DISPID_DOCUMENTCOMPLETE:
        return {Empty(), Empty()};
    case DISPID_ONVISIBLE:
    case DISPID_ONTOOLBAR:
    case DISPID_ONMENUBAR:
    case DISPID_ONSTATUSBAR:
    case DISPID_ONFULLSCREEN:
    case DISPID_ONTHEATERMODE:
        return {Bool(VARIANT_TRUE)};
    default:
        return {};
    }
}

BSTR Repeated(WCHAR unit, size_t count) {
    std::u16string text(count, unit);
    return SysAllocStringLen(text.data(), static_cast<UINT>(count));
}

struct Title {
    const char* name;
    BSTR text;
};

class EventDelivery : public ::testing::Test {
  protected:
    void SetUp() override {
        SimResetKernel();
        SimClearCallLog();
        sink_.SetHandler(&handler_);
    }

    // Every event number from 100 to 300, each with its own arguments.
    void ExpectNoAllocations(const Title& title) {
        SCOPED_TRACE(title.name);
        for (DISPID event = 100; event <= 300; ++event) {
            std::vector<VARIANT> arguments = ArgumentsOf(event, title.text);
            DISPPARAMS params = {arguments.empty() ? nullptr : arguments.data(), nullptr,
                                 static_cast<UINT>(arguments.size()), 0};
            HeapCount count;
            sink_.Invoke(event, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
            size_t allocations = count.Allocations();
            EXPECT_EQ(allocations, 0u) << "event " << event << ", " << count.Bytes() << " bytes";
            SimClearCallLog();
        }
    }

    BrowserEventSink sink_;
    QuietHandler handler_;
};

TEST_F(EventDelivery, EveryEventAndEveryTitleSize) {
    const WCHAR kHiraganaA = 0x3042;
    std::vector<Title> titles = {
        {"null title", nullptr},
        {"short title", Repeated('T', 12)},
        {"600 characters", Repeated('a', 600)},
        {"10 MB", Repeated('b', 5 * 1024 * 1024)},
        {"unrepresentable", Repeated(0x4E00, 700)},
    };
    for (const Title& title : titles)
        ExpectNoAllocations(title);

    SimSetCodePage(932);
    Title doubleByte = {"double-byte, 10 MB", Repeated(kHiraganaA, 5 * 1024 * 1024)};
    ExpectNoAllocations(doubleByte);
    titles.push_back(doubleByte);

    // 15 events of the table reach the handler, for each of the six titles.
    EXPECT_EQ(handler_.calls, 15 * 6);
    for (const Title& title : titles)
        SysFreeString(title.text);
}

} // namespace
