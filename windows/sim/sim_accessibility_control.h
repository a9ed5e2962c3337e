// SPDX-License-Identifier: Apache-2.0
// Test-facing side of the simulated accessibility library: take it away, and
// read what a program annotated.
#pragma once

#include "win32_system.h"

#include <string>

// A system without the accessibility library: its class is not registered.
void SimSetAccessibilityMissing(bool missing);

// An annotated property of a window's object (OBJID_CLIENT, say), as
// "VT_I4 8", "VT_BSTR \"text\"" or, set as a string, "text \"text\""; empty
// when it was never set.
std::string SimAccessibleProperty(HWND window, LONG idObject, REFGUID property);

// Annotation service objects made and not yet released.
int SimAccPropServicesAlive();

void SimResetAccessibility();

// CoCreateInstance's answer for CLSID_AccPropServices.
HRESULT SimCreateAccPropServices(REFIID iid, void** object);
