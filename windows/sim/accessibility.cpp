// SPDX-License-Identifier: Apache-2.0
// The simulated accessibility library: the annotation service a program
// reaches through COM (no import of its own), which keeps each window
// object's annotated properties, and NotifyWinEvent, which only logs.
#include "sim_accessibility_control.h"

#include "browser_control_objects.h"
#include "call_log.h"
#include "desktop_state.h"
#include "fault_points.h"
#include "sim_desktop.h"

#include <map>
#include <tuple>

// The documented identifiers.
const CLSID CLSID_AccPropServices = {
    0xB5F8350B, 0x0548, 0x48B1, {0xA6, 0xEE, 0x88, 0xBD, 0x00, 0xB4, 0xA5, 0xE7}};
const IID IID_IAccPropServices = {
    0x6E26E776, 0x04F0, 0x495D, {0x80, 0xE4, 0x33, 0x30, 0x35, 0x2E, 0x31, 0x69}};
const MSAAPROPID PROPID_ACC_NAME = {
    0x608D3DF8, 0x8128, 0x4AA7, {0xA4, 0x28, 0xF5, 0x5E, 0x49, 0x26, 0x72, 0x91}};
const MSAAPROPID PROPID_ACC_ROLE = {
    0xCB905FF2, 0x7BD1, 0x4C05, {0xB3, 0xC8, 0xE6, 0xC2, 0x41, 0x36, 0x4D, 0x70}};

namespace {

// One instance serves the whole simulation: service objects add to it, the test functions read it,
// and a reset replaces it as a whole.
struct AccessibilityState {
    bool missing = false;
    // Raised by the service's constructor and lowered by its last Release, so a count above zero
    // once the program is done means a reference it still holds.
    int alive = 0;
    // (window, object, property) to the value as the test reads it.
    std::map<std::tuple<HWND, LONG, std::string>, std::string> properties;
};

// Built on first use, so a caller running during static initialization still finds a constructed
// state.
AccessibilityState& State() {
    static AccessibilityState state;
    return state;
}

// The text serves the log and is also part of the map key, so storing and looking up must both go
// through here to meet on the same entry.
std::string PropertyName(REFGUID property) {
    if (property == PROPID_ACC_NAME)
        return "PROPID_ACC_NAME";
    if (property == PROPID_ACC_ROLE)
        return "PROPID_ACC_ROLE";
    // An identifier without a name here keeps its own GUID text, so two unknown properties stay
    // distinct.
    return SimGuidText(property);
}

std::string ObjectName(LONG idObject) {
    if (idObject == OBJID_CLIENT)
        return "OBJID_CLIENT";
    if (idObject == OBJID_WINDOW)
        return "OBJID_WINDOW";
    return std::to_string(idObject);
}

std::string ChildName(LONG idChild) {
    return idChild == CHILDID_SELF ? "CHILDID_SELF" : std::to_string(idChild);
}

std::string EventName(DWORD event) {
    return event == EVENT_SYSTEM_ALERT ? "EVENT_SYSTEM_ALERT" : std::to_string(event);
}

// A value as the service takes it: the role a number, the name text.
bool ValueFits(REFGUID property, const VARIANT& value) {
    if (property == PROPID_ACC_ROLE)
        return V_VT(&value) == VT_I4;
    if (property == PROPID_ACC_NAME)
        return V_VT(&value) == VT_BSTR && V_BSTR(&value) != nullptr;
    return false;
}

// Evaluated as an argument before Annotate judges the call, so it has to give some text for types
// the service refuses too: those appear as their bare type number.
std::string ValueText(const VARIANT& value) {
    if (V_VT(&value) == VT_I4)
        return "VT_I4 " + std::to_string(V_I4(&value));
    if (V_VT(&value) == VT_BSTR)
        return "VT_BSTR \"" + NarrowForRecord(V_BSTR(&value)) + "\"";
    return "vt " + std::to_string(V_VT(&value));
}

// Which property of which object a call annotates.
struct Annotation {
    HWND window;
    DWORD idObject;
    DWORD idChild;
    MSAAPROPID property;
};

// One annotating call: logged with its value, and kept when the window
// exists and the value fits the property.
HRESULT Annotate(const char* method, const Annotation& at, bool fits, const std::string& value) {
    // The service takes the object as a DWORD, the identifiers are negative LONGs: 0xFFFFFFFC
    // becomes -4, which is OBJID_CLIENT, and matches the signed key SimAccessibleProperty looks
    // up.
    const LONG object = static_cast<LONG>(at.idObject);
    HRESULT hr = S_OK;
    // A planned failure comes before the checks, so it also replaces the result of a call that
    // would have been refused as invalid.
    if (SimFailsHere((std::string("IAccPropServices::") + method).c_str()))
        hr = E_OUTOFMEMORY;
    else if (simdesk::LookupWindow(at.window) == nullptr || !fits)
        hr = E_INVALIDARG;
    SimLog("IAccPropServices::%s(%s, %s, %s, %s, %s) = %s", method,
           SimHandleName(at.window).c_str(), ObjectName(object).c_str(),
           ChildName(static_cast<LONG>(at.idChild)).c_str(), PropertyName(at.property).c_str(),
           value.c_str(), hr == S_OK ? "S_OK" : "failed");
    // Only annotations of the object itself are kept. One for a child element still returns S_OK
    // and is logged, but cannot be read back; a repeated annotation overwrites the earlier value.
    if (hr == S_OK && at.idChild == CHILDID_SELF)
        State().properties[{at.window, object, PropertyName(at.property)}] = value;
    return hr;
}

class AccPropServices final : public IAccPropServices {
  public:
    AccPropServices() { ++State().alive; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IAccPropServices)
            return E_NOINTERFACE;
        *object = static_cast<IAccPropServices*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied because the member no longer exists after the delete.
        const ULONG left = --refs_;
        if (left == 0) {
            --State().alive;
            delete this;
        }
        return left;
    }

    // The caller keeps its VARIANT: the service copies what it needs.
    HRESULT STDMETHODCALLTYPE SetHwndProp(HWND window, DWORD idObject, DWORD idChild,
                                          MSAAPROPID idProp, VARIANT value) override {
        return Annotate("SetHwndProp", {window, idObject, idChild, idProp},
                        ValueFits(idProp, value), ValueText(value));
    }

    // The text as the name's value: a string copied by the service.
    HRESULT STDMETHODCALLTYPE SetHwndPropStr(HWND window, DWORD idObject, DWORD idChild,
                                             MSAAPROPID idProp, LPCWSTR text) override {
        const bool fits = idProp == PROPID_ACC_NAME && text != nullptr;
        return Annotate("SetHwndPropStr", {window, idObject, idChild, idProp}, fits,
                        text != nullptr ? "text \"" + NarrowForRecord(text) + "\"" : "NULL");
    }

  private:
    // Private, so that the object can only end through Release, which also keeps the alive count
    // right.
    ~AccPropServices() = default;
    // The first reference belongs to whoever creates the object.
    ULONG refs_ = 1;
};

} // namespace

// The creator's reference is dropped after the query: on success the caller's is the only one
// left, and with an unsupported iid the count reaches zero, the object frees itself and the caller
// gets null.
HRESULT SimCreateAccPropServices(REFIID iid, void** object) {
    *object = nullptr;
    if (State().missing)
        return REGDB_E_CLASSNOTREG;
    AccPropServices* services = new AccPropServices();
    const HRESULT hr = services->QueryInterface(iid, object);
    services->Release();
    return hr;
}

void WINAPI NotifyWinEvent(DWORD event, HWND window, LONG idObject, LONG idChild) {
    SimLog("NotifyWinEvent(%s, %s, %s, %s)", EventName(event).c_str(),
           SimHandleName(window).c_str(), ObjectName(idObject).c_str(), ChildName(idChild).c_str());
}

void SimSetAccessibilityMissing(bool missing) {
    State().missing = missing;
}

// An empty result means nothing was kept: stored values begin with their kind, so even an empty
// name set as text reads back as text "".
std::string SimAccessibleProperty(HWND window, LONG idObject, REFGUID property) {
    const auto found = State().properties.find({window, idObject, PropertyName(property)});
    return found == State().properties.end() ? std::string() : found->second;
}

int SimAccPropServicesAlive() {
    return State().alive;
}

// This also sets the alive count to zero, so references should be released beforehand: a later
// last Release would take the count to -1.
void SimResetAccessibility() {
    State() = AccessibilityState();
}
