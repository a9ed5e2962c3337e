// SPDX-License-Identifier: Apache-2.0
#include "linux/script_errors.h"

#include "linux/script_error_message.h"
#include "rules/script_error_line.h"

#include <cstdio>
#include <string>

namespace {

// Connects WebKit's web process to standard error: one function tells the context where the module
// lies, the other listens on a view for the messages it sends. They share no state. The folder
// must be set before the context loads anything, or WebKit ignores it.
const char MODULE_NAME[] = "libcorvale-page.so";

// The folder of the web-process part: the program's own folder in a build,
// ../lib/corvale from it where the package installed them.
char* ModuleFolder() {
    g_autofree char* program = g_file_read_link("/proc/self/exe", nullptr);
    if (program == nullptr)
        return nullptr;
    g_autofree char* folder = g_path_get_dirname(program);
    // Tried in order, so a build's own module wins. A program in /usr/bin gives
    // /usr/bin/../lib/corvale as the second.
    const char* const candidates[] = {"web-extension", "../lib/corvale"};
    for (const char* candidate : candidates) {
        // Not g_autofree, because a match hands the string to the caller, who frees it.
        char* path = g_build_filename(folder, candidate, nullptr);
        g_autofree char* module = g_build_filename(path, MODULE_NAME, nullptr);
        if (g_file_test(module, G_FILE_TEST_IS_REGULAR))
            return path;
        g_free(path);
    }
    return nullptr;
}

gboolean OnUserMessage(WebKitWebView*, WebKitUserMessage* message, gpointer) {
    if (g_strcmp0(webkit_user_message_get_name(message), SCRIPT_ERROR_MESSAGE) != 0)
        return FALSE;
    GVariant* details = webkit_user_message_get_parameters(message);
    // The name has already matched, so a malformed message is still claimed with TRUE, unprinted.
    // g_variant_get needs this type check first.
    if (details == nullptr || !g_variant_is_of_type(details, G_VARIANT_TYPE("(ssu)")))
        return TRUE;
    const char* text = nullptr;
    const char* source = nullptr;
    guint32 line = 0;
    // The & borrows both strings from details, so they are not freed here.
    g_variant_get(details, "(&s&su)", &text, &source, &line);
    const std::string report = ScriptErrorLine(text, source, long(line));
    fprintf(stderr, "%s\n", report.c_str());
    return TRUE;
}

} // namespace

void LoadScriptErrorReport(WebKitWebContext* context) {
    g_autofree char* folder = ModuleFolder();
    if (folder != nullptr)
        webkit_web_context_set_web_extensions_directory(context, folder);
}

void WatchScriptErrors(WebKitWebView* view) {
    g_signal_connect(view, "user-message-received", G_CALLBACK(OnUserMessage), nullptr);
}
