// SPDX-License-Identifier: Apache-2.0
// What the container offers the control besides its sites: a download
// manager that refuses every download, so that nothing a page does writes a
// file, and a drop target that takes nothing, so that a file dropped onto the
// popup does not replace the page. Both are process-wide objects without a
// reference count of their own, like the page's window.external.
#pragma once

#include "platform/win32.h"

#include <type_traits>

// The service and interface identifier of the control's download manager
// (IDownloadManager), asked for through IServiceProvider::QueryService.
extern const IID kDownloadManagerId;

class RefusingDownloadManager : public IDownloadManager {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // S_OK: the download is the host's, and the host starts none.
    HRESULT STDMETHODCALLTYPE Download(IMoniker*, IBindCtx*, DWORD, LONG, BINDINFO*, LPCOLESTR,
                                       LPCOLESTR, UINT) override;
};

class RefusingDropTarget : public IDropTarget {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override;
};

static_assert(std::is_trivially_destructible<RefusingDropTarget>::value,
              "the drop target must outlive the windows that hold it");

RefusingDownloadManager& DownloadManager();
RefusingDropTarget& DropTarget();
