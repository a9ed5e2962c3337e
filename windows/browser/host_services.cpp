// SPDX-License-Identifier: Apache-2.0
#include "browser/host_services.h"

// Meets the control's download and drag-and-drop calls with success codes and no action behind
// them. Both classes answer QueryInterface through one shared helper, and the drop target's
// effect-reporting calls go through another. Nothing is remembered between calls, so they may come
// in any order.
const IID kDownloadManagerId = {
    0x988934A4, 0x064B, 0x11D3, {0xBB, 0x80, 0x00, 0x10, 0x4B, 0x35, 0xE7, 0xF9}};

namespace {

// Neither has any state, so both are read-only data, vtable pointers and
// all; what their methods do changes nothing, so handing them out as
// writable objects is sound.
const RefusingDownloadManager g_downloadManager{};
const RefusingDropTarget g_dropTarget{};

// Skips AddRef because the counts are constants. Storing self without a cast relies on T having a
// single interface base; with a second one, each identifier would need its own cast.
template <class T> HRESULT AnswerOwn(T* self, REFIID own, REFIID iid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, own)) {
        *object = self;
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// Overwrites the effects the source allows: copy or move (3) comes back as 0, which OLE shows as
// the no-drop cursor.
HRESULT RefuseEffect(DWORD* effect) {
    if (effect == nullptr)
        return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    return S_OK;
}

} // namespace

RefusingDownloadManager& DownloadManager() {
    return const_cast<RefusingDownloadManager&>(g_downloadManager);
}

RefusingDropTarget& DropTarget() {
    return const_cast<RefusingDropTarget&>(g_dropTarget);
}

HRESULT RefusingDownloadManager::QueryInterface(REFIID iid, void** object) {
    return AnswerOwn(this, kDownloadManagerId, iid, object);
}

HRESULT RefusingDownloadManager::Download(IMoniker*, IBindCtx*, DWORD, LONG, BINDINFO*, LPCOLESTR,
                                          LPCOLESTR, UINT) {
    return S_OK;
}

HRESULT RefusingDropTarget::QueryInterface(REFIID iid, void** object) {
    return AnswerOwn(this, IID_IDropTarget, iid, object);
}

HRESULT RefusingDropTarget::DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) {
    return RefuseEffect(effect);
}

HRESULT RefusingDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
    return RefuseEffect(effect);
}

// OLE normally ends a refused drag with DragLeave instead; if called, this leaves the data object
// unread.
HRESULT RefusingDropTarget::Drop(IDataObject*, DWORD, POINTL, DWORD* effect) {
    return RefuseEffect(effect);
}
