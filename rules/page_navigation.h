// SPDX-License-Identifier: Apache-2.0
// Where the page's reach ends: which navigation the popup lets a page, or a
// frame inside it, make, and which page speaks for the user.
//
// A page speaks for the user (prints to the script, chooses the exit code,
// gets the script's input lines, sends a form as the answer) only while it is
// the popup's own page: the document, or a local page reached from it through
// local pages alone, by the user following its links, its forms, its script
// or window.open under the user's gesture. Never a web page, never one a web
// page or a frame led the popup to, never another host's share, never an
// about: page.
//
// Both programs gather the facts of one navigation with their own platform's
// calls, fill NavigationFacts (with the "unknown" values where the platform
// does not tell), and carry DecideNavigation's answer out. Every address is
// UTF-8 text as the engine gives it (a program that has UTF-16 converts
// first); nothing here touches the file system or the network.
#pragma once

#include <string_view>

// ----------------------------------------------------------------------------
// Addresses
// ----------------------------------------------------------------------------

// What an address is, seen from the popup's document.
enum AddressKind {
    // A drive path ("C:\dir\page.htm", "c:/dir/page.htm"), a file: address
    // without a host ("file:///home/u/page.htm", "file:///C:/page.htm",
    // "file://localhost/..."), or a file: address or share path of the
    // document's own server when the document is on a share
    // ("file://server/share/...", "\\server\share\..."). What a local page
    // may load and link to.
    ADDRESS_LOCAL,
    // A file: address or share path of any other host: another machine's
    // share is not local, whatever its zone.
    ADDRESS_OTHER_HOST_FILE,
    // "about:blank" (with or without a query or fragment): the empty page a
    // frame or a script starts from. Never the popup's own page.
    ADDRESS_ABOUT_BLANK,
    // Any other about: address. "about:TEXT" is a document made of its own
    // text, so it is never local and never loads in a frame.
    ADDRESS_ABOUT_OTHER,
    // http: and https: (the scheme in any case).
    ADDRESS_WEB,
    // data: and blob:: content a page made itself.
    ADDRESS_PAGE_DATA,
    // javascript:: the engine runs it in the frame's own document.
    ADDRESS_SCRIPT,
    // Every other scheme (mailto:, ftp:, res:, ssh:, a desktop's own), an
    // address without a scheme that is no drive or share path, and an empty
    // address.
    ADDRESS_OTHER,
};

// document is the popup's document as an address or a path (its file:
// address on Linux; its path or file: address on Windows): its host, or none
// for a document on a drive, is the one a file: address must have to be
// local. Schemes and hosts compare without regard to ASCII case, "/" and "\"
// alike.
AddressKind KindOfAddress(std::string_view address, std::string_view document);

// The one meaning of "local": KindOfAddress(address, document) == ADDRESS_LOCAL.
bool IsLocalToDocument(std::string_view address, std::string_view document);

// The two addresses name the same document: equal once each has lost its
// query and fragment (from the first "?" or "#" on).
bool IsSameDocument(std::string_view address, std::string_view other);

// ----------------------------------------------------------------------------
// One navigation's facts
// ----------------------------------------------------------------------------

// Where the navigation would load.
enum NavigationTarget {
    // The popup's top-level page.
    TARGET_TOP,
    // A frame inside it.
    TARGET_FRAME,
    // The top or a frame: the platform does not say which (WebKitGTK's
    // navigation decisions). The answer is one that holds for both; it is
    // never the form answer, which needs TARGET_TOP.
    TARGET_TOP_OR_FRAME,
    // A new window the page asks for (window.open, a _blank link). The
    // program never makes a second window: allowed, the address loads in the
    // popup's own top.
    TARGET_NEW_WINDOW,
};

// What started it.
enum NavigationKind {
    NAVIGATION_LINK,
    // A form's submission by get, and by post. A post (the platform sees a
    // body) is never an answer.
    NAVIGATION_FORM_GET,
    NAVIGATION_FORM_POST,
    NAVIGATION_BACK_FORWARD,
    NAVIGATION_RELOAD,
    // A script's location, a frame's src, a redirect, anything else told.
    NAVIGATION_OTHER,
    // A load without a body whose cause the platform does not tell: a link,
    // a get form or a script (the Windows control's BeforeNavigate2 without
    // post data). While form=json is on, one of the top to its own page's
    // address with a query is taken as the form's answer.
    NAVIGATION_UNTOLD_GET,
    // The program's own load of its document: at start, or a reload the
    // program asks for itself (F5, SIGHUP, WM_GETTEXTLENGTH).
    NAVIGATION_DOCUMENT,
};

enum NavigationGesture {
    // Started by script or by the page itself.
    GESTURE_NONE,
    // Started by the user's click, key press or "open in new window".
    GESTURE_USER,
    // The platform does not say (BeforeNavigate2). A new window needs
    // GESTURE_USER.
    GESTURE_UNKNOWN,
};

struct NavigationFacts {
    NavigationTarget target = TARGET_TOP;
    NavigationKind kind = NAVIGATION_OTHER;
    NavigationGesture gesture = GESTURE_UNKNOWN;
    // Where the navigation goes.
    std::string_view address;
    // The popup's document (see KindOfAddress).
    std::string_view document;
    // What the top shows now: the form answer goes to this page's own
    // address.
    std::string_view topAddress;
    // The program's own record, kept with ShowsOwnPageAfter: the top shows
    // the popup's own page now.
    bool topShowsOwnPage = false;
    // TARGET_NEW_WINDOW: the address of the page that asked for the window
    // where the platform names it (NewWindow3's bstrUrlContext); empty where
    // it does not (WebKitGTK): a local address asked for by an unknown opener
    // is refused, since a web frame inside a local page can ask too.
    std::string_view opener;
    // NAVIGATION_FORM_GET: the popup's own top page reported this submission
    // as one of its own forms', submitted by the user or by its own script
    // (not by a frame, and not a FormData the page only built). False where
    // the platform cannot tell.
    bool topPageForm = false;
    // The options: links=browser and form=json.
    bool linksToBrowser = false;
    bool formJson = false;
    // The program's bridge answers a frame's document too (the Windows
    // container serves window.external to every document, and cannot tell a
    // frame's call from the top's): then frames load local addresses and
    // about:blank only. Where it does not (Linux: the bridge is in the top
    // frame only), web and page-made frames load as in a browser.
    bool framesReachBridge = false;
};

// ----------------------------------------------------------------------------
// The answers
// ----------------------------------------------------------------------------

enum NavigationAnswer {
    // The engine goes on (for a new window: the program loads the address in
    // the popup's top).
    NAVIGATION_ALLOW,
    // Cancelled: the page (and the frame) stay as they are.
    NAVIGATION_REFUSE,
    // Cancelled, and the address goes to the system's browser (one launch for
    // each of the user's presses, or each turn: the program's own limit).
    NAVIGATION_TO_BROWSER,
    // Cancelled, and the submission is the popup's answer: its fields are
    // printed and the popup ends with their exit code.
    NAVIGATION_FORM_ANSWER,
};

// The rule, in the order it is asked:
//  1. NAVIGATION_DOCUMENT: allowed (the program's own load).
//  2. The form answer: form=json, TARGET_TOP, the top shows the popup's own
//     page, the address is local and names the top's own document
//     (IsSameDocument with topAddress), and either NAVIGATION_FORM_GET with
//     topPageForm, or NAVIGATION_UNTOLD_GET with a query ("?" before any
//     "#").
//  3. TARGET_NEW_WINDOW: refused without GESTURE_USER. A web address goes to
//     the browser with links=browser and loads in the popup without it; a
//     local address loads only while the top shows the popup's own page and
//     the opener is named and local; every other address is refused (no
//     about:, no data or script in a window of the popup's own).
//  4. TARGET_TOP: a local address loads while the top shows the popup's own
//     page, and by back/forward or reload (an entry of the top's history that
//     is local was reached through local pages, since the top never goes to
//     a local page from anything else); otherwise it is refused. Another
//     host's file is refused. A web address goes to the browser with
//     links=browser unless the gesture is GESTURE_NONE (a script's own
//     navigation stays in the popup) or the kind is back/forward or reload
//     (an entry the popup already went to), and loads otherwise. about:, data:, blob: and
//     javascript: load (none of them is ever the popup's own page); other schemes are refused.
//  5. TARGET_FRAME: a local address loads only inside the popup's own page;
//     about:blank and javascript: load; another about: page, another host's
//     file and other schemes are refused; web and page-made addresses load
//     unless framesReachBridge.
//  6. TARGET_TOP_OR_FRAME: the top's answer where the two agree; where one
//     refuses, refused; where the top's goes to the browser and the frame's
//     loads (a web link under links=browser), to the browser.
NavigationAnswer DecideNavigation(const NavigationFacts& facts);

// Whether the top shows the popup's own page once this navigation, allowed,
// has come into the top (TARGET_TOP, TARGET_TOP_OR_FRAME when the program
// sees it reach the top, or an allowed TARGET_NEW_WINDOW): the address is
// local and the navigation was the program's own, or by back/forward, or
// started while the top showed the popup's own page (for a new window: with
// a local opener). The program keeps the answer as its record until the
// top's next navigation comes in.
bool ShowsOwnPageAfter(const NavigationFacts& facts);
