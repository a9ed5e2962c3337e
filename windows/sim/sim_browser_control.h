// SPDX-License-Identifier: Apache-2.0
// Test-facing side of the simulated COM runtime and its scripted browser control.
//
// The control lives behind CoCreateInstance for the browser's class identifier.
// Tests set it up here (missing, refusing Advise, no body, a title override),
// fire events through it, and read what the program did to it: the calls it
// received, the arguments it was given and the reference counts of its objects.
//
// How the control behaves towards its container and its sinks:
// - SetClientSite asks the site's IDocHostUIHandler for GetHostInfo once.
// - DoVerb(OLEIVERB_INPLACEACTIVATE) keeps the in-place site, frame and
//   document window until InPlaceDeactivate, reads the ambient locale through
//   the site's IDispatch if it has one, and creates a visible child window of
//   the class "Shell Embedding" at the site's position (hidden only after
//   put_Visible(VARIANT_FALSE)). OLEIVERB_UIACTIVATE activates in place first,
//   then OnUIActivate, SetActiveObject on the frame and document window,
//   IDocHostUIHandler::ShowUI, and the focus to its window.
// - Navigate needs InitNew first (E_UNEXPECTED otherwise). The url is a path
//   in the simulated file table. Each event fires on a turn of the message
//   loop (a message posted to the control's window) when it comes due, spread
//   over some 30 ms of virtual time; never inside the call, unless
//   SimBrowserSetEventsInsideNavigate is on, when the whole load fires before
//   Navigate returns. A page or folder, with the milliseconds since the event
//   before: 250 BeforeNavigate2 (on the next turn), 106 DownloadBegin (+2),
//   105 CommandStateChange(CSC_UPDATECOMMANDS, VARIANT_TRUE) (+2), 102
//   StatusTextChange(the url) (+2), 252 NavigateComplete2 (+10; the document
//   exists from here), 113 TitleChange(the url) (+1), 113 TitleChange(the
//   <title> text) (+8; only for a page with a title, or with a title
//   override), 104 DownloadComplete (+4), then for each <frame> or <iframe>
//   of the page 259 DocumentComplete(the frame's own dispatch object, its src
//   below the page's folder, or the src itself when it has a scheme such as
//   http: or about: or is a share's path) (+3 each); each frame first fires
//   250 BeforeNavigate2(the frame's dispatch object, that address), and when a sink
//   cancels that, the frame stays empty without its DocumentComplete
//   (framesCancelled). Last 259 DocumentComplete(the
//   control, the url) (+3). A page with an <img> whose src is an http: or
//   https: address waits on a server that never answers: its load stops
//   before 104 DownloadComplete, and no DocumentComplete comes at all. A
//   missing file: 250, 106, 105, 102, 104 (+10),
//   271 NavigateError(status INET_E_RESOURCE_NOT_FOUND) (+1), and no
//   document. A sink that sets BeforeNavigate2's cancel stops it there.
// - Advise asks the sink for DWebBrowserEvents2 and takes no other answer;
//   with SimBrowserSetAdviseAsksDispatchFirst it asks for IDispatch first.
// - Refresh with a document shown and no load going on fires 106 and, 10 ms
//   later, 104.
// - Every BSTR the control passes is freed after the call.
#pragma once

#include "win32_system.h"

#include <string>
#include <vector>

// COM runtime.
// Returns COM and the browser control to their start state: not initialised,
// control present and willing, no control alive (a control still referenced by
// the program is abandoned, not freed), no records.
void SimResetCom();
// How many CoInitialize calls have not been matched by CoUninitialize.
int SimComInitCount();
// Text of a GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string SimGuidText(REFGUID guid);

// Behaviour switches, kept until the next SimResetCom.
void SimBrowserSetMissing(bool missing);     // CoCreateInstance: REGDB_E_CLASSNOTREG
void SimBrowserSetRefuseAdvise(bool refuse); // Advise: CONNECT_E_ADVISELIMIT
void SimBrowserSetNoBody(bool noBody);       // get_body: S_OK with null
// The page keeps the controls created from now on alive with a reference of
// its own that it never gives up: a control outlives its container, with its
// sinks still connected.
void SimBrowserSetHeldByPage(bool held);
// Navigate fires the whole load before it returns.
void SimBrowserSetEventsInsideNavigate(bool inside);
// Advise asks the sink for IDispatch first, the event interface only then.
void SimBrowserSetAdviseAsksDispatchFirst(bool dispatchFirst);
// Replaces the page's title in TitleChange. A null text passes a null BSTR.
void SimBrowserSetTitleOverride(const WCHAR* text, size_t length);
void SimBrowserClearTitleOverride();

// One VARIANT as the control received it: its type and, for the types the
// program passes, its value. Text is narrowed to ASCII, other characters as '?'.
struct SimVariantRecord {
    bool nullPointer = false; // the VARIANT* itself was null
    VARTYPE vt = VT_EMPTY;
    LONG intValue = 0;
    std::string text;
};

struct SimNavigateRecord {
    bool urlNull = false;
    std::string url; // the url as the control converted it to ANSI
    SimVariantRecord flags;
    SimVariantRecord targetFrame;
    SimVariantRecord postData;
    SimVariantRecord headers;
};

// One call of window.external.NAME(...) as the page made it: what the site's
// IDocHostUIHandler::GetExternal answered, and, on the object it gave,
// GetIDsOfNames for the name and Invoke with the arguments.
struct SimExternalCall {
    std::string name;
    HRESULT external = E_FAIL;
    bool gotObject = false;
    HRESULT names = E_FAIL;
    DISPID id = DISPID_UNKNOWN;
    HRESULT invoke = E_FAIL;
};

// One call of a function of the page's script, as the page received it
// through its script object (IHTMLDocument::get_Script).
struct SimPageCall {
    std::string function;  // the dotted name, as the page knows it
    VARTYPE vt = VT_EMPTY; // the argument's type; VT_EMPTY for no argument
    std::string text;      // a text argument, in UTF-8
    DWORD at = 0;          // virtual time of the call
};

// What the current control (the one created last) has been told.
struct SimBrowserRecord {
    bool created = false;
    bool alive = false;
    int initNewCalls = 0;
    std::string containerApp;
    std::string containerObject;
    bool gotHostInfo = false;
    DWORD hostInfoFlags = 0;
    DWORD hostInfoDoubleClick = 0;
    bool gotLocale = false; // the site offered DISPID_AMBIENT_LOCALEID
    LCID locale = 0;
    bool inPlaceActive = false;
    bool uiActive = false;
    int inPlaceActivations = 0;
    int uiActivations = 0;       // UI activations that did the work
    int repeatUiActivations = 0; // UI activations while already UI active
    HWND parent = nullptr;
    HWND window = nullptr; // the control's own child window while in-place active
    RECT position = {};    // last position given by GetWindowContext or SetObjectRects
    std::vector<RECT> objectRects;
    std::vector<MSG> accelerators; // messages offered to TranslateAccelerator
    std::vector<SimNavigateRecord> navigations;
    int refreshCalls = 0;
    std::vector<VARIANT_BOOL> visibleCalls;
    VARIANT_BOOL visible = VARIANT_TRUE;
    bool hasDocument = false;
    bool scrollSet = false;
    std::string scroll; // the body's scroll attribute as last put
    int connectedSinks = 0;
    std::string sinkAnswered; // the interface the last sink was advised through
    int closeCalls = 0;
    // Page actions (see SimBrowserFollowLink and the rest below).
    int linksCancelled = 0;      // links followed whose BeforeNavigate2 a sink cancelled
    int newWindowsCancelled = 0; // new windows a sink cancelled in NewWindow2 or NewWindow3
    int newWindowsOpened = 0;    // browser windows of its own the control opened
    int closingsCancelled = 0;   // window.close() calls whose WindowClosing a sink cancelled
    int closedItself = 0;        // window.close() calls the control carried out itself
    std::vector<SimExternalCall> externalCalls;
    // The page boundary (SimBrowserScriptError and the rest below).
    int scriptErrorDialogs = 0;    // error dialogs the control showed itself
    int scriptsStopped = 0;        // errors after which the page's scripts stopped
    int downloadsToHost = 0;       // downloads the site's download manager took
    int downloadsSaved = 0;        // files the control saved itself
    int dropsTaken = 0;            // dropped files the control loaded
    int framesCancelled = 0;       // frames of a page whose own address a sink cancelled
    std::vector<std::string> keys; // keys the control acted on itself, as named below

    // Form submissions (SimBrowserSubmitForm) whose BeforeNavigate2 a sink cancelled.
    int formsCancelled = 0;
    // Calls of the page's functions through its script object, and names
    // asked for that the page does not have.
    std::vector<SimPageCall> pageCalls;
    std::vector<std::string> unknownScriptNames;
};
const SimBrowserRecord& SimBrowser();

// Reference counts of the current control's objects; 0 when the object does
// not exist or has been freed.
struct SimBrowserRefs {
    ULONG control = 0;
    ULONG connectionPoint = 0;
    ULONG document = 0;
    ULONG body = 0;
};
SimBrowserRefs SimBrowserRefCounts();
// How many objects of each kind the simulator has freed since the reset.
SimBrowserRefs SimBrowserFreed();

// The process has ended and its sinks with it: the current control's
// connection point lets go of them without releasing them.
void SimBrowserForgetSinks();

// Fires one DWebBrowserEvents2 event through every connected sink, now.
// args are in the event's parameter order (first parameter first); the
// control passes them to Invoke last parameter first, as a real control does.
// The variants stay the caller's: nothing in them is freed.
void SimBrowserFire(DISPID dispid, const std::vector<VARIANT>& args);

// Page actions: what the user or the page's script does in the page. Each is
// carried out on a later turn of the message loop, through a message posted to
// the control's window, as a click or a script runs there.
// - A link followed to url: 250 BeforeNavigate2(the control, url), or with
//   inFrame the navigation of a frame, BeforeNavigate2(the frame's own browser
//   object, url). Unless a sink cancels it, the control loads url as Navigate
//   does, from the step after BeforeNavigate2; a frame's load is not followed.
// - A new window for url (a link with a target, window.open): 251
//   NewWindow2(&dispatch, &cancel), then 273 NewWindow3(&dispatch, &cancel,
//   flags, the page's url, url). The flags are NWMF_USERINITED (0x2) for a
//   click of the user's; 0 for a script that opens it by itself. When no sink cancels either and
//   none hands back a browser of its own, the control opens a browser window
//   of its own, outside the program.
// - window.close(): 263 WindowClosing(VARIANT_FALSE, &cancel). Unless a sink
//   cancels it, the control closes its page itself, as the system's control
//   does after asking the user: it leaves the in-place state and drops its
//   document; the window that hosts it stays.
// - window.external.NAME(args), args in the call's order: the site's
//   IDocHostUIHandler::GetExternal, then on the object it gives GetIDsOfNames
//   for NAME and Invoke(DISPATCH_METHOD) with the arguments. Text arguments
//   are copied when the call is asked for; the caller's variants stay its own.
// A page action without a control is a fault.
void SimBrowserFollowLink(const std::string& url, bool inFrame = false);
// count windows at once, in one turn of the loop, as a click's script that
// calls window.open again and again.
void SimBrowserOpenWindow(const std::string& url, LONG flags = 0x2, int count = 1);
void SimBrowserScriptClose();
// times calls in one turn of the loop, as a loop in the page's script. With
// frame, the call is made by the script of that frame of the page (0 the
// first <frame> or <iframe>): the same window.external, as the control
// offers the container's to every document; only a frame that loaded has a
// script, so a frame whose navigation a sink cancelled makes no call.
void SimBrowserCallExternal(const std::string& name, const std::vector<VARIANT>& args,
                            int times = 1, int frame = -1);
// - A script error: the page's window holds an error event (errorMessage,
//   errorUrl, errorLine through IDispatch, reached from the document's
//   parentWindow and its event); the control asks the site's
//   IOleCommandTarget::Exec(CGID_DocHostCommandHandler,
//   OLECMDID_SHOWSCRIPTERROR, document as VT_UNKNOWN, &out). Anything but
//   S_OK: the control shows its error dialog (scriptErrorDialogs). The page's
//   scripts go on only when out is VT_BOOL VARIANT_TRUE.
// - A download of url (a link to a file, a page's <a download>): the control
//   asks the site's IServiceProvider for SID_SDownloadManager; a manager that
//   answers S_OK has it (downloadsToHost). Otherwise the control saves the
//   file itself, into C:\Users\user\Downloads under the address's last part.
// - A file dropped onto the control: the control offers the site's
//   IDocHostUIHandler::GetDropTarget its own target and uses the replacement
//   the site gives; DragEnter, then Drop. When the target takes the file
//   (an effect other than DROPEFFECT_NONE) and it is the control's own, the
//   control loads the file as a link followed (dropsTaken).
void SimBrowserScriptError(const std::string& message, const std::string& url, LONG line);
void SimBrowserDownload(const std::string& url);
void SimBrowserDropFile(const std::string& path);
// Keys: TranslateAccelerator offers each WM_KEYDOWN and WM_SYSKEYDOWN to the
// site's IDocHostUIHandler::TranslateAccelerator first; when the site leaves
// it (anything but S_OK) the control acts on it and records its name in keys:
// "Tab", "Enter", "Space", "Left" ... "Delete", "Ctrl+C", "Ctrl+V",
// "Ctrl+N" (a browser window of its own), "Ctrl+P" (its print dialog),
// "Back" (Backspace: history back), "Alt+Left", or the key's number.

// A form of the page submitted: by the get method, 250 BeforeNavigate2(the
// control, the page's address + "?" + query, no post data); by the post
// method, BeforeNavigate2(the control, the page's address, post data of the
// query's bytes). Unless a sink cancels it, the control loads the address as
// a followed link does.
// With an action, the form is sent there instead of to the page's address.
// With inFrame, a form inside a frame of the page: BeforeNavigate2 names the
// frame's own browser object, and the frame's load is not followed.
void SimBrowserSubmitForm(const std::string& query, bool post = false,
                          const std::string& action = "", bool inFrame = false);

// The page's script, as the document's script object shows it: every
// "function NAME(" of the page is a function of the window, and every
// "NAME.MEMBER = function" (any number of dotted parts) a function of the
// object the leading parts name. The document's readyState is "loading"
// from NavigateComplete2 on, "complete" from the page's own DocumentComplete,
// and "interactive" while a Refresh reloads it.

// One event as the control fired it.
struct SimEventRecord {
    DISPID dispid = 0;
    std::vector<VARTYPE> types; // as in DISPPARAMS: last parameter first
    std::string text;           // the BSTR of 102 and 113, narrowed; "" otherwise
    bool textNull = false;
    int sinks = 0; // how many connected sinks Invoke was called on
};
// Every event fired since the reset (or the last SimBrowserClearEvents).
const std::vector<SimEventRecord>& SimBrowserEvents();
void SimBrowserClearEvents();
// The event numbers of SimBrowserEvents, in order.
std::vector<DISPID> SimBrowserEventOrder();
