#include "linux/form_submission.h"

#include "linux/page_bridge.h"
#include "linux/page_print.h"
#include "linux/popup_window.h"
#include "linux/std_output.h"
#include "rules/exit_code.h"
#include "rules/form_answer.h"

#include <string>
#include <utility>
#include <vector>

// The getters are taken before the page's own script runs, so that neither a
// field named "method" or "action" (which the form's properties return) nor a
// replaced getter changes what is read. The submit event gives the submitter,
// whose formmethod and formaction override the form's; the entry list itself
// comes with the formdata event, which every submission fires (form.submit()
// too), and so does new FormData(form): the navigation that follows decides.
// Line breaks become CR LF, as a submission sends them, so the answer is the
// one the submission itself carries.
const char FORM_WATCH_SCRIPT[] =
    "  (function () {\n"
    "    function getter(type, name) {\n"
    "      return Object.getOwnPropertyDescriptor(type.prototype, name).get;\n"
    "    }\n"
    "    var formMethod = getter(HTMLFormElement, 'method');\n"
    "    var formAction = getter(HTMLFormElement, 'action');\n"
    "    var buttonMethod = getter(HTMLButtonElement, 'formMethod');\n"
    "    var buttonAction = getter(HTMLButtonElement, 'formAction');\n"
    "    var inputMethod = getter(HTMLInputElement, 'formMethod');\n"
    "    var inputAction = getter(HTMLInputElement, 'formAction');\n"
    "    var hasAttribute = Element.prototype.hasAttribute;\n"
    "    var isButton = function (e) { return e instanceof HTMLButtonElement; };\n"
    "    var lastSubmit = null;\n"
    "    window.addEventListener('submit', function (event) {\n"
    "      lastSubmit = { form: event.target, submitter: event.submitter };\n"
    "      setTimeout(function () { lastSubmit = null; }, 0);\n"
    "    }, true);\n"
    "    window.addEventListener('formdata', function (event) {\n"
    "      var form = event.target;\n"
    "      var submitter = lastSubmit && lastSubmit.form === form ? lastSubmit.submitter : null;\n"
    "      lastSubmit = null;\n"
    "      var method = formMethod.call(form), action = formAction.call(form);\n"
    "      if (submitter && hasAttribute.call(submitter, 'formmethod'))\n"
    "        method = (isButton(submitter) ? buttonMethod : inputMethod).call(submitter);\n"
    "      if (submitter && hasAttribute.call(submitter, 'formaction'))\n"
    "        action = (isButton(submitter) ? buttonAction : inputAction).call(submitter);\n"
    "      var entries = [];\n"
    "      var lines = function (text) { return text.replace(/\\r\\n|\\r|\\n/g, '\\r\\n'); };\n"
    "      event.formData.forEach(function (value, name) {\n"
    "        entries.push([lines(name), lines(typeof value === 'string' ? value : value.name)]);\n"
    "      });\n"
    "      send('formdata', [method, action, entries]);\n"
    "    }, true);\n"
    "  })();\n";

namespace {

struct FormReport {
    bool get;
    std::string action;
    std::vector<FormField> fields;
};

struct FormState {
    // The top frame's last entry list, until a navigation takes it.
    bool reported = false;
    FormReport report;
    // A submission by "get" to the report's action, awaiting its load.
    char* address = nullptr;
    std::vector<FormField> fields;
    bool answered = false;
};

FormState state;

// An address without its query and fragment: the document a form goes to.
std::string_view DocumentOf(std::string_view address) {
    return address.substr(0, address.find_first_of("?#"));
}

std::string ArgumentText(JSCValue* arguments, unsigned int index) {
    g_autoptr(JSCValue) value = BridgeArgument(arguments, index);
    return ScriptValueText(value);
}

std::vector<FormField> ReportedFields(JSCValue* entries) {
    std::vector<FormField> fields;
    if (entries == nullptr || !jsc_value_is_array(entries))
        return fields;
    g_autoptr(JSCValue) length = jsc_value_object_get_property(entries, "length");
    const double count = jsc_value_is_number(length) ? jsc_value_to_double(length) : 0;
    for (unsigned int i = 0; i < count; ++i) {
        g_autoptr(JSCValue) entry = jsc_value_object_get_property_at_index(entries, i);
        if (!jsc_value_is_array(entry))
            continue;
        fields.push_back({ArgumentText(entry, 0), ArgumentText(entry, 1)});
    }
    return fields;
}

void NoteSubmission(Popup* popup, WebKitNavigationPolicyDecision* decision) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(decision);
    if (webkit_navigation_action_get_navigation_type(action) !=
        WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED)
        return;
    const bool reported = state.reported;
    state.reported = false;
    const char* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (!reported || !state.report.get || !IsLocalAddress(target))
        return;
    if (!ShowsLocalPage(popup))
        return;
    if (DocumentOf(target) != DocumentOf(state.report.action))
        return;
    g_free(state.address);
    state.address = g_strdup(target);
    state.fields = std::move(state.report.fields);
}

bool IsAnswer(WebKitResponsePolicyDecision* decision) {
    if (state.address == nullptr ||
        !webkit_response_policy_decision_is_main_frame_main_resource(decision))
        return false;
    const char* uri =
        webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(decision));
    return g_strcmp0(uri, state.address) == 0;
}

void Answer(Popup* popup) {
    PrintLine(FormFieldsJson(state.fields));
    state.answered = true;
    const int code = FormExitCode(state.fields);
    ClosePopup(popup, code == NO_FORM_EXIT_CODE ? 0 : code);
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
    Popup* popup = static_cast<Popup*>(data);
    if (popup->closing)
        return FALSE;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        NoteSubmission(popup, WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        return FALSE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE ||
        !IsAnswer(WEBKIT_RESPONSE_POLICY_DECISION(decision)))
        return FALSE;
    webkit_policy_decision_ignore(decision);
    Answer(popup);
    return TRUE;
}

} // namespace

void FormDataMethod(Popup* popup, JSCValue* arguments) {
    if (!popup->options.formJson)
        return;
    g_autoptr(JSCValue) entries = BridgeArgument(arguments, 2);
    state.report.get = g_ascii_strcasecmp(ArgumentText(arguments, 0).c_str(), "get") == 0;
    state.report.action = ArgumentText(arguments, 1);
    state.report.fields = ReportedFields(entries);
    state.reported = true;
}

void WatchFormSubmissions(Popup* popup) {
    if (!popup->options.formJson)
        return;
    g_signal_connect(popup->view, "decide-policy", G_CALLBACK(OnDecidePolicy), popup);
}

int ClosingExitCode(const Popup* popup) {
    if (popup->replaced)
        return EXIT_CODE_REPLACED;
    if (popup->options.formJson && !state.answered && !popup->pageChoseCode)
        return EXIT_CODE_CANCELLED;
    return popup->exitCode;
}
