// SPDX-License-Identifier: Apache-2.0
// The stand-in browser control: an in-process COM server that answers for the
// browser's class identifier in a private Wine prefix, so that corvale.exe can
// be run end to end where no browser engine is installed. It speaks to its
// container as a real control does (client site, in-place and UI activation,
// connection point, events on later message-loop turns) and paints the page's
// title and text in its own window.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <exdisp.h>
#include <exdispid.h>
#include <mshtml.h>
#include <mshtmhst.h>
#include <downloadmgr.h>

#include "stand_in_id.h"
#include "stand_in_stubs.h"
#include "timeline_marks.h"

// Live objects of this server, for DllCanUnloadNow.
void ServerLock();
void ServerUnlock();
HINSTANCE ServerInstance();

// One line in the log file named by CORVALE_STANDIN_LOG (nothing when unset).
void LogLine(const char* format, ...);

// The first time each moment is reached, its time into the launch timer's
// section named by CORVALE_STANDIN_MARKS (nothing when unset).
void MarkTime(int mark);

// Something the page's script or its user does once the page has loaded,
// read from a marker in the page: <!-- stand-in: after MS VERB ARGUMENT -->
// with VERB one of
//   close                  the script calls window.close()
//   external NAME NUMBER   the script calls window.external.NAME(NUMBER)
//   link ADDRESS           the user follows a link to ADDRESS
//   open ADDRESS           the script calls window.open(ADDRESS)
//   print TEXT             the script calls window.external.print("TEXT")
//                          (one word of the page's UTF-8; "%20" a blank)
//   print-number NUMBER    the script calls window.external.print(NUMBER)
//   print-two TEXT         the script calls window.external.print("TEXT", "second")
//   print-value TEXT       var f = window.external.print; f("TEXT")
//   print-named TEXT       window.external.print with "TEXT" as a named argument
//   frame-external ADDRESS a frame navigates to ADDRESS and, once loaded,
//                          its script calls window.external.print and close(9)
//   submit QUERY           the user submits a get form: the page's address
//                          with "?QUERY" is navigated to
// and <!-- stand-in: function NAME --> declares a function of the page's
// script (NAME dotted or not) that the stand-in's script object answers for:
// each call is written to the log as "page function NAME(TEXT)"; read as a
// value, its default value is its text. <!-- stand-in: engine-function NAME
// --> declares one of the engine's own, as a page's "NAME = eval" makes it:
// its text says "[native code]".
struct PageAction {
    DWORD afterMs;
    char verb[16];
    WCHAR name[32];
    WCHAR address[512];
    LONG number;
    double real;
};

const int kMaxPageFunctions = 4;
const int kPageFunctionName = 72;

// What the stand-in knows of a loaded page.
struct Page {
    WCHAR title[256];
    WCHAR text[4096];
    COLORREF background;
    COLORREF foreground;
    bool loaded;
    // A picture from a web server, which the stand-in never fetches: the
    // page's download never ends and its load never completes.
    bool waitsOnServer;
    PageAction actions[8];
    int actionCount;
    char functions[kMaxPageFunctions][kPageFunctionName];
    // Which of them is one of the engine's own (its text says "[native code]").
    bool engineFunctions[kMaxPageFunctions];
    int functionCount;
};

// Reads the file at path (a local path or a file: address) into page.
bool LoadPage(const WCHAR* path, Page* page);

// The document object that get_Document hands out: IHTMLDocument2 down to the
// body element, whose "scroll" attribute reports back to the view window.
class StandInBody;
class StandInDocument : public IHTMLDocument2Stubs {
  public:
    StandInDocument(HWND view, const Page& page);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override;
    HRESULT STDMETHODCALLTYPE get_body(IHTMLElement** body) override;
    HRESULT STDMETHODCALLTYPE get_title(BSTR* title) override;
    HRESULT STDMETHODCALLTYPE get_readyState(BSTR* state) override;
    HRESULT STDMETHODCALLTYPE get_Script(IDispatch** script) override;

    void DetachView();
    // "complete" once the page's DocumentComplete has fired, "interactive"
    // while a refresh reloads it.
    void SetComplete(bool complete) { complete_ = complete; }

  private:
    virtual ~StandInDocument();
    LONG references_;
    StandInBody* body_;
    BSTR title_;
    bool complete_ = false;
    Page page_;
};

// The page's script object, or the object a dotted path of it leads to
// (stand_in_script.cpp).
IDispatch* NewStandInScript(const Page& page, const char* prefix);

// The view window's messages: the next queued event, and the body's scroll bar.
const UINT kFireNextEvent = WM_APP + 1;
const UINT kSetScrollBar = WM_APP + 2;
// The view's timers for the page's actions: this identifier plus the action's index.
const UINT_PTR kPageActionTimer = 0x5A00;
