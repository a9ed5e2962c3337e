// SPDX-License-Identifier: Apache-2.0
// Fuzz target for the event sink's title conversion: any BSTR, in each code
// page of the simulated desktop, into any output size, and through the sink's
// Invoke for event 113. Checks the output stays inside its buffer and
// zero-terminated, is the conversion of the whole title cut at a character
// boundary no more than one byte short of the buffer, and that the handler
// receives the same text, at most 511 bytes. Then one event of any number
// with any count of arguments of the plain types: the sink answers S_OK,
// calls the handler at most once and reads no argument the array lacks.
#include "fuzz_support.h"

#include "browser/event_handler.h"
#include "browser/event_sink.h"
#include "tests/support/event_support.h"
#include "call_log.h"
#include "sim_kernel_control.h"

#include <vector>

namespace {

// Keeps the last title; the other events are not sent here.
class TitleRecorder : public eventtest::NullEventHandler {
  public:
    void TitleChange(const char* text) override {
        ++calls;
        FUZZ_CHECK(text != nullptr, "null title");
        size_t length = strnlen(text, 600);
        FUZZ_CHECK(length <= 511, "title of %zu bytes", length);
        memcpy(title, text, length + 1);
    }

    int calls = 0;
    char title[600] = {};
};

// Counts every call, whatever the event.
class CallCounter : public eventtest::CountingEventHandler {
  public:
    void StatusTextChange(const char* text) override {
        FUZZ_CHECK(text == nullptr, "status text passed on");
        CountingEventHandler::StatusTextChange(text);
    }
    void TitleChange(const char* text) override {
        FUZZ_CHECK(text != nullptr && strnlen(text, 600) <= 511, "title");
        CountingEventHandler::TitleChange(text);
    }
};

struct EventShape {
    DISPID event;
    int arguments;
    VARTYPE types[8];
};

// One event of any number, with up to eight arguments of the plain types a
// control sends; the title, when one is a string.
void CheckAnyEvent(const EventShape& shape, BSTR title) {
    static BrowserEventSink sink;
    static CallCounter counter;
    sink.SetHandler(&counter);
    // Exactly as many elements as the count says, so a read past them is seen.
    std::vector<VARIANT> arguments(shape.arguments);
    for (int i = 0; i < shape.arguments; ++i) {
        VariantInit(&arguments[i]);
        V_VT(&arguments[i]) = shape.types[i];
        if (shape.types[i] == VT_BSTR)
            V_BSTR(&arguments[i]) = title;
        else if (shape.types[i] == VT_I4)
            V_I4(&arguments[i]) = static_cast<LONG>(0x80000000u + i);
        else if (shape.types[i] == VT_BOOL)
            V_BOOL(&arguments[i]) = i & 1 ? VARIANT_TRUE : VARIANT_FALSE;
    }
    DISPPARAMS params = {arguments.empty() ? nullptr : arguments.data(), nullptr,
                         static_cast<UINT>(shape.arguments), 0};
    int before = counter.calls;
    HRESULT hr =
        sink.Invoke(shape.event, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    FUZZ_CHECK(hr == S_OK, "event %d answered 0x%08x", shape.event, hr);
    FUZZ_CHECK(counter.calls - before <= 1, "event %d reached the handler %d times", shape.event,
               counter.calls - before);
}

EventShape ReadShape(FuzzInput& input) {
    static const VARTYPE kTypes[] = {VT_EMPTY, VT_I4, VT_BOOL, VT_BSTR, VT_I2, VT_NULL};
    EventShape shape = {};
    uint8_t selector = input.Byte();
    // Mostly the numbers around those the control sends.
    shape.event = selector < 200 ? 100 + selector % 170 : static_cast<DISPID>(input.Word()) - 5;
    shape.arguments = input.Byte() % 9;
    for (int i = 0; i < 8; ++i)
        shape.types[i] = kTypes[input.Byte() % (sizeof kTypes / sizeof kTypes[0])];
    return shape;
}

// The conversion of the whole title in one call, as the reference.
int ConvertWhole(BSTR title, std::vector<char>* out) {
    int needed = WideCharToMultiByte(CP_ACP, 0, title, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return needed;
    out->assign(needed, 0);
    return WideCharToMultiByte(CP_ACP, 0, title, -1, out->data(), needed, nullptr, nullptr);
}

// The bytes of the character that starts with lead, in the code page.
int CharacterBytes(BYTE lead, bool utf8) {
    if (!utf8)
        return IsDBCSLeadByte(lead) ? 2 : 1;
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// True when length bytes of text end on a character boundary.
bool EndsOnCharacter(const char* text, int length) {
    const bool utf8 = GetACP() == CP_UTF8;
    int i = 0;
    while (i < length)
        i += CharacterBytes(static_cast<BYTE>(text[i]), utf8);
    return i == length;
}

void CheckConversion(BSTR title, int size) {
    GuardedBuffer out(size);
    int result = ConvertTitle(title, out.Data(), size);
    FUZZ_CHECK(out.GuardsIntact(), "size %d", size);
    FUZZ_CHECK(result == 0 || result == 1, "result %d", result);
    if (size < 1) {
        FUZZ_CHECK(result == 0 && out.Untouched(), "size %d", size);
        return;
    }
    int length = out.TerminatedLength();
    FUZZ_CHECK(length >= 0 && length <= size - 1, "length %d in %d bytes", length, size);
    if (!title) {
        FUZZ_CHECK(result == 1 && length == 0, "null title");
        return;
    }
    std::vector<char> whole;
    if (ConvertWhole(title, &whole) <= 0) {
        FUZZ_CHECK(result == 0 && length == 0, "a failed conversion gave '%s'", out.Data());
        return;
    }
    int wholeLength = static_cast<int>(strlen(whole.data()));
    if (wholeLength <= size - 1) {
        FUZZ_CHECK(
            result == 1 && length == wholeLength && memcmp(out.Data(), whole.data(), length) == 0,
            "fits in %d bytes, gave %d '%s' for '%s'", size, result, out.Data(), whole.data());
        return;
    }
    FUZZ_CHECK(result == 0, "cut title reported whole");
    FUZZ_CHECK(memcmp(out.Data(), whole.data(), length) == 0, "'%s' is no prefix of '%s'",
               out.Data(), whole.data());
    // A cut drops at most the bytes of one character but the last: one in a
    // double-byte page, three in UTF-8.
    const int dropped = GetACP() == CP_UTF8 ? 3 : 1;
    FUZZ_CHECK(length >= size - 1 - dropped && EndsOnCharacter(whole.data(), length),
               "cut at %d of %d bytes", length, size);
}

void CheckInvoke(BSTR title) {
    static BrowserEventSink sink;
    static TitleRecorder recorder;
    sink.SetHandler(&recorder);
    VARIANT argument;
    VariantInit(&argument);
    V_VT(&argument) = VT_BSTR;
    V_BSTR(&argument) = title;
    DISPPARAMS params = {&argument, nullptr, 1, 0};
    int before = recorder.calls;
    HRESULT hr = sink.Invoke(DISPID_TITLECHANGE, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr,
                             nullptr, nullptr);
    FUZZ_CHECK(hr == S_OK && recorder.calls == before + 1, "Invoke 0x%08x", hr);
    char expected[512];
    ConvertTitle(title, expected, sizeof expected);
    FUZZ_CHECK(strcmp(expected, recorder.title) == 0, "handler got '%s', expected '%s'",
               recorder.title, expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    uint8_t flags = input.Byte();
    SimSetCodePage((flags & 2) != 0 ? 65001 : (flags & 1) != 0 ? 932 : 1252);
    int outputSize = input.Size(700);
    EventShape shape = ReadShape(input);
    static WCHAR units[2048];
    size_t count = input.Remaining() / 2;
    if (count > 2048)
        count = 2048;
    for (size_t i = 0; i < count; ++i)
        units[i] = static_cast<WCHAR>(input.Word());
    // Now and then a title made of one unit repeated, long enough to be cut
    // many times over.
    if (flags & 2) {
        for (size_t i = count; i < 2048; ++i)
            units[i] = units[i % (count ? count : 1)];
        count = 2048;
    }
    BSTR title = (flags & 4) ? nullptr : SysAllocStringLen(units, static_cast<UINT>(count));
    CheckConversion(title, outputSize);
    CheckInvoke(title);
    CheckAnyEvent(shape, title);
    SysFreeString(title);
    SimClearCallLog();
    return 0;
}
