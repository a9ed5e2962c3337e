// SPDX-License-Identifier: Apache-2.0
// The module's resources (icon 108, the string table), the system's arrow
// cursor, and icons loaded from files in the table.
#include "fault_points.h"
#include "call_log.h"
#include "kernel_internal.h"
#include "sim_kernel_control.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Answers the resource loading calls from fixed handles, a table of strings and icon files.
// LoadStringA copies out what SimSetString stored. LoadImageA reads a file and hands out a new
// handle only if HoldsIcon finds an image of the asked size, then remembers the file's name for
// SimIconSourceFile. SimMakeIconFile builds bytes that pass the same check. One ResourceState
// holds the strings, the file icons and the next handle until SimResetResources puts it back to
// its initial state.
const WORD PROGRAM_ICON_ID = 108;
HICON const PROGRAM_ICON = reinterpret_cast<HICON>(0x000A0108);
HCURSOR const ARROW_CURSOR = reinterpret_cast<HCURSOR>(0x000C7F00);
const uintptr_t FIRST_FILE_ICON = 0x000B0000;

// With one entry of ICON_ENTRY_SIZE after it, the header puts the first image at byte 22.
const size_t ICON_HEADER_SIZE = 6;
const size_t ICON_ENTRY_SIZE = 16;
const uint32_t BITMAP_HEADER_SIZE = 40;
const unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

struct ResourceState {
    std::map<UINT, std::string> strings;
    std::map<HICON, std::string> fileIcons;
    uintptr_t nextIcon = FIRST_FILE_ICON;
};

ResourceState& State() {
    static ResourceState state;
    return state;
}

// Reads the low byte first: 0x08, 0x01 gives 0x0108. The casts keep bytes above 0x7F from turning
// negative. There is no bounds check, so the caller must know that both bytes exist.
uint32_t Read16(const std::string& data, size_t at) {
    return static_cast<unsigned char>(data[at]) | (static_cast<unsigned char>(data[at + 1]) << 8);
}

uint32_t Read32(const std::string& data, size_t at) {
    return Read16(data, at) | (Read16(data, at + 2) << 16);
}

void Put16(std::string* data, uint32_t value) {
    data->push_back(static_cast<char>(value & 0xFF));
    data->push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string* data, uint32_t value) {
    Put16(data, value & 0xFFFF);
    Put16(data, value >> 16);
}

// The image at an entry's offset: a PNG, or a DIB whose header matches the
// entry (its height counts the colour and mask halves).
bool IsPlausibleImage(const std::string& data, size_t offset, size_t size, int width, int height) {
    // The size is tested before the bytes are compared, which keeps the comparison inside the
    // image. HoldsIcon has already made sure that the image lies inside the file.
    if (size >= sizeof PNG_SIGNATURE && memcmp(data.data() + offset, PNG_SIGNATURE, 8) == 0)
        return true;
    // The size test also guards the reads below, which reach as far as byte 13 of the image.
    if (size < BITMAP_HEADER_SIZE || Read32(data, offset) != BITMAP_HEADER_SIZE)
        return false;
    int32_t dibWidth = static_cast<int32_t>(Read32(data, offset + 4));
    int32_t dibHeight = static_cast<int32_t>(Read32(data, offset + 8));
    uint32_t planes = Read16(data, offset + 12);
    return dibWidth == width && (dibHeight == 2 * height || dibHeight == height) && planes == 1;
}

// An ICO file with an entry of the asked size whose image lies inside the file.
bool HoldsIcon(const std::string& data, int width, int height) {
    if (data.size() < ICON_HEADER_SIZE)
        return false;
    // The first word is reserved and zero; the second is 1 for icons, where a cursor file has 2.
    if (Read16(data, 0) != 0 || Read16(data, 2) != 1)
        return false;
    size_t count = Read16(data, 4);
    // The whole table must be present before any entry is read: two entries need 6 + 2 * 16 = 38
    // bytes.
    if (count < 1 || data.size() < ICON_HEADER_SIZE + count * ICON_ENTRY_SIZE)
        return false;
    for (size_t i = 0; i < count; ++i) {
        size_t entry = ICON_HEADER_SIZE + i * ICON_ENTRY_SIZE;
        int entryWidth = static_cast<unsigned char>(data[entry]);
        int entryHeight = static_cast<unsigned char>(data[entry + 1]);
        // One byte holds at most 255, so the format writes 256 as 0.
        entryWidth = entryWidth == 0 ? 256 : entryWidth;
        entryHeight = entryHeight == 0 ? 256 : entryHeight;
        if (entryWidth != width || entryHeight != height)
            continue;
        // Held in 64 bits, because the sum of two 32-bit values could wrap and slip under the
        // file's size.
        uint64_t size = Read32(data, entry + 8);
        uint64_t offset = Read32(data, entry + 12);
        // A bad entry is passed over instead of failing the file, as a later one may still fit.
        if (size == 0 || offset + size > data.size())
            continue;
        if (IsPlausibleImage(data, static_cast<size_t>(offset), static_cast<size_t>(size), width,
                             height))
            return true;
    }
    return false;
}

std::string ResourceName(LPCSTR name) {
    // A small integer may be passed in place of the pointer and must not be read as text; it is
    // logged as a number, such as "#108".
    if (!IS_INTRESOURCE(name))
        return SimLogText(name);
    char text[16];
    snprintf(text, sizeof text, "#%u", static_cast<unsigned>(LOWORD(name)));
    return text;
}

bool IsModule(HINSTANCE instance) {
    return instance == SimModuleInstance();
}

} // namespace

void SimResetResources() {
    // The handle counter starts again too, so icons loaded after a reset get the same handles as
    // before it.
    State() = ResourceState();
}

std::string SimMakeIconFile(int width, int height) {
    uint32_t rowBytes = static_cast<uint32_t>(width) * 4;
    // Mask rows hold one bit per pixel, rounded up to four bytes. For 32 by 32 a colour row takes
    // 128 bytes and a mask row 4, so the image is 40 + 132 * 32 = 4264 bytes; a width of 48 needs
    // 8 bytes of mask per row.
    uint32_t maskRowBytes = (static_cast<uint32_t>(width) + 31) / 32 * 4;
    uint32_t imageBytes = BITMAP_HEADER_SIZE + (rowBytes + maskRowBytes) * height;
    std::string data;
    Put16(&data, 0); // reserved
    Put16(&data, 1); // icon
    Put16(&data, 1); // one image
    // A side of 256 goes in as 0, which HoldsIcon turns back into 256.
    data.push_back(static_cast<char>(width >= 256 ? 0 : width));
    data.push_back(static_cast<char>(height >= 256 ? 0 : height));
    data.push_back(0); // colour count
    data.push_back(0); // reserved
    Put16(&data, 1);   // planes
    Put16(&data, 32);  // bits per pixel
    Put32(&data, imageBytes);
    Put32(&data, ICON_HEADER_SIZE + ICON_ENTRY_SIZE);
    Put32(&data, BITMAP_HEADER_SIZE);
    Put32(&data, static_cast<uint32_t>(width));
    Put32(&data, static_cast<uint32_t>(height) * 2);
    Put16(&data, 1);
    Put16(&data, 32);
    // The fields so far take 16 bytes; these six bring the header to its 40.
    for (int i = 0; i < 6; ++i)
        Put32(&data, 0); // compression, image size, resolution, colours
    // Filler for the colour and mask rows. It brings the file to exactly offset plus size, 22 +
    // 4264 = 4286 bytes for 32 by 32, so the bounds check in HoldsIcon holds.
    data.append(imageBytes - BITMAP_HEADER_SIZE, '\x7F');
    return data;
}

// A handle that did not come from a file, such as the program's own icon, gives an empty string.
std::string SimIconSourceFile(HICON icon) {
    auto found = State().fileIcons.find(icon);
    return found != State().fileIcons.end() ? found->second : std::string();
}

HICON SimProgramIcon() {
    return PROGRAM_ICON;
}

HCURSOR SimArrowCursor() {
    return ARROW_CURSOR;
}

void SimSetString(UINT id, const char* text) {
    // Null takes the entry out of the table, so the id counts as missing.
    if (text == nullptr) {
        State().strings.erase(id);
        return;
    }
    State().strings[id] = text;
}

HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    if (SimFailsHere("LoadImageA"))
        return nullptr;
    HICON result = nullptr;
    std::string content;
    // Only this form of the call can succeed; any other is logged with a null result. The last
    // test keeps an integer name from being used as a path.
    bool fromFile = instance == nullptr && type == IMAGE_ICON && (flags & LR_LOADFROMFILE) != 0 &&
                    !IS_INTRESOURCE(name);
    // The file is read only after the form of the call has been accepted. The size must match an
    // entry exactly, as nothing is scaled.
    if (fromFile && SimReadFile(name, &content) && HoldsIcon(content, cx, cy)) {
        result = reinterpret_cast<HICON>(State().nextIcon);
        State().nextIcon += 4;
        State().fileIcons[result] = name;
    }
    SimLog("LoadImageA(%s, %s, %u, %d, %d, 0x%X) = %s", SimLogHandle(instance).c_str(),
           ResourceName(name).c_str(), type, cx, cy, flags, SimLogHandle(result).c_str());
    return result;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (SimFailsHere("LoadIconA"))
        return nullptr;
    // Both the module and the number must match, so a null instance, which asks for a system icon,
    // gets null.
    bool programIcon =
        IsModule(instance) && IS_INTRESOURCE(name) && LOWORD(name) == PROGRAM_ICON_ID;
    HICON result = programIcon ? PROGRAM_ICON : nullptr;
    SimLog("LoadIconA(%s, %s) = %s", SimLogHandle(instance).c_str(), ResourceName(name).c_str(),
           SimLogHandle(result).c_str());
    return result;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (SimFailsHere("LoadCursorA"))
        return nullptr;
    // IDC_ARROW is an integer dressed as a pointer, so comparing the pointers is enough.
    bool arrow = instance == nullptr && name == IDC_ARROW;
    HCURSOR result = arrow ? ARROW_CURSOR : nullptr;
    SimLog("LoadCursorA(%s, %s) = %s", SimLogHandle(instance).c_str(), ResourceName(name).c_str(),
           SimLogHandle(result).c_str());
    return result;
}

// Copies at most size - 1 characters and terminates; the result is the count
// copied, 0 when the string does not exist.
int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    // A string that cannot be loaded reads as empty.
    if (SimFailsHere("LoadStringA")) {
        if (buffer != nullptr && size > 0)
            buffer[0] = 0;
        return 0;
    }
    int result = 0;
    if (buffer != nullptr && size > 0) {
        // Terminated before the lookup, so an unknown id or another module leaves an empty string
        // and not old contents.
        buffer[0] = 0;
        auto found = State().strings.find(id);
        if ((instance == nullptr || IsModule(instance)) && found != State().strings.end()) {
            const std::string& text = found->second;
            // With a size of 5 and the text "abcdefg", four characters and the terminator are
            // written and the result is 4. The size is known to be positive here, so size - 1
            // cannot go negative before the cast.
            size_t count = text.size() < static_cast<size_t>(size - 1)
                               ? text.size()
                               : static_cast<size_t>(size - 1);
            memcpy(buffer, text.data(), count);
            buffer[count] = 0;
            result = static_cast<int>(count);
        }
    }
    SimLog("LoadStringA(%s, %u, %d) = %d", SimLogHandle(instance).c_str(), id, size, result);
    return result;
}
