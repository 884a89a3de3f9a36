#pragma once
// A started physics world on a fixed 1/60 s frame clock, with the level
// double current, for the world and trigger tests. Between the fixture's
// calls no step is running, so tests may read and move actors freely.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "physics/fixedclock.h"
#include "physics/myphysx.h"

class WorldFixture : public ::testing::Test {
protected:
    WorldFixture();
    void SetUp() override;
    void TearDown() override;

    // Starts the world (attaches the records, runs the first step) and
    // returns what it printed.
    std::string startWorld();
    // Runs whole frames: start a step, finish it.
    void advance(int frames);
    // Runs frames until done() holds, at most limit; true when it held.
    bool advanceUntil(const std::function<bool()>& done, int limit);
    NxActor& ballActor();
    NxVec3 ballPosition();

    FixedClock clock;
    PhysicsWorld world;
    bool started;
};
