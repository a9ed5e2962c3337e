// SPDX-License-Identifier: Apache-2.0
// What the event-sink tests, the allocation counts and the fuzz target share:
// event arguments as the control passes them, a handler that ignores every
// event, for tests that watch only a few, and one that only counts them.
#pragma once

#include "browser/event_handler.h"
#include "platform/win32.h"

namespace eventtest {

// Builds VARIANT arguments by value and supplies two do-little implementations of
// IBrowserEventHandler to receive events. Each builder runs VariantInit first, then sets the type
// tag together with the union member that belongs to it, because a reader picks the member by the
// tag. A test passes such arguments into the code that raises events and hands it one of the
// handlers as the receiver. The handlers keep no argument and write through no pointer, so the
// caller's values survive the call.
inline VARIANT Long(LONG value) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_I4;
    V_I4(&v) = value;
    return v;
}

// The value is stored as given. Automation's true is VARIANT_TRUE, which is -1 and not 1, so
// callers pass the VARIANT_ constants.
inline VARIANT Bool(VARIANT_BOOL value) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BOOL;
    V_BOOL(&v) = value;
    return v;
}

// Stores the pointer without copying the string. The caller and the VARIANT then refer to one
// BSTR, which must be freed once: either with SysFreeString or through VariantClear, not both.
inline VARIANT Text(BSTR value) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = value;
    return v;
}

// VariantInit alone leaves the type VT_EMPTY, an argument that carries no value.
inline VARIANT Empty() {
    VARIANT v;
    VariantInit(&v);
    return v;
}

class NullEventHandler : public IBrowserEventHandler {
  public:
    void CommandStateChange(LONG, LONG) override {}
    void ProgressChange(LONG, LONG) override {}
    void BeforeNavigate2(IDispatch*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                         VARIANT_BOOL*) override {}
    void StatusTextChange(const char*) override {}
    void DownloadBegin() override {}
    void DownloadComplete() override {}
    void TitleChange(const char*) override {}
    void PropertyChange(BSTR) override {}
    void NewWindow2(IDispatch**, VARIANT_BOOL*) override {}
    void NavigateComplete2(IDispatch*, VARIANT*) override {}
    void DocumentComplete(IDispatch*, VARIANT*) override {}
    void OnQuit() override {}
    void OnVisible(LONG) override {}
    void OnToolBar(LONG) override {}
    void OnMenuBar(LONG) override {}
    void OnStatusBar(LONG) override {}
    void OnFullScreen(LONG) override {}
    void OnTheaterMode(LONG) override {}
    void WindowClosing(VARIANT_BOOL, VARIANT_BOOL*) override {}
    void NewWindow3(IDispatch**, VARIANT_BOOL*, LONG, BSTR, BSTR) override {}
};

// Counts every call, whatever the event.
class CountingEventHandler : public IBrowserEventHandler {
  public:
    void CommandStateChange(LONG, LONG) override { ++calls; }
    void ProgressChange(LONG, LONG) override { ++calls; }
    void BeforeNavigate2(IDispatch*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                         VARIANT_BOOL*) override {
        ++calls;
    }
    void StatusTextChange(const char*) override { ++calls; }
    void DownloadBegin() override { ++calls; }
    void DownloadComplete() override { ++calls; }
    void TitleChange(const char*) override { ++calls; }
    void PropertyChange(BSTR) override { ++calls; }
    void NewWindow2(IDispatch**, VARIANT_BOOL*) override { ++calls; }
    void NavigateComplete2(IDispatch*, VARIANT*) override { ++calls; }
    void DocumentComplete(IDispatch*, VARIANT*) override { ++calls; }
    void OnQuit() override { ++calls; }
    void OnVisible(LONG) override { ++calls; }
    void OnToolBar(LONG) override { ++calls; }
    void OnMenuBar(LONG) override { ++calls; }
    void OnStatusBar(LONG) override { ++calls; }
    void OnFullScreen(LONG) override { ++calls; }
    void OnTheaterMode(LONG) override { ++calls; }
    void WindowClosing(VARIANT_BOOL, VARIANT_BOOL*) override { ++calls; }
    void NewWindow3(IDispatch**, VARIANT_BOOL*, LONG, BSTR, BSTR) override { ++calls; }

    // One total for all events, with no reset: a handler used for several steps needs the
    // difference between two readings.
    int calls = 0;
};

} // namespace eventtest
