// SPDX-License-Identifier: Apache-2.0
// Accessibility of the simulated desktop: the annotation service that the
// system's accessibility library offers through COM, and the WinEvents a
// program raises for screen readers.
#pragma once

#include "sim_com.h"
#include "sim_user.h"

typedef GUID MSAAPROPID;

#define CHILDID_SELF 0
#define OBJID_WINDOW ((LONG)0x00000000)
#define OBJID_CLIENT ((LONG)0xFFFFFFFC)

#define EVENT_SYSTEM_ALERT 0x0002

#define ROLE_SYSTEM_ALERT 0x8
#define ROLE_SYSTEM_DIALOG 0x12

extern const CLSID CLSID_AccPropServices;
extern const IID IID_IAccPropServices;
extern const MSAAPROPID PROPID_ACC_NAME;
extern const MSAAPROPID PROPID_ACC_ROLE;

// The methods the program calls; the platform's interface has more before and
// after them.
struct IAccPropServices : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetHwndProp(HWND window, DWORD idObject, DWORD idChild,
                                                  MSAAPROPID idProp, VARIANT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHwndPropStr(HWND window, DWORD idObject, DWORD idChild,
                                                     MSAAPROPID idProp, LPCWSTR text) = 0;
};

void WINAPI NotifyWinEvent(DWORD event, HWND window, LONG idObject, LONG idChild);
