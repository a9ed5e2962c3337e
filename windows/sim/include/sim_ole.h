// SPDX-License-Identifier: Apache-2.0
// OLE embedding interfaces of the simulated desktop.
//
// The site interfaces that the program implements (IOleWindow, IOleClientSite,
// IOleInPlaceSite, IOleInPlaceUIWindow, IOleInPlaceFrame, IDocHostUIHandler)
// carry their full method lists in the platform's order, so the same classes
// compile in both builds. The control's interfaces, which the program only
// calls, carry the methods the program and the simulated control use.
#pragma once

#include "sim_com.h"
#include "sim_user.h"

// Declares the contract between a program that embeds a control and the control itself. The
// program gives its site to IOleObject::SetClientSite and activates the control with DoVerb; the
// control then calls back into the site for its window, frame and rectangles, and asks for
// optional services through QueryInterface. Events travel over connection points, and keystrokes
// pass from the message loop to IOleInPlaceActiveObject. References run in both directions, so
// shutting down has to undo these links explicitly.
struct IMoniker;
struct IOleContainer;
struct IOleCommandTarget;
struct IDropTarget;
struct IDataObject;
struct IStream;
struct IStorage;
struct IOleInPlaceFrame;
struct IOleInPlaceUIWindow;
struct IOleInPlaceActiveObject;

#define OLEIVERB_PRIMARY 0
// The negative verbs are OLE's predefined ones; zero and above belong to the object.
#define OLEIVERB_SHOW (-1)
#define OLEIVERB_OPEN (-2)
#define OLEIVERB_HIDE (-3)
#define OLEIVERB_UIACTIVATE (-4)
#define OLEIVERB_INPLACEACTIVATE (-5)

#define OLECLOSE_SAVEIFDIRTY 0
#define OLECLOSE_NOSAVE 1

// Bits for DOCHOSTUIINFO::dwFlags, combined with OR.
#define DOCHOSTUIFLAG_DIALOG 0x00000001
#define DOCHOSTUIFLAG_DISABLE_HELP_MENU 0x00000002
#define DOCHOSTUIFLAG_NO3DBORDER 0x00000004
#define DOCHOSTUIFLAG_DPI_AWARE 0x40000000
#define DOCHOSTUIFLAG_SCROLL_NO 0x00000008
#define DOCHOSTUIDBLCLK_DEFAULT 0

// Ambient properties go from site to control: the control calls Invoke on the site's IDispatch
// with these ids, and DISP_E_MEMBERNOTFOUND leaves it with its own default.
#define DISPID_AMBIENT_USERMODE (-709)
#define DISPID_AMBIENT_LOCALEID (-705)

struct OLEINPLACEFRAMEINFO {
    UINT cb;
    BOOL fMDIApp;
    HWND hwndFrame;
    HACCEL haccel;
    // The number of entries in haccel; 0 goes with a null table.
    UINT cAccelEntries;
};
typedef OLEINPLACEFRAMEINFO* LPOLEINPLACEFRAMEINFO;

struct OLEMENUGROUPWIDTHS {
    // Menu counts per group. The container fills elements 0, 2 and 4 and the object 1, 3 and 5, so
    // each side must leave the other's alone.
    LONG width[6];
};
typedef OLEMENUGROUPWIDTHS* LPOLEMENUGROUPWIDTHS;

struct DOCHOSTUIINFO {
    ULONG cbSize;
    DWORD dwFlags;
    DWORD dwDoubleClick;
    OLECHAR* pchHostCss;
    OLECHAR* pchHostNS;
};

// Base of the site, frame and in-place object interfaces. Its two methods take the slots right
// after Release in all of them, so their order is part of the binary contract.
struct IOleWindow : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) = 0;
    virtual HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enterMode) = 0;
};

struct IOleClientSite : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SaveObject() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMoniker(DWORD assign, DWORD whichMoniker,
                                                 IMoniker** moniker) = 0;
    // A site without a container sets the pointer to null and returns E_NOINTERFACE.
    virtual HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) = 0;
    virtual HRESULT STDMETHODCALLTYPE ShowObject() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL show) = 0;
    virtual HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() = 0;
};

// During activation the control calls CanInPlaceActivate, OnInPlaceActivate, GetWindowContext and,
// once it takes the user interface, OnUIActivate. OnUIDeactivate and OnInPlaceDeactivate undo this
// in reverse.
struct IOleInPlaceSite : public IOleWindow {
    // S_OK permits activation and S_FALSE refuses it. SUCCEEDED is true for both, so the exact
    // value matters.
    virtual HRESULT STDMETHODCALLTYPE CanInPlaceActivate() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnInPlaceActivate() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnUIActivate() = 0;
    // The interface pointers returned are references that the control releases. A null document
    // means that the document window is the frame itself. The caller sets frameInfo->cb
    // beforehand.
    virtual HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame,
                                                       IOleInPlaceUIWindow** document,
                                                       LPRECT position, LPRECT clip,
                                                       LPOLEINPLACEFRAMEINFO frameInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE Scroll(SIZE extent) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL undoable) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() = 0;
    virtual HRESULT STDMETHODCALLTYPE DiscardUndoState() = 0;
    virtual HRESULT STDMETHODCALLTYPE DeactivateAndUndo() = 0;
    // The control only asks here; its rectangle takes effect when the site answers with
    // IOleInPlaceObject::SetObjectRects.
    virtual HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT position) = 0;
};

struct IOleInPlaceUIWindow : public IOleWindow {
    virtual HRESULT STDMETHODCALLTYPE GetBorder(LPRECT border) = 0;
    // A BORDERWIDTHS is a RECT by type, but its four fields are thicknesses at each edge, not
    // coordinates.
    virtual HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS widths) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS widths) = 0;
    // A null activeObject says that no object is active any more, so a stored pointer has to be
    // released and cleared.
    virtual HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* activeObject,
                                                      LPCOLESTR objectName) = 0;
};

// Adds six methods to the nine inherited (three from IUnknown, two from IOleWindow, four from
// IOleInPlaceUIWindow), so InsertMenus is the tenth slot. Inserting a method in a base would shift
// them all.
struct IOleInPlaceFrame : public IOleInPlaceUIWindow {
    virtual HRESULT STDMETHODCALLTYPE InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMenu(HMENU shared, HOLEMENU descriptor,
                                              HWND activeObject) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU shared) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) = 0;
    virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG msg, WORD id) = 0;
};

// Derives straight from IUnknown. In a class that also implements IOleInPlaceFrame, one
// EnableModeless(BOOL) overrides both declarations, while the two TranslateAccelerator signatures
// differ and need an override each.
struct IDocHostUIHandler : public IUnknown {
    // S_OK means that the host dealt with the menu and the control shows none; S_FALSE lets the
    // control show its own.
    virtual HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD id, POINT* point,
                                                      IUnknown* commandTarget,
                                                      IDispatch* object) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) = 0;
    virtual HRESULT STDMETHODCALLTYPE ShowUI(DWORD id, IOleInPlaceActiveObject* activeObject,
                                             IOleCommandTarget* commandTarget,
                                             IOleInPlaceFrame* frame,
                                             IOleInPlaceUIWindow* document) = 0;
    virtual HRESULT STDMETHODCALLTYPE HideUI() = 0;
    virtual HRESULT STDMETHODCALLTYPE UpdateUI() = 0;
    virtual HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL activate) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL activate) = 0;
    virtual HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window,
                                                   BOOL frameWindow) = 0;
    // S_OK swallows the keystroke; S_FALSE leaves it to the control.
    virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG msg, const GUID* group,
                                                           DWORD commandId) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD reserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget* dropTarget,
                                                    IDropTarget** replacement) = 0;
    // The object returned here is what scripts in the page reach as window.external.
    virtual HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** external) = 0;
    // S_FALSE means that the address is unchanged and urlOut isn't used.
    virtual HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD translate, LPWSTR urlIn,
                                                   LPWSTR* urlOut) = 0;
    virtual HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject* object,
                                                       IDataObject** replacement) = 0;
};

// Interfaces of the control, called by the program.
struct IOleObject : public IUnknown {
    // The control keeps a reference to the site. Passing null at shutdown drops it and breaks the
    // cycle between the two.
    virtual HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR containerApp,
                                                   LPCOLESTR containerObject) = 0;
    virtual HRESULT STDMETHODCALLTYPE Close(DWORD saveOption) = 0;
    // The control may call the site's methods before this returns, so the site and its window must
    // be ready first.
    virtual HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index,
                                             HWND parent, LPCRECT position) = 0;
};

struct IOleInPlaceObject : public IOleWindow {
    virtual HRESULT STDMETHODCALLTYPE InPlaceDeactivate() = 0;
    virtual HRESULT STDMETHODCALLTYPE UIDeactivate() = 0;
    // position places the whole object and clip limits the part that shows; both are in the parent
    // window's client coordinates.
    virtual HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT clip) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReactivateAndUndo() = 0;
};

struct IOleInPlaceActiveObject : public IOleWindow {
    // The message loop offers a key message here before TranslateMessage. S_OK means that it was
    // consumed and must not be dispatched again.
    virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG msg) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL activate) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL activate) = 0;
    virtual HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window,
                                                   BOOL frameWindow) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) = 0;
};

struct IPersistStreamInit : public IUnknown {
    // Starts the object in an empty state instead of loading it from a stream, and has to come
    // before other use of its contents.
    virtual HRESULT STDMETHODCALLTYPE InitNew() = 0;
};

struct IConnectionPoint;

struct IConnectionPointContainer : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;
};

struct IConnectionPoint : public IUnknown {
    // Registers sink for events and returns a cookie, the only key to Unadvise. The connection
    // point holds a reference to the sink until then, so a missed Unadvise keeps the sink alive.
    virtual HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) = 0;
};

#define CONNECT_E_CANNOTCONNECT ((HRESULT)0x80040202L)

// Interfaces of the site, asked for by the control when a page needs them.
struct OLECMD {
    ULONG cmdID;
    // Filled in by QueryStatus with the state of the command in cmdID.
    DWORD cmdf;
};
struct OLECMDTEXT;

struct IOleCommandTarget : public IUnknown {
    // A null group stands for the standard commands; an unknown group is answered with
    // OLECMDERR_E_UNKNOWNGROUP.
    virtual HRESULT STDMETHODCALLTYPE QueryStatus(const GUID* group, ULONG count, OLECMD* commands,
                                                  OLECMDTEXT* text) = 0;
    // Both in and out may be null, so check them before use.
    virtual HRESULT STDMETHODCALLTYPE Exec(const GUID* group, DWORD commandId, DWORD options,
                                           VARIANT* in, VARIANT* out) = 0;
};

// Sent to the site's Exec when a script fails. The out value says whether scripts go on running:
// VARIANT_TRUE continues.
#define OLECMDID_SHOWSCRIPTERROR 40
#define OLECMDERR_E_NOTSUPPORTED ((HRESULT)0x80040100L)
#define OLECMDERR_E_UNKNOWNGROUP ((HRESULT)0x80040104L)

struct IServiceProvider : public IUnknown {
    // service picks the provider and iid the interface wanted from it, so the result may belong to
    // a different object than this one.
    virtual HRESULT STDMETHODCALLTYPE QueryService(REFGUID service, REFIID iid, void** object) = 0;
};

struct IBindCtx;
struct BINDINFO;

struct IDownloadManager : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Download(IMoniker* moniker, IBindCtx* context, DWORD bindVerb,
                                               LONG bindFlags, BINDINFO* info, LPCOLESTR headers,
                                               LPCOLESTR redirect, UINT codePage) = 0;
};

// Same fields as POINT but a distinct type, so one can't be passed for the other without copying
// the members.
struct POINTL {
    LONG x;
    LONG y;
};

#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1

// A drag starts with DragEnter, repeats DragOver and ends in either DragLeave or Drop. State taken
// in DragEnter therefore has to be let go in both endings.
struct IDropTarget : public IUnknown {
    // effect is both input and output: it arrives with the effects the source allows and leaves
    // with the one chosen, DROPEFFECT_NONE to refuse.
    virtual HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* object, DWORD keyState, POINTL point,
                                                DWORD* effect) = 0;
    virtual HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) = 0;
    virtual HRESULT STDMETHODCALLTYPE DragLeave() = 0;
    virtual HRESULT STDMETHODCALLTYPE Drop(IDataObject* object, DWORD keyState, POINTL point,
                                           DWORD* effect) = 0;
};

extern const IID IID_IOleCommandTarget;
extern const IID IID_IServiceProvider;
extern const IID IID_IDownloadManager;
extern const IID IID_IDropTarget;

extern const IID IID_IOleWindow;
extern const IID IID_IOleClientSite;
extern const IID IID_IOleInPlaceSite;
extern const IID IID_IOleInPlaceUIWindow;
extern const IID IID_IOleInPlaceFrame;
extern const IID IID_IDocHostUIHandler;
extern const IID IID_IOleObject;
extern const IID IID_IOleInPlaceObject;
extern const IID IID_IOleInPlaceActiveObject;
extern const IID IID_IPersistStreamInit;
extern const IID IID_IConnectionPointContainer;
extern const IID IID_IConnectionPoint;
