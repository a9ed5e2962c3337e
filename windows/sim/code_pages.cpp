// SPDX-License-Identifier: Apache-2.0
// ANSI code pages of the simulated desktop, switchable between 1252, 932
// and 65001 (UTF-8, a process's code page when its manifest asks for it).
//
// 1252 is carried in full: 0x00-0x7F and 0xA0-0xFF are their own code points,
// 0x80-0x9F the Western punctuation and letters, and the five bytes the page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control code
// points of the same value, as the system maps them.
//
// 932 is carried in part. Single bytes: ASCII, the half-width katakana
// 0xA1-0xDF (U+FF61-U+FF9F), and 0x80, 0xA0, 0xFD-0xFF as the system maps
// them. Lead bytes are the real ones (0x81-0x9F, 0xE0-0xFC), trail bytes
// 0x40-0x7E and 0x80-0xFC. The double-byte characters in DOUBLE_BYTE_932
// below map to their real code points; every other valid pair maps to
// U+30FB (KATAKANA MIDDLE DOT, 0x8145), the page's default character, so the
// table stays self-consistent in both directions. A lead byte followed by no
// valid trail byte converts on its own, to U+30FB, and the byte after it is
// read by itself (with MB_ERR_INVALID_CHARS the conversion fails instead).
//
// 65001 is UTF-8 in full: an ill-formed sequence converts to U+FFFD (with
// MB_ERR_INVALID_CHARS the conversion fails instead), a lone surrogate to
// U+FFFD's bytes, and no byte is a lead byte for IsDBCSLeadByte. As on the
// system, a default character or its flag cannot be asked for under it.
//
// WideCharToMultiByte into 1252 maps as the system's best fit does unless
// WC_NO_BEST_FIT_CHARS is given: the fullwidth forms U+FF01-U+FF5E become
// their ASCII look-alikes (U+FF02 a quotation mark). Whatever else a page
// cannot represent becomes the default character. GetCommandLineA's line is
// made from the typed line with the same mapping (SimSetTypedCommandLine).
#include "fault_points.h"
#include "call_log.h"
#include "kernel_internal.h"
#include "sim_kernel_control.h"

#include <cstdio>
#include <string>

namespace {

const UINT WESTERN = 1252;
const UINT JAPANESE = 932;
const UINT UTF8 = 65001;
const WCHAR REPLACEMENT = 0xFFFD;
const WCHAR JAPANESE_DEFAULT = 0x30FB;

const WCHAR HIGH_1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct DoubleByteChar {
    WORD bytes;
    WCHAR code;
};

// A few characters of each kind, including trail bytes 0x5C ("\") that path
// code must not take for separators.
const DoubleByteChar DOUBLE_BYTE_932[] = {
    {0x8140, 0x3000}, // ideographic space
    {0x8141, 0x3001}, // ideographic comma
    {0x8142, 0x3002}, // ideographic full stop
    {0x8145, 0x30FB}, // katakana middle dot, the default character
    {0x815C, 0x2015}, // horizontal bar
    {0x8160, 0xFF5E}, // fullwidth tilde
    {0x82A0, 0x3042}, // hiragana a
    {0x82A2, 0x3044}, // hiragana i
    {0x8341, 0x30A2}, // katakana a
    {0x835C, 0x30BD}, // katakana so
    {0x93FA, 0x65E5}, // "day"
    {0x955C, 0x8868}, // "table"
    {0x967B, 0x672C}, // "book"
};

UINT& AnsiPage() {
    static UINT page = WESTERN;
    return page;
}

// Whether an output buffer that is too small receives the part that fits. Real
// systems write it, but only the failure is promised; the switch lets a test show
// that a caller does not depend on it.
bool& ShortBufferWrites() {
    static bool writes = true;
    return writes;
}

bool IsLead932(BYTE ch) {
    return (ch >= 0x81 && ch <= 0x9F) || (ch >= 0xE0 && ch <= 0xFC);
}

bool IsTrail932(BYTE ch) {
    return (ch >= 0x40 && ch <= 0x7E) || (ch >= 0x80 && ch <= 0xFC);
}

// 932's single bytes that are neither ASCII nor lead bytes.
WCHAR Single932(BYTE ch) {
    if (ch >= 0xA1 && ch <= 0xDF)
        return static_cast<WCHAR>(0xFF61 + (ch - 0xA1));
    if (ch == 0xA0)
        return 0xF8F0;
    if (ch >= 0xFD)
        return static_cast<WCHAR>(0xF8F1 + (ch - 0xFD));
    return ch; // 0x80
}

WCHAR Double932(BYTE lead, BYTE trail) {
    WORD bytes = static_cast<WORD>((lead << 8) | trail);
    for (const DoubleByteChar& entry : DOUBLE_BYTE_932) {
        if (entry.bytes == bytes)
            return entry.code;
    }
    return JAPANESE_DEFAULT;
}

// The fullwidth forms of ASCII's printable characters.
bool IsFullwidthAscii(WCHAR code) {
    return code >= 0xFF01 && code <= 0xFF5E;
}

// A code point below 0x10000 as UTF-8 (a lone surrogate as U+FFFD).
int EncodeUtf8(WCHAR code, BYTE* bytes) {
    if (code >= 0xD800 && code <= 0xDFFF)
        code = REPLACEMENT;
    if (code < 0x800) {
        bytes[0] = static_cast<BYTE>(0xC0 | (code >> 6));
        bytes[1] = static_cast<BYTE>(0x80 | (code & 0x3F));
        return 2;
    }
    bytes[0] = static_cast<BYTE>(0xE0 | (code >> 12));
    bytes[1] = static_cast<BYTE>(0x80 | ((code >> 6) & 0x3F));
    bytes[2] = static_cast<BYTE>(0x80 | (code & 0x3F));
    return 3;
}

// The bytes for a code point in the page (1 to 3 of them), or 0 when the page
// has no such character.
int Encode(UINT page, WCHAR code, bool bestFit, BYTE* bytes) {
    if (code < 0x80) {
        bytes[0] = static_cast<BYTE>(code);
        return 1;
    }
    if (page == UTF8)
        return EncodeUtf8(code, bytes);
    if (page == WESTERN && bestFit && IsFullwidthAscii(code)) {
        bytes[0] = static_cast<BYTE>(code - 0xFEE0);
        return 1;
    }
    if (page == WESTERN) {
        if (code >= 0xA0 && code <= 0xFF) {
            bytes[0] = static_cast<BYTE>(code);
            return 1;
        }
        for (int i = 0; i < 32; ++i) {
            if (HIGH_1252[i] == code) {
                bytes[0] = static_cast<BYTE>(0x80 + i);
                return 1;
            }
        }
        return 0;
    }
    for (int ch = 0x80; ch <= 0xFF; ++ch) {
        if (!IsLead932(static_cast<BYTE>(ch)) && Single932(static_cast<BYTE>(ch)) == code) {
            bytes[0] = static_cast<BYTE>(ch);
            return 1;
        }
    }
    for (const DoubleByteChar& entry : DOUBLE_BYTE_932) {
        if (entry.code == code) {
            bytes[0] = static_cast<BYTE>(entry.bytes >> 8);
            bytes[1] = static_cast<BYTE>(entry.bytes & 0xFF);
            return 2;
        }
    }
    return 0;
}

UINT ResolvePage(UINT codePage) {
    if (codePage == CP_ACP)
        return AnsiPage();
    if (codePage == WESTERN || codePage == JAPANESE || codePage == UTF8)
        return codePage;
    return 0;
}

// The length of the well-formed UTF-8 sequence at text (count bytes left),
// with its code point; 0 when it is ill-formed.
int Utf8Sequence(const BYTE* text, int count, char32_t* code) {
    const BYTE lead = text[0];
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead < 0xC2 || lead > 0xF4 || length > count)
        return 0;
    char32_t value = lead & (0x3F >> (length - 1));
    for (int i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (text[i] & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}

bool DecodeUtf8(const BYTE* text, int count, bool strict, std::u16string* out) {
    for (int i = 0; i < count;) {
        if (text[i] < 0x80) {
            out->push_back(text[i++]);
            continue;
        }
        char32_t code = 0;
        const int length = Utf8Sequence(text + i, count - i, &code);
        if (length == 0) {
            if (strict)
                return false;
            out->push_back(REPLACEMENT);
            ++i;
            continue;
        }
        i += length;
        if (code < 0x10000) {
            out->push_back(static_cast<char16_t>(code));
            continue;
        }
        out->push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
        out->push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    }
    return true;
}

// Converts count bytes into code points. False for an invalid sequence when
// the caller asked to be told.
bool Decode(UINT page, const BYTE* text, int count, bool strict, std::u16string* out) {
    if (page == UTF8)
        return DecodeUtf8(text, count, strict, out);
    for (int i = 0; i < count; ++i) {
        BYTE ch = text[i];
        if (ch < 0x80) {
            out->push_back(ch);
            continue;
        }
        if (page == WESTERN) {
            out->push_back(ch >= 0xA0 ? static_cast<WCHAR>(ch) : HIGH_1252[ch - 0x80]);
            continue;
        }
        if (!IsLead932(ch)) {
            out->push_back(Single932(ch));
            continue;
        }
        if (i + 1 < count && IsTrail932(text[i + 1])) {
            out->push_back(Double932(ch, text[i + 1]));
            ++i;
            continue;
        }
        if (strict)
            return false;
        out->push_back(JAPANESE_DEFAULT);
    }
    return true;
}

int ByteCount(const char* text, int count) {
    if (count != -1)
        return count;
    int length = 0;
    while (text[length] != 0)
        ++length;
    return length + 1; // the terminating zero converts too
}

int WideCount(const WCHAR* text, int count) {
    if (count != -1)
        return count;
    int length = 0;
    while (text[length] != 0)
        ++length;
    return length + 1;
}

std::string LogBytes(const char* text, int count) {
    if (text == nullptr)
        return "NULL";
    if (count < 0)
        return SimLogText(text);
    return "\"" + std::string(text, static_cast<size_t>(count)) + "\"";
}

// The units in the page; what it lacks becomes fallback. Under UTF-8 a
// surrogate pair is one character of four bytes.
std::string EncodeText(UINT page, const std::u16string& units, bool bestFit, BYTE fallback,
                       bool* usedDefault) {
    std::string converted;
    for (size_t i = 0; i < units.size(); ++i) {
        const WCHAR unit = units[i];
        const bool pair = page == UTF8 && unit >= 0xD800 && unit <= 0xDBFF &&
                          i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
        if (pair) {
            const char32_t code = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            converted.push_back(static_cast<char>(0xF0 | (code >> 18)));
            converted.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            converted.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            converted.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            ++i;
            continue;
        }
        BYTE bytes[3];
        int length = Encode(page, unit, bestFit, bytes);
        if (length == 0) {
            bytes[0] = fallback;
            length = 1;
            *usedDefault = true;
        }
        converted.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    }
    return converted;
}

} // namespace

bool SimIsLeadByteInAnsiPage(BYTE ch) {
    return AnsiPage() == JAPANESE && IsLead932(ch);
}

void SimResetCodePages() {
    AnsiPage() = WESTERN;
    ShortBufferWrites() = true;
}

void SimSetShortBufferWrites(bool writes) {
    ShortBufferWrites() = writes;
}

void SimSetCodePage(UINT codePage) {
    if (codePage == WESTERN || codePage == JAPANESE || codePage == UTF8)
        AnsiPage() = codePage;
}

std::u16string SimAnsiToWide(const std::string& text) {
    std::u16string wide;
    Decode(AnsiPage(), reinterpret_cast<const BYTE*>(text.data()), static_cast<int>(text.size()),
           false, &wide);
    return wide;
}

std::string SimWideToAnsi(const std::u16string& wide, bool* lost) {
    bool usedDefault = false;
    std::string text = EncodeText(AnsiPage(), wide, true, '?', &usedDefault);
    if (lost != nullptr)
        *lost = usedDefault;
    return text;
}

std::u16string SimUtf8ToWide(const std::string& text) {
    std::u16string wide;
    DecodeUtf8(reinterpret_cast<const BYTE*>(text.data()), static_cast<int>(text.size()), false,
               &wide);
    return wide;
}

std::string SimWideToUtf8(const std::u16string& wide) {
    bool unused = false;
    return EncodeText(UTF8, wide, false, '?', &unused);
}

UINT WINAPI GetACP() {
    SimLog("GetACP() = %u", AnsiPage());
    return AnsiPage();
}

BOOL WINAPI IsDBCSLeadByte(BYTE testChar) {
    BOOL result = SimIsLeadByteInAnsiPage(testChar) ? TRUE : FALSE;
    SimLog("IsDBCSLeadByte(0x%02X) = %d", testChar, result);
    return result;
}

int WINAPI lstrlenA(LPCSTR text) {
    int length = 0;
    if (text != nullptr) {
        while (text[length] != 0)
            ++length;
    }
    SimLog("lstrlenA(%s) = %d", SimLogText(text).c_str(), length);
    return length;
}

int WINAPI lstrlenW(LPCWSTR text) {
    int length = 0;
    if (text != nullptr) {
        while (text[length] != 0)
            ++length;
    }
    SimLog("lstrlenW() = %d", length);
    return length;
}

// Counts with the terminating zero for count -1; output size 0 asks for the
// size needed; an output too small receives what fits (unless switched off)
// and the result is 0.
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteCount,
                               LPWSTR wide, int wideCount) {
    if (SimFailsHere("MultiByteToWideChar"))
        return 0;
    UINT page = ResolvePage(codePage);
    bool usable = page != 0 && multiByte != nullptr && multiByteCount != 0 &&
                  multiByteCount >= -1 && wideCount >= 0 && (wideCount == 0 || wide != nullptr);
    std::u16string converted;
    int result = 0;
    if (usable &&
        Decode(page, reinterpret_cast<const BYTE*>(multiByte), ByteCount(multiByte, multiByteCount),
               (flags & MB_ERR_INVALID_CHARS) != 0, &converted)) {
        int needed = static_cast<int>(converted.size());
        if (wideCount == 0) {
            result = needed;
        } else {
            int fitting = needed < wideCount ? needed : wideCount;
            if (needed > wideCount && !ShortBufferWrites())
                fitting = 0;
            for (int i = 0; i < fitting; ++i)
                wide[i] = converted[i];
            result = needed <= wideCount ? needed : 0;
        }
    }
    SimLog("MultiByteToWideChar(%u, 0x%X, %s, %d, %s, %d) = %d", codePage,
           static_cast<unsigned>(flags), LogBytes(multiByte, usable ? multiByteCount : 0).c_str(),
           multiByteCount, wide != nullptr ? "buffer" : "NULL", wideCount, result);
    return result;
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount,
                               LPSTR multiByte, int multiByteCount, LPCSTR defaultChar,
                               BOOL* usedDefaultChar) {
    if (SimFailsHere("WideCharToMultiByte"))
        return 0;
    UINT page = ResolvePage(codePage);
    bool usable = page != 0 && wide != nullptr && wideCount != 0 && wideCount >= -1 &&
                  multiByteCount >= 0 && (multiByteCount == 0 || multiByte != nullptr) &&
                  (page != UTF8 || (defaultChar == nullptr && usedDefaultChar == nullptr));
    if (usedDefaultChar != nullptr)
        *usedDefaultChar = FALSE;
    std::string converted;
    bool usedDefault = false;
    if (usable) {
        BYTE fallback = defaultChar != nullptr ? static_cast<BYTE>(defaultChar[0]) : '?';
        converted = EncodeText(page, std::u16string(wide, wide + WideCount(wide, wideCount)),
                               (flags & WC_NO_BEST_FIT_CHARS) == 0, fallback, &usedDefault);
    }
    int result = 0;
    if (usable) {
        int needed = static_cast<int>(converted.size());
        if (multiByteCount == 0) {
            result = needed;
        } else {
            int fitting = needed < multiByteCount ? needed : multiByteCount;
            if (needed > multiByteCount && !ShortBufferWrites())
                fitting = 0;
            for (int i = 0; i < fitting; ++i)
                multiByte[i] = converted[i];
            result = needed <= multiByteCount ? needed : 0;
        }
        if (usedDefaultChar != nullptr)
            *usedDefaultChar = usedDefault ? TRUE : FALSE;
    }
    SimLog("WideCharToMultiByte(%u, 0x%X, %d, %s, %d) = %d", codePage, static_cast<unsigned>(flags),
           wideCount, multiByte != nullptr ? "buffer" : "NULL", multiByteCount, result);
    return result;
}
