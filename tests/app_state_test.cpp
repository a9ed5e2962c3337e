/*
 * Checks the defaults of the process-wide AppState record. Nothing here resets the record first,
 * so the test needs it as program start left it, or as other tests restored it.
 */
#include "app/app_state.h"

#include <gtest/gtest.h>

TEST(AppState, StartsZeroExceptTheSlideOffset) {
    EXPECT_EQ(AppState.popupWindow, nullptr);
    EXPECT_FALSE(AppState.closeRequested);
    EXPECT_STREQ(AppState.firstArgument, "");
    EXPECT_STREQ(AppState.documentPath, "");
    EXPECT_STREQ(AppState.className, "");
    EXPECT_STREQ(AppState.captionText, "");
    EXPECT_STREQ(AppState.hiddenOption, "");
    EXPECT_STREQ(AppState.animateOption, "");
    EXPECT_EQ(AppState.slideOffset, 100u);
    EXPECT_EQ(AppState.slideWidth, 0);
    EXPECT_EQ(AppState.slideHeight, 0);
    EXPECT_EQ(AppState.defaultIcon.handle, nullptr);
    EXPECT_FALSE(AppState.defaultIcon.loaded);
    // Pins the buffer sizes too, terminating zero included.
    EXPECT_EQ(sizeof AppState.firstArgument, 256u);
    EXPECT_EQ(sizeof AppState.className, 100u);
}
