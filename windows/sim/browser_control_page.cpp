// SPDX-License-Identifier: Apache-2.0
// The scripted browser control's page actions: a link followed, a new window
// asked for, the page's window.close() and its calls of window.external. Each
// waits for a turn of the message loop, as a click or a script does.
#include "browser_control_objects.h"

#include "call_log.h"
#include "desktop_state.h"

#include <cstring>

namespace {

// The step through unsigned char stops sign extension where char is signed: byte 0xE9 becomes
// 0x00E9, not 0xFFE9.
std::u16string WidenAscii(const std::string& text) {
    std::u16string wide;
    for (char c : text)
        wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    return wide;
}

// Clearing the whole VARIANT leaves its value null or zero until the caller fills in the member
// that matches vt.
VARIANT Blank(VARTYPE vt) {
    VARIANT variant;
    memset(&variant, 0, sizeof variant);
    variant.vt = vt;
    return variant;
}

// The control to act on, or a fault when there is none.
BrowserControl* ActingControl(const char* action) {
    BrowserControl* control = BrowserState().control;
    if (control == nullptr) {
        simdesk::Fault(std::string("page action ") + action + " without a browser control");
        return nullptr;
    }
    return control;
}

// Text arguments get BSTRs of their own, freed once the call has run.
std::vector<VARIANT> CopyArguments(const std::vector<VARIANT>& args) {
    // The vector copy is shallow, so each BSTR pointer is then replaced by a new allocation. Other
    // types keep the caller's value with no reference added, which matches FreeArguments, where
    // only VT_BSTR is freed.
    std::vector<VARIANT> copies = args;
    for (VARIANT& copy : copies) {
        if (copy.vt == VT_BSTR && copy.bstrVal != nullptr)
            copy.bstrVal = SysAllocString(copy.bstrVal);
    }
    return copies;
}

// The freed pointers stay in the vector, so its text arguments must not be read or freed again
// afterwards. A null BSTR is harmless to SysFreeString.
void FreeArguments(std::vector<VARIANT>& args) {
    for (VARIANT& arg : args) {
        if (arg.vt == VT_BSTR)
            SysFreeString(arg.bstrVal);
    }
}

} // namespace

// Each queued action posts one message and each message runs at most one action, so actions run in
// the order they were queued.
void BrowserControl::QueuePageAction(std::function<void()> action) {
    pageActions_.push_back(std::move(action));
    PostMessageA(LoadWindow(), kPageActionMessage, 0, 0);
}

void BrowserControl::OnPageAction() {
    if (pageActions_.empty())
        return;
    // The action leaves the queue before it runs. It may queue another, or a sink may run a
    // message loop that comes back here, and that inner turn must find the next action, not this
    // one again.
    std::function<void()> action = std::move(pageActions_.front());
    pageActions_.erase(pageActions_.begin());
    // A sink called by the action may drop the host's last reference; this one keeps the control
    // alive until the action has returned.
    AddRef();
    action();
    Release();
}

void BrowserControl::FollowLink(const std::u16string& url, bool inFrame) {
    SimLog("WebBrowser: %s %s", inFrame ? "frame navigates to" : "link followed to",
           NarrowForRecord(url.c_str()).c_str());
    // A frame's navigation is announced with a browser object of its own, born with one reference
    // that is released after the event. A sink that wants to keep it must add its own.
    BrowserFrame* frame = inFrame ? new BrowserFrame() : nullptr;
    IDispatch* browser = frame != nullptr
                             ? static_cast<IDispatch*>(frame)
                             : static_cast<IDispatch*>(static_cast<IWebBrowser2*>(this));
    const bool cancelled = FireBeforeNavigate(url, browser);
    if (frame != nullptr)
        frame->Release();
    if (cancelled) {
        ++Record().linksCancelled;
        return;
    }
    // A frame's navigation ends with the event and plans no load. For the page, true tells
    // PlanLoad that the sinks have already been asked.
    if (!inFrame)
        PlanLoad(url, 0, true);
}

// NewWindow2(ppDisp, Cancel), then NewWindow3(ppDisp, Cancel, dwFlags,
// bstrUrlContext, bstrUrl).
void BrowserControl::FireNewWindow(const std::u16string& url, LONG userFlags) {
    SimLog("WebBrowser: new window for %s (flags 0x%X)", NarrowForRecord(url.c_str()).c_str(),
           static_cast<unsigned>(userFlags));
    // Both events point at these two variables, so an answer given to either one is read below.
    IDispatch* handedBack = nullptr;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT cancelArg = Blank(VT_BYREF | VT_BOOL);
    cancelArg.pboolVal = &cancel;
    VARIANT dispatchArg = Blank(VT_BYREF | VT_DISPATCH);
    dispatchArg.ppdispVal = &handedBack;

    VARIANT second[2] = {cancelArg, dispatchArg};
    Fire(DISPID_NEWWINDOW2, second, 2);
    // The second event is fired only if the first was neither cancelled nor given a browser.
    if (cancel == VARIANT_FALSE && handedBack == nullptr) {
        VARIANT address = Blank(VT_BSTR);
        address.bstrVal = SysAllocStringLen(url.data(), static_cast<UINT>(url.size()));
        VARIANT context = Blank(VT_BSTR);
        context.bstrVal = SysAllocStringLen(url_.data(), static_cast<UINT>(url_.size()));
        VARIANT flags = Blank(VT_I4);
        flags.lVal = userFlags;
        // Arguments run last parameter first, so the address, the fifth parameter, is at index 0
        // and ppDisp is at index 4.
        VARIANT third[5] = {address, context, flags, cancelArg, dispatchArg};
        Fire(DISPID_NEWWINDOW3, third, 5);
        SysFreeString(address.bstrVal);
        SysFreeString(context.bstrVal);
    }
    // This is tested before cancel: a sink that both hands back a browser and cancels is counted
    // neither as cancelled nor as opened. The reference it handed over is released here.
    if (handedBack != nullptr) {
        // The sink's own browser shows the new window; none of the control's.
        handedBack->Release();
        return;
    }
    if (cancel != VARIANT_FALSE) {
        ++Record().newWindowsCancelled;
        return;
    }
    ++Record().newWindowsOpened;
}

// WindowClosing(IsChildWindow, Cancel).
void BrowserControl::FireWindowClosing() {
    SimLog("WebBrowser: window.close()");
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[2] = {Blank(VT_BYREF | VT_BOOL), Blank(VT_BOOL)};
    args[0].pboolVal = &cancel;
    args[1].boolVal = VARIANT_FALSE;
    Fire(DISPID_WINDOWCLOSING, args, 2);
    if (cancel != VARIANT_FALSE) {
        ++Record().closingsCancelled;
        return;
    }
    ++Record().closedItself;
    // Only an uncancelled close gets here. Nothing in it releases the control itself, so the
    // host's references still stand.
    InPlaceDeactivate();
    ReplaceDocument(nullptr);
}

// Takes over the text in args and frees it on both ways out. A negative frame means the page
// itself and skips the check; with framesLoaded_ {true, false}, frame 0 goes on while frames 1 and
// 2 stop.
void BrowserControl::CallExternal(const std::string& name, std::vector<VARIANT> args, int frame) {
    // A frame that did not load has no script to make the call.
    if (frame >= 0 && (static_cast<size_t>(frame) >= framesLoaded_.size() ||
                       !framesLoaded_[static_cast<size_t>(frame)])) {
        SimLog("WebBrowser: frame %d has no script: no window.external.%s", frame, name.c_str());
        FreeArguments(args);
        return;
    }
    SimLog("WebBrowser: %swindow.external.%s(%zu args)", frame >= 0 ? "a frame's " : "",
           name.c_str(), args.size());
    SimExternalCall call;
    call.name = name;
    IDocHostUIHandler* handler = nullptr;
    if (site_ != nullptr)
        site_->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler));
    IDispatch* external = nullptr;
    // This result stands when there is no site or the site has no IDocHostUIHandler.
    call.external = E_NOINTERFACE;
    if (handler != nullptr) {
        call.external = handler->GetExternal(&external);
        handler->Release();
    }
    // A handler that reports success but gives a null object counts as giving none.
    call.gotObject = SUCCEEDED(call.external) && external != nullptr;
    if (call.gotObject) {
        std::u16string wide = WidenAscii(name);
        LPOLESTR names[1] = {&wide[0]};
        call.names = external->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &call.id);
    }
    if (call.gotObject && SUCCEEDED(call.names)) {
        // DISPPARAMS wants the last argument first: (1, 2, 3) is passed as 3, 2, 1. The reversed
        // vector shares its BSTRs with args, so only args is freed.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr,
                             static_cast<UINT>(reversed.size()), 0};
        VARIANT result = Blank(VT_EMPTY);
        UINT argumentError = 0;
        call.invoke = external->Invoke(call.id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                       &params, &result, nullptr, &argumentError);
        VariantClear(&result);
    }
    if (external != nullptr)
        external->Release();
    FreeArguments(args);
    // The call is recorded however far it got, even when no object or no such name was found.
    Record().externalCalls.push_back(call);
}

void SimBrowserFollowLink(const std::string& url, bool inFrame) {
    BrowserControl* control = ActingControl("link");
    if (control == nullptr)
        return;
    const std::u16string wide = WidenAscii(url);
    const unsigned long serial = control->Serial();
    // The action keeps the serial, not the pointer, because it runs on a later turn. If control 3
    // queued it and control 4 is current by then, nothing happens.
    control->QueuePageAction([serial, wide, inFrame] {
        BrowserControl* current = BrowserState().control;
        if (current != nullptr && current->Serial() == serial)
            current->FollowLink(wide, inFrame);
    });
}

void SimBrowserOpenWindow(const std::string& url, LONG flags, int count) {
    BrowserControl* control = ActingControl("new window");
    if (control == nullptr)
        return;
    const std::u16string wide = WidenAscii(url);
    const unsigned long serial = control->Serial();
    control->QueuePageAction([serial, wide, flags, count] {
        for (int i = 0; i < count; ++i) {
            // Looked up again for each window, since a sink may have replaced the control during
            // the one before.
            BrowserControl* current = BrowserState().control;
            if (current != nullptr && current->Serial() == serial)
                current->FireNewWindow(wide, flags);
        }
    });
}

void SimBrowserScriptClose() {
    BrowserControl* control = ActingControl("window.close");
    if (control == nullptr)
        return;
    const unsigned long serial = control->Serial();
    control->QueuePageAction([serial] {
        BrowserControl* current = BrowserState().control;
        if (current != nullptr && current->Serial() == serial)
            current->FireWindowClosing();
    });
}

void SimBrowserCallExternal(const std::string& name, const std::vector<VARIANT>& args, int times,
                            int frame) {
    BrowserControl* control = ActingControl("window.external");
    if (control == nullptr)
        return;
    // The action runs after the caller has returned, so it needs text that does not depend on the
    // caller's BSTRs.
    const std::vector<VARIANT> copies = CopyArguments(args);
    const unsigned long serial = control->Serial();
    control->QueuePageAction([serial, name, copies, times, frame] {
        for (int i = 0; i < times; ++i) {
            BrowserControl* current = BrowserState().control;
            // Leaves only the loop, so that the text held by the action is still freed below.
            if (current == nullptr || current->Serial() != serial)
                break;
            // CallExternal frees what it is given, so each round gets a fresh copy.
            current->CallExternal(name, CopyArguments(copies), frame);
        }
        // The captured vector is const here; this shallow copy carries the same BSTR pointers, so
        // freeing it frees the action's text. That holds because the action runs only once.
        std::vector<VARIANT> mine = copies;
        FreeArguments(mine);
    });
}
