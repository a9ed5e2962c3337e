// What the option string asks of the Linux popup, read once at start-up by
// the rules both programs share.
#pragma once

#include "rules/behaviour_options.h"
#include "rules/popup_name.h"

enum { ICON_OPTION_SIZE = 512, INPUT_FUNCTION_SIZE = 65 };

// The largest page width or height a launch gets, whatever it asks for.
enum { MAX_PAGE_SIZE = 16384 };

struct LaunchOptions {
    // 0 where the option is absent or not a number of 1 or more; at most
    // MAX_PAGE_SIZE.
    int width;
    int height;
    bool noMaximize;
    bool fixedSize;
    bool topmost;
    bool hidden;
    // Only with both sizes, as on Windows.
    bool region;
    bool animate;
    bool noScrollBars;
    char icon[ICON_OPTION_SIZE];
    // activate, timeout, escape, corner, monitor and links, read as on Windows.
    BehaviourOptions behaviour;
    // form=json: a form the page submits by "get" is the answer.
    bool formJson;
    // input=NAME: the page function that receives standard input's lines;
    // empty where the option is absent or is no such name.
    char inputFunction[INPUT_FUNCTION_SIZE];
    // id=NAME: the name senders reach the popup by; empty without one.
    // nameWrong: id= was given with no name (a wrong command line).
    char popupName[POPUP_NAME_MAX + 1];
    bool nameWrong;
};

// A null string reads as the empty one: every option at its default.
void ReadLaunchOptions(const char* optionString, LaunchOptions* options);
