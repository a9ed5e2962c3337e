#include "linux/page_bridge.h"

#include "linux/form_submission.h"
#include "linux/page_print.h"
#include "linux/popup_window.h"
#include "rules/exit_code.h"

#include <sys/random.h>

#include <cstdio>
#include <cstring>

namespace {

const char HANDLER[] = "corvale";

// window.external.close(code): the popup ends with the code (0 without one,
// or for anything but a whole 0..255). window.close() is the bridge's too,
// because WebKit refuses to close a window that script did not open once the
// page has a history.
void CloseMethod(Popup* popup, JSCValue* arguments) {
    g_autoptr(JSCValue) code = BridgeArgument(arguments, 0);
    const bool isNumber = code != nullptr && jsc_value_is_number(code);
    if (!popup->closing)
        popup->pageChoseCode = true;
    ClosePopup(popup, PageExitCode(isNumber, isNumber ? jsc_value_to_double(code) : 0));
}

// window.close() closes as the user's close does: it chooses no code (with
// form=json, such a close is no answer).
void WindowCloseMethod(Popup* popup, JSCValue*) {
    ClosePopup(popup, 0);
}

const BridgeMethodEntry METHODS[] = {
    {"close", CloseMethod, false},
    {"print", PrintMethod, false},
    {"formdata", FormDataMethod, true},
    {"windowclose", WindowCloseMethod, true},
};

// The run's secret: 128 random bits as hex. Without a source of randomness
// there is no bridge (every message is refused), rather than a guessable one.
struct Secret {
    char text[33];
};

Secret bridgeSecret;

bool MakeSecret(Secret* secret) {
    unsigned char bytes[16];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        return false;
    for (size_t i = 0; i < sizeof bytes; ++i)
        snprintf(secret->text + 2 * i, 3, "%02x", bytes[i]);
    return true;
}

// The script keeps the channel and the secret in its closure, where neither a
// frame of another origin nor a later script of the page's can reach them;
// the page sees only the functions. Arguments go as values: the program never
// reads them as script.
char* BridgeScript(const char* secret, const char* watch) {
    g_autoptr(GString) names = g_string_new("");
    for (const BridgeMethodEntry& method : METHODS) {
        if (!method.internal)
            g_string_append_printf(names, "%s'%s'", names->len ? ", " : "", method.name);
    }
    return g_strdup_printf(
        "(function () {\n"
        "  var channel = window.webkit.messageHandlers.%s;\n"
        "  var secret = '%s';\n"
        "  function send(method, args) {\n"
        "    channel.postMessage({ secret: secret, method: method,\n"
        "                          arguments: Array.prototype.slice.call(args) });\n"
        "  }\n"
        "  var external = {};\n"
        "  [%s].forEach(function (name) {\n"
        "    external[name] = function () { send(name, arguments); };\n"
        "  });\n"
        "  Object.freeze(external);\n"
        "  Object.defineProperty(window, 'external', { value: external, configurable: false });\n"
        "  window.close = function () { send('windowclose', []); };\n"
        "%s"
        "})();\n",
        HANDLER, secret, names->str, watch);
}

// The message's property as a string, or null (a new string).
char* StringProperty(JSCValue* message, const char* name) {
    g_autoptr(JSCValue) value = jsc_value_object_get_property(message, name);
    if (!jsc_value_is_string(value))
        return nullptr;
    return jsc_value_to_string(value);
}

bool HasSecret(JSCValue* message) {
    g_autofree char* secret = StringProperty(message, "secret");
    return bridgeSecret.text[0] != 0 && secret != nullptr && strcmp(secret, bridgeSecret.text) == 0;
}

const BridgeMethodEntry* FindMethod(const char* name) {
    for (const BridgeMethodEntry& method : METHODS) {
        if (strcmp(method.name, name) == 0)
            return &method;
    }
    return nullptr;
}

void OnMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    Popup* popup = static_cast<Popup*>(data);
    JSCValue* message = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_object(message) || !HasSecret(message) || !ShowsLocalPage(popup))
        return;
    g_autofree char* name = StringProperty(message, "method");
    const BridgeMethodEntry* method = name != nullptr ? FindMethod(name) : nullptr;
    g_autoptr(JSCValue) arguments = jsc_value_object_get_property(message, "arguments");
    if (method == nullptr || !jsc_value_is_array(arguments))
        return;
    method->call(popup, arguments);
}

} // namespace

bool IsLocalAddress(const char* uri) {
    return uri != nullptr && g_str_has_prefix(uri, "file:");
}

bool ShowsLocalPage(Popup* popup) {
    return IsLocalAddress(webkit_web_view_get_uri(popup->view));
}

JSCValue* BridgeArgument(JSCValue* arguments, unsigned int index) {
    g_autoptr(JSCValue) length = jsc_value_object_get_property(arguments, "length");
    if (!jsc_value_is_number(length) || jsc_value_to_double(length) <= index)
        return nullptr;
    return jsc_value_object_get_property_at_index(arguments, index);
}

void AddPageBridge(Popup* popup, WebKitUserContentManager* content) {
    if (!MakeSecret(&bridgeSecret))
        fprintf(stderr, "corvale: no random source: window.external is off\n");
    g_autofree char* detailed = g_strconcat("script-message-received::", HANDLER, nullptr);
    g_signal_connect(content, detailed, G_CALLBACK(OnMessage), popup);
    webkit_user_content_manager_register_script_message_handler(content, HANDLER);
    // Only the top frame, and only a local page: a web page the popup has
    // gone to, and every frame, get no bridge at all.
    static const char* const localPages[] = {"file://*/*", nullptr};
    g_autofree char* source =
        BridgeScript(bridgeSecret.text, popup->options.formJson ? FORM_WATCH_SCRIPT : "");
    g_autoptr(WebKitUserScript) script =
        webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, localPages, nullptr);
    webkit_user_content_manager_add_script(content, script);
}
