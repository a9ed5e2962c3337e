#include "browser/page_boundary.h"

namespace {

// NWMF_USERINITED and NWMF_USERREQUESTED.
const LONG kUserInitiated = 0x2;
const LONG kUserRequested = 0x80;

// The longest scheme that is told apart here ("about") and its colon.
const int kSchemeLimit = 8;

bool IsAsciiLetter(WCHAR ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

WCHAR LowerAscii(WCHAR ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<WCHAR>(ch - 'A' + 'a') : ch;
}

bool IsSeparator(WCHAR ch) {
    return ch == '\\' || ch == '/';
}

// The scheme before the first colon, folded to lower case, when it is short
// enough to be one of those told apart.
bool SchemeIs(const WCHAR* url, const char* scheme) {
    int i = 0;
    for (; scheme[i] != 0 && i < kSchemeLimit; ++i) {
        if (LowerAscii(url[i]) != static_cast<WCHAR>(scheme[i]))
            return false;
    }
    return url[i] == ':';
}

} // namespace

bool IsLocalAddress(const WCHAR* url) {
    if (url == nullptr || url[0] == 0)
        return false;
    // A one-letter scheme is a drive: "C:\Apps\page.htm", "c:/apps/page.htm".
    if (IsAsciiLetter(url[0]) && url[1] == ':' && IsSeparator(url[2]))
        return true;
    // A share's path, "\\server\share\page.htm", is a file: address too.
    if (IsSeparator(url[0]) && IsSeparator(url[1]))
        return true;
    return SchemeIs(url, "file") || SchemeIs(url, "about");
}

bool IsUserStartedWindow(LONG flags) {
    return (flags & (kUserInitiated | kUserRequested)) != 0;
}
