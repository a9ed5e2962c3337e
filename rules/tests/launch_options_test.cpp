// SPDX-License-Identifier: Apache-2.0
#include "rules/launch_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds option strings to ReadLaunchOptions, ReadLaunchOption and TellOptionMistakes and checks
// what they make of them. A read fills a LaunchOptions record, which Describe turns into one text
// for comparing; a telling hands its lines to Collect, which adds them to g_told. Nothing empties
// g_told by itself, so a test clears it before a telling whose lines it checks. The table runs
// both calls on the same string, and the later tests take up single reads, lengths and cut
// strings.
std::vector<std::string> g_told;

// The callback has no argument for a context, so the lines go to a global. The text is built from
// pointer and length, without counting on a terminating null, and is copied so that it outlives
// the call.
void Collect(const char* line, size_t length) {
    g_told.emplace_back(line, length);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

// Every field, so that a row's failure shows the whole record.
std::string Describe(const LaunchOptions& o) {
    const BehaviourOptions& b = o.behaviour;
    std::ostringstream text;
    // The given flags matter apart from the values: corner=bottom-right leaves corner at its
    // default and changes just cornerGiven. The texts stand in brackets so that an empty one or a
    // stray blank shows. A field left out of this text would go uncompared, since the table
    // compares nothing else of the record.
    text << "width " << o.width << (o.widthGiven ? " given" : "") << ", height " << o.height
         << (o.heightGiven ? " given" : "") << ", noMaximize " << o.noMaximize << ", fixedSize "
         << o.fixedSize << ", topmost " << o.topmost << ", hidden " << o.hidden << ", region "
         << o.region << ", animate " << o.animate << ", noScrollBars " << o.noScrollBars
         << ", icon [" << o.icon << "], scaleToDpi " << o.scaleToDpi << ", noActivate "
         << b.noActivate << ", timeout " << b.timeoutSeconds << ", loadwait " << b.loadWaitSeconds
         << ", escape " << b.escapeCloses << ", corner " << b.corner
         << (b.cornerGiven ? " given" : "") << ", links " << b.linksToBrowser
         << ", monitorAtCursor " << b.monitorAtCursor << ", stack " << b.stack << ", quiet "
         << b.quiet << ", formJson " << o.formJson << ", input [" << o.inputFunction << "], id ["
         << o.popupName << "]";
    return text.str();
}

// One option string with the outcome of both calls. expect edits a record that starts at the
// defaults, so a row names just the fields that change; told and usable are the lines and the
// return value of TellOptionMistakes.
struct OptionRow {
    const char* options;
    // What the record holds, from the defaults.
    void (*expect)(LaunchOptions* record);
    // The lines told on standard error, each with its newline.
    const char* told;
    // False for a usage error: the program ends with 2 before anything shows.
    bool usable;
    // Where the two programs do something different with the same record, and why.
    const char* differs;
};

void Defaults(LaunchOptions*) {}

// One row per rule of the option string; a row's record is what both programs
// read, its told lines what both say.
const OptionRow kRows[] = {
    {"", Defaults, "", true, ""},
    {"width=640&HEIGHT=480&topmost=Yes",
     [](LaunchOptions* o) {
         // A size sets two fields, the number and its given flag. The flag tells width=0 from a
         // string without a width, since the number is 0 in both records.
         o->width = 640, o->widthGiven = true, o->height = 480, o->heightGiven = true;
         o->topmost = true;
     },
     "", true, ""},
    // Blanks around a number are allowed; around a word they count.
    {"width = 640 & hidden = on", [](LaunchOptions* o) { o->width = 640, o->widthGiven = true; },
     "corvale: option 'hidden' takes 'on', not ' on' (ignored)\n", true, ""},
    {"widht=300", Defaults, "corvale: unknown option 'widht' (ignored)\n", true, ""},
    {"topmost=true", Defaults, "corvale: option 'topmost' takes 'yes', not 'true' (ignored)\n",
     true, ""},
    {"hidden=yes&animate=no", [](LaunchOptions* o) { o->animate = true; },
     "corvale: option 'hidden' takes 'on', not 'yes' (ignored)\n", true, ""},
    // A comma is no separator: one pair, whose number reads up to the comma.
    {"width=300, height=200", [](LaunchOptions* o) { o->width = 300, o->widthGiven = true; },
     "corvale: option 'width' takes a number of 1 or more, not '300, height=200' (read as 300)\n",
     true, ""},
    {"width=\"640\"", [](LaunchOptions* o) { o->widthGiven = true; },
     "corvale: option 'width' takes a number of 1 or more, not '\"640\"' (read as 0)\n", true, ""},
    {"width=0&height=200",
     [](LaunchOptions* o) { o->widthGiven = true, o->height = 200, o->heightGiven = true; },
     "corvale: option 'width' takes a number of 1 or more, not '0' (read as 0)\n", true,
     "Windows sizes the popup to a client width of 0 (both sizes given, as it always did); "
     "Linux takes the default 510, since GTK has no window of width 0"},
    {"width=2147483648", [](LaunchOptions* o) { o->width = -2147483647 - 1, o->widthGiven = true; },
     "corvale: option 'width' takes a number of 1 or more, not '2147483648' (read as "
     "-2147483648)\n",
     true, ""},
    {"width=99999", [](LaunchOptions* o) { o->width = 99999, o->widthGiven = true; }, "", true,
     "Linux takes 16384 at most: X11 keeps sizes in 16 bits; Windows takes it as it reads"},
    {"region=yes&width=0&height=5",
     [](LaunchOptions* o) {
         o->region = true, o->widthGiven = true, o->height = 5, o->heightGiven = true;
     },
     "corvale: option 'width' takes a number of 1 or more, not '0' (read as 0)\n", true,
     "Windows sets a region of 0 x 5 (both sizes given); Linux sets none: a shape of no size "
     "would hide the whole popup"},
    {"nomaximize=yes&resize=no&scrollbar=no&region=yes&animate=1",
     [](LaunchOptions* o) {
         // resize and scrollbar are switched by 'no', and their fields say the opposite, fixedSize
         // and noScrollBars, so that false can stand for an absent option.
         o->noMaximize = true, o->fixedSize = true, o->noScrollBars = true, o->region = true;
         o->animate = true;
     },
     "", true, ""},
    {"icon=my.ico&scale=auto",
     [](LaunchOptions* o) {
         snprintf(o->icon, sizeof o->icon, "my.ico");
         o->scaleToDpi = true;
     },
     "", true,
     "icon: Windows finds it in the program's folder, Linux beside the document; scale: Linux "
     "accepts it, GTK already draws at the screen's scale"},
    {"scale=yes", Defaults, "corvale: option 'scale' takes 'auto', not 'yes' (ignored)\n", true,
     ""},
    {"activate=no&timeout=5&escape=yes&corner=top-left&links=browser&monitor=cursor&stack=yes",
     [](LaunchOptions* o) {
         BehaviourOptions& b = o->behaviour;
         b.noActivate = true, b.timeoutSeconds = 5, b.escapeCloses = true;
         // SLIDE_TOP_LEFT is not the default corner, so this row checks the value as well as the
         // flag; the bottom-right row further down can check the flag alone.
         b.cornerGiven = true, b.corner = SLIDE_TOP_LEFT, b.linksToBrowser = true;
         b.monitorAtCursor = true, b.stack = true;
     },
     "", true, ""},
    // Names and words without regard to ASCII case.
    {"ACTIVATE=No&Timeout=7&ESCAPE=Yes&Corner=Bottom-Left&LINKS=Browser",
     [](LaunchOptions* o) {
         BehaviourOptions& b = o->behaviour;
         b.noActivate = true, b.timeoutSeconds = 7, b.escapeCloses = true;
         b.cornerGiven = true, b.corner = SLIDE_BOTTOM_LEFT, b.linksToBrowser = true;
     },
     "", true, ""},
    {"corner=bottom-right", [](LaunchOptions* o) { o->behaviour.cornerGiven = true; }, "", true,
     ""},
    {"animate=1&ANNOUNCE=No",
     [](LaunchOptions* o) {
         // An earlier row has animate=no, which also turns animate on, and neither value is told
         // as a mistake: unlike topmost or hidden, this option is not held to one word.
         o->animate = true;
         o->behaviour.quiet = true;
     },
     "", true, ""},
    {"announce=yes", Defaults, "corvale: option 'announce' takes 'no', not 'yes' (ignored)\n", true,
     ""},
    {"corner=middle&monitor=primary", Defaults,
     "corvale: option 'corner' takes bottom-right, bottom-left, top-right or top-left, not "
     "'middle' (ignored)\n"
     "corvale: option 'monitor' takes 'cursor', not 'primary' (ignored)\n",
     true, ""},
    {"timeout=-3&stack=yes ", Defaults,
     "corvale: option 'timeout' takes a number of 1 or more, not '-3' (read as -3)\n"
     "corvale: option 'stack' takes 'yes', not 'yes ' (ignored)\n",
     true, ""},
    {"timeout= 12s", [](LaunchOptions* o) { o->behaviour.timeoutSeconds = 12; },
     "corvale: option 'timeout' takes a number of 1 or more, not ' 12s' (read as 12)\n", true, ""},
    {"timeout=2147483647", [](LaunchOptions* o) { o->behaviour.timeoutSeconds = 2147483647; }, "",
     true, ""},
    // The load deadline: 5 s unless a number of 1 or more says otherwise.
    {"loadwait=12", [](LaunchOptions* o) { o->behaviour.loadWaitSeconds = 12; }, "", true, ""},
    {"LoadWait= 3s", [](LaunchOptions* o) { o->behaviour.loadWaitSeconds = 3; },
     "corvale: option 'loadwait' takes a number of 1 or more, not ' 3s' (read as 3)\n", true, ""},
    {"loadwait=0&timeout=0", Defaults,
     "corvale: option 'loadwait' takes a number of 1 or more, not '0' (read as 5)\n"
     "corvale: option 'timeout' takes a number of 1 or more, not '0' (read as 0)\n",
     true, ""},
    // An empty value reads as an absent option.
    {"width=&height=2&links=", [](LaunchOptions* o) { o->height = 2, o->heightGiven = true; }, "",
     true, ""},
    // The walk's own rules: the first pair wins; nothing behind an empty pair
    // or a pair without "=" is read.
    {"escape=yes&escape=no", [](LaunchOptions* o) { o->behaviour.escapeCloses = true; },
     "corvale: option 'escape' is given again (ignored)\n", true, ""},
    {"x=1&&escape=yes", Defaults,
     "corvale: unknown option 'x' (ignored)\n"
     "corvale: an empty option (\"&&\" or a leading \"&\"): the options after it are ignored\n",
     true, ""},
    {"&width=640", Defaults,
     "corvale: an empty option (\"&&\" or a leading \"&\"): the options after it are ignored\n",
     true, ""},
    {"debug&width=640", Defaults,
     "corvale: 'debug' is no name=value pair: it and the options after it are ignored\n", true, ""},
    {"width=640&debug", [](LaunchOptions* o) { o->width = 640, o->widthGiven = true; },
     "corvale: 'debug' is no name=value pair (ignored)\n", true, ""},
    {"width=640&&", [](LaunchOptions* o) { o->width = 640, o->widthGiven = true; }, "", true, ""},
    // Names are trimmed of blanks, not of tabs; a control character shows as "?".
    {"\twidth=1&width=2", [](LaunchOptions* o) { o->width = 2, o->widthGiven = true; },
     "corvale: unknown option '?width' (ignored)\n", true, ""},
    // form= and input= that can never work are usage errors.
    {"form=json&input=app.update",
     [](LaunchOptions* o) {
         o->formJson = true;
         snprintf(o->inputFunction, sizeof o->inputFunction, "app.update");
     },
     "", true, ""},
    {"FORM=Json&input=evaluate",
     [](LaunchOptions* o) {
         o->formJson = true;
         // 'evaluate' passes although it begins with the refused 'eval': whole names are compared,
         // not beginnings. A refused name is found behind a dot too, as 'window.setTimeout' shows.
         snprintf(o->inputFunction, sizeof o->inputFunction, "evaluate");
     },
     "", true, ""},
    {"form=xml", Defaults, "corvale: option 'form' takes 'json', not 'xml'\n", false, ""},
    {"form=jsonx&input=", Defaults, "corvale: option 'form' takes 'json', not 'jsonx'\n", false,
     ""},
    {"input=progress()", Defaults,
     "corvale: option 'input' takes the name of a function of the page, not 'progress()'\n", false,
     ""},
    {"input = progress", Defaults,
     "corvale: option 'input' takes the name of a function of the page, not ' progress'\n", false,
     ""},
    {"input=1up&input=app..update", Defaults,
     "corvale: option 'input' takes the name of a function of the page, not '1up'\n"
     "corvale: option 'input' is given again (ignored)\n",
     false, ""},
    // id=NAME: a name of the set, or a usage error; also empty.
    {"animate=1&ID=job.progress&stack=yes",
     [](LaunchOptions* o) {
         // A bad name, such as '../x' below, is a usage error and leaves popupName at its default;
         // the other option of that string, width=2, is still read.
         o->animate = true, o->behaviour.stack = true;
         snprintf(o->popupName, sizeof o->popupName, "job.progress");
     },
     "", true, ""},
    {"id=a&id=b", [](LaunchOptions* o) { snprintf(o->popupName, sizeof o->popupName, "a"); },
     "corvale: option 'id' is given again (ignored)\n", true, ""},
    {"id=", Defaults,
     "corvale: option 'id' takes a name of 1 to 64 letters, digits, '.', '_' and '-', not ''\n",
     false, ""},
    {"id=../x&width=2", [](LaunchOptions* o) { o->width = 2, o->widthGiven = true; },
     "corvale: option 'id' takes a name of 1 to 64 letters, digits, '.', '_' and '-', not "
     "'../x'\n",
     false, ""},
    {"id=a b", Defaults,
     "corvale: option 'id' takes a name of 1 to 64 letters, digits, '.', '_' and '-', not 'a b'\n",
     false, ""},
    // A function that runs a text as script would run each line.
    {"input=eval", Defaults,
     "corvale: option 'input' may not name 'eval': it would run each line as script\n", false, ""},
    {"input=window.setTimeout", Defaults,
     "corvale: option 'input' may not name 'window.setTimeout': it would run each line as "
     "script\n",
     false, ""},
    {"input=setInterval&width=5", [](LaunchOptions* o) { o->width = 5, o->widthGiven = true; },
     "corvale: option 'input' may not name 'setInterval': it would run each line as script\n",
     false, ""},
    {"input=a.setImmediate", Defaults,
     "corvale: option 'input' may not name 'a.setImmediate': it would run each line as script\n",
     false, ""},
    {"input=Function", Defaults,
     "corvale: option 'input' may not name 'Function': it would run each line as script\n", false,
     ""},
    {"input=execScript", Defaults,
     "corvale: option 'input' may not name 'execScript': it would run each line as script\n", false,
     ""},
    {"input=progress.constructor", Defaults,
     "corvale: option 'input' may not name 'progress.constructor': it would run each line as "
     "script\n",
     false, ""},
};

TEST(LaunchOptions, TableOfOptionStrings) {
    for (const OptionRow& row : kRows) {
        SCOPED_TRACE(testing::Message() << "options [" << row.options << "]");
        LaunchOptions expected;
        row.expect(&expected);
        LaunchOptions read;
        // A value left over from an earlier use. ReadLaunchOptions has to put the fields that the
        // string does not name back to their defaults; if it did not, the empty string would be
        // described with 'width 77'.
        read.width = 77;
        ReadLaunchOptions(row.options, &read);
        EXPECT_EQ(Describe(read), Describe(expected));
        g_told.clear();
        // The argument false says that the string was not cut. The result is about usage errors
        // alone: 'widht=300' tells a line and still gives true, 'form=xml' gives false.
        EXPECT_EQ(TellOptionMistakes(row.options, false, Collect), row.usable);
        // The joined text checks the number and order of the lines as well:
        // corner=middle&monitor=primary must tell the corner first. With a std::string on one side
        // the characters are compared, not the pointers.
        EXPECT_EQ(Joined(g_told), row.told);
    }
    LaunchOptions none;
    // A null pointer has to read like a string without options. topmost is set first so that the
    // read has something to undo.
    none.topmost = true;
    ReadLaunchOptions(nullptr, &none);
    EXPECT_EQ(Describe(none), Describe(LaunchOptions()));
    g_told.clear();
    EXPECT_TRUE(TellOptionMistakes(nullptr, false, Collect));
    EXPECT_TRUE(g_told.empty());
}

// The single reads each program makes where it needs one option.
TEST(LaunchOptions, OneOptionLeavesTheOthers) {
    LaunchOptions record;
    // Set beforehand to see that a read of width leaves it alone, although the string says
    // topmost=no.
    record.topmost = true;
    EXPECT_TRUE(ReadLaunchOption("width=5&topmost=no", "WIDTH", &record));
    EXPECT_EQ(record.width, 5);
    EXPECT_TRUE(record.widthGiven);
    EXPECT_TRUE(record.topmost) << "only width was read";
    EXPECT_TRUE(ReadLaunchOption("width=5&topmost=no", "topmost", &record));
    EXPECT_FALSE(record.topmost);
    // The result false means that the name is no option at all. The next call gives true for width
    // although its string is empty.
    EXPECT_FALSE(ReadLaunchOption("width=5", "widht", &record));
    // widthGiven is still true from the first read, so the check below shows that the flag was put
    // back.
    EXPECT_TRUE(ReadLaunchOption("", "width", &record));
    EXPECT_FALSE(record.widthGiven) << "an absent option reads as its default";
}

TEST(LaunchOptions, LongValuesAndNames) {
    const std::string longest(SCRIPT_FUNCTION_NAME_MAX, 'a');
    LaunchOptions record;
    ReadLaunchOptions(("input=" + longest).c_str(), &record);
    EXPECT_EQ(std::string(record.inputFunction), longest) << "64 characters are a name";
    g_told.clear();
    // One character more is a usage error, not a cut: a shortened name would be the name of
    // another function.
    EXPECT_FALSE(TellOptionMistakes(("input=" + longest + "a").c_str(), false, Collect))
        << "65 are not";
    ASSERT_EQ(g_told.size(), 1u);

    // The longest name comes first because the record is used again below: the reads of 65 and 900
    // characters find these 64 in popupName and have to clear them.
    const std::string name(POPUP_NAME_MAX, 'n');
    ReadLaunchOptions(("id=" + name).c_str(), &record);
    EXPECT_EQ(std::string(record.popupName), name) << "64 characters are a popup's name";
    // 65 is just past the limit and still fits the 255 characters kept of an option's value; 900
    // is more than that too. Neither may be cut down to a name that would be accepted.
    for (int length : {65, 900}) {
        SCOPED_TRACE(length);
        ReadLaunchOptions(("id=" + std::string(static_cast<size_t>(length), 'n')).c_str(), &record);
        EXPECT_STREQ(record.popupName, "");
        EXPECT_FALSE(TellOptionMistakes(
            ("id=" + std::string(static_cast<size_t>(length), 'n')).c_str(), false, Collect));
    }

    // 300 is past the 255 characters that a value keeps, the last place of OPTION_VALUE_SIZE being
    // for the terminating null. Unlike a name for input or id, a long icon is cut and the string
    // stays usable.
    const std::string icon(300, 'i');
    ReadLaunchOptions(("icon=" + icon).c_str(), &record);
    EXPECT_EQ(std::string(record.icon), icon.substr(0, OPTION_VALUE_SIZE - 1));
    g_told.clear();
    EXPECT_TRUE(TellOptionMistakes(("icon=" + icon).c_str(), false, Collect));
    EXPECT_EQ(Joined(g_told), "corvale: option 'icon' is longer than 255 characters (cut)\n");

    // A long name is shown shortened, so the line stays a line.
    g_told.clear();
    TellOptionMistakes((std::string(300, 'n') + "=1").c_str(), false, Collect);
    EXPECT_EQ(Joined(g_told),
              "corvale: unknown option '" + std::string(80, 'n') + "...' (ignored)\n");
}

// The string is cut by each program as it reads it; the rule says where.
TEST(LaunchOptions, ACutStringIsTold) {
    // The first string is exactly 1023 characters long: 5 for 'icon=', 1009 for the x and 9 for
    // '&width=30'. The second has 9 characters and is still told as cut at 1023, since the
    // caller's flag and not the length decides. It ends in '&', so the cut fell between two pairs
    // and no pair is named.
    const struct {
        std::string options;
        const char* told;
    } rows[] = {
        {"icon=" + std::string(1009, 'x') + "&width=30", "corvale: options cut at 1023 characters, "
                                                         "within 'width=30'\n"},
        {"width=30&", "corvale: options cut at 1023 characters\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.told);
        g_told.clear();
        // The argument true says that the caller had to cut the string. That is told, but it is no
        // usage error, so the result stays true.
        EXPECT_TRUE(TellOptionMistakes(row.options.c_str(), true, Collect));
        // back() on an empty vector is undefined, so the test has to stop here if nothing was
        // told.
        ASSERT_FALSE(g_told.empty());
        // The last line is the one compared because the first row tells another before it: its
        // icon value of 1009 characters is over the limit of 255.
        EXPECT_EQ(g_told.back() + "\n", row.told);
    }
}

} // namespace
