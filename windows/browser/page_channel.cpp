// SPDX-License-Identifier: Apache-2.0
#include "browser/page_channel.h"

#include "app/app_state.h"
#include "app/std_output.h"
#include "browser/page_external.h"
#include "popup/popup_window.h"
#include "rules/exit_code.h"
#include "rules/form_answer.h"
#include "rules/script_number.h"
#include "rules/utf8_text.h"

#include <string_view>

namespace {

bool g_formAnswered = false;

const char kObjectText[] = "[object Object]";

std::string ValueText(const VARIANT& value);

// An object's text is its default value's (DISPID_VALUE), as a script
// engine's String() takes it; an exception the conversion throws is handed
// back so that it reaches the page as its own.
HRESULT DispatchText(IDispatch* object, std::string* text, EXCEPINFO* exception) {
    if (object == nullptr) {
        // Made and moved in, as every other text here is: assigning the
        // characters in place would bring the library's replace, some 350
        // bytes of corvale.exe, for this one line.
        *text = std::string("null");
        return S_OK;
    }
    VARIANT result;
    HRESULT hr = GetProperty(object, DISPID_VALUE, &result, exception);
    if (hr == DISP_E_EXCEPTION) {
        VariantClear(&result);
        return hr;
    }
    const bool primitive = SUCCEEDED(hr) && V_VT(&result) != VT_DISPATCH &&
                           V_VT(&result) != VT_UNKNOWN && V_VT(&result) != VT_EMPTY;
    *text = primitive ? ValueText(result) : kObjectText;
    VariantClear(&result);
    return S_OK;
}

std::string ValueText(const VARIANT& value) {
    double number = 0;
    if (VariantNumber(value, &number))
        return ScriptNumberText(number);
    switch (V_VT(&value)) {
    case VT_BSTR:
        return Utf8OfBstr(V_BSTR(&value));
    case VT_BOOL:
        return V_BOOL(&value) != VARIANT_FALSE ? "true" : "false";
    case VT_NULL:
        return "null";
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return kObjectText;
    default:
        return "undefined";
    }
}

// The query of an address, without a fragment; false when there is none.
bool AddressQuery(const std::string& address, std::string_view* query) {
    const size_t mark = address.find('?');
    if (mark == std::string::npos)
        return false;
    std::string_view rest = std::string_view(address).substr(mark + 1);
    const size_t fragment = rest.find('#');
    *query = fragment == std::string_view::npos ? rest : rest.substr(0, fragment);
    return true;
}

} // namespace

HRESULT GetProperty(IDispatch* object, DISPID id, VARIANT* value, EXCEPINFO* exception) {
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VariantInit(value);
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value,
                          exception, nullptr);
}

std::string Utf8OfBstr(BSTR text) {
    std::string utf8;
    if (text == nullptr)
        return utf8;
    AppendUtf8FromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(text), SysStringLen(text)), &utf8);
    return utf8;
}

HRESULT PageText(const VARIANT& given, std::string* text, EXCEPINFO* exception) {
    const VARIANT value = ArgumentValue(given);
    if (V_VT(&value) == VT_DISPATCH)
        return DispatchText(V_DISPATCH(&value), text, exception);
    *text = ValueText(value);
    return S_OK;
}

std::string PrintText(const VARIANT& value) {
    std::string text;
    if (FAILED(PageText(value, &text, nullptr)))
        return std::string();
    return text;
}

HRESULT PrintForPage(const DISPPARAMS* params, EXCEPINFO* exception) {
    std::string text = "undefined";
    if (params != nullptr && params->rgvarg != nullptr && params->cArgs > 0) {
        const HRESULT hr = PageText(params->rgvarg[params->cArgs - 1], &text, exception);
        if (FAILED(hr))
            return hr;
    }
    StdOutputLine(text.data(), text.size());
    return S_OK;
}

void AnswerWithForm(const VARIANT* url) {
    // A second submission while the popup closes changes nothing.
    if (g_formAnswered || url == nullptr)
        return;
    const VARIANT address = ArgumentValue(*url);
    if (V_VT(&address) != VT_BSTR)
        return;
    const std::string text = Utf8OfBstr(V_BSTR(&address));
    std::string_view query;
    if (!AddressQuery(text, &query))
        return;
    g_formAnswered = true;
    const std::vector<FormField> fields = DecodeFormQuery(query);
    const std::string json = FormFieldsJson(fields);
    StdOutputLine(json.data(), json.size());
    const int code = FormExitCode(fields);
    ClosePopupForPage(code == NO_FORM_EXIT_CODE ? 0 : code);
}

int ChannelExitCode(BOOL exitCodeSet, int exitCode) {
    if (AppState.options.formJson && !exitCodeSet)
        return EXIT_CODE_CANCELLED;
    return exitCode;
}

void FinishPageChannel() {
    FinishStdOutput();
}
