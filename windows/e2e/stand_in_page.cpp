// SPDX-License-Identifier: Apache-2.0
// Reading a page: the file's bytes, its <title>, its body text with the tags
// stripped, and the body's colours. Just enough HTML for the sample pages and
// the end-to-end tests; anything it does not understand is shown as text.
#include "stand_in.h"

#include <shlwapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Turns an HTML file into a filled Page. LoadPage resets the Page, reads the file into one
// null-terminated buffer, and lets each extractor search that buffer from the start for its own
// tags, without building a tree. Text stays in bytes while it is cut, folded and decoded, and
// Widen converts it at the end. Special comments in the page become timed actions for the control
// or function names for the script object. The work buffers are static, so two threads must not
// load pages at the same time.
const int kMaxFile = 64 * 1024;

bool StartsWithNoCase(const char* text, const char* prefix) {
    return _strnicmp(text, prefix, strlen(prefix)) == 0;
}

// "file:///C:/x/y.htm" and "file://C:\x" become plain paths; others pass as they are.
void FilePathFromAddress(const WCHAR* address, WCHAR* path, int size) {
    const WCHAR* start = address;
    if (_wcsnicmp(start, L"file:", 5) == 0) {
        start += 5;
        while (*start == L'/')
            ++start;
    }
    lstrcpynW(path, start, size);
    for (WCHAR* p = path; *p; ++p) {
        if (*p == L'/')
            *p = L'\\';
    }
}

// Reads at most size - 1 bytes, so the terminator fits; what lies beyond is ignored. An empty file
// gives 0, which is success, and -1 stands for a file that cannot be opened or read.
int ReadFileBytes(const WCHAR* path, char* buffer, int size) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    DWORD read = 0;
    BOOL ok = ReadFile(file, buffer, size - 1, &read, nullptr);
    CloseHandle(file);
    if (!ok)
        return -1;
    buffer[read] = 0;
    return static_cast<int>(read);
}

// The page's bytes as UTF-8 when they are valid UTF-8, else in the ANSI code page.
void Widen(const char* text, int length, WCHAR* out, int size) {
    // The strict flag makes invalid UTF-8 fail instead of being replaced, and that failure selects
    // the ANSI code page. A lone byte E9, for example, is not UTF-8 and goes the second way. Empty
    // input skips the retry and gives an empty string.
    int written = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, length, out, size - 1);
    if (written <= 0 && length > 0)
        written = MultiByteToWideChar(CP_ACP, 0, text, length, out, size - 1);
    out[written > 0 ? written : 0] = 0;
}

// Replaces the few character references the sample pages use, in place.
void DecodeEntities(char* text) {
    static const struct {
        const char* name;
        char value;
    } kEntities[] = {{"&amp;", '&'},  {"&lt;", '<'},   {"&gt;", '>'},
                     {"&quot;", '"'}, {"&#39;", '\''}, {"&nbsp;", ' '}};
    char* out = text;
    // Every reference is longer than its single character, so out cannot overtake in. Output is
    // not scanned again: "&amp;lt;" becomes "&lt;" and stays so.
    for (const char* in = text; *in;) {
        bool replaced = false;
        for (const auto& entity : kEntities) {
            if (StartsWithNoCase(in, entity.name)) {
                *out++ = entity.value;
                in += strlen(entity.name);
                replaced = true;
                break;
            }
        }
        if (!replaced)
            *out++ = *in++;
    }
    *out = 0;
}

// Copies text into out with runs of white space folded into one blank.
void CollapseSpaces(const char* text, int length, char* out, int size) {
    int used = 0;
    bool blank = false;
    for (int i = 0; i < length && used < size - 1; ++i) {
        char c = text[i];
        bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (space) {
            // A blank is just noted here and written when another character follows. That drops
            // blanks at both ends: " a \n b " becomes "a b".
            blank = used > 0;
            continue;
        }
        // Needs room for the blank, the character after it and the terminator.
        if (blank && used < size - 2)
            out[used++] = ' ';
        blank = false;
        out[used++] = c;
    }
    out[used] = 0;
}

void ExtractTitle(const char* html, Page* page) {
    page->title[0] = 0;
    const char* open = StrStrIA(html, "<title");
    if (!open)
        return;
    // Looks for the closing bracket separately so that a title tag with attributes works too. If
    // any of the three marks is missing, the title stays empty.
    const char* start = strchr(open, '>');
    if (!start)
        return;
    ++start;
    const char* end = StrStrIA(start, "</title");
    if (!end)
        return;
    char title[1024];
    CollapseSpaces(start, static_cast<int>(end - start), title, sizeof(title));
    DecodeEntities(title);
    Widen(title, lstrlenA(title), page->title, 256);
}

// Tags after which the text goes on in a new line.
bool IsBlockTag(const char* tag) {
    static const char* const kBlocks[] = {"p",  "br",  "div", "h1",  "h2",   "h3",  "li", "tr",
                                          "/p", "/h1", "/h2", "/h3", "/div", "/li", "/tr"};
    for (const char* block : kBlocks) {
        size_t n = strlen(block);
        // The character after the name must end it, otherwise "pre" would count as "p". The slash
        // admits "<br/>".
        if (_strnicmp(tag, block, n) == 0 && (tag[n] == '>' || tag[n] == ' ' || tag[n] == '/'))
            return true;
    }
    return false;
}

// The visible text of the body: tags dropped, head, script and style skipped,
// block tags turned into line breaks.
void ExtractText(const char* html, Page* page) {
    static char text[kMaxFile];
    static char line[kMaxFile];
    const char* body = StrStrIA(html, "<body");
    // Without a body tag the whole file is read, which is when skipping the head below matters.
    const char* in = body ? body : html;
    int used = 0;
    int lineStart = 0;
    while (*in && used < kMaxFile - 2) {
        if (*in != '<') {
            text[used++] = *in++;
            continue;
        }
        const char* tag = in + 1;
        // A "<" with no ">" after it ends the text; the rest is dropped.
        const char* close = strchr(in, '>');
        if (!close)
            break;
        const char* skipTo = nullptr;
        if (StartsWithNoCase(tag, "script"))
            skipTo = StrStrIA(close, "</script");
        else if (StartsWithNoCase(tag, "style"))
            skipTo = StrStrIA(close, "</style");
        else if (StartsWithNoCase(tag, "head"))
            skipTo = StrStrIA(close, "</head");
        // Jumps to the end of the closing tag, so the content between is never copied. With no
        // closing tag, just the opening tag is dropped.
        if (skipTo)
            close = strchr(skipTo, '>');
        if (!close)
            break;
        // A break is added only after some text, so "</p><p>" gives one line break and not two.
        if (IsBlockTag(tag) && used > lineStart) {
            text[used++] = '\n';
            lineStart = used;
        }
        in = close + 1;
    }
    text[used] = 0;

    // Fold the blanks inside each line, keep the line breaks.
    int out = 0;
    // The result is written back into the same buffer. A folded line is never longer than its
    // source, so writing stays behind the part still to be read; the folding itself needs the
    // second buffer.
    char* cursor = text;
    while (*cursor) {
        char* next = strchr(cursor, '\n');
        int length = next ? static_cast<int>(next - cursor) : lstrlenA(cursor);
        CollapseSpaces(cursor, length, line, sizeof(line));
        // Decoding comes after the tags are stripped and blanks folded, so a "&lt;" cannot start a
        // tag and "&nbsp;" blanks are not merged.
        DecodeEntities(line);
        int lineLength = lstrlenA(line);
        // Lines with nothing but blanks vanish here, and the break goes between kept lines, so the
        // text neither starts nor ends with one.
        if (lineLength > 0 && out + lineLength + 2 < kMaxFile) {
            if (out > 0)
                text[out++] = '\n';
            memmove(text + out, line, lineLength);
            out += lineLength;
        }
        if (!next)
            break;
        cursor = next + 1;
    }
    text[out] = 0;
    Widen(text, out, page->text, 4096);
}

// bgcolor="#rrggbb" or text="#rrggbb" on the <body> tag.
bool BodyColour(const char* html, const char* attribute, COLORREF* colour) {
    const char* body = StrStrIA(html, "<body");
    if (!body)
        return false;
    const char* end = strchr(body, '>');
    char pattern[32];
    wsprintfA(pattern, "%s=\"#", attribute);
    const char* at = StrStrIA(body, pattern);
    // The search runs over the rest of the file, so a match past the end of the body tag belongs
    // to something else.
    if (!at || (end && at > end))
        return false;
    char* stop = nullptr;
    unsigned long rgb = strtoul(at + lstrlenA(pattern), &stop, 16);
    // Exactly six hex digits are accepted. "#ff8000" reads as 0xFF8000 and gives red 255, green
    // 128, blue 0; "#fff" is refused and the colour stays as it was.
    if (stop != at + lstrlenA(pattern) + 6)
        return false;
    *colour = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    return true;
}

// One marker's words: "after MS VERB ARGUMENT...". False when it does not read.
bool ReadAction(const char* text, PageAction* action) {
    char verb[16] = "";
    char first[512] = "";
    unsigned long after = 0;
    long number = 0;
    *action = PageAction();
    // The widths leave room for the terminators. " after 250 external resize 120" fills all four
    // fields, while " after 250 close" fills two. The count read tells each verb below whether its
    // arguments are there.
    int read = sscanf(text, " after %lu %15s %511s %ld", &after, verb, first, &number);
    if (read < 2)
        return false;
    action->afterMs = after;
    lstrcpynA(action->verb, verb, sizeof(action->verb));
    if (lstrcmpA(verb, "external") == 0) {
        if (read < 4)
            return false;
        Widen(first, lstrlenA(first), action->name, 32);
        action->number = number;
        return true;
    }
    if (lstrcmpA(verb, "print-number") == 0) {
        if (read < 3)
            return false;
        action->real = strtod(first, nullptr);
        return true;
    }
    if (lstrcmpA(verb, "print") == 0 || lstrcmpA(verb, "print-two") == 0 ||
        lstrcmpA(verb, "print-value") == 0 || lstrcmpA(verb, "print-named") == 0 ||
        lstrcmpA(verb, "submit") == 0) {
        if (read < 3)
            return false;
        Widen(first, lstrlenA(first), action->address, 512);
        return true;
    }
    if (lstrcmpA(verb, "link") == 0 || lstrcmpA(verb, "open") == 0 ||
        lstrcmpA(verb, "scriptopen") == 0 || lstrcmpA(verb, "frame") == 0 ||
        lstrcmpA(verb, "frame-external") == 0 || lstrcmpA(verb, "download") == 0) {
        if (read < 3)
            return false;
        Widen(first, lstrlenA(first), action->address, 512);
        return true;
    }
    // These two verbs take no argument; an unknown verb makes the marker unreadable.
    return lstrcmpA(verb, "close") == 0 || lstrcmpA(verb, "error") == 0;
}

void ExtractActions(const char* html, Page* page) {
    static const char kMarker[] = "<!-- stand-in:";
    page->actionCount = 0;
    const char* at = html;
    // Reading stops once the action array is full, and function markers further down are then not
    // read either.
    while (page->actionCount < static_cast<int>(ARRAYSIZE(page->actions))) {
        at = strstr(at, kMarker);
        if (!at)
            return;
        at += lstrlenA(kMarker);
        const char* end = strstr(at, "-->");
        if (!end)
            return;
        char words[640];
        // The length includes the terminator, so the copy ends just before "-->". Longer markers
        // are cut to 639 characters.
        lstrcpynA(words, at,
                  static_cast<int>(end - at) + 1 < 640 ? static_cast<int>(end - at) + 1 : 640);
        char name[kPageFunctionName] = "";
        const bool engine = sscanf(words, " engine-function %71s", name) == 1;
        if (engine || sscanf(words, " function %71s", name) == 1) {
            if (page->functionCount < kMaxPageFunctions) {
                // The flag shares its index with the name; StandInFunction uses it to choose the
                // text it shows.
                page->engineFunctions[page->functionCount] = engine;
                lstrcpynA(page->functions[page->functionCount++], name, kPageFunctionName);
            }
        } else if (ReadAction(words, &page->actions[page->actionCount])) {
            // The slot counts only when the marker was readable; otherwise the next marker
            // overwrites it.
            ++page->actionCount;
        }
        at = end;
    }
}

// Whether an <img> of the page has its src on a web server.
bool WaitsOnServer(const char* html) {
    for (const char* tag = StrStrIA(html, "<img"); tag != nullptr;
         tag = StrStrIA(tag + 4, "<img")) {
        const char* end = strchr(tag, '>');
        const char* src = StrStrIA(tag, "src=");
        // The src found may belong to a later tag, so it must lie before this tag's end.
        if (end == nullptr || src == nullptr || src > end)
            continue;
        src += 4;
        if (*src == '"' || *src == '\'')
            ++src;
        if (StartsWithNoCase(src, "http://") || StartsWithNoCase(src, "https://"))
            return true;
    }
    return false;
}

} // namespace

bool LoadPage(const WCHAR* address, Page* page) {
    static char html[kMaxFile];
    WCHAR path[MAX_PATH];
    FilePathFromAddress(address, path, MAX_PATH);
    // Everything is reset before the file is read, so a failed load leaves an empty black-on-white
    // page and nothing from the one before.
    page->loaded = false;
    page->title[0] = 0;
    page->text[0] = 0;
    page->background = RGB(255, 255, 255);
    page->foreground = RGB(0, 0, 0);
    page->actionCount = 0;
    page->functionCount = 0;
    page->waitsOnServer = false;
    if (ReadFileBytes(path, html, kMaxFile) < 0)
        return false;
    ExtractTitle(html, page);
    ExtractText(html, page);
    // The result can be ignored: without a usable attribute the default set above remains.
    BodyColour(html, "bgcolor", &page->background);
    BodyColour(html, "text", &page->foreground);
    ExtractActions(html, page);
    page->waitsOnServer = WaitsOnServer(html);
    page->loaded = true;
    return true;
}
