// SPDX-License-Identifier: Apache-2.0
// The launch options as one typed record, filled by one table of option
// rules: each option's name and how its value is read (a word, a number of
// 1 or more, a corner, a function name, any text). Both programs read every
// option through these rules; each decides only when it reads. The wording of
// every mistake in an option string is made here too, once.
#pragma once

#include "rules/behaviour_options.h"
#include "rules/input_lines.h"
#include "rules/option_string.h"
#include "rules/popup_name.h"

#include <stddef.h>

// The most an option's value holds, its zero included: a longer value
// arrives cut.
enum { OPTION_VALUE_SIZE = 256 };

struct LaunchOptions {
    // width=N and height=N: the number as read (0 without digits, and any
    // sign), and whether a value was given at all. Each program decides what
    // a size of less than 1 means.
    int width = 0;
    int height = 0;
    bool widthGiven = false;
    bool heightGiven = false;
    // nomaximize=yes, resize=no, topmost=yes, hidden=on.
    bool noMaximize = false;
    bool fixedSize = false;
    bool topmost = false;
    bool hidden = false;
    // region=yes, the word alone: each program adds what it needs of the sizes.
    bool region = false;
    // animate=ANYTHING: any non-empty value, "no" included.
    bool animate = false;
    // scrollbar=no.
    bool noScrollBars = false;
    // icon=FILE: the value as it stands, empty when absent.
    char icon[OPTION_VALUE_SIZE] = {};
    // scale=auto.
    bool scaleToDpi = false;
    // activate, timeout, escape, corner, links, monitor, stack, announce.
    BehaviourOptions behaviour;
    // form=json.
    bool formJson = false;
    // input=NAME: the page function that receives standard input's lines;
    // empty when absent (a name that can never take lines is a usage error).
    char inputFunction[SCRIPT_FUNCTION_NAME_MAX + 1] = {};
    // id=NAME: the name senders reach the popup by; empty without one (a
    // value that is no name, the empty one included, is a usage error).
    char popupName[POPUP_NAME_MAX + 1] = {};
};

// Fills the whole record from an option string (null reads as the empty one).
void ReadLaunchOptions(const char* options, LaunchOptions* record);

// Reads the one option called name from the option string into its fields
// of the record, the others as they were. False for a name no rule has.
bool ReadLaunchOption(const char* options, const char* name, LaunchOptions* record);

// Where the lines about mistakes go: one line, without its newline.
typedef void (*OptionLineSink)(const char* line, size_t length);

// Tells, one line each and in the order of the string, every mistake in an
// option string: an unknown name, a value its option cannot read (and what
// was read instead), a name given again, a pair that ends the walk early, and,
// when cut is set, that the string was cut at OPTION_STRING_SIZE - 1
// characters. Nothing is said of a string without mistakes, and tell is then
// never called. False when an option can never work as given (input= with no
// function that may take lines, form= other than json, id= with no popup
// name): a usage error.
bool TellOptionMistakes(const char* options, bool cut, OptionLineSink tell);
