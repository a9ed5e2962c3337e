// SPDX-License-Identifier: Apache-2.0
// The part of corvale that WebKit loads into the page's web process: it hands
// each script error of the page to the program, which writes its line on
// standard error. The page's own error events say only "Script error." for a
// local page (a file: page is an origin of its own to the engine), while the
// engine's console has the message, the address and the line (in a session
// that is not ephemeral: see website_data.h).
#include "linux/script_error_message.h"

#include <webkit2/webkit-web-extension.h>

namespace {

void OnConsoleMessage(WebKitWebPage* page, WebKitConsoleMessage* message, gpointer) {
    // An uncaught exception, not the page's own console.error.
    if (webkit_console_message_get_source(message) != WEBKIT_CONSOLE_MESSAGE_SOURCE_JAVASCRIPT)
        return;
    if (webkit_console_message_get_level(message) != WEBKIT_CONSOLE_MESSAGE_LEVEL_ERROR)
        return;
    const char* text = webkit_console_message_get_text(message);
    const char* source = webkit_console_message_get_source_id(message);
    GVariant* details =
        g_variant_new("(ssu)", text != nullptr ? text : "", source != nullptr ? source : "",
                      webkit_console_message_get_line(message));
    webkit_web_page_send_message_to_view(
        page, webkit_user_message_new(SCRIPT_ERROR_MESSAGE, details), nullptr, nullptr, nullptr);
}

void OnPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    g_signal_connect(page, "console-message-sent", G_CALLBACK(OnConsoleMessage), nullptr);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

} // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
    g_signal_connect(extension, "page-created", G_CALLBACK(OnPageCreated), nullptr);
}
