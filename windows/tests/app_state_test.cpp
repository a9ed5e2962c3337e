#include "app/app_state.h"

#include <gtest/gtest.h>

// What no whole run shows: the option buffers are as large as the reading
// that fills them (256 bytes, written in full), so a smaller one would be
// overrun inside the record, where no sanitizer sees it.
TEST(AppState, OptionBuffersHoldAWholeOptionReading) {
    EXPECT_EQ(sizeof AppState.hiddenOption, 256u);
    EXPECT_EQ(sizeof AppState.animateOption, 256u);
}
