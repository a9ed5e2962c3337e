// SPDX-License-Identifier: Apache-2.0
// Which navigation a page or a frame may make, and which page speaks for the
// user: what "local" means, and the answer for each kind of navigation, as
// both programs ask it.
#include "rules/page_navigation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs tables through the rules that decide where the popup may go. KindOfAddress sorts an address
// by its form and by the document it is asked for, and IsLocalToDocument has to agree with it.
// IsSameDocument compares two addresses without query and fragment. DecideNavigation takes the
// facts of one navigation and gives the answer; ShowsOwnPageAfter is then asked, for an allowed
// navigation that is not a frame's, whether the top will show the popup's own page.
const char DRIVE_DOC[] = "C:\\Apps\\popup.htm";
// The server is in capitals so that the rows with 'srv' and 'Srv' show that its case does not
// count.
const char SHARE_DOC[] = "\\\\SRV\\share\\popup.htm";
const char LINUX_DOC[] = "file:///home/u/popup.htm";

TEST(PageNavigation, KindOfAddress) {
    const struct {
        const char* address;
        // Servers are compared whole. For SHARE_DOC, srv.evil is another host although its name
        // begins with srv, while another share of srv is local. A document on a share may itself
        // be written as a path or as a file: address.
        const char* document;
        // Words are matched to their end: about:blankness is not about:blank, and fileX: is not
        // file:. '1x:page' has no scheme, since a scheme starts with a letter.
        AddressKind kind;
    } rows[] = {
        // Drive paths and file: addresses without a host are local.
        {"C:\\Apps\\page.htm", DRIVE_DOC, ADDRESS_LOCAL},
        {"c:/apps/page.htm", DRIVE_DOC, ADDRESS_LOCAL},
        {"file:///C:/Apps/page.htm", DRIVE_DOC, ADDRESS_LOCAL},
        {"FILE:///C:/Apps/page.htm", DRIVE_DOC, ADDRESS_LOCAL},
        {"file:///home/u/page.htm?x=1#top", LINUX_DOC, ADDRESS_LOCAL},
        {"file:/home/u/page.htm", LINUX_DOC, ADDRESS_LOCAL},
        {"file:C:/Apps/page.htm", DRIVE_DOC, ADDRESS_LOCAL},
        {"file://localhost/home/u/page.htm", LINUX_DOC, ADDRESS_LOCAL},
        {"file://C:/Apps/page.htm", DRIVE_DOC, ADDRESS_LOCAL},
        {"file://C|/Apps/page.htm", DRIVE_DOC, ADDRESS_LOCAL},
        // For a document on a drive, every share is another host's.
        {"file://srv/share/page.htm", DRIVE_DOC, ADDRESS_OTHER_HOST_FILE},
        {"file://srv/share/page.htm", LINUX_DOC, ADDRESS_OTHER_HOST_FILE},
        {"\\\\srv\\share\\page.htm", DRIVE_DOC, ADDRESS_OTHER_HOST_FILE},
        {"//srv/share/page.htm", DRIVE_DOC, ADDRESS_OTHER_HOST_FILE},
        {"file:////srv/share/page.htm", DRIVE_DOC, ADDRESS_OTHER_HOST_FILE},
        {"file:\\\\srv\\share\\page.htm", DRIVE_DOC, ADDRESS_OTHER_HOST_FILE},
        // For a document on a share, its own server (any case, any of its
        // shares) and the drives are local; another server is not.
        {"file://srv/share/page.htm", SHARE_DOC, ADDRESS_LOCAL},
        {"\\\\srv\\other\\page.htm", SHARE_DOC, ADDRESS_LOCAL},
        {"file:////Srv/share/page.htm", SHARE_DOC, ADDRESS_LOCAL},
        {"C:\\Apps\\page.htm", SHARE_DOC, ADDRESS_LOCAL},
        {"file:///C:/Apps/page.htm", SHARE_DOC, ADDRESS_LOCAL},
        {"\\\\evil\\share\\page.htm", SHARE_DOC, ADDRESS_OTHER_HOST_FILE},
        {"file://srv.evil/share/page.htm", SHARE_DOC, ADDRESS_OTHER_HOST_FILE},
        {"\\\\srv\\share\\page.htm", "file://srv/share/popup.htm", ADDRESS_LOCAL},
        // about: is never local; only about:blank is the empty page.
        {"about:blank", DRIVE_DOC, ADDRESS_ABOUT_BLANK},
        {"ABOUT:Blank#x", DRIVE_DOC, ADDRESS_ABOUT_BLANK},
        {"about:blank?x", LINUX_DOC, ADDRESS_ABOUT_BLANK},
        {"about:blankness", DRIVE_DOC, ADDRESS_ABOUT_OTHER},
        {"about:<b>made of its own text</b>", DRIVE_DOC, ADDRESS_ABOUT_OTHER},
        {"about:srcdoc", LINUX_DOC, ADDRESS_ABOUT_OTHER},
        {"about:", DRIVE_DOC, ADDRESS_ABOUT_OTHER},
        // The rest by scheme.
        {"http://example.org/", DRIVE_DOC, ADDRESS_WEB},
        {"HTTPS://example.org/", LINUX_DOC, ADDRESS_WEB},
        {"data:text/html,<p>x", LINUX_DOC, ADDRESS_PAGE_DATA},
        {"blob:file:///4b1c", LINUX_DOC, ADDRESS_PAGE_DATA},
        {"javascript:void(0)", DRIVE_DOC, ADDRESS_SCRIPT},
        {"mailto:a@example.org", DRIVE_DOC, ADDRESS_OTHER},
        {"ftp://example.org/", DRIVE_DOC, ADDRESS_OTHER},
        {"res://ieframe.dll/navcancl.htm", DRIVE_DOC, ADDRESS_OTHER},
        {"fileX:///C:/page.htm", DRIVE_DOC, ADDRESS_OTHER},
        // No scheme, and no drive or share path.
        {"", DRIVE_DOC, ADDRESS_OTHER},
        {"page.htm", DRIVE_DOC, ADDRESS_OTHER},
        {"/home/u/page.htm", LINUX_DOC, ADDRESS_OTHER},
        {"C:", DRIVE_DOC, ADDRESS_OTHER},
        {"C:page.htm", DRIVE_DOC, ADDRESS_OTHER},
        {"1x:page", DRIVE_DOC, ADDRESS_OTHER},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.address) + " of " + row.document);
        EXPECT_EQ(row.kind, KindOfAddress(row.address, row.document));
        // Checked in both directions, so that IsLocalToDocument is true for ADDRESS_LOCAL and
        // false for the other kinds, about:blank among them.
        EXPECT_EQ(row.kind == ADDRESS_LOCAL, IsLocalToDocument(row.address, row.document));
    }
}

// Query and fragment count on neither side, nor does an empty query as in 'p.htm?'. The rest has
// to match to its end: p.htm/x and p.html are other documents than p.htm.
TEST(PageNavigation, SameDocument) {
    const struct {
        const char* address;
        const char* other;
        bool same;
    } rows[] = {
        {"file:///a/p.htm?x=1#top", "file:///a/p.htm", true},
        {"file:///a/p.htm#f", "file:///a/p.htm?q=2", true},
        {"file:///a/p.htm?", "file:///a/p.htm", true},
        {"file:///a/p.htm", "file:///a/q.htm", false},
        {"file:///a/p.htm/x", "file:///a/p.htm", false},
        {"file:///a/p.htm", "file:///a/p.html", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.address) + " and " + row.other);
        EXPECT_EQ(row.same, IsSameDocument(row.address, row.other));
    }
}

// The options and platform facts a row runs with.
enum Setting {
    // The values after this one are single bits, so a row can join them with |: FORM | OWN |
    // TOP_FORM is 2 + 8 + 16 = 26. PLAIN has no bit set, so it also says that the top does not
    // show the popup's own page.
    PLAIN = 0,
    LINKS = 1,    // links=browser
    FORM = 2,     // form=json
    BRIDGED = 4,  // frames reach the bridge (Windows)
    OWN = 8,      // the top shows the popup's own page
    TOP_FORM = 16 // the top page reported the submission as its own form's
};

// ShowsOwnPageAfter: not asked (a refused navigation never comes in).
enum Own { OWN_NOT_ASKED, OWN_NO, OWN_YES };

// A local page other than LINUX_DOC, since the form answer goes by the page in the top, not by the
// document. Its query is there to be passed over: a form sent to form.htm?a=1 still counts as sent
// to the page's own address.
const char TOP_PAGE[] = "file:///home/u/form.htm?old=1";

struct Row {
    const char* what;
    NavigationTarget target;
    NavigationKind kind;
    NavigationGesture gesture;
    const char* address;
    int settings;
    // Empty where the opener is not told. It matters for a new window with a local address, where
    // an empty one leads to a refusal.
    const char* opener;
    NavigationAnswer answer;
    // OWN_NOT_ASKED stands in the rows that are refused, sent to the browser or answered as a
    // form, and in the rows for a frame, even an allowed one.
    Own own;
};

TEST(PageNavigation, Answers) {
    // EITHER is for a navigation whose target is not told, and takes the narrower answer where the
    // two differ: going back to a local page from a web page is allowed for TOP and refused for
    // EITHER, and an own form gets ALLOW, not ANSWER.
    const NavigationTarget TOP = TARGET_TOP, FRAME = TARGET_FRAME, EITHER = TARGET_TOP_OR_FRAME,
                           WINDOW = TARGET_NEW_WINDOW;
    // GET is known to be a form's and needs topPageForm for ANSWER. UNTOLD may be a link or a
    // form, so the query decides: form.htm?a=1 and even 'form.htm?' give ANSWER, form.htm#x=1
    // gives ALLOW. HISTORY may return to a local page from a web page, and with links=browser it
    // stays in the popup despite a user gesture.
    const NavigationKind LINK = NAVIGATION_LINK, GET = NAVIGATION_FORM_GET,
                         POST = NAVIGATION_FORM_POST, HISTORY = NAVIGATION_BACK_FORWARD,
                         RELOAD = NAVIGATION_RELOAD, OTHER = NAVIGATION_OTHER,
                         UNTOLD = NAVIGATION_UNTOLD_GET, DOCUMENT = NAVIGATION_DOCUMENT;
    // UNKNOWN does not weigh the same everywhere. An UNTOLD web navigation of the top with
    // links=browser goes to the browser with it, but a new window is refused, just as with NONE.
    const NavigationGesture NONE = GESTURE_NONE, USER = GESTURE_USER, UNKNOWN = GESTURE_UNKNOWN;
    const NavigationAnswer ALLOW = NAVIGATION_ALLOW, REFUSE = NAVIGATION_REFUSE,
                           BROWSER = NAVIGATION_TO_BROWSER, ANSWER = NAVIGATION_FORM_ANSWER;
    const char* const LOCAL = "file:///home/u/other.htm";
    const char* const WEB = "https://example.org/page";
    // A local window needs three things at once: a user gesture, a local opener and the popup's
    // own page in the top. There are rows that take away one of them, and each gives REFUSE.
    // Windows for about:blank, data: and javascript: are refused even with all three.
    const Row rows[] = {
        // The program's own load of its document, whatever the top shows.
        {"document", TOP, DOCUMENT, NONE, LINUX_DOC, PLAIN, "", ALLOW, OWN_YES},
        {"document after a web page", EITHER, DOCUMENT, NONE, LINUX_DOC, PLAIN, "", ALLOW, OWN_YES},

        // The top: local pages only from the popup's own page.
        {"local link", TOP, LINK, USER, LOCAL, OWN, "", ALLOW, OWN_YES},
        {"local by script", TOP, OTHER, NONE, LOCAL, OWN, "", ALLOW, OWN_YES},
        {"local from a web page", TOP, LINK, USER, LOCAL, PLAIN, "", REFUSE, OWN_NOT_ASKED},
        {"local untold from a web page", TOP, UNTOLD, UNKNOWN, LOCAL, PLAIN, "", REFUSE,
         OWN_NOT_ASKED},
        {"back to a local page", TOP, HISTORY, NONE, LOCAL, PLAIN, "", ALLOW, OWN_YES},
        {"reload of a local page", TOP, RELOAD, NONE, LOCAL, OWN, "", ALLOW, OWN_YES},
        {"another host's share", TOP, LINK, USER, "file://evil/share/page.htm", OWN, "", REFUSE,
         OWN_NOT_ASKED},
        {"about:blank top", TOP, OTHER, NONE, "about:blank", OWN, "", ALLOW, OWN_NO},
        {"about:TEXT top", TOP, OTHER, NONE, "about:<script>x()</script>", OWN, "", ALLOW, OWN_NO},
        {"mailto: top", TOP, LINK, USER, "mailto:a@example.org", OWN, "", REFUSE, OWN_NOT_ASKED},
        {"data: top", TOP, OTHER, NONE, "data:text/html,x", OWN, "", ALLOW, OWN_NO},
        {"javascript: top", TOP, LINK, USER, "javascript:go()", OWN, "", ALLOW, OWN_NO},

        // The top: web addresses, and links=browser.
        {"web link", TOP, LINK, USER, WEB, OWN, "", ALLOW, OWN_NO},
        {"web link, links=browser", TOP, LINK, USER, WEB, OWN | LINKS, "", BROWSER, OWN_NOT_ASKED},
        {"web untold, links=browser", TOP, UNTOLD, UNKNOWN, WEB, OWN | LINKS, "", BROWSER,
         OWN_NOT_ASKED},
        {"web post, links=browser", TOP, POST, USER, WEB, OWN | LINKS, "", BROWSER, OWN_NOT_ASKED},
        {"web by script alone, links=browser", TOP, OTHER, NONE, WEB, OWN | LINKS, "", ALLOW,
         OWN_NO},
        {"web back, links=browser", TOP, HISTORY, USER, WEB, LINKS, "", ALLOW, OWN_NO},
        {"web link on a web page, links=browser", TOP, LINK, USER, WEB, LINKS, "", BROWSER,
         OWN_NOT_ASKED},

        // The form answer: a get of the top page's own form to its own
        // address, only from the popup's own page.
        {"own form", TOP, GET, USER, "file:///home/u/form.htm?a=1", FORM | OWN | TOP_FORM, "",
         ANSWER, OWN_NOT_ASKED},
        {"own form to #top", TOP, GET, NONE, "file:///home/u/form.htm?a=1#top",
         FORM | OWN | TOP_FORM, "", ANSWER, OWN_NOT_ASKED},
        {"own form without form=json", TOP, GET, USER, "file:///home/u/form.htm?a=1",
         OWN | TOP_FORM, "", ALLOW, OWN_YES},
        {"a submission the top page did not report", TOP, GET, USER, "file:///home/u/form.htm?a=1",
         FORM | OWN, "", ALLOW, OWN_YES},
        {"own form to another page", TOP, GET, USER, "file:///home/u/next.htm?a=1",
         FORM | OWN | TOP_FORM, "", ALLOW, OWN_YES},
        {"own form in a web page's place", TOP, GET, USER, "file:///home/u/form.htm?a=1",
         FORM | TOP_FORM, "", REFUSE, OWN_NOT_ASKED},
        {"a post with a query", TOP, POST, USER, "file:///home/u/form.htm?a=1",
         FORM | OWN | TOP_FORM, "", ALLOW, OWN_YES},
        {"own form, top or frame untold", EITHER, GET, USER, "file:///home/u/form.htm?a=1",
         FORM | OWN | TOP_FORM, "", ALLOW, OWN_YES},
        {"a frame's get", FRAME, GET, USER, "file:///home/u/form.htm?a=1", FORM | OWN | TOP_FORM,
         "", ALLOW, OWN_NOT_ASKED},
        {"untold get with a query", TOP, UNTOLD, UNKNOWN, "file:///home/u/form.htm?a=1", FORM | OWN,
         "", ANSWER, OWN_NOT_ASKED},
        {"untold get with an empty query", TOP, UNTOLD, UNKNOWN, "file:///home/u/form.htm?",
         FORM | OWN, "", ANSWER, OWN_NOT_ASKED},
        {"untold get without a query", TOP, UNTOLD, UNKNOWN, "file:///home/u/form.htm#x=1",
         FORM | OWN, "", ALLOW, OWN_YES},
        {"untold get to another local page", TOP, UNTOLD, UNKNOWN, "file:///home/u/help.htm?x=7",
         FORM | OWN, "", ALLOW, OWN_YES},
        {"untold get of a frame", FRAME, UNTOLD, UNKNOWN, "file:///home/u/form.htm?a=1",
         FORM | OWN | BRIDGED, "", ALLOW, OWN_NOT_ASKED},
        {"about:blank with a query", TOP, UNTOLD, UNKNOWN, "about:blank?exit=8", FORM | OWN, "",
         ALLOW, OWN_NO},

        // Frames: local only inside the popup's own page; web frames only
        // where frames do not reach the bridge.
        {"local frame", FRAME, OTHER, NONE, LOCAL, OWN | BRIDGED, "", ALLOW, OWN_NOT_ASKED},
        {"local frame of a web page", FRAME, OTHER, NONE, LOCAL, PLAIN, "", REFUSE, OWN_NOT_ASKED},
        {"share frame", FRAME, OTHER, NONE, "\\\\evil\\share\\f.htm", OWN | BRIDGED, "", REFUSE,
         OWN_NOT_ASKED},
        {"about:blank frame", FRAME, OTHER, NONE, "about:blank", OWN | BRIDGED, "", ALLOW,
         OWN_NOT_ASKED},
        {"about:TEXT frame", FRAME, OTHER, NONE, "about:<b>x</b>", OWN, "", REFUSE, OWN_NOT_ASKED},
        {"javascript: frame", FRAME, LINK, USER, "javascript:go()", OWN | BRIDGED, "", ALLOW,
         OWN_NOT_ASKED},
        {"web frame, bridge in the top only", FRAME, OTHER, NONE, WEB, OWN, "", ALLOW,
         OWN_NOT_ASKED},
        {"web frame, bridge in every frame", FRAME, OTHER, NONE, WEB, OWN | BRIDGED, "", REFUSE,
         OWN_NOT_ASKED},
        {"data frame, bridge in every frame", FRAME, OTHER, NONE, "data:text/html,x", OWN | BRIDGED,
         "", REFUSE, OWN_NOT_ASKED},
        {"web link in a frame, links=browser", FRAME, LINK, USER, WEB, OWN | LINKS, "", ALLOW,
         OWN_NOT_ASKED},
        {"mailto: frame", FRAME, LINK, USER, "mailto:a@example.org", OWN, "", REFUSE,
         OWN_NOT_ASKED},

        // Top or frame untold: what holds for both.
        {"either: local", EITHER, LINK, USER, LOCAL, OWN, "", ALLOW, OWN_YES},
        {"either: local from a web page", EITHER, OTHER, NONE, LOCAL, PLAIN, "", REFUSE,
         OWN_NOT_ASKED},
        {"either: back to local from a web page", EITHER, HISTORY, NONE, LOCAL, PLAIN, "", REFUSE,
         OWN_NOT_ASKED},
        {"either: web", EITHER, LINK, USER, WEB, OWN, "", ALLOW, OWN_NO},
        {"either: web link, links=browser", EITHER, LINK, USER, WEB, OWN | LINKS, "", BROWSER,
         OWN_NOT_ASKED},
        {"either: web by script, links=browser", EITHER, OTHER, NONE, WEB, OWN | LINKS, "", ALLOW,
         OWN_NO},
        {"either: about:blank", EITHER, OTHER, NONE, "about:blank", OWN, "", ALLOW, OWN_NO},
        {"either: about:srcdoc", EITHER, OTHER, NONE, "about:srcdoc", OWN, "", REFUSE,
         OWN_NOT_ASKED},
        {"either: data", EITHER, OTHER, NONE, "data:text/html,x", OWN, "", ALLOW, OWN_NO},

        // New windows: the user's gesture, and for a local address an opener
        // that is named and local.
        {"window without a gesture", WINDOW, OTHER, NONE, WEB, OWN, "", REFUSE, OWN_NOT_ASKED},
        {"window, gesture untold", WINDOW, OTHER, UNKNOWN, WEB, OWN, "", REFUSE, OWN_NOT_ASKED},
        {"web window", WINDOW, LINK, USER, WEB, OWN, "", ALLOW, OWN_NO},
        {"web window, links=browser", WINDOW, LINK, USER, WEB, OWN | LINKS, "", BROWSER,
         OWN_NOT_ASKED},
        {"web window from a web page", WINDOW, LINK, USER, WEB, PLAIN, WEB, ALLOW, OWN_NO},
        {"local window, opener untold", WINDOW, OTHER, USER, LOCAL, OWN, "", REFUSE, OWN_NOT_ASKED},
        {"local window, web opener", WINDOW, OTHER, USER, LOCAL, OWN, WEB, REFUSE, OWN_NOT_ASKED},
        {"local window, local opener", WINDOW, OTHER, USER, LOCAL, OWN, LINUX_DOC, ALLOW, OWN_YES},
        {"local window from a web page", WINDOW, OTHER, USER, LOCAL, PLAIN, LINUX_DOC, REFUSE,
         OWN_NOT_ASKED},
        {"local window, local opener, no gesture", WINDOW, OTHER, NONE, LOCAL, OWN, LINUX_DOC,
         REFUSE, OWN_NOT_ASKED},
        {"share window", WINDOW, OTHER, USER, "file://evil/s/p.htm", OWN, LINUX_DOC, REFUSE,
         OWN_NOT_ASKED},
        {"about:blank window", WINDOW, OTHER, USER, "about:blank", OWN, LINUX_DOC, REFUSE,
         OWN_NOT_ASKED},
        {"data window", WINDOW, OTHER, USER, "data:text/html,x", OWN, LINUX_DOC, REFUSE,
         OWN_NOT_ASKED},
        {"javascript: window", WINDOW, OTHER, USER, "javascript:go()", OWN, LINUX_DOC, REFUSE,
         OWN_NOT_ASKED},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NavigationFacts facts;
        facts.target = row.target;
        facts.kind = row.kind;
        facts.gesture = row.gesture;
        facts.address = row.address;
        facts.document = LINUX_DOC;
        // This stays form.htm even in rows without OWN. 'own form in a web page's place' thus
        // differs from 'own form' in topShowsOwnPage alone, and is refused because of it.
        facts.topAddress = TOP_PAGE;
        facts.topShowsOwnPage = (row.settings & OWN) != 0;
        facts.opener = row.opener;
        // Without this a told GET to the page's own address is an ordinary local navigation and
        // gives ALLOW. The UNTOLD rows reach ANSWER without it.
        facts.topPageForm = (row.settings & TOP_FORM) != 0;
        facts.linksToBrowser = (row.settings & LINKS) != 0;
        facts.formJson = (row.settings & FORM) != 0;
        // When this is true, web and data: frames are refused, while local, about:blank and
        // javascript: frames stay allowed in the popup's own page.
        facts.framesReachBridge = (row.settings & BRIDGED) != 0;
        EXPECT_EQ(row.answer, DecideNavigation(facts));
        // ShowsOwnPageAfter gets the same facts, but is asked just in rows that expect ALLOW, so
        // nothing is laid down here about its result for a refused navigation. For a web page it
        // is false; for an own form sent without form=json it is true.
        if (row.own != OWN_NOT_ASKED)
            EXPECT_EQ(row.own == OWN_YES, ShowsOwnPageAfter(facts));
    }
}

} // namespace
