#include "app/app_state.h"

#include "rules/slide_path.h"

AppStateRecord AppState = {
    NULL,               // popupWindow
    FALSE,              // closeRequested
    "",                 // firstArgument
    "",                 // documentPath
    "",                 // className
    "",                 // captionText
    SLIDE_START_OFFSET, // slideOffset
    0,                  // slideWidth
    0,                  // slideHeight
    {NULL, FALSE},      // defaultIcon
    {},                 // options: every one at its default
    FALSE,              // shownOnce
    FALSE,              // exitCodeSet
    0,                  // exitCode
    NULL,               // popupMonitor
    0,                  // popupDpi
    SLIDE_STEP_PIXELS,  // slideStep
    FALSE,              // slideBegun
    0,                  // regionWidth
    0,                  // regionHeight
    FALSE,              // stackChosen
    FALSE,              // stackPlaced
    {0, 0, 0, 0},       // stackArea
    {},                 // limit
};
