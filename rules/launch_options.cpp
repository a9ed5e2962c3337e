// SPDX-License-Identifier: Apache-2.0
// The table of option rules and the two walks over it: the record's reading,
// and the telling of mistakes.
#include "rules/launch_options.h"

#include "rules/bounded_copy.h"
#include "rules/decimal_text.h"

#include <stddef.h>

namespace {

// How a value is read, and what it gives its field.
enum OptionReader : unsigned char {
    // A bool, on when the value is the rule's word.
    READ_WORD,
    // A bool, on for any value that is not empty.
    READ_ANY,
    // An int, the number as it reads (a number of 1 or more is what the
    // option wants); its bool "given" is on for a value that is not empty.
    READ_SIZE,
    // An int, the number when it is 1 or more, else 0.
    READ_POSITIVE_NUMBER,
    // A SlideCorner, and its bool "given" on for one of the corner words.
    READ_CORNER,
    // Text, as it stands.
    READ_TEXT,
    // Text: the name of a function of the page that may take lines, or empty.
    READ_FUNCTION_NAME,
    // Text: a popup's name, or empty (an empty value is no name either).
    READ_POPUP_NAME,
};

// What a value read as.
struct Reading {
    const char* value;
    bool on;
    int number;
    SlideCorner corner;
};

// Where in the record an option's value goes.
#define FIELD(member) static_cast<unsigned short>(offsetof(LaunchOptions, member))
#define TEXT_FIELD(member) FIELD(member), static_cast<unsigned short>(sizeof LaunchOptions::member)

// The words that set READ_WORD options.
enum OptionWord : unsigned char {
    NO_WORD,
    WORD_YES,
    WORD_NO,
    WORD_ON,
    WORD_AUTO,
    WORD_BROWSER,
    WORD_CURSOR,
    WORD_JSON,
};

// The words' texts. This table and the rules hold their texts in their rows
// rather than pointing to them: in corvale.exe each pointer in a table costs
// a relocation of its own.
const char kWords[][8] = {"", "yes", "no", "on", "auto", "browser", "cursor", "json"};

struct OptionRule {
    char name[11];
    // READ_WORD: the word that sets the option.
    OptionWord word;
    OptionReader reader;
    // A value the option cannot read is a usage error, not a warning: the
    // option can never work as given.
    bool usageError;
    unsigned short field;
    // READ_SIZE and READ_CORNER: the bool that says it was given; text: the
    // field's size; READ_POSITIVE_NUMBER: the value when none reads.
    unsigned short extra;
};

// In the order each program's help gives them. Adding an option is adding a
// row here and its field to the record.
const OptionRule kRules[] = {
    {"width", NO_WORD, READ_SIZE, false, FIELD(width), FIELD(widthGiven)},
    {"height", NO_WORD, READ_SIZE, false, FIELD(height), FIELD(heightGiven)},
    {"nomaximize", WORD_YES, READ_WORD, false, FIELD(noMaximize), 0},
    {"resize", WORD_NO, READ_WORD, false, FIELD(fixedSize), 0},
    {"topmost", WORD_YES, READ_WORD, false, FIELD(topmost), 0},
    {"hidden", WORD_ON, READ_WORD, false, FIELD(hidden), 0},
    {"region", WORD_YES, READ_WORD, false, FIELD(region), 0},
    {"animate", NO_WORD, READ_ANY, false, FIELD(animate), 0},
    {"scrollbar", WORD_NO, READ_WORD, false, FIELD(noScrollBars), 0},
    {"icon", NO_WORD, READ_TEXT, false, TEXT_FIELD(icon)},
    {"scale", WORD_AUTO, READ_WORD, false, FIELD(scaleToDpi), 0},
    {"activate", WORD_NO, READ_WORD, false, FIELD(behaviour.noActivate), 0},
    {"timeout", NO_WORD, READ_POSITIVE_NUMBER, false, FIELD(behaviour.timeoutSeconds), 0},
    {"loadwait", NO_WORD, READ_POSITIVE_NUMBER, false, FIELD(behaviour.loadWaitSeconds),
     LOAD_WAIT_SECONDS},
    {"escape", WORD_YES, READ_WORD, false, FIELD(behaviour.escapeCloses), 0},
    {"corner", NO_WORD, READ_CORNER, false, FIELD(behaviour.corner), FIELD(behaviour.cornerGiven)},
    {"links", WORD_BROWSER, READ_WORD, false, FIELD(behaviour.linksToBrowser), 0},
    {"monitor", WORD_CURSOR, READ_WORD, false, FIELD(behaviour.monitorAtCursor), 0},
    {"stack", WORD_YES, READ_WORD, false, FIELD(behaviour.stack), 0},
    {"announce", WORD_NO, READ_WORD, false, FIELD(behaviour.quiet), 0},
    {"form", WORD_JSON, READ_WORD, true, FIELD(formJson), 0},
    {"input", NO_WORD, READ_FUNCTION_NAME, true, TEXT_FIELD(inputFunction)},
    {"id", NO_WORD, READ_POPUP_NAME, true, TEXT_FIELD(popupName)},
};

#undef TEXT_FIELD
#undef FIELD

template <typename T> T* At(LaunchOptions* record, unsigned short offset) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(record) + offset);
}

void Store(const OptionRule& rule, const Reading& reading, LaunchOptions* record) {
    switch (rule.reader) {
    case READ_WORD:
    case READ_ANY:
        *At<bool>(record, rule.field) = reading.on;
        return;
    case READ_SIZE:
        *At<int>(record, rule.field) = reading.number;
        *At<bool>(record, rule.extra) = reading.value[0] != 0;
        return;
    case READ_POSITIVE_NUMBER:
        *At<int>(record, rule.field) = reading.on ? reading.number : rule.extra;
        return;
    case READ_CORNER:
        *At<SlideCorner>(record, rule.field) = reading.corner;
        *At<bool>(record, rule.extra) = reading.on;
        return;
    case READ_TEXT:
    case READ_FUNCTION_NAME:
    case READ_POPUP_NAME:
        BoundedCopy(At<char>(record, rule.field), reading.on ? reading.value : "", rule.extra);
        return;
    }
}

const int RULE_COUNT = static_cast<int>(sizeof kRules / sizeof kRules[0]);

const OptionRule* FindRule(const char* name) {
    for (const OptionRule& rule : kRules) {
        if (OptionNamesEqual(rule.name, name))
            return &rule;
    }
    return nullptr;
}

// The last dot-separated part of a name.
const char* LastNamePart(const char* name) {
    const char* last = name;
    for (const char* p = name; *p != 0; ++p) {
        if (*p == '.')
            last = p + 1;
    }
    return last;
}

bool TextEquals(const char* a, const char* b) {
    for (; *a != 0 && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

// Functions that take a text and run it as script: a line of input is a
// value, never code, so none of them may receive the lines. Script names
// compare with their case.
bool RunsTextAsScript(const char* name) {
    static const char kRunners[][13] = {"eval",     "setTimeout", "setInterval", "setImmediate",
                                        "Function", "execScript", "constructor"};
    const char* last = LastNamePart(name);
    for (const char* runner : kRunners) {
        if (TextEquals(last, runner))
            return true;
    }
    return false;
}

Reading Read(const OptionRule& rule, const char* value) {
    Reading reading = {value, false, 0, SLIDE_BOTTOM_RIGHT};
    switch (rule.reader) {
    case READ_WORD:
        reading.on = IsOptionWord(value, kWords[rule.word]);
        break;
    case READ_ANY:
    case READ_TEXT:
        reading.on = value[0] != 0;
        break;
    case READ_SIZE:
    case READ_POSITIVE_NUMBER:
        reading.number = OptionNumber(value);
        reading.on = reading.number > 0;
        break;
    case READ_CORNER:
        reading.on = ReadSlideCorner(value, &reading.corner);
        break;
    case READ_FUNCTION_NAME:
        reading.on = IsScriptFunctionName(value) && !RunsTextAsScript(value);
        break;
    case READ_POPUP_NAME:
        reading.on = IsPopupName(value);
        break;
    }
    return reading;
}

// An empty value reads as an absent option, and says nothing.
bool ReadsAsItShould(const OptionRule& rule, const Reading& reading, int valueLength) {
    if (reading.value[0] == 0 && rule.reader != READ_POPUP_NAME)
        return true;
    switch (rule.reader) {
    case READ_ANY:
        return true;
    case READ_TEXT:
        return valueLength < OPTION_VALUE_SIZE;
    case READ_SIZE:
    case READ_POSITIVE_NUMBER:
        return reading.on && IsWholeOptionNumber(reading.value);
    case READ_WORD:
    case READ_CORNER:
    case READ_FUNCTION_NAME:
    case READ_POPUP_NAME:
        return reading.on;
    }
    return false;
}

// One line for standard error, built within its bound.
class Line {
  public:
    Line() { BoundedCopy(text_, "corvale: ", LINE_SIZE); }
    void Add(const char* text) { BoundedAppend(text_, text, LINE_SIZE); }
    // Text of the user's within quotes: control characters as "?", and a
    // long text shortened, so that the line stays one short line.
    void Quote(const char* text, int length) {
        const int shown = length > QUOTED_MAX ? QUOTED_MAX : length;
        char quoted[QUOTED_MAX + 1];
        for (int i = 0; i < shown; ++i) {
            const unsigned char ch = static_cast<unsigned char>(text[i]);
            quoted[i] = ch < 0x20 || ch == 0x7F ? '?' : text[i];
        }
        quoted[shown] = 0;
        Add("'");
        Add(quoted);
        Add(shown < length ? "...'" : "'");
    }
    void Quote(const char* text) { Quote(text, TextLength(text)); }
    void AddNumber(int number) {
        char digits[DECIMAL_TEXT_SIZE];
        Add(DecimalText(number, digits));
    }
    void Tell(OptionLineSink tell) const { tell(text_, static_cast<size_t>(TextLength(text_))); }

  private:
    static const int LINE_SIZE = 512;
    static const int QUOTED_MAX = 80;
    char text_[LINE_SIZE];
};

// The reading is of the value as the record holds it; the value is quoted
// as it stands in the string.
void TellUnreadable(const OptionRule& rule, const Reading& reading, const OptionPair& pair,
                    OptionLineSink tell) {
    Line line;
    line.Add("option ");
    line.Quote(rule.name);
    if (rule.reader == READ_TEXT) {
        line.Add(" is longer than ");
        line.AddNumber(OPTION_VALUE_SIZE - 1);
        line.Add(" characters (cut)");
        line.Tell(tell);
        return;
    }
    if (rule.reader == READ_FUNCTION_NAME && IsScriptFunctionName(reading.value)) {
        line.Add(" may not name ");
        line.Quote(pair.value, pair.valueLength);
        line.Add(": it would run each line as script");
        line.Tell(tell);
        return;
    }
    switch (rule.reader) {
    case READ_WORD:
        line.Add(" takes ");
        line.Quote(kWords[rule.word]);
        break;
    case READ_SIZE:
    case READ_POSITIVE_NUMBER:
        line.Add(" takes a number of 1 or more");
        break;
    case READ_CORNER:
        line.Add(" takes bottom-right, bottom-left, top-right or top-left");
        break;
    case READ_FUNCTION_NAME:
        line.Add(" takes the name of a function of the page");
        break;
    case READ_POPUP_NAME:
        line.Add(" takes a name of 1 to 64 letters, digits, '.', '_' and '-'");
        break;
    case READ_ANY:
    case READ_TEXT:
        break;
    }
    line.Add(", not ");
    line.Quote(pair.value, pair.valueLength);
    if (rule.usageError) {
        line.Tell(tell);
        return;
    }
    if (rule.reader == READ_SIZE || rule.reader == READ_POSITIVE_NUMBER) {
        // A number with a default of its own that none reads is that default.
        const bool byDefault = rule.reader == READ_POSITIVE_NUMBER && !reading.on;
        line.Add(" (read as ");
        line.AddNumber(byDefault && rule.extra != 0 ? rule.extra : reading.number);
        line.Add(")");
    } else {
        line.Add(" (ignored)");
    }
    line.Tell(tell);
}

void TellNamed(const char* before, const char* name, const char* after, OptionLineSink tell) {
    Line line;
    line.Add(before);
    line.Quote(name);
    line.Add(after);
    line.Tell(tell);
}

// A pair that ends the walk: what follows it is never read. An empty pair
// at the end loses nothing.
void TellEarlyEnd(OptionPairKind kind, const OptionPair& pair, bool more, OptionLineSink tell) {
    Line line;
    if (kind == OPTION_PAIR_EMPTY) {
        if (!more)
            return;
        line.Add("an empty option (\"&&\" or a leading \"&\"): the options after it are "
                 "ignored");
        line.Tell(tell);
        return;
    }
    line.Quote(pair.text, pair.length);
    line.Add(" is no name=value pair");
    line.Add(more ? ": it and the options after it are ignored" : " (ignored)");
    line.Tell(tell);
}

// The last pair of a cut string: the one the cut went through.
void TellCut(const char* options, OptionLineSink tell) {
    const char* last = options;
    for (const char* p = options; *p != 0; ++p) {
        if (*p == '&')
            last = p + 1;
    }
    Line line;
    line.Add("options cut at ");
    line.AddNumber(OPTION_STRING_SIZE - 1);
    line.Add(" characters");
    if (*last != 0) {
        line.Add(", within ");
        line.Quote(last);
    }
    line.Tell(tell);
}

// Reads one pair's value into a value of the record's size, as every lookup does.
struct Value {
    char text[OPTION_VALUE_SIZE];
};

} // namespace

bool ReadLaunchOption(const char* options, const char* name, LaunchOptions* record) {
    const OptionRule* rule = FindRule(name);
    if (rule == nullptr || record == nullptr)
        return false;
    // An absent option reads as the empty text.
    Value value;
    value.text[0] = 0;
    FindOption(options, rule->name, value.text, OPTION_VALUE_SIZE);
    Store(*rule, Read(*rule, value.text), record);
    return true;
}

void ReadLaunchOptions(const char* options, LaunchOptions* record) {
    *record = LaunchOptions();
    // Each rule's value is the first pair of its name, as FindOption gives it,
    // found in one walk over the pairs rather than in one walk per rule.
    const char* found[RULE_COUNT] = {};
    int foundLength[RULE_COUNT] = {};
    const char* cursor = options;
    OptionPair pair;
    while (NextOptionPair(&cursor, &pair) == OPTION_PAIR) {
        const OptionRule* rule = FindRule(pair.name);
        if (rule == nullptr || found[rule - kRules] != nullptr)
            continue;
        found[rule - kRules] = pair.value;
        foundLength[rule - kRules] = pair.valueLength;
    }
    // A value is cut as FindOption cuts it; an absent option reads as the
    // empty text.
    static_assert(int(OPTION_VALUE_SIZE) <= int(OPTION_PAIR_VALUE_SIZE),
                  "a value is cut to its record's size");
    for (int i = 0; i < RULE_COUNT; ++i) {
        Value value;
        value.text[0] = 0;
        if (found[i] != nullptr)
            BoundedCopyN(value.text, found[i], foundLength[i], OPTION_VALUE_SIZE);
        Store(kRules[i], Read(kRules[i], value.text), record);
    }
}

bool TellOptionMistakes(const char* options, bool cut, OptionLineSink tell) {
    bool usable = true;
    bool seen[RULE_COUNT] = {};
    const char* cursor = options;
    OptionPair pair;
    for (;;) {
        const OptionPairKind kind = NextOptionPair(&cursor, &pair);
        if (kind == OPTION_PAIRS_END)
            break;
        if (kind != OPTION_PAIR) {
            TellEarlyEnd(kind, pair, cursor != nullptr && *cursor != 0, tell);
            break;
        }
        const OptionRule* rule = FindRule(pair.name);
        if (rule == nullptr) {
            TellNamed("unknown option ", pair.name, " (ignored)", tell);
            continue;
        }
        const int index = static_cast<int>(rule - kRules);
        if (seen[index]) {
            TellNamed("option ", rule->name, " is given again (ignored)", tell);
            continue;
        }
        seen[index] = true;
        Value value;
        BoundedCopyN(value.text, pair.value, pair.valueLength, OPTION_VALUE_SIZE);
        const Reading reading = Read(*rule, value.text);
        if (ReadsAsItShould(*rule, reading, pair.valueLength))
            continue;
        TellUnreadable(*rule, reading, pair, tell);
        if (rule->usageError)
            usable = false;
    }
    if (cut && options != nullptr)
        TellCut(options, tell);
    return usable;
}
