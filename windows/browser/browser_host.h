// SPDX-License-Identifier: Apache-2.0
// The browser host: the child window that fills the popup's client area and
// owns the web-browser control, with the operations the program needs on the
// control. The object keeps no interface of the control between operations;
// each one finds the control again through its window.
#pragma once

#include "browser/control_container.h"
#include "browser/event_handler.h"
#include "browser/event_sink.h"
#include "platform/win32.h"

class BrowserHost : public CWindowImpl<BrowserHost> {
  public:
    BrowserHost() = default;
    // At process exit: the control is told to stop sending events.
    ~BrowserHost();

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result, DWORD mapId) override;

    bool Create(HWND parent);
    void Navigate(const char* path, bool useCache);
    void SetVisible(bool visible);
    void Refresh();
    void SetScrollBar(bool show);
    void PreTranslateMessage(MSG* message);
    // Whether object is the control itself, not one of its frames.
    bool IsControl(IDispatch* object);

    BrowserEventSink eventSink;
    IBrowserEventHandler* eventHandler = nullptr;
    // The page's window.external, offered to the container with the control;
    // not owned, and none while null. It must outlive the host's window.
    IDispatch* pageExternal = nullptr;
    // While set, messages of the loop do not UI-activate the control, which
    // would take the focus: the popup clears it once it has been activated.
    bool holdUiActivation = false;

    // Messages the loop has fetched: each click or key press of the user's
    // comes in one of them, and so does everything a page's script does in
    // answer to it.
    unsigned long messageTurn = 0;

    // Set before Create: the control is told that the host is DPI aware, so
    // that it draws the page at the screen's DPI.
    bool dpiAware = false;

  private:
    void UIActivateControl(IWebBrowser2* browser);
    void OfferExternal(IUnknown* container);
};

// The one process-wide host, defined with the other process-wide objects.
extern BrowserHost g_browserHost;
