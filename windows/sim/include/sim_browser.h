// SPDX-License-Identifier: Apache-2.0
// The browser control's interfaces and event numbers, as far as the program
// calls them.
#pragma once

#include "sim_com.h"
#include "sim_ole.h"

struct IHTMLElement : public IDispatch {};

struct IHTMLBodyElement : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE put_scroll(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_scroll(BSTR* value) = 0;
};

// The event a script error leaves on the window: its properties
// (errorMessage, errorLine, errorUrl ...) are read through IDispatch.
struct IHTMLEventObj : public IDispatch {};

struct IHTMLWindow2 : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_event(IHTMLEventObj** event) = 0;
};

struct IHTMLDocument : public IDispatch {
    // The document's script object: its window, as a dispatch object.
    virtual HRESULT STDMETHODCALLTYPE get_Script(IDispatch** script) = 0;
};

struct IHTMLDocument2 : public IHTMLDocument {
    virtual HRESULT STDMETHODCALLTYPE get_body(IHTMLElement** body) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_readyState(BSTR* state) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_parentWindow(IHTMLWindow2** window) = 0;
};

struct IWebBrowser2 : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrameName,
                                               VARIANT* postData, VARIANT* headers) = 0;
    virtual HRESULT STDMETHODCALLTYPE Refresh() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Document(IDispatch** document) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* visible) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL visible) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LocationURL(BSTR* url) = 0;
};

enum BrowserNavConstants {
    navOpenInNewWindow = 0x1,
    navNoHistory = 0x2,
    navNoReadFromCache = 0x4,
    navNoWriteToCache = 0x8
};

// DWebBrowserEvents2 dispatch identifiers.
#define DISPID_STATUSTEXTCHANGE 102
#define DISPID_DOWNLOADCOMPLETE 104
#define DISPID_COMMANDSTATECHANGE 105
#define DISPID_DOWNLOADBEGIN 106
#define DISPID_PROGRESSCHANGE 108
#define DISPID_PROPERTYCHANGE 112
#define DISPID_TITLECHANGE 113
#define DISPID_BEFORENAVIGATE2 250
#define DISPID_NEWWINDOW2 251
#define DISPID_NAVIGATECOMPLETE2 252
#define DISPID_ONQUIT 253
#define DISPID_ONVISIBLE 254
#define DISPID_ONTOOLBAR 255
#define DISPID_ONMENUBAR 256
#define DISPID_ONSTATUSBAR 257
#define DISPID_ONFULLSCREEN 258
#define DISPID_DOCUMENTCOMPLETE 259
#define DISPID_ONTHEATERMODE 260
#define DISPID_WINDOWCLOSING 263
#define DISPID_NAVIGATEERROR 271
#define DISPID_NEWWINDOW3 273

// Status codes a navigation reports through NavigateError.
#define INET_E_RESOURCE_NOT_FOUND ((HRESULT)0x800C0005L)

// CommandStateChange's command numbers.
#define CSC_UPDATECOMMANDS (-1)
#define CSC_NAVIGATEFORWARD 1
#define CSC_NAVIGATEBACK 2

extern const CLSID CLSID_WebBrowser;
extern const IID IID_IWebBrowser2;
extern const IID DIID_DWebBrowserEvents2;
extern const IID IID_IHTMLDocument2;
extern const IID IID_IHTMLElement;
extern const IID IID_IHTMLBodyElement;
