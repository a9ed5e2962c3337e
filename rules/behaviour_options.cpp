/*
 * Fills a BehaviourOptions from the options text: starting from the defaults, it looks up each
 * option by name, copies the value into a fixed buffer and turns it into a flag, a number or a
 * corner.
 */
#include "rules/behaviour_options.h"

#include "rules/option_string.h"

namespace {

// The value of one option: the empty text when it is absent.
struct Value {
    char text[256];
};

Value OptionValue(const char* options, const char* name) {
    // Zeroed first, so the text is empty if FindOption writes nothing.
    Value value = {};
    FindOption(options, name, value.text, static_cast<int>(sizeof value.text));
    return value;
}

} // namespace

void ReadBehaviourOptions(const char* options, BehaviourOptions* out) {
    *out = BehaviourOptions();
    // The temporary Value lives until the full expression ends, so its text is valid throughout
    // the call.
    out->noActivate = IsOptionWord(OptionValue(options, "activate").text, "no");
    const int seconds = OptionNumber(OptionValue(options, "timeout").text);
    // A negative number becomes 0.
    out->timeoutSeconds = seconds > 0 ? seconds : 0;
    out->escapeCloses = IsOptionWord(OptionValue(options, "escape").text, "yes");
    out->corner = SLIDE_BOTTOM_RIGHT;
    out->cornerGiven = ReadSlideCorner(OptionValue(options, "corner").text, &out->corner);
    out->linksToBrowser = IsOptionWord(OptionValue(options, "links").text, "browser");
    out->monitorAtCursor = IsOptionWord(OptionValue(options, "monitor").text, "cursor");
    out->stack = IsOptionWord(OptionValue(options, "stack").text, "yes");
}
