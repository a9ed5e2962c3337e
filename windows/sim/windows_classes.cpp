// SPDX-License-Identifier: Apache-2.0
// Window classes of the simulated desktop: registration and lookup.
#include "fault_points.h"
#include "windows_classes.h"

#include "call_log.h"

namespace simdesk {

namespace {

// Class records live in the shared State().classes list: registration appends to it, and lookup
// walks it for the record that a name and an instance select. Names are compared in lower case. A
// name may also be an atom, which is first turned back into text through State().atomNames; an
// atom missing there becomes an empty name, and lookup answers that with no class. GetClassInfoExA
// goes through the same lookup and copies the record's fields into the caller's structure.
std::string ClassName(LPCSTR name) {
    if (IS_INTRESOURCE(name)) {
        auto found = State().atomNames.find(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
        return found == State().atomNames.end() ? std::string() : found->second;
    }
    return name;
}

} // namespace

// Null means no class. Otherwise the pointer refers to the record inside State().classes, not to a
// copy.
const WindowClass* LookupClass(LPCSTR name, HINSTANCE instance) {
    if (name == nullptr)
        return nullptr;
    std::string wanted = Lower(ClassName(name));
    if (wanted.empty())
        return nullptr;
    // A match on the instance returns at once. A global class is only remembered until the whole
    // list has been seen, and of several the one registered first wins.
    const WindowClass* global = nullptr;
    for (const WindowClass& windowClass : State().classes) {
        if (Lower(windowClass.name) != wanted)
            continue;
        if (windowClass.instance == instance)
            return &windowClass;
        if (global == nullptr && (windowClass.style & CS_GLOBALCLASS))
            global = &windowClass;
    }
    return global;
}

} // namespace simdesk

using namespace simdesk;

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (SimFailsHere("RegisterClassExA"))
        return 0;
    if (windowClass == nullptr) {
        SimLog("RegisterClassExA(null)");
        return 0;
    }
    SimLog("RegisterClassExA(%s, style %s, extra %d/%d, instance %s)",
           Text(windowClass->lpszClassName).c_str(), Hex(windowClass->style).c_str(),
           windowClass->cbClsExtra, windowClass->cbWndExtra,
           HandleHex(windowClass->hInstance).c_str());
    // A new class needs a non-empty string as its name, not an atom, and cbSize must match the
    // structure exactly.
    if (windowClass->cbSize != sizeof(WNDCLASSEXA) || windowClass->lpszClassName == nullptr ||
        IS_INTRESOURCE(windowClass->lpszClassName) || windowClass->lpszClassName[0] == '\0')
        return 0;
    if (windowClass->cbClsExtra < 0 || windowClass->cbWndExtra < 0 ||
        windowClass->cbClsExtra > 40 || windowClass->cbWndExtra > 4096)
        return 0;
    std::string wanted = Lower(windowClass->lpszClassName);
    for (const WindowClass& existing : State().classes) {
        // Only the pair of name and instance must be unique: "Button" and "BUTTON" from one
        // instance collide, while another instance may register either.
        if (Lower(existing.name) == wanted && existing.instance == windowClass->hInstance)
            return 0;
    }
    WindowClass record;
    // The atom is added after all the checks, so a refused registration leaves none behind.
    record.atom = static_cast<ATOM>(AddAtom(windowClass->lpszClassName));
    if (record.atom == 0)
        return 0;
    record.name = windowClass->lpszClassName;
    record.style = windowClass->style;
    record.proc = windowClass->lpfnWndProc;
    record.clsExtra = windowClass->cbClsExtra;
    record.wndExtra = windowClass->cbWndExtra;
    record.instance = windowClass->hInstance;
    record.icon = windowClass->hIcon;
    record.cursor = windowClass->hCursor;
    record.background = windowClass->hbrBackground;
    // The menu name is kept as the caller's pointer, so what it points to must outlive the class.
    record.menuName = windowClass->lpszMenuName;
    record.iconSmall = windowClass->hIconSm;
    State().classes.push_back(record);
    return record.atom;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* windowClass) {
    SimLog("GetClassInfoExA(%s, %s)", HandleHex(instance).c_str(), Text(className).c_str());
    if (windowClass == nullptr)
        return FALSE;
    const WindowClass* found = LookupClass(className, instance);
    if (found == nullptr)
        return FALSE;
    windowClass->cbSize = sizeof(WNDCLASSEXA);
    windowClass->style = found->style;
    windowClass->lpfnWndProc = found->proc;
    windowClass->cbClsExtra = found->clsExtra;
    windowClass->cbWndExtra = found->wndExtra;
    windowClass->hInstance = found->instance;
    windowClass->hIcon = found->icon;
    windowClass->hCursor = found->cursor;
    windowClass->hbrBackground = found->background;
    windowClass->lpszMenuName = found->menuName;
    // As on Windows, the name handed back is the caller's own pointer.
    windowClass->lpszClassName = className;
    windowClass->hIconSm = found->iconSmall;
    // Success is reported as the class's atom, not as TRUE, so callers should test for nonzero.
    return found->atom;
}
