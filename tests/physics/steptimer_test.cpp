/*
 * getElapsedTime is checked against FixedClock's frame length, after a first call discarded as a
 * baseline, including setFrame changes and an exact zero.
 */
#include "physics/steptimer.h"

#include <gtest/gtest.h>

#include "physics/fixedclock.h"

namespace {

TEST(StepTimer, GivesTheCounterTimeSinceThePreviousCall) {
    FixedClock clock(0.25);
    getElapsedTime();
    EXPECT_NEAR(getElapsedTime(), 0.25f, 1e-6f);
    clock.setFrame(0.04);
    EXPECT_NEAR(getElapsedTime(), 0.04f, 1e-6f);
    clock.setFrame(0.0);
    EXPECT_EQ(getElapsedTime(), 0.0f);
}

} // namespace
