// SPDX-License-Identifier: Apache-2.0
// The program's one process-wide record: one part per concern, each declared
// in its module's header and named as the Linux popup's are.
#pragma once

#include "rules/launch_options.h"
#include "popup/popup_window.h"
#include "popup/slide_in.h"
#include "popup/time_limit.h"
#include "popup/toast_stack.h"

struct AppStateRecord {
    PopupState popup;
    SlideState slide;
    StackState stack;
    TimeLimit limit;
    // The launch options, each read where the popup first needs it
    // (text/launch_options.h).
    LaunchOptions options;
};

extern AppStateRecord AppState;
