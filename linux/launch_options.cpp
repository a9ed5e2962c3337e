#include "linux/launch_options.h"

#include "rules/bounded_copy.h"
#include "rules/input_lines.h"
#include "rules/option_string.h"

namespace {

const int VALUE_SIZE = 512;

// The value of one option: the empty text when it is absent.
struct OptionValue {
    char text[VALUE_SIZE];
};

OptionValue Option(const char* options, const char* name) {
    OptionValue value = {};
    FindOption(options, name, value.text, VALUE_SIZE);
    return value;
}

bool OptionIs(const char* options, const char* name, const char* word) {
    return IsOptionWord(Option(options, name).text, word);
}

int PositiveOption(const char* options, const char* name) {
    const int number = OptionNumber(Option(options, name).text);
    return number > 0 ? number : 0;
}

// X11 keeps a window's size and place in 16 bits, and a window manager asked
// for a frame beyond them misbehaves (openbox spun and crashed on a width of
// 99999999). A page this size is larger than any screen, and every position
// derived from it (centred, in a corner, on the slide's path) stays far from
// the limits of an int.
int PageSizeOption(const char* options, const char* name) {
    const int size = PositiveOption(options, name);
    return size < MAX_PAGE_SIZE ? size : MAX_PAGE_SIZE;
}

} // namespace

void ReadLaunchOptions(const char* optionString, LaunchOptions* options) {
    *options = LaunchOptions();
    // The same bound as the Windows command line's option token.
    char text[OPTION_STRING_SIZE] = {};
    BoundedCopy(text, optionString != nullptr ? optionString : "", OPTION_STRING_SIZE);

    options->width = PageSizeOption(text, "width");
    options->height = PageSizeOption(text, "height");
    options->noMaximize = OptionIs(text, "nomaximize", "yes");
    options->fixedSize = OptionIs(text, "resize", "no");
    options->topmost = OptionIs(text, "topmost", "yes");
    options->hidden = OptionIs(text, "hidden", "on");
    options->region = OptionIs(text, "region", "yes") && options->width > 0 && options->height > 0;
    options->animate = Option(text, "animate").text[0] != 0;
    options->noScrollBars = OptionIs(text, "scrollbar", "no");
    BoundedCopy(options->icon, Option(text, "icon").text, ICON_OPTION_SIZE);
    ReadBehaviourOptions(text, &options->behaviour);
    options->formJson = OptionIs(text, "form", "json");
    const OptionValue input = Option(text, "input");
    if (IsScriptFunctionName(input.text))
        BoundedCopy(options->inputFunction, input.text, INPUT_FUNCTION_SIZE);
    options->nameWrong = ReadPopupNameOption(text, options->popupName) == POPUP_NAME_WRONG;
}
