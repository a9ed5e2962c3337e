// SPDX-License-Identifier: Apache-2.0
#include "linux/page_bridge.h"

#include "linux/form_submission.h"
#include "linux/page_policy.h"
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

// The page asks for a window with this address (the bridge's own script
// says so before WebKit asks for the window).
void OpensMethod(Popup*, JSCValue* arguments) {
    g_autoptr(JSCValue) address = BridgeArgument(arguments, 0);
    if (address == nullptr || !jsc_value_is_string(address))
        return;
    g_autofree char* text = jsc_value_to_string(address);
    NoteOpenedAddress(text);
}

const BridgeMethodEntry METHODS[] = {
    {"close", CloseMethod, false},      {"print", PrintMethod, false},
    {"formdata", FormDataMethod, true}, {"windowclose", WindowCloseMethod, true},
    {"opens", OpensMethod, true},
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
// the page sees only the functions. Everything it calls is taken here, at
// document start, before any script of the page's has run, and bound, so
// that a page that later replaces postMessage (on the handler or its
// prototype), Array.prototype.slice, String or a getter sees neither a
// message nor the secret. Arguments go as values (print's as the page's own
// String() makes it, in the page), never as script text.
//
// The bridge also tells the program which addresses the page itself asks a
// window for (window.open, a click on a link), so that a window WebKit then
// asks for is known to be the page's and not a frame's; and it delivers the
// input lines (external.input, not enumerable): only to a function that the
// page defined itself, as Function.prototype.toString, taken here, tells.
char* BridgeScript(const char* secret, const char* watch) {
    return g_strdup_printf(
        "(function () {\n"
        "  var call = Function.prototype.call, apply = Reflect.apply;\n"
        "  function getter(type, name) {\n"
        "    return call.bind(Object.getOwnPropertyDescriptor(type.prototype, name).get);\n"
        "  }\n"
        "  var handler = window.webkit.messageHandlers.%s;\n"
        "  var post = handler.postMessage.bind(handler);\n"
        "  var secret = '%s';\n"
        "  var text = String, later = setTimeout.bind(window);\n"
        "  var defineProperty = Object.defineProperty, freeze = Object.freeze;\n"
        "  var indexOf = call.bind(String.prototype.indexOf);\n"
        "  var lastIndexOf = call.bind(String.prototype.lastIndexOf);\n"
        "  var slice = call.bind(String.prototype.slice);\n"
        "  var charCodeAt = call.bind(String.prototype.charCodeAt);\n"
        "  var functionSource = call.bind(Function.prototype.toString);\n"
        "  var eventTarget = getter(Event, 'target');\n"
        "  var readyState = getter(Document, 'readyState');\n"
        "  var baseURI = getter(Node, 'baseURI');\n"
        "  var closest = call.bind(Element.prototype.closest);\n"
        "  var anchorHref = getter(HTMLAnchorElement, 'href');\n"
        "  var areaHref = getter(HTMLAreaElement, 'href');\n"
        "  var Address = URL, addressText = getter(URL, 'href');\n"
        "  var open = window.open;\n"
        "  function send(method, args) {\n"
        "    post({ secret: secret, method: method, arguments: args });\n"
        "  }\n"
        "  function opens(address) { send('opens', [text(address)]); }\n"
        "  window.open = function (url) {\n"
        "    if (url !== undefined) {\n"
        "      try { opens(addressText(new Address(text(url), baseURI(document)))); } catch (e) "
        "{}\n"
        "    }\n"
        "    return apply(open, window, arguments);\n"
        "  };\n"
        "  function clicked(event) {\n"
        "    var link = null, address;\n"
        "    try { link = closest(eventTarget(event), 'a[href], area[href]'); } catch (e) { "
        "return; }\n"
        "    if (link === null) return;\n"
        "    try { address = anchorHref(link); } catch (e) {\n"
        "      try { address = areaHref(link); } catch (e2) { return; }\n"
        "    }\n"
        "    opens(address);\n"
        "  }\n"
        "  window.addEventListener('click', clicked, true);\n"
        "  window.addEventListener('auxclick', clicked, true);\n"
        "  function isEngines(f) {\n"
        "    var source;\n"
        "    try { source = functionSource(f); } catch (e) { return true; }\n"
        "    var at = lastIndexOf(source, '[native code]');\n"
        "    if (at < 0) return false;\n"
        "    for (var i = at + 13; i < source.length; i++) {\n"
        "      var c = charCodeAt(source, i);\n"
        "      if (c !== 32 && c !== 9 && c !== 10 && c !== 13 && c !== 125) return false;\n"
        "    }\n"
        "    return true;\n"
        "  }\n"
        "  function find(name) {\n"
        "    var owner = window, target = window, start = 0;\n"
        "    for (;;) {\n"
        "      var dot = indexOf(name, '.', start);\n"
        "      if (target === null || target === undefined) return null;\n"
        "      owner = target;\n"
        "      target = target[dot < 0 ? slice(name, start) : slice(name, start, dot)];\n"
        "      if (dot < 0) break;\n"
        "      start = dot + 1;\n"
        "    }\n"
        "    return typeof target === 'function' ? { owner: owner, call: target } : null;\n"
        "  }\n"
        "  function lineText(line) {\n"
        "    if (typeof line === 'string') return line;\n"
        "    var joined = '';\n"
        "    for (var i = 0; i in line; i++) joined += (i ? '\\u0000' : '') + line[i];\n"
        "    return joined;\n"
        "  }\n"
        "  function input(name, lines, count, end) {\n"
        "    var missing = 0, engines = 0, given = 0;\n"
        "    function give(value) {\n"
        "      var f = find(name);\n"
        "      if (f === null) { missing++; return; }\n"
        "      if (isEngines(f.call)) { engines++; return; }\n"
        "      try { apply(f.call, f.owner, [value]); }\n"
        "      catch (e) { later(function () { throw e; }, 0); }\n"
        "    }\n"
        "    function loaded() { return readyState(document) === 'complete'; }\n"
        "    for (; given < count && loaded(); given++) give(lineText(lines[given]));\n"
        "    var ended = end && given === count && loaded();\n"
        "    if (ended) give(null);\n"
        "    return { missing: missing, engines: engines, given: given, ended: ended };\n"
        "  }\n"
        "  var external = {\n"
        "    close: function (code) { send('close', typeof code === 'number' ? [code] : []); },\n"
        "    print: function (value) { send('print', [text(value)]); }\n"
        "  };\n"
        "  defineProperty(external, 'input', { value: input });\n"
        "  freeze(external);\n"
        "  defineProperty(window, 'external', { value: external, configurable: false });\n"
        "  window.close = function () { send('windowclose', []); };\n"
        "%s"
        "})();\n",
        HANDLER, secret, watch);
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
    if (!jsc_value_is_object(message) || !HasSecret(message) || !ShowsOwnPage(popup))
        return;
    g_autofree char* name = StringProperty(message, "method");
    const BridgeMethodEntry* method = name != nullptr ? FindMethod(name) : nullptr;
    g_autoptr(JSCValue) arguments = jsc_value_object_get_property(message, "arguments");
    if (method == nullptr || !jsc_value_is_array(arguments))
        return;
    method->call(popup, arguments);
}

} // namespace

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
    // gone to, and every frame, get no bridge at all; and its calls count
    // only while the top shows the popup's own page.
    static const char* const localPages[] = {"file://*/*", nullptr};
    g_autofree char* source =
        BridgeScript(bridgeSecret.text, popup->options.formJson ? FORM_WATCH_SCRIPT : "");
    g_autoptr(WebKitUserScript) script =
        webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, localPages, nullptr);
    webkit_user_content_manager_add_script(content, script);
}
