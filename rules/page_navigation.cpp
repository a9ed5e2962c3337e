// SPDX-License-Identifier: Apache-2.0
#include "rules/page_navigation.h"

#include <cstddef>

namespace {

char LowerAscii(char ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool IsAsciiLetter(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

bool IsSeparator(char ch) {
    return ch == '/' || ch == '\\';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// "C:\..." or "c:/...": a one-letter scheme is a drive.
bool IsDrivePath(std::string_view text) {
    return text.size() >= 3 && IsAsciiLetter(text[0]) && text[1] == ':' && IsSeparator(text[2]);
}

// "C:" or "C|", as old file: addresses write a drive in the host's place.
bool IsDriveName(std::string_view text) {
    return text.size() == 2 && IsAsciiLetter(text[0]) && (text[1] == ':' || text[1] == '|');
}

// The scheme before the first colon (letters, digits, "+", "-", "."; a
// letter first), or empty where the text has none.
std::string_view SchemeOf(std::string_view text) {
    if (text.empty() || !IsAsciiLetter(text[0]))
        return {};
    for (size_t i = 1; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == ':')
            return text.substr(0, i);
        if (!IsAsciiLetter(ch) && !(ch >= '0' && ch <= '9') && ch != '+' && ch != '-' && ch != '.')
            return {};
    }
    return {};
}

// The segment of text up to the next separator.
std::string_view FirstSegment(std::string_view text) {
    size_t end = 0;
    while (end < text.size() && !IsSeparator(text[end]))
        ++end;
    return text.substr(0, end);
}

size_t LeadingSeparators(std::string_view text) {
    size_t count = 0;
    while (count < text.size() && IsSeparator(text[count]))
        ++count;
    return count;
}

// The host that a file: address's part after "file:" names: two slashes
// begin one ("//server/share"), one or three begin a path without one
// ("/home", "///C:/dir"), four or more a share path again ("////server").
// "localhost" and a drive written where the host goes are no host.
std::string_view FileAddressHost(std::string_view rest) {
    const size_t slashes = LeadingSeparators(rest);
    if (slashes != 2 && slashes < 4)
        return {};
    const std::string_view host = FirstSegment(rest.substr(slashes));
    if (EqualsIgnoringCase(host, "localhost") || IsDriveName(host))
        return {};
    return host;
}

// Whether text names a file (a drive or share path, a file: address), and
// its host: empty for a drive.
bool FileHost(std::string_view text, std::string_view* host) {
    *host = {};
    if (IsDrivePath(text))
        return true;
    if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
        *host = FirstSegment(text.substr(2));
        return true;
    }
    if (!EqualsIgnoringCase(SchemeOf(text), "file"))
        return false;
    *host = FileAddressHost(text.substr(5));
    return true;
}

AddressKind KindOfFile(std::string_view host, std::string_view document) {
    if (host.empty())
        return ADDRESS_LOCAL;
    std::string_view documentHost;
    if (!FileHost(document, &documentHost) || documentHost.empty())
        return ADDRESS_OTHER_HOST_FILE;
    return EqualsIgnoringCase(host, documentHost) ? ADDRESS_LOCAL : ADDRESS_OTHER_HOST_FILE;
}

bool IsAboutBlank(std::string_view afterScheme) {
    if (!StartsWithIgnoringCase(afterScheme, "blank"))
        return false;
    const std::string_view rest = afterScheme.substr(5);
    return rest.empty() || rest[0] == '?' || rest[0] == '#';
}

std::string_view WithoutQueryAndFragment(std::string_view address) {
    return address.substr(0, address.find_first_of("?#"));
}

bool HasQuery(std::string_view address) {
    const size_t mark = address.find_first_of("?#");
    return mark != std::string_view::npos && address[mark] == '?';
}

bool IsFormAnswer(const NavigationFacts& facts) {
    if (!facts.formJson || facts.target != TARGET_TOP || !facts.topShowsOwnPage)
        return false;
    if (!IsLocalToDocument(facts.address, facts.document) ||
        !IsSameDocument(facts.address, facts.topAddress))
        return false;
    if (facts.kind == NAVIGATION_FORM_GET)
        return facts.topPageForm;
    return facts.kind == NAVIGATION_UNTOLD_GET && HasQuery(facts.address);
}

NavigationAnswer DecideNewWindow(const NavigationFacts& facts, AddressKind kind) {
    if (facts.gesture != GESTURE_USER)
        return NAVIGATION_REFUSE;
    if (kind == ADDRESS_WEB)
        return facts.linksToBrowser ? NAVIGATION_TO_BROWSER : NAVIGATION_ALLOW;
    if (kind != ADDRESS_LOCAL || !facts.topShowsOwnPage)
        return NAVIGATION_REFUSE;
    return IsLocalToDocument(facts.opener, facts.document) ? NAVIGATION_ALLOW : NAVIGATION_REFUSE;
}

bool IsHistoryStep(NavigationKind kind) {
    return kind == NAVIGATION_BACK_FORWARD || kind == NAVIGATION_RELOAD;
}

NavigationAnswer DecideTop(const NavigationFacts& facts, AddressKind kind) {
    switch (kind) {
    case ADDRESS_LOCAL:
        return facts.topShowsOwnPage || IsHistoryStep(facts.kind) ? NAVIGATION_ALLOW
                                                                  : NAVIGATION_REFUSE;
    case ADDRESS_WEB:
        if (!facts.linksToBrowser || facts.gesture == GESTURE_NONE || IsHistoryStep(facts.kind))
            return NAVIGATION_ALLOW;
        return NAVIGATION_TO_BROWSER;
    case ADDRESS_ABOUT_BLANK:
    case ADDRESS_ABOUT_OTHER:
    case ADDRESS_PAGE_DATA:
    case ADDRESS_SCRIPT:
        return NAVIGATION_ALLOW;
    case ADDRESS_OTHER_HOST_FILE:
    case ADDRESS_OTHER:
        return NAVIGATION_REFUSE;
    }
    return NAVIGATION_REFUSE;
}

NavigationAnswer DecideFrame(const NavigationFacts& facts, AddressKind kind) {
    switch (kind) {
    case ADDRESS_LOCAL:
        return facts.topShowsOwnPage ? NAVIGATION_ALLOW : NAVIGATION_REFUSE;
    case ADDRESS_ABOUT_BLANK:
    case ADDRESS_SCRIPT:
        return NAVIGATION_ALLOW;
    case ADDRESS_WEB:
    case ADDRESS_PAGE_DATA:
        return facts.framesReachBridge ? NAVIGATION_REFUSE : NAVIGATION_ALLOW;
    case ADDRESS_ABOUT_OTHER:
    case ADDRESS_OTHER_HOST_FILE:
    case ADDRESS_OTHER:
        return NAVIGATION_REFUSE;
    }
    return NAVIGATION_REFUSE;
}

NavigationAnswer EitherTopOrFrame(NavigationAnswer top, NavigationAnswer frame) {
    if (top == NAVIGATION_REFUSE || frame == NAVIGATION_REFUSE)
        return NAVIGATION_REFUSE;
    if (top == NAVIGATION_TO_BROWSER || frame == NAVIGATION_TO_BROWSER)
        return NAVIGATION_TO_BROWSER;
    return NAVIGATION_ALLOW;
}

} // namespace

AddressKind KindOfAddress(std::string_view address, std::string_view document) {
    std::string_view host;
    if (FileHost(address, &host))
        return KindOfFile(host, document);
    const std::string_view scheme = SchemeOf(address);
    if (scheme.empty())
        return ADDRESS_OTHER;
    const std::string_view afterScheme = address.substr(scheme.size() + 1);
    if (EqualsIgnoringCase(scheme, "about"))
        return IsAboutBlank(afterScheme) ? ADDRESS_ABOUT_BLANK : ADDRESS_ABOUT_OTHER;
    if (EqualsIgnoringCase(scheme, "http") || EqualsIgnoringCase(scheme, "https"))
        return ADDRESS_WEB;
    if (EqualsIgnoringCase(scheme, "data") || EqualsIgnoringCase(scheme, "blob"))
        return ADDRESS_PAGE_DATA;
    if (EqualsIgnoringCase(scheme, "javascript"))
        return ADDRESS_SCRIPT;
    return ADDRESS_OTHER;
}

bool IsLocalToDocument(std::string_view address, std::string_view document) {
    return KindOfAddress(address, document) == ADDRESS_LOCAL;
}

bool IsSameDocument(std::string_view address, std::string_view other) {
    return WithoutQueryAndFragment(address) == WithoutQueryAndFragment(other);
}

NavigationAnswer DecideNavigation(const NavigationFacts& facts) {
    if (facts.kind == NAVIGATION_DOCUMENT)
        return NAVIGATION_ALLOW;
    if (IsFormAnswer(facts))
        return NAVIGATION_FORM_ANSWER;
    const AddressKind kind = KindOfAddress(facts.address, facts.document);
    switch (facts.target) {
    case TARGET_NEW_WINDOW:
        return DecideNewWindow(facts, kind);
    case TARGET_TOP:
        return DecideTop(facts, kind);
    case TARGET_FRAME:
        return DecideFrame(facts, kind);
    case TARGET_TOP_OR_FRAME:
        return EitherTopOrFrame(DecideTop(facts, kind), DecideFrame(facts, kind));
    }
    return NAVIGATION_REFUSE;
}

bool ShowsOwnPageAfter(const NavigationFacts& facts) {
    if (!IsLocalToDocument(facts.address, facts.document))
        return false;
    if (facts.kind == NAVIGATION_DOCUMENT || facts.kind == NAVIGATION_BACK_FORWARD)
        return true;
    if (!facts.topShowsOwnPage)
        return false;
    if (facts.target == TARGET_NEW_WINDOW)
        return IsLocalToDocument(facts.opener, facts.document);
    return true;
}
