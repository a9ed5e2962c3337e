#include "app/app_state.h"

AppStateRecord AppState = {
    NULL,  // popupWindow
    FALSE, // closeRequested
    "",    // firstArgument
    "",    // documentPath
    "",    // className
    "",    // captionText
    "",    // hiddenOption
    "",    // animateOption
    100,   // slideOffset
    0,     // slideWidth
    0,     // slideHeight
    {NULL, FALSE},
};
