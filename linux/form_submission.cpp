// SPDX-License-Identifier: Apache-2.0
#include "linux/form_submission.h"

#include "linux/page_bridge.h"
#include "linux/page_policy.h"
#include "linux/page_print.h"
#include "linux/popup_window.h"
#include "linux/std_output.h"
#include "rules/exit_code.h"
#include "rules/form_answer.h"

#include <string>
#include <utility>
#include <vector>

// The watch runs inside the bridge's script, with its send(), its call-bound
// getters and its apply. What it reads is taken before the page's own script
// runs, so that neither a field named "method" or "action" (which the form's
// properties return) nor a replaced getter changes what is read. A
// submission counts when the user or the page's own script submits one of
// the top page's own forms: a trusted submit event that was not cancelled,
// whose dispatch is over, or the form's submit(). The formdata event that
// new FormData(form) fires is none of these. Only the first submission of a
// turn is reported: the engine goes on with the last one's navigation, the
// answer is the first's. The submitter's formmethod and formaction override
// the form's.
const char FORM_WATCH_SCRIPT[] =
    "  (function () {\n"
    "    var formMethod = getter(HTMLFormElement, 'method');\n"
    "    var formAction = getter(HTMLFormElement, 'action');\n"
    "    var buttonMethod = getter(HTMLButtonElement, 'formMethod');\n"
    "    var buttonAction = getter(HTMLButtonElement, 'formAction');\n"
    "    var inputMethod = getter(HTMLInputElement, 'formMethod');\n"
    "    var inputAction = getter(HTMLInputElement, 'formAction');\n"
    "    var submitterOf = getter(SubmitEvent, 'submitter');\n"
    "    var formDataOf = getter(FormDataEvent, 'formData');\n"
    "    var fileName = getter(File, 'name');\n"
    "    var eventPhase = getter(Event, 'eventPhase');\n"
    "    var defaultPrevented = getter(Event, 'defaultPrevented');\n"
    "    var hasAttribute = call.bind(Element.prototype.hasAttribute);\n"
    "    var forEachEntry = call.bind(FormData.prototype.forEach);\n"
    "    var submit = HTMLFormElement.prototype.submit;\n"
    "    var submitting = null, submitted = null, reported = false;\n"
    "    HTMLFormElement.prototype.submit = function () {\n"
    "      var was = submitting;\n"
    "      submitting = this;\n"
    "      try { return apply(submit, this, arguments); } finally { submitting = was; }\n"
    "    };\n"
    "    function either(element, forButton, forInput) {\n"
    "      try { return forButton(element); } catch (e) { return forInput(element); }\n"
    "    }\n"
    "    window.addEventListener('submit', function (event) {\n"
    "      if (event.isTrusted)\n"
    "        submitted = { form: eventTarget(event), event: event, submitter: submitterOf(event) "
    "};\n"
    "    }, true);\n"
    "    window.addEventListener('formdata', function (event) {\n"
    "      var form = eventTarget(event), submitter = null;\n"
    "      var s = submitted;\n"
    "      if (s !== null && s.form === form && eventPhase(s.event) === 0 &&\n"
    "          !defaultPrevented(s.event))\n"
    "        submitter = s.submitter;\n"
    "      else if (submitting !== form)\n"
    "        return;\n"
    "      submitted = null;\n"
    "      if (reported)\n"
    "        return;\n"
    "      reported = true;\n"
    "      later(function () { reported = false; });\n"
    "      var method = formMethod(form), action = formAction(form);\n"
    "      if (submitter && hasAttribute(submitter, 'formmethod'))\n"
    "        method = either(submitter, buttonMethod, inputMethod);\n"
    "      if (submitter && hasAttribute(submitter, 'formaction'))\n"
    "        action = either(submitter, buttonAction, inputAction);\n"
    "      var entries = [], count = 0;\n"
    "      forEachEntry(formDataOf(event), function (value, name) {\n"
    "        entries[count++] = [text(name), typeof value === 'string' ? value : "
    "fileName(value)];\n"
    "      });\n"
    "      send('formdata', [text(method), text(action), entries]);\n"
    "    }, true);\n"
    "  })();\n";

namespace {

struct FormReport {
    bool get = false;
    std::string action;
    std::vector<FormField> fields;
};

struct FormState {
    // The top page's last submission, until the next navigation takes it.
    bool reported = false;
    FormReport report;
    // A submission of the top page's own form by get, awaiting its load.
    char* address = nullptr;
    std::vector<FormField> fields;
    bool answered = false;
};

FormState state;

// Line breaks become CR LF, as a submission sends them, so that the answer
// is the one the submission itself carries.
std::string SubmittedLines(const std::string& text) {
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch != '\r' && ch != '\n') {
            lines.push_back(ch);
            continue;
        }
        lines.append("\r\n");
        if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return lines;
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
        fields.push_back(
            {SubmittedLines(ArgumentText(entry, 0)), SubmittedLines(ArgumentText(entry, 1))});
    }
    return fields;
}

void Answer(Popup* popup) {
    PrintLine(FormFieldsJson(state.fields));
    state.answered = true;
    const int code = FormExitCode(state.fields);
    ClosePopup(popup, code == NO_FORM_EXIT_CODE ? 0 : code);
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

bool NoteFormNavigation(NavigationKind kind, const char* address) {
    const bool reported = state.reported;
    state.reported = false;
    g_clear_pointer(&state.address, g_free);
    if (!reported || kind != NAVIGATION_FORM_GET || !state.report.get ||
        !IsSameDocument(address, state.report.action))
        return false;
    state.address = g_strdup(address);
    state.fields = std::move(state.report.fields);
    return true;
}

bool TakeFormAnswer(Popup* popup, WebKitResponsePolicyDecision* response, const char* document) {
    if (state.address == nullptr || popup->closing)
        return false;
    const char* uri =
        webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
    if (g_strcmp0(uri, state.address) != 0)
        return false;
    g_autofree char* address = g_steal_pointer(&state.address);
    // The same load in a frame (a form of the top page sent into one) is no
    // answer.
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response))
        return false;
    NavigationFacts facts;
    facts.target = TARGET_TOP;
    facts.kind = NAVIGATION_FORM_GET;
    facts.address = address;
    facts.document = document;
    const char* top = webkit_web_view_get_uri(popup->view);
    facts.topAddress = top != nullptr ? top : "";
    facts.topShowsOwnPage = ShowsOwnPage(popup);
    facts.topPageForm = true;
    facts.formJson = popup->options.formJson;
    if (DecideNavigation(facts) != NAVIGATION_FORM_ANSWER)
        return false;
    Answer(popup);
    return true;
}

int ClosingExitCode(const Popup* popup) {
    if (popup->replaced)
        return EXIT_CODE_REPLACED;
    if (popup->options.formJson && !state.answered && !popup->pageChoseCode)
        return EXIT_CODE_CANCELLED;
    return popup->exitCode;
}
