// SPDX-License-Identifier: Apache-2.0
// The stand-in page's script object: the functions its markers declare, and
// the objects their dotted names pass through. A call is written to the log
// with its argument in UTF-8, so a test can count the lines that arrived and
// see that a line came as the characters it held.
#include "stand_in.h"

#include <string.h>

namespace {

// Lets a caller find and call the page's declared functions by name through IDispatch.
// GetIDsOfNames turns a name into an id for that one object, and Invoke with the id either reads
// the member as a new object or logs a call. With app.log.write declared, reading app and then log
// gives two StandInScript objects with the prefixes "app" and "app.log", and write is called on
// the second. Reading a function instead of calling it gives a StandInFunction, whose value is
// source text. The count of text calls is shared by all these objects.
const int kLoggedBytes = 200;
// Calls past this many are counted, not logged one by one: the log's own
// cost (a file opened for each line) would be what a timing measured.
const LONG kLoggedCalls = 100;
// Text calls of the page's functions, and the last one's text.
LONG g_textCalls = 0;
char g_lastText[kLoggedBytes + 1];

// What every object of the page's script shares: one reference count, and
// IDispatch without type information.
class ScriptDispatch : public IDispatch {
  public:
    ScriptDispatch() { ServerLock(); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IDispatch)
            return E_NOINTERFACE;
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }

  protected:
    // Virtual because Release deletes through this base, and the derived object has to be
    // destroyed whole.
    virtual ~ScriptDispatch() { ServerUnlock(); }

  private:
    // The first reference belongs to whoever receives the new object, so creators hand it out
    // without an AddRef.
    LONG references_ = 1;
};

// A function of the page read as a value: its default value is its text.
class StandInFunction : public ScriptDispatch {
  public:
    StandInFunction(const char* name, bool engine) : engine_(engine) {
        // Copied, since the name comes from the member table of a script object that may be
        // released first.
        lstrcpynA(name_, name, kPageFunctionName);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS*,
                                     VARIANT* result, EXCEPINFO*, UINT*) override {
        // Only a read of the default value is answered. To run the function, a caller invokes its
        // id on the StandInScript.
        if (member != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || !result)
            return DISP_E_MEMBERNOTFOUND;
        char text[2 * kPageFunctionName + 64];
        // Script engines print "[native code]" as the body of built-in functions, so a caller
        // reading the text can tell the two kinds apart.
        wsprintfA(text,
                  engine_ ? "\nfunction %s() {\n    [native code]\n}\n" : "function %s(line) { }",
                  name_);
        // UTF-8 never turns into more UTF-16 units than it has bytes, so this size is enough.
        WCHAR wide[sizeof text];
        MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, sizeof text);
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocString(wide);
        return S_OK;
    }

  private:
    bool engine_;
    char name_[kPageFunctionName];
};

class StandInScript : public ScriptDispatch {
  public:
    StandInScript(const Page& page, const char* prefix) : page_(&page) {
        lstrcpynA(prefix_, prefix, kPageFunctionName);
        // An empty first byte marks a free slot; GetIDsOfNames and Invoke both rely on it.
        for (int i = 0; i < kMaxPageFunctions; ++i)
            members_[i][0] = 0;
    }

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override {
        if (!names || !ids || count != 1)
            return E_INVALIDARG;
        char name[kPageFunctionName] = "";
        WideCharToMultiByte(CP_UTF8, 0, names[0], -1, name, sizeof(name), nullptr, nullptr);
        // Two names of up to kPageFunctionName - 1 bytes, a dot and the terminator fill this
        // exactly.
        char path[2 * kPageFunctionName];
        wsprintfA(path, prefix_[0] ? "%s.%s" : "%s%s", prefix_, name);
        ids[0] = DISPID_UNKNOWN;
        if (!IsFunction(path) && !IsObject(path)) {
            LogLine("page script has no %s", path);
            return DISP_E_UNKNOWNNAME;
        }
        // Slots fill from the front and are never freed, so a path already known is met before a
        // free slot and keeps its id. Ids start at 1 because 0 is DISPID_VALUE. Looking up app,
        // tool and app again gives 1, 2 and 1.
        for (int i = 0; i < kMaxPageFunctions; ++i) {
            if (members_[i][0] == 0 || lstrcmpA(members_[i], path) == 0) {
                lstrcpynA(members_[i], path, kPageFunctionName);
                ids[0] = i + 1;
                return S_OK;
            }
        }
        return DISP_E_UNKNOWNNAME;
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO*, UINT*) override {
        if (member < 1 || member > kMaxPageFunctions || members_[member - 1][0] == 0)
            return DISP_E_MEMBERNOTFOUND;
        const char* path = members_[member - 1];
        // Tested before the method flag, so a request carrying both flags is a read.
        if (flags & DISPATCH_PROPERTYGET) {
            const int function = FunctionIndex(path);
            if ((function < 0 && !IsObject(path)) || !result)
                return DISP_E_MEMBERNOTFOUND;
            result->vt = VT_DISPATCH;
            result->pdispVal = function >= 0 ? static_cast<IDispatch*>(new StandInFunction(
                                                   path, page_->engineFunctions[function]))
                                             : NewStandInScript(*page_, path);
            return S_OK;
        }
        if (!(flags & DISPATCH_METHOD) || !IsFunction(path))
            return DISP_E_TYPEMISMATCH;
        LogCall(path, params);
        return S_OK;
    }

  private:
    int FunctionIndex(const char* path) const {
        for (int i = 0; i < page_->functionCount; ++i) {
            if (lstrcmpA(page_->functions[i], path) == 0)
                return i;
        }
        return -1;
    }
    bool IsFunction(const char* path) const { return FunctionIndex(path) >= 0; }
    // A path is an object when a declared function continues it with a dot. For app.log.write,
    // "app" and "app.log" qualify, but "ap" does not, because a "p" follows.
    bool IsObject(const char* path) const {
        const size_t length = strlen(path);
        for (int i = 0; i < page_->functionCount; ++i) {
            const char* function = page_->functions[i];
            if (strncmp(function, path, length) == 0 && function[length] == '.')
                return true;
        }
        return false;
    }

    // The argument's first bytes in UTF-8 and its whole length.
    void LogCall(const char* path, const DISPPARAMS* params) {
        // IDispatch passes arguments in reverse order, so the first one is the last in the array.
        const VARIANT* argument =
            params && params->cArgs > 0 ? &params->rgvarg[params->cArgs - 1] : nullptr;
        if (!argument || argument->vt != VT_BSTR) {
            // A call without text closes a long run: past the logging limit it reports the total
            // over all functions and the last text.
            if (g_textCalls > kLoggedCalls)
                LogLine("page function %s: %ld text calls, the last (%s)", path, g_textCalls,
                        g_lastText);
            LogLine("page function %s(%s)", path,
                    argument && argument->vt == VT_NULL ? "null" : "no text");
            return;
        }
        // Static because it is far too large for a stack. The whole text is converted so that its
        // full length can be logged even when only the start is shown: 250 bytes appear as 200
        // with "bytes 250".
        static char text[4 * 1024 * 1024];
        const int units = static_cast<int>(SysStringLen(argument->bstrVal));
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, argument->bstrVal, units, text,
                                              sizeof(text) - 1, nullptr, nullptr);
        text[bytes > 0 ? bytes : 0] = 0;
        const int shown = bytes > kLoggedBytes ? kLoggedBytes : (bytes > 0 ? bytes : 0);
        text[shown] = 0;
        lstrcpynA(g_lastText, text, sizeof g_lastText);
        // Calls 1 to 100 are logged; from 101 on they are just counted.
        if (++g_textCalls <= kLoggedCalls)
            LogLine("page function %s(%s) bytes %d", path, text, bytes > 0 ? bytes : 0);
    }

    // Points at the caller's Page without copying it, so that Page must outlive this object and
    // the script objects read from it.
    const Page* page_;
    char prefix_[kPageFunctionName];
    char members_[kMaxPageFunctions][kPageFunctionName];
};

} // namespace

IDispatch* NewStandInScript(const Page& page, const char* prefix) {
    return new StandInScript(page, prefix);
}
