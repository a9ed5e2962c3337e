// SPDX-License-Identifier: Apache-2.0
#include "linux/page_print.h"

#include "linux/page_bridge.h"
#include "linux/std_output.h"
#include "rules/script_number.h"
#include "rules/utf8_text.h"

#include <string>

namespace {

std::string StringBytes(JSCValue* value) {
    g_autoptr(GBytes) bytes = jsc_value_to_string_as_bytes(value);
    gsize size = 0;
    const char* data =
        bytes != nullptr ? static_cast<const char*>(g_bytes_get_data(bytes, &size)) : nullptr;
    return std::string(data != nullptr ? data : "", data != nullptr ? size : 0);
}

// The UTF-16 length of valid UTF-8 text: a character of four bytes takes two
// code units, every other one.
double Utf16Length(const std::string& text) {
    double units = 0;
    for (unsigned char byte : text) {
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// A string with a lone surrogate has no UTF-8 form, and the engine's text of
// it stops there: such a string is made well-formed (each lone surrogate
// U+FFFD) first, as the Windows program does with the UTF-16 it gets.
std::string WellFormedText(JSCValue* value, const std::string& text) {
    g_autoptr(JSCValue) length = jsc_value_object_get_property(value, "length");
    if (!jsc_value_is_number(length) || jsc_value_to_double(length) == Utf16Length(text))
        return text;
    g_autoptr(JSCValue) repair = jsc_context_evaluate(
        jsc_value_get_context(value), "(function (s) { return s.toWellFormed(); })", -1);
    if (!jsc_value_is_function(repair))
        return text;
    g_autoptr(JSCValue) repaired =
        jsc_value_function_call(repair, JSC_TYPE_VALUE, value, G_TYPE_NONE);
    if (!jsc_value_is_string(repaired))
        return text;
    return StringBytes(repaired);
}

} // namespace

std::string ScriptValueText(JSCValue* value) {
    if (value == nullptr || jsc_value_is_undefined(value))
        return "undefined";
    // The same rule as the Windows program's, rather than the engine's own
    // conversion, so both write the same digits.
    if (jsc_value_is_number(value))
        return ScriptNumberText(jsc_value_to_double(value));
    if (jsc_value_is_string(value)) {
        return ValidUtf8(WellFormedText(value, StringBytes(value)));
    }
    g_autofree char* text = jsc_value_to_string(value);
    return ValidUtf8(text != nullptr ? text : "");
}

void PrintMethod(Popup*, JSCValue* arguments) {
    g_autoptr(JSCValue) value = BridgeArgument(arguments, 0);
    PrintLine(ScriptValueText(value));
}
