// SPDX-License-Identifier: Apache-2.0
#include "rules/form_answer.h"

#include "rules/utf8_text.h"

#include <algorithm>
#include <cstddef>

namespace {

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

std::string DecodeFormText(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '+') {
            bytes.push_back(' ');
            continue;
        }
        if (ch == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
            HexDigit(text[i + 2]) >= 0) {
            bytes.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
            i += 2;
            continue;
        }
        bytes.push_back(ch);
    }
    return ValidUtf8(bytes);
}

FormField DecodePair(std::string_view pair) {
    const size_t equals = pair.find('=');
    if (equals == std::string_view::npos)
        return {DecodeFormText(pair), std::string()};
    return {DecodeFormText(pair.substr(0, equals)), DecodeFormText(pair.substr(equals + 1))};
}

const char HEX[] = "0123456789abcdef";

void AppendUnicodeEscape(unsigned int code, std::string* json) {
    json->append("\\u");
    for (int shift = 12; shift >= 0; shift -= 4)
        json->push_back(HEX[(code >> shift) & 0xF]);
}

// The escape of an ASCII byte, or null where the byte stands for itself.
const char* ShortEscape(char ch) {
    switch (ch) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        return nullptr;
    }
}

// The Unicode control characters beyond ASCII's (U+0080 to U+009F), and the
// line and paragraph separators, as their two- or three-byte UTF-8 forms.
unsigned int EscapedNonAscii(std::string_view text, size_t at, size_t* length) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead == 0xC2 && at + 1 < text.size()) {
        const unsigned char next = static_cast<unsigned char>(text[at + 1]);
        if (next >= 0x80 && next <= 0x9F) {
            *length = 2;
            return next;
        }
    }
    if (lead == 0xE2 && at + 2 < text.size() && text[at + 1] == '\x80') {
        const unsigned char last = static_cast<unsigned char>(text[at + 2]);
        if (last == 0xA8 || last == 0xA9) {
            *length = 3;
            return 0x2000 + (last - 0x80);
        }
    }
    return 0;
}

// For each field, the index of the next field of the same name (or none),
// found by a sort rather than a search per field so that a form of many
// fields stays quick. The sort is a merge of runs, which keeps each name's
// fields in order, written out rather than the library's stable sort, whose
// adaptive variants would be most of this file's code in corvale.exe.
const size_t NONE = static_cast<size_t>(-1);
// Every vector here, the written flags too, is a vector of size_t made with
// a size and a value: a vector of bool, or another constructor, would be
// code of its own in corvale.exe.

// The field indices in the order of their names, fields of one name in the
// order they came.
std::vector<size_t> OrderByName(const std::vector<FormField>& fields) {
    std::vector<size_t> order(fields.size(), 0);
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::vector<size_t> merged(order.size(), 0);
    for (size_t width = 1; width < order.size(); width *= 2) {
        for (size_t start = 0; start < order.size(); start += 2 * width) {
            const size_t middle = std::min(start + width, order.size());
            const size_t end = std::min(start + 2 * width, order.size());
            size_t left = start;
            size_t right = middle;
            for (size_t out = start; out < end; ++out) {
                // Equal names take the left run's first: that keeps the order.
                const bool takeLeft =
                    right == end ||
                    (left < middle && !(fields[order[right]].name < fields[order[left]].name));
                merged[out] = takeLeft ? order[left++] : order[right++];
            }
        }
        order.swap(merged);
    }
    return order;
}

std::vector<size_t> NextOfName(const std::vector<FormField>& fields) {
    const std::vector<size_t> order = OrderByName(fields);
    std::vector<size_t> next(fields.size(), NONE);
    for (size_t k = 1; k < order.size(); ++k) {
        if (fields[order[k]].name == fields[order[k - 1]].name)
            next[order[k - 1]] = order[k];
    }
    return next;
}

// A plain loop: the library's search under std::all_of is unrolled four
// times over, some 100 bytes more of corvale.exe.
bool IsAsciiDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return false;
    }
    return true;
}

} // namespace

std::vector<FormField> DecodeFormQuery(std::string_view query) {
    std::vector<FormField> fields;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        if (!pair.empty())
            fields.push_back(DecodePair(pair));
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return fields;
}

void AppendJsonString(std::string_view bytes, std::string* json) {
    const std::string text = ValidUtf8(bytes);
    json->push_back('"');
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (const char* escape = ShortEscape(ch)) {
            json->append(escape);
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F) {
            AppendUnicodeEscape(byte, json);
            continue;
        }
        size_t length = 0;
        if (byte >= 0x80) {
            if (const unsigned int code = EscapedNonAscii(text, i, &length)) {
                AppendUnicodeEscape(code, json);
                i += length - 1;
                continue;
            }
        }
        json->push_back(ch);
    }
    json->push_back('"');
}

std::string FormFieldsJson(const std::vector<FormField>& fields) {
    const std::vector<size_t> next = NextOfName(fields);
    std::vector<size_t> written(fields.size(), 0);
    std::string json = "{";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (written[i] != 0)
            continue;
        if (json.size() > 1)
            json.push_back(',');
        AppendJsonString(fields[i].name, &json);
        json.push_back(':');
        if (next[i] == NONE) {
            AppendJsonString(fields[i].value, &json);
            continue;
        }
        json.push_back('[');
        for (size_t j = i; j != NONE; j = next[j]) {
            if (j != i)
                json.push_back(',');
            AppendJsonString(fields[j].value, &json);
            written[j] = 1;
        }
        json.push_back(']');
    }
    json.push_back('}');
    return json;
}

int FormExitCode(const std::vector<FormField>& fields) {
    for (const FormField& field : fields) {
        if (field.name != "exit" || !IsAsciiDigits(field.value))
            continue;
        // Leading zeros are allowed; more than three digits after them cannot
        // be 255 or less.
        const size_t start = std::min(field.value.find_first_not_of('0'), field.value.size());
        const std::string_view digits = std::string_view(field.value).substr(start);
        if (digits.size() > 3)
            continue;
        int code = 0;
        for (char ch : digits)
            code = code * 10 + (ch - '0');
        if (code <= 255)
            return code;
    }
    return NO_FORM_EXIT_CODE;
}
