/*
 * Tests of the satellite's angle arithmetic and placement. advance wraps the angle by at most one
 * turn per call. placeAround sets the position a radius away from a given centre at (sin, 0, cos)
 * of the angle. orbitInPlace keeps turning about the centre implied by the current position and
 * never wraps.
 */
#include "game/satellite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double kTwoPi = 6.283185307179586;

// 314 steps of 0.02 rad reach 6.28, just under 2 pi, so the angle has not wrapped yet.
TEST(SatelliteAdvance, WrapsOnTheFrameThatReachesAFullTurn) {
    Satellite satellite; // speed 2
    for (int frame = 1; frame <= 314; ++frame) satellite.advance(0.01);
    EXPECT_NEAR(6.28, satellite.getAngle(), 1e-4);
    EXPECT_LT(satellite.getAngle(), kTwoPi);

    satellite.advance(0.01); // 6.30 -> one turn less
    EXPECT_NEAR(6.30 - kTwoPi, satellite.getAngle(), 1e-4);
}

struct LargeStep {
    double timeStep;
    float afterFirst;  // one subtraction at most
    float afterSecond; // a further call with no time brings it down again
};

class SatelliteLargeStep : public ::testing::TestWithParam<LargeStep> {};

TEST_P(SatelliteLargeStep, SubtractsOneTurnPerCallAtMost) {
    const LargeStep& c = GetParam();
    Satellite satellite;
    satellite.advance(c.timeStep);
    EXPECT_NEAR(c.afterFirst, satellite.getAngle(), 1e-5);
    satellite.advance(0.0);
    EXPECT_NEAR(c.afterSecond, satellite.getAngle(), 1e-5);
}

// With timeStep 4 the angle reaches 8; one subtraction leaves about 1.72, and the second call
// changes nothing. With timeStep 8 it reaches 16; one subtraction leaves about 9.72, still over 2
// pi, so the second call subtracts again.
INSTANTIATE_TEST_SUITE_P(Steps, SatelliteLargeStep,
                         ::testing::Values(LargeStep{4.0, 8.0 - kTwoPi, 8.0 - kTwoPi},
                                           LargeStep{8.0, 16.0 - kTwoPi, 16.0 - 2 * kTwoPi}));

// With the default radius of 5, angle 0 puts the satellite at z 7 + 5 = 12, and a quarter turn
// puts it at x 10 + 5 = 15.
TEST(SatellitePlaceAround, StandsRadiusAwayInPlusZAtZeroTurningTowardsPlusX) {
    Satellite satellite; // radius 5
    satellite.setHeight(40.0f);
    satellite.placeAround(glm::vec3(10.0f, -3.0f, 7.0f));
    EXPECT_FLOAT_EQ(10.0f, satellite.getPosition().x);
    EXPECT_FLOAT_EQ(-3.0f, satellite.getPosition().y); // the height plays no part
    EXPECT_FLOAT_EQ(12.0f, satellite.getPosition().z);

    satellite.setAngle(static_cast<float>(kTwoPi / 4));
    satellite.placeAround(glm::vec3(10.0f, -3.0f, 7.0f));
    EXPECT_FLOAT_EQ(15.0f, satellite.getPosition().x);
    EXPECT_FLOAT_EQ(-3.0f, satellite.getPosition().y);
    EXPECT_NEAR(7.0f, satellite.getPosition().z, 1e-5);
}

TEST(SatelliteSetters, HeightAlsoLiftsThePosition) {
    Satellite satellite;
    satellite.setPosition(1.0, 2.0, 3.0);
    satellite.setHeight(9.5f);
    EXPECT_FLOAT_EQ(9.5f, satellite.getHeight());
    EXPECT_EQ(glm::vec3(1.0f, 9.5f, 3.0f), satellite.getPosition());
}

// 400 steps of 0.02 rad reach 8 rad.
TEST(SatelliteOrbitInPlace, KeepsTheImpliedCentreAndDoesNotWrap) {
    Satellite satellite;
    satellite.setRadius(4.0f);
    satellite.placeAround(glm::vec3(100.0f, 5.0f, -20.0f));
    for (int frame = 0; frame < 400; ++frame) satellite.orbitInPlace(0.01);
    float angle = satellite.getAngle();
    EXPECT_NEAR(8.0f, angle, 1e-3); // past 2 pi, never brought down
    glm::vec3 p = satellite.getPosition();
    EXPECT_NEAR(100.0f + 4.0f * std::sin(angle), p.x, 1e-3);
    EXPECT_FLOAT_EQ(5.0f, p.y);
    EXPECT_NEAR(-20.0f + 4.0f * std::cos(angle), p.z, 1e-3);
}

} // namespace
