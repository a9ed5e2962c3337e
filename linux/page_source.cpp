// SPDX-License-Identifier: Apache-2.0
#include "linux/page_source.h"

#include "linux/page_policy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

// A local page larger than this goes by its address, whatever its type.
const off_t LARGEST_PAGE_BYTES = 64 * 1024 * 1024;

const char XHTML_TYPE[] = "application/xhtml+xml";

// The address and file of the page that last came as bytes.
char* bytesUri;
char* bytesPath;

bool HasHtmlName(const char* path) {
    g_autofree char* name = g_path_get_basename(path);
    g_autofree char* folded = g_ascii_strdown(name, -1);
    return g_str_has_suffix(folded, ".htm") || g_str_has_suffix(folded, ".html");
}

// The whole of a regular file no larger than LARGEST_PAGE_BYTES, or null.
GBytes* ReadPage(const char* path) {
    const int file = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return nullptr;
    struct stat status = {};
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > LARGEST_PAGE_BYTES) {
        close(file);
        return nullptr;
    }
    const gsize size = static_cast<gsize>(status.st_size);
    char* data = static_cast<char*>(g_malloc(size + 1));
    gsize done = 0;
    while (done < size) {
        const ssize_t got = read(file, data + done, size - done);
        if (got <= 0)
            break;
        done += static_cast<gsize>(got);
    }
    close(file);
    return g_bytes_new_take(data, done);
}

// The type GIO gives the file, as WebKit's loader asks it.
char* SniffedType(const char* path, GBytes* page) {
    gsize size = 0;
    const guchar* data = static_cast<const guchar*>(g_bytes_get_data(page, &size));
    g_autofree char* type = g_content_type_guess(path, data, size, nullptr);
    return g_content_type_get_mime_type(type);
}

// A file: address for the file whose name is not UTF-8: its folder's own,
// and the name as it is shown (invalid bytes as U+FFFD).
char* DisplayUri(const char* path) {
    g_autofree char* folder = g_path_get_dirname(path);
    g_autofree char* folderUri = g_filename_to_uri(folder, nullptr, nullptr);
    g_autofree char* name = g_filename_display_basename(path);
    g_autofree char* escaped = g_uri_escape_string(name, nullptr, FALSE);
    if (folderUri == nullptr)
        return nullptr;
    return g_strconcat(folderUri, g_str_has_suffix(folderUri, "/") ? "" : "/", escaped, nullptr);
}

void LoadBytes(Popup* popup, const char* path, const char* uri, GBytes* page, const char* type) {
    g_free(bytesUri);
    g_free(bytesPath);
    bytesUri = g_strdup(uri);
    bytesPath = g_strdup(path);
    ExpectProgramLoad(uri);
    webkit_web_view_load_bytes(popup->view, page, type, nullptr, uri);
}

// Loads the file as bytes where its address or its sniffed type would fail
// it; returns false where the address serves.
bool LoadAsBytes(Popup* popup, const char* path) {
    const bool utf8Name = g_utf8_validate(path, -1, nullptr);
    const bool htmlName = HasHtmlName(path);
    if (utf8Name && !htmlName)
        return false;
    g_autoptr(GBytes) page = ReadPage(path);
    if (page == nullptr)
        return false;
    g_autofree char* type = SniffedType(path, page);
    const bool xhtmlByName = htmlName && g_strcmp0(type, XHTML_TYPE) == 0;
    if (utf8Name && !xhtmlByName)
        return false;
    g_autofree char* uri = utf8Name ? g_filename_to_uri(path, nullptr, nullptr) : DisplayUri(path);
    if (uri == nullptr)
        return false;
    LoadBytes(popup, path, uri, page, htmlName ? "text/html" : type);
    return true;
}

} // namespace

void LoadLocalFile(Popup* popup, const char* path) {
    if (LoadAsBytes(popup, path))
        return;
    g_autofree char* uri = g_filename_to_uri(path, nullptr, nullptr);
    ExpectProgramLoad(uri);
    webkit_web_view_load_uri(popup->view, uri);
}

void ReloadLocalPage(Popup* popup) {
    const char* uri = webkit_web_view_get_uri(popup->view);
    if (bytesUri != nullptr && g_strcmp0(uri, bytesUri) == 0) {
        g_autofree char* path = g_strdup(bytesPath);
        LoadLocalFile(popup, path);
        return;
    }
    webkit_web_view_reload_bypass_cache(popup->view);
}

bool TakeOverLocalPage(Popup* popup, const char* uri, const char* mimeType) {
    if (uri == nullptr || g_strcmp0(mimeType, XHTML_TYPE) != 0 || !g_str_has_prefix(uri, "file:"))
        return false;
    g_autofree char* path = g_filename_from_uri(uri, nullptr, nullptr);
    if (path == nullptr || !HasHtmlName(path))
        return false;
    return LoadAsBytes(popup, path);
}
