// SPDX-License-Identifier: Apache-2.0
// The scripted browser control's page script: the document's script object
// and the functions a page declares, its readyState and address, and the
// page's forms.
#include "browser_control_objects.h"

#include "call_log.h"
#include "desktop_state.h"
#include "fault_points.h"
#include "rules/utf8_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// A dot counts as part of a name, so AssignedName can read a path such as "a.b" in one piece.
// AddDeclaredFunctions wants a single identifier and rules the dot out itself.
bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '.';
}

// The answer is the moved *at: it stops at the first character that is neither space nor tab, a
// line break included, or at page.size().
std::string SkipBlanksFrom(const std::string& page, size_t* at) {
    while (*at < page.size() && (page[*at] == ' ' || page[*at] == '\t'))
        ++*at;
    return std::string();
}

// PageFunctions lists these for each page, whether or not the page mentions them. Their engine
// flag later selects the "[native code]" text.
const char* const kEngineFunctions[] = {"alert", "eval", "setTimeout", "setInterval", "execScript"};

// Whether the body of the function declared at "function NAME(" calls alert:
// the text up to its first "}".
bool BodyCallsAlert(const std::string& page, size_t from) {
    const size_t open = page.find('{', from);
    if (open == std::string::npos)
        return false;
    const size_t close = page.find('}', open);
    const size_t alert = page.find("alert(", open);
    // An alert past the closing brace belongs to later code and does not count: "{ alert(x); }"
    // gives true, "{ } alert(x)" gives false. A body that is never closed runs to the end of the
    // page.
    return alert != std::string::npos && (close == std::string::npos || alert < close);
}

// "function NAME(".
void AddDeclaredFunctions(const std::string& page, ScriptFunctions* functions) {
    static const std::string kFunction = "function ";
    for (size_t at = page.find(kFunction); at != std::string::npos;
         at = page.find(kFunction, at + 1)) {
        size_t end = at + kFunction.size();
        SkipBlanksFrom(page, &end);
        const size_t start = end;
        while (end < page.size() && IsNameCharacter(page[end]) && page[end] != '.')
            ++end;
        // The name must be non-empty and touch the parenthesis. In "x.f = function (line)" the
        // name is empty, so that function is left to AddMemberFunctions.
        if (end > start && end < page.size() && page[end] == '(') {
            ScriptFunction function;
            function.name = page.substr(start, end - start);
            function.modal = BodyCallsAlert(page, end);
            functions->push_back(function);
        }
    }
}

// The name in front of "= VALUE" at at, blanks between.
std::string AssignedName(const std::string& page, size_t at) {
    // Walks backwards from the "=" at at, first over blanks, then over the name: for "x.f =
    // function" it returns "x.f". The result is empty when no name character stands there.
    size_t end = at;
    while (end > 0 && (page[end - 1] == ' ' || page[end - 1] == '\t'))
        --end;
    size_t start = end;
    while (start > 0 && IsNameCharacter(page[start - 1]))
        --start;
    return page.substr(start, end - start);
}

// "A.B = function".
void AddMemberFunctions(const std::string& page, ScriptFunctions* functions) {
    static const std::string kAssigned = "= function";
    for (size_t at = page.find(kAssigned); at != std::string::npos;
         at = page.find(kAssigned, at + 1)) {
        ScriptFunction function;
        function.name = AssignedName(page, at);
        // Only dotted names are taken. Such an entry also makes its leading parts readable as
        // objects: "a.b.c" lets IsObject accept "a" and "a.b".
        if (function.name.find('.') != std::string::npos)
            functions->push_back(function);
    }
}

// The engine's own functions of the window, and "NAME = ENGINE;" that makes
// a name of the page one of them.
void AddEngineFunctions(const std::string& page, ScriptFunctions* functions) {
    for (const char* engine : kEngineFunctions) {
        ScriptFunction own;
        own.name = engine;
        own.engine = true;
        functions->push_back(own);
        // The semicolon keeps calls out: "f = eval;" makes f an alias, "f = eval(x);" does not.
        const std::string assigned = std::string("= ") + engine + ";";
        for (size_t at = page.find(assigned); at != std::string::npos;
             at = page.find(assigned, at + 1)) {
            ScriptFunction alias;
            alias.name = AssignedName(page, at);
            alias.engine = true;
            // Aliases go to the front because FindFunction takes the first match. Appended, an
            // alias would be hidden by a function the page declares under the same name.
            if (!alias.name.empty())
                functions->insert(functions->begin(), alias);
        }
    }
}

// Yields one character per UTF-16 unit. A unit outside ASCII becomes '?', which is no name
// character, so such a name matches nothing PageFunctions gathers. Null gives an empty string.
std::string Narrow(const OLECHAR* name) {
    std::string text;
    for (; name != nullptr && *name != 0; ++name)
        text += *name < 0x80 ? static_cast<char>(*name) : '?';
    return text;
}

std::string Utf8Of(BSTR text) {
    std::string utf8;
    // The length comes from the BSTR's prefix, so a zero inside the text does not end it.
    if (text != nullptr)
        AppendUtf8FromUtf16(std::u16string_view(text, SysStringLen(text)), &utf8);
    return utf8;
}

// One object of the page's script: the window (prefix "") or an object a
// dotted path leads to. Member ids index members_.
IDispatch* NewFunctionObject(const ScriptFunction& function);

// What the objects of the page's script share: a reference count of their
// own, and IDispatch without type information.
class ScriptDispatch : public IDispatch {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        // *object is already null here, so a caller that asks for another interface is left with a
        // null pointer. On success the caller owns the added reference.
        if (iid != IID_IUnknown && iid != IID_IDispatch)
            return E_NOINTERFACE;
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    // The count is a plain integer without locking, so references to one object must not be taken
    // and released on several threads at once.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied first because refs_ no longer exists after the delete.
        ULONG refs = --refs_;
        if (refs == 0)
            delete this;
        return refs;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count != nullptr)
            *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }

  protected:
    // Protected, so that outside code cannot delete an object and has to go through Release;
    // virtual, so that Release destroys the derived class.
    virtual ~ScriptDispatch() = default;

  private:
    // The creator holds the first reference, which is why new objects are handed out without an
    // AddRef.
    ULONG refs_ = 1;
};

// Calls take two steps: GetIDsOfNames resolves a name to a full path and stores it, and Invoke
// turns the id back into that path. The function list is a copy, so the object does not depend on
// the document that made it.
class ScriptObject final : public ScriptDispatch {
  public:
    ScriptObject(const std::string& prefix, const ScriptFunctions& functions)
        : prefix_(prefix), functions_(functions) {}

    // A script's names are case-sensitive.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override {
        // Names are resolved one at a time; a request that adds argument names is refused.
        if (names == nullptr || ids == nullptr || count != 1)
            return E_INVALIDARG;
        const std::string path = Path(Narrow(names[0]));
        SimLog("Script(%s)::GetIDsOfNames(\"%s\")", prefix_.c_str(), Narrow(names[0]).c_str());
        ids[0] = DISPID_UNKNOWN;
        if (!IsFunction(path) && !IsObject(path)) {
            BrowserState().record.unknownScriptNames.push_back(path);
            return DISP_E_UNKNOWNNAME;
        }
        members_.push_back(path);
        // The id is the size after the push, so ids start at 1 and never collide with
        // DISPID_VALUE, which is 0. Asking for a name twice gives two ids, and both stay valid.
        // They mean nothing to another ScriptObject.
        ids[0] = static_cast<DISPID>(members_.size());
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO*, UINT*) override {
        // Zero and negative ids are refused before the cast to size_t, which would turn a negative
        // one into a huge index.
        if (member < 1 || static_cast<size_t>(member) > members_.size())
            return DISP_E_MEMBERNOTFOUND;
        const std::string path = members_[static_cast<size_t>(member) - 1];
        const ScriptFunction* function = FindFunction(path);
        // Reading is tested before calling, so flags that hold both DISPATCH_PROPERTYGET and
        // DISPATCH_METHOD give a value, and no call is recorded.
        if (flags & DISPATCH_PROPERTYGET) {
            if (result == nullptr || (!IsObject(path) && function == nullptr))
                return DISP_E_MEMBERNOTFOUND;
            result->vt = VT_DISPATCH;
            // When a path is both a function and the start of a longer one, the function wins. The
            // new object's first reference passes to the caller through result.
            result->pdispVal = function != nullptr ? NewFunctionObject(*function)
                                                   : new ScriptObject(path, functions_);
            return S_OK;
        }
        if (!(flags & DISPATCH_METHOD) || function == nullptr)
            return DISP_E_TYPEMISMATCH;
        // Copied out early: messages handled while the box is open may release this object, so
        // nothing after the box may use function or a member.
        const bool modal = function->modal;
        // Recorded before the box opens, so the call can already be seen while the box is up.
        Record(path, params);
        // alert(line): a modal loop that runs the window's messages.
        if (modal) {
            SimOwnCalls own;
            MessageBoxA(nullptr, "alert", "page", MB_OK);
        }
        return S_OK;
    }

  private:
    std::string Path(const std::string& name) const {
        return prefix_.empty() ? name : prefix_ + "." + name;
    }
    // The first of a name: a page's "NAME = eval;" comes before the window's own.
    const ScriptFunction* FindFunction(const std::string& path) const {
        // The pointer leads into functions_ and is good only as long as this object lives.
        for (const ScriptFunction& function : functions_) {
            if (function.name == path)
                return &function;
        }
        return nullptr;
    }
    bool IsFunction(const std::string& path) const { return FindFunction(path) != nullptr; }
    bool IsObject(const std::string& path) const {
        for (const ScriptFunction& entry : functions_) {
            const std::string& function = entry.name;
            // The character after path must be a dot: "ab.c" makes "ab" an object, but not "a".
            // The size test comes first and keeps that index in range.
            if (function.size() > path.size() && function.compare(0, path.size(), path) == 0 &&
                function[path.size()] == '.')
                return true;
        }
        return false;
    }

    void Record(const std::string& path, const DISPPARAMS* params) {
        SimPageCall call;
        call.function = path;
        call.at = SimNow();
        if (params != nullptr && params->cArgs > 0 && params->rgvarg != nullptr) {
            // IDispatch passes arguments last to first, so for f(1, 2) the 1 is in rgvarg[1].
            const VARIANT& first = params->rgvarg[params->cArgs - 1];
            // The type is kept for whatever was passed, the text only for a plain VT_BSTR.
            call.vt = first.vt;
            if (first.vt == VT_BSTR)
                call.text = Utf8Of(first.bstrVal);
        }
        SimLog("Script: %s(vt %u, %zu bytes)", path.c_str(), static_cast<unsigned>(call.vt),
               call.text.size());
        BrowserState().record.pageCalls.push_back(call);
    }

    std::string prefix_;
    ScriptFunctions functions_;
    std::vector<std::string> members_;
};

// A function read as a value: its default value (DISPID_VALUE read as a
// property) is its text, as String(f) gives it; the engine's own say
// "[native code]".
class FunctionObject final : public ScriptDispatch {
  public:
    explicit FunctionObject(const ScriptFunction& function) : function_(function) {}
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS*,
                                     VARIANT* result, EXCEPINFO*, UINT*) override {
        if (member != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || result == nullptr)
            return DISP_E_MEMBERNOTFOUND;
        SimLog("Script: String(%s)", function_.name.c_str());
        // Only the last part of a path is shown, "b" for "a.b". Without a dot, rfind gives npos,
        // and npos + 1 wraps to 0, so the whole name is kept.
        const std::string last = function_.name.substr(function_.name.rfind('.') + 1);
        const std::string text = function_.engine
                                     ? "\nfunction " + last + "() {\n    [native code]\n}\n"
                                     : "function " + last + "(line) { /* the page's */ }";
        SimOwnCalls own;
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocStringLen(std::u16string(text.begin(), text.end()).c_str(),
                                            static_cast<UINT>(text.size()));
        return S_OK;
    }

  private:
    ScriptFunction function_;
};

// Lets ScriptObject::Invoke create a FunctionObject although that class is defined after it.
IDispatch* NewFunctionObject(const ScriptFunction& function) {
    return new FunctionObject(function);
}

BSTR TextBstr(const std::u16string& text) {
    SimOwnCalls own;
    // data() is not null even for an empty text, so that asks for a BSTR of length 0. The caller
    // frees the result.
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

} // namespace

// The order decides which entry FindFunction sees: a page that declares its own alert hides the
// engine's, because declared functions come first. Engine functions must be added last, since
// their aliases are inserted ahead of what is already there.
ScriptFunctions PageFunctions(const std::string& page) {
    ScriptFunctions functions;
    AddDeclaredFunctions(page, &functions);
    AddMemberFunctions(page, &functions);
    AddEngineFunctions(page, &functions);
    return functions;
}

IDispatch* NewScriptObject(const std::string& prefix, const ScriptFunctions& functions) {
    return new ScriptObject(prefix, functions);
}

// Each call makes a new window object with no member ids yet, so ids from an earlier one cannot be
// used on it. The caller releases it.
HRESULT BrowserDocument::get_Script(IDispatch** script) {
    SimLog("IHTMLDocument::get_Script()");
    if (script == nullptr)
        return E_POINTER;
    *script = NewScriptObject("", functions_);
    return S_OK;
}

HRESULT BrowserDocument::get_readyState(BSTR* state) {
    SimLog("IHTMLDocument2::get_readyState() = %s", readyState_.c_str());
    if (state == nullptr)
        return E_POINTER;
    *state = TextBstr(std::u16string(readyState_.begin(), readyState_.end()));
    return S_OK;
}

void BrowserControl::SubmitForm(const std::string& query, bool post, const std::string& action,
                                bool inFrame) {
    SimLog("WebBrowser: %sform submitted by %s: %s", inFrame ? "frame's " : "",
           post ? "post" : "get", query.c_str());
    // An empty action submits to the page's own address. A get carries the query in the address,
    // so "a" with "q=1" becomes "a?q=1"; a post leaves the address alone and hands the query to
    // the event.
    std::u16string address = action.empty() ? url_ : std::u16string(action.begin(), action.end());
    if (!post)
        address += u"?" + std::u16string(query.begin(), query.end());
    BrowserFrame* frame = inFrame ? new BrowserFrame() : nullptr;
    // A frame's form is announced with a frame object of its own, which lets a handler tell it
    // from the control. The step through IWebBrowser2 fixes which base supplies the control's
    // IDispatch.
    IDispatch* browser = frame != nullptr
                             ? static_cast<IDispatch*>(frame)
                             : static_cast<IDispatch*>(static_cast<IWebBrowser2*>(this));
    const bool cancelled = FireBeforeNavigate(address, browser, post ? &query : nullptr);
    // The frame exists only for the event; this gives up the reference held here.
    if (frame != nullptr)
        frame->Release();
    if (cancelled) {
        ++Record().formsCancelled;
        return;
    }
    // A frame's load is not followed.
    if (!inFrame)
        PlanLoad(address, 0, true);
}

void SimBrowserSubmitForm(const std::string& query, bool post, const std::string& action,
                          bool inFrame) {
    BrowserControl* control = BrowserState().control;
    if (control == nullptr) {
        simdesk::Fault("page action form submission without a browser control");
        return;
    }
    // The action runs later, when the control may be gone or replaced. It therefore captures the
    // serial and copies of the strings, not a pointer, and does nothing unless the current control
    // has the same serial.
    const unsigned long serial = control->Serial();
    control->QueuePageAction([serial, query, post, action, inFrame] {
        BrowserControl* current = BrowserState().control;
        if (current != nullptr && current->Serial() == serial)
            current->SubmitForm(query, post, action, inFrame);
    });
}
