// SPDX-License-Identifier: Apache-2.0
// The scripted browser control's loading: Navigate and Refresh plan a load,
// and each step of it fires one DWebBrowserEvents2 event when it comes due,
// on a turn of the message loop, through a message posted to the control's
// own window. A load is spread over some 30 ms of virtual time, as a local
// page's is. Only with the switch for it does a load run inside Navigate.
#include "fault_points.h"
#include "browser_control_objects.h"
#include "call_log.h"
#include "sim_desktop.h"
#include "sim_kernel_control.h"

#include <cstring>
#include <initializer_list>

namespace {

// The events a real control fires for a page, for a page that cannot be
// found, and for a refresh of the page on show, each with the milliseconds
// since the step before. The title first reads as the address, and then, once
// the page's own title has been read, as that; a page without a title keeps
// its address. The frames of a framed page complete before the page does.
std::vector<LoadStep> PageSteps(bool pageTitle, size_t frames) {
    std::vector<LoadStep> steps = {
        {DISPID_BEFORENAVIGATE2, 0, -1},    {DISPID_DOWNLOADBEGIN, 2, -1},
        {DISPID_COMMANDSTATECHANGE, 2, -1}, {DISPID_STATUSTEXTCHANGE, 2, -1},
        {DISPID_NAVIGATECOMPLETE2, 10, -1}, {DISPID_TITLECHANGE, 1, -1},
    };
    if (pageTitle)
        steps.push_back({DISPID_TITLECHANGE, 8, 0});
    steps.push_back({DISPID_DOWNLOADCOMPLETE, 4, -1});
    for (size_t i = 0; i < frames; ++i)
        steps.push_back({DISPID_DOCUMENTCOMPLETE, 3, static_cast<int>(i)});
    steps.push_back({DISPID_DOCUMENTCOMPLETE, 3, -1});
    return steps;
}

// A load whose download never ends stops short of DownloadComplete: no
// DocumentComplete follows, for the page or any frame.
std::vector<LoadStep> UntilDownloadEnds(std::vector<LoadStep> steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].dispid == DISPID_DOWNLOADCOMPLETE) {
            steps.resize(i);
            break;
        }
    }
    return steps;
}

const std::vector<LoadStep> kMissingSteps = {
    {DISPID_BEFORENAVIGATE2, 0, -1},    {DISPID_DOWNLOADBEGIN, 2, -1},
    {DISPID_COMMANDSTATECHANGE, 2, -1}, {DISPID_STATUSTEXTCHANGE, 2, -1},
    {DISPID_DOWNLOADCOMPLETE, 10, -1},  {DISPID_NAVIGATEERROR, 1, -1}};
const std::vector<LoadStep> kRefreshSteps = {{DISPID_DOWNLOADBEGIN, 0, -1},
                                             {DISPID_DOWNLOADCOMPLETE, 10, -1}};

VARIANT MakeVariant(VARTYPE vt) {
    VARIANT variant;
    memset(&variant, 0, sizeof variant);
    variant.vt = vt;
    return variant;
}

VARIANT ByRef(VARIANT* target) {
    VARIANT variant = MakeVariant(VT_BYREF | VT_VARIANT);
    variant.pvarVal = target;
    return variant;
}

SimVariantRecord RecordVariant(const VARIANT* variant) {
    SimVariantRecord record;
    if (!variant) {
        record.nullPointer = true;
        return record;
    }
    record.vt = variant->vt;
    if (variant->vt == VT_I4 || variant->vt == VT_INT || variant->vt == VT_UI4)
        record.intValue = variant->lVal;
    else if (variant->vt == VT_I2)
        record.intValue = variant->iVal;
    else if (variant->vt == VT_BOOL)
        record.intValue = variant->boolVal;
    else if (variant->vt == VT_BSTR)
        record.text = NarrowForRecord(variant->bstrVal);
    return record;
}

std::string VariantLogText(const SimVariantRecord& record) {
    char text[64];
    if (record.nullPointer)
        return "NULL";
    if (record.vt == VT_EMPTY)
        return "VT_EMPTY";
    if (record.vt == VT_BSTR)
        return "VT_BSTR \"" + record.text + "\"";
    snprintf(text, sizeof text, "vt %u value %d", static_cast<unsigned>(record.vt),
             static_cast<int>(record.intValue));
    return text;
}

// The url as the file table names it: converted to the ANSI code page.
std::string UrlToAnsi(const WCHAR* url) {
    SimOwnCalls own;
    if (!url || !url[0])
        return std::string();
    int size = WideCharToMultiByte(CP_ACP, 0, url, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::vector<char> buffer(static_cast<size_t>(size));
    if (WideCharToMultiByte(CP_ACP, 0, url, -1, buffer.data(), size, nullptr, nullptr) <= 0)
        return std::string();
    return std::string(buffer.data());
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Position of the ASCII tag text in page, without regard to case; npos if absent.
size_t FindTag(const std::string& page, const char* tag, size_t from) {
    size_t length = strlen(tag);
    for (size_t i = from; i + length <= page.size(); ++i) {
        bool match = true;
        for (size_t j = 0; j < length && match; ++j) {
            char c = page[i + j];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            match = c == tag[j];
        }
        if (match)
            return i;
    }
    return std::string::npos;
}

// The text of the page's <title> element, trimmed; empty when it has none.
// Entities and markup inside the title are left as they are.
std::string PageTitle(const std::string& page) {
    size_t open = FindTag(page, "<title", 0);
    if (open == std::string::npos)
        return std::string();
    size_t start = page.find('>', open);
    if (start == std::string::npos)
        return std::string();
    ++start;
    size_t end = FindTag(page, "</title", start);
    if (end == std::string::npos)
        return std::string();
    while (start < end && IsSpace(page[start]))
        ++start;
    while (end > start && IsSpace(page[end - 1]))
        --end;
    return page.substr(start, end - start);
}

// The src of every tag of the kinds given, in order, as written.
std::vector<std::string> TagSources(const std::string& page,
                                    std::initializer_list<const char*> tags) {
    std::vector<std::string> frames;
    for (const char* tag : tags) {
        for (size_t at = FindTag(page, tag, 0); at != std::string::npos;
             at = FindTag(page, tag, at + 1)) {
            size_t end = page.find('>', at);
            size_t src = FindTag(page, "src=", at);
            if (end == std::string::npos || src == std::string::npos || src > end)
                continue;
            size_t start = src + 4;
            const char quote = page[start];
            const bool quoted = quote == '"' || quote == '\'';
            if (quoted)
                ++start;
            size_t stop = start;
            while (stop < end && (quoted ? page[stop] != quote : !IsSpace(page[stop])))
                ++stop;
            frames.push_back(page.substr(start, stop - start));
        }
    }
    return frames;
}

// The src of every <frame> and <iframe> of the page, in order, as written.
std::vector<std::string> PageFrames(const std::string& page) {
    return TagSources(page, {"<frame", "<iframe"});
}

// A picture from a web server: the simulated desktop has no network, and its
// server never answers, so the page's download never ends.
bool WaitsOnServer(const std::string& page) {
    for (const std::string& src : TagSources(page, {"<img"})) {
        if (src.compare(0, 7, "http://") == 0 || src.compare(0, 8, "https://") == 0)
            return true;
    }
    return false;
}

// Whether a frame's src is an address of its own ("http://...", "about:blank",
// a share's path, two separators first): a scheme of two letters or more and
// its colon, or two separators.
bool HasScheme(const std::u16string& src) {
    if (src.size() >= 2 && (src[0] == u'\\' || src[0] == u'/') &&
        (src[1] == u'\\' || src[1] == u'/'))
        return true;
    size_t i = 0;
    while (i < src.size() &&
           ((src[i] >= u'a' && src[i] <= u'z') || (src[i] >= u'A' && src[i] <= u'Z')))
        ++i;
    return i >= 2 && i < src.size() && src[i] == u':';
}

// A frame's address: its src below the page's folder, or the src itself
// when it is an address of its own.
std::u16string FrameAddress(const std::u16string& url, const std::u16string& src) {
    if (HasScheme(src))
        return src;
    size_t slash = url.find_last_of(u"\\/");
    return (slash == std::u16string::npos ? std::u16string() : url.substr(0, slash + 1)) + src;
}

std::u16string Widen(const std::string& text, UINT codePage = CP_ACP) {
    SimOwnCalls own;
    if (text.empty())
        return std::u16string();
    int length = static_cast<int>(text.size());
    int size = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (size <= 0)
        return std::u16string();
    std::u16string wide(static_cast<size_t>(size), u'\0');
    MultiByteToWideChar(codePage, 0, text.data(), length, &wide[0], size);
    return wide;
}

// A page is read in the encoding it declares, whatever the process's code
// page; one that declares none, in the ANSI code page.
UINT PageCodePage(const std::string& page) {
    size_t at = FindTag(page, "charset=", 0);
    if (at == std::string::npos)
        return CP_ACP;
    at += 8;
    if (at < page.size() && (page[at] == '"' || page[at] == '\''))
        ++at;
    return FindTag(page, "utf-8", at) == at ? CP_UTF8 : CP_ACP;
}

BSTR AllocText(const std::u16string& text) {
    SimOwnCalls own;
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

} // namespace

HRESULT BrowserControl::Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrameName,
                                 VARIANT* postData, VARIANT* headers) {
    if (SimFailsHere("IWebBrowser2::Navigate"))
        return E_OUTOFMEMORY;
    SimNavigateRecord navigation;
    navigation.urlNull = url == nullptr;
    navigation.flags = RecordVariant(flags);
    navigation.targetFrame = RecordVariant(targetFrameName);
    navigation.postData = RecordVariant(postData);
    navigation.headers = RecordVariant(headers);
    std::string path = UrlToAnsi(url);
    navigation.url = path;
    Record().navigations.push_back(navigation);
    SimLog("IWebBrowser2::Navigate(%s, %s, %s, %s, %s)",
           url ? ("\"" + path + "\"").c_str() : "NULL", VariantLogText(navigation.flags).c_str(),
           VariantLogText(navigation.targetFrame).c_str(),
           VariantLogText(navigation.postData).c_str(), VariantLogText(navigation.headers).c_str());
    if (!initialized_)
        return E_UNEXPECTED;

    PlanLoad(url ? std::u16string(url) : std::u16string(),
             (flags && flags->vt == VT_I4) ? flags->lVal : 0, false, &path);
    if (BrowserState().eventsInsideNavigate)
        RunLoadNow();
    return S_OK;
}

// The load of an address: a page, a folder, or what cannot be found. A load
// whose BeforeNavigate2 has been fired already (a link followed) starts with
// the step after it. The caller may have converted the address already.
void BrowserControl::PlanLoad(const std::u16string& url, LONG flags, bool askedBefore,
                              const std::string* converted) {
    url_ = url;
    navigateFlags_ = flags;
    title_.clear();
    frames_.clear();
    framesLoaded_.clear();
    functions_.clear();
    refreshing_ = false;
    const std::string path = converted != nullptr ? *converted : UrlToAnsi(url_.c_str());
    std::vector<LoadStep> steps = kMissingSteps;
    std::string page;
    if (!path.empty() && SimIsFolder(path.c_str())) {
        // A folder shows as a listing without a title of its own.
        steps = PageSteps(BrowserState().titleOverride, 0);
    } else if (!path.empty() && SimReadFile(path.c_str(), &page)) {
        title_ = Widen(PageTitle(page), PageCodePage(page));
        functions_ = PageFunctions(page);
        for (const std::string& frame : PageFrames(page))
            frames_.push_back(FrameAddress(url_, Widen(frame)));
        framesLoaded_.assign(frames_.size(), false);
        steps = PageSteps(!title_.empty() || BrowserState().titleOverride, frames_.size());
        if (WaitsOnServer(page))
            steps = UntilDownloadEnds(steps);
    }
    if (askedBefore)
        steps.erase(steps.begin());
    StartLoad(steps);
}

HRESULT BrowserControl::Refresh() {
    if (SimFailsHere("IWebBrowser2::Refresh"))
        return E_FAIL;
    SimLog("IWebBrowser2::Refresh()");
    ++Record().refreshCalls;
    // A load in progress already fetches the page; with nothing shown there is
    // nothing to reload.
    if (nextStep_ < steps_.size() || !document_)
        return S_OK;
    refreshing_ = true;
    document_->SetReadyState("interactive");
    StartLoad(kRefreshSteps);
    return S_OK;
}

void BrowserControl::StartLoad(const std::vector<LoadStep>& steps) {
    ++generation_;
    steps_ = steps;
    nextStep_ = 0;
    stepPosted_ = false;
    ScheduleStep();
}

// The next step comes due its delay from now. The action reaches the control
// only while it is still the current one, so a control freed meanwhile is
// never touched.
void BrowserControl::ScheduleStep() {
    if (nextStep_ >= steps_.size())
        return;
    const DWORD after = steps_[nextStep_].after;
    if (after == 0) {
        PostStep(generation_);
        return;
    }
    const unsigned long serial = serial_;
    const WPARAM generation = generation_;
    SimAt(SimNow() + after, [serial, generation] {
        BrowserControl* control = BrowserState().control;
        if (control != nullptr && control->Serial() == serial)
            control->StepDue(generation);
    });
}

void BrowserControl::StepDue(WPARAM generation) {
    if (generation == generation_ && nextStep_ < steps_.size())
        PostStep(generation);
}

void BrowserControl::PostStep(WPARAM generation) {
    SimOwnCalls own;
    stepPosted_ = true;
    PostMessageA(LoadWindow(), kLoadStepMessage, generation, 0);
}

void BrowserControl::OnLoadStep(WPARAM generation) {
    if (generation != generation_ || nextStep_ >= steps_.size())
        return;
    stepPosted_ = false;
    AddRef();
    const LoadStep step = steps_[nextStep_++];
    FireStep(step);
    if (generation == generation_)
        ScheduleStep();
    Release();
}

// The whole load at once, before Navigate returns, as a control that has the
// page at hand may do.
void BrowserControl::RunLoadNow() {
    AddRef();
    stepPosted_ = false;
    const WPARAM generation = ++generation_;
    while (generation == generation_ && nextStep_ < steps_.size()) {
        const LoadStep step = steps_[nextStep_++];
        FireStep(step);
    }
    Release();
}

void BrowserControl::FireStep(const LoadStep& step) {
    const DISPID dispid = step.dispid;
    switch (dispid) {
    case DISPID_BEFORENAVIGATE2:
        if (FireBeforeNavigate(url_, static_cast<IWebBrowser2*>(this))) {
            steps_.clear();
            nextStep_ = 0;
        }
        return;
    case DISPID_COMMANDSTATECHANGE: {
        VARIANT args[2] = {MakeVariant(VT_BOOL), MakeVariant(VT_I4)};
        args[0].boolVal = VARIANT_TRUE;
        args[1].lVal = CSC_UPDATECOMMANDS;
        Fire(dispid, args, 2);
        return;
    }
    case DISPID_STATUSTEXTCHANGE:
        FireText(dispid, &url_);
        return;
    case DISPID_NAVIGATECOMPLETE2:
        ReplaceDocument(new BrowserDocument(functions_));
        FireUrlEvent(dispid);
        return;
    case DISPID_TITLECHANGE:
        FireTitle(step.frame < 0);
        return;
    case DISPID_DOCUMENTCOMPLETE:
        if (step.frame >= 0) {
            FireFrameComplete(step.frame);
            return;
        }
        if (document_)
            document_->SetReadyState("complete");
        FireUrlEvent(dispid);
        return;
    case DISPID_DOWNLOADCOMPLETE:
        if (refreshing_ && document_)
            document_->SetReadyState("complete");
        refreshing_ = false;
        Fire(dispid, nullptr, 0);
        return;
    case DISPID_NAVIGATEERROR:
        ReplaceDocument(nullptr);
        FireNavigateError();
        return;
    default:
        Fire(dispid, nullptr, 0);
        return;
    }
}

// The first title of a load is the address; the second the page's own, or
// the test's override of it.
void BrowserControl::FireTitle(bool address) {
    const BrowserSimState& state = BrowserState();
    if (address) {
        FireText(DISPID_TITLECHANGE, &url_);
        return;
    }
    if (!state.titleOverride) {
        FireText(DISPID_TITLECHANGE, &title_);
        return;
    }
    FireText(DISPID_TITLECHANGE, state.titleOverrideNull ? nullptr : &state.titleOverrideText);
}

// BeforeNavigate2(pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel),
// pDisp the browser object that navigates: the control, or a frame's.
// True when a sink cancelled the navigation.
bool BrowserControl::FireBeforeNavigate(const std::u16string& address, IDispatch* browser,
                                        const std::string* postBytes) {
    VARIANT url = MakeVariant(VT_BSTR);
    url.bstrVal = AllocText(address);
    VARIANT flags = MakeVariant(VT_I4);
    flags.lVal = navigateFlags_;
    VARIANT targetFrame = MakeVariant(VT_BSTR);
    // A post form's data: a byte array, as the control passes it; the
    // simulator's carries the query as text.
    VARIANT postData = MakeVariant(VT_EMPTY);
    if (postBytes != nullptr) {
        postData = MakeVariant(VT_ARRAY | VT_UI1);
        postData.bstrVal = AllocText(std::u16string(postBytes->begin(), postBytes->end()));
    }
    VARIANT headers = MakeVariant(VT_BSTR);
    VARIANT_BOOL cancel = VARIANT_FALSE;

    VARIANT args[7] = {MakeVariant(VT_BYREF | VT_BOOL),
                       ByRef(&headers),
                       ByRef(&postData),
                       ByRef(&targetFrame),
                       ByRef(&flags),
                       ByRef(&url),
                       MakeVariant(VT_DISPATCH)};
    args[0].pboolVal = &cancel;
    args[6].pdispVal = browser;
    Fire(DISPID_BEFORENAVIGATE2, args, 7);
    SysFreeString(url.bstrVal);
    if (postBytes != nullptr)
        SysFreeString(postData.bstrVal);
    return cancel != VARIANT_FALSE;
}

// NavigateComplete2 and DocumentComplete: (pDisp, URL).
void BrowserControl::FireUrlEvent(DISPID dispid) {
    VARIANT url = MakeVariant(VT_BSTR);
    url.bstrVal = AllocText(url_);
    VARIANT args[2] = {ByRef(&url), MakeVariant(VT_DISPATCH)};
    args[1].pdispVal = static_cast<IWebBrowser2*>(this);
    Fire(dispid, args, 2);
    SysFreeString(url.bstrVal);
}

// DocumentComplete(pDisp, URL) for one frame: pDisp is the frame's own
// browser object, not the control. A frame asks BeforeNavigate2 first with
// its address (its src below the page's folder, or its own), and a sink that
// cancels it leaves the frame empty: no DocumentComplete for it, and no
// script of its own.
void BrowserControl::FireFrameComplete(int frame) {
    const std::u16string address = frames_[static_cast<size_t>(frame)];
    BrowserFrame* frameObject = new BrowserFrame();
    if (FireBeforeNavigate(address, static_cast<IDispatch*>(frameObject))) {
        ++Record().framesCancelled;
        frameObject->Release();
        return;
    }
    if (static_cast<size_t>(frame) < framesLoaded_.size())
        framesLoaded_[static_cast<size_t>(frame)] = true;
    VARIANT url = MakeVariant(VT_BSTR);
    url.bstrVal = AllocText(address);
    VARIANT args[2] = {ByRef(&url), MakeVariant(VT_DISPATCH)};
    args[1].pdispVal = frameObject;
    Fire(DISPID_DOCUMENTCOMPLETE, args, 2);
    frameObject->Release();
    SysFreeString(url.bstrVal);
}

// NavigateError(pDisp, URL, TargetFrameName, StatusCode, Cancel).
void BrowserControl::FireNavigateError() {
    VARIANT url = MakeVariant(VT_BSTR);
    url.bstrVal = AllocText(url_);
    VARIANT targetFrame = MakeVariant(VT_BSTR);
    VARIANT status = MakeVariant(VT_I4);
    status.lVal = INET_E_RESOURCE_NOT_FOUND;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[5] = {MakeVariant(VT_BYREF | VT_BOOL), ByRef(&status), ByRef(&targetFrame),
                       ByRef(&url), MakeVariant(VT_DISPATCH)};
    args[0].pboolVal = &cancel;
    args[4].pdispVal = static_cast<IWebBrowser2*>(this);
    Fire(DISPID_NAVIGATEERROR, args, 5);
    SysFreeString(url.bstrVal);
}

// StatusTextChange and TitleChange: (Text); a null text passes a null BSTR.
void BrowserControl::FireText(DISPID dispid, const std::u16string* text) {
    VARIANT args[1] = {MakeVariant(VT_BSTR)};
    args[0].bstrVal = text ? AllocText(*text) : nullptr;
    Fire(dispid, args, 1);
    SysFreeString(args[0].bstrVal);
}

void BrowserControl::Fire(DISPID dispid, VARIANT* args, UINT count) {
    SimEventRecord event;
    event.dispid = dispid;
    for (UINT i = 0; i < count; ++i)
        event.types.push_back(args[i].vt);
    bool hasText = (dispid == DISPID_TITLECHANGE || dispid == DISPID_STATUSTEXTCHANGE) &&
                   count >= 1 && args[0].vt == VT_BSTR;
    if (hasText) {
        event.textNull = args[0].bstrVal == nullptr;
        event.text = NarrowForRecord(args[0].bstrVal);
    }
    std::vector<IDispatch*> sinks = connectionPoint_->TakeSinks();
    event.sinks = static_cast<int>(sinks.size());
    if (IsCurrent())
        BrowserState().events.push_back(event);
    SimLog("DWebBrowserEvents2::Invoke(%d, %u args) to %d sinks", static_cast<int>(dispid), count,
           event.sinks);

    AddRef();
    for (IDispatch* sink : sinks) {
        DISPPARAMS params = {args, nullptr, count, 0};
        sink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                     nullptr, nullptr);
        sink->Release();
    }
    Release();
}
