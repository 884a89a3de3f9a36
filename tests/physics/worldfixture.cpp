/*
 * Drives the PhysicsWorld for the world tests. SetUp installs the level double and initialises the
 * world with its console output swallowed. startWorld starts it and completes the first step.
 * TearDown releases the per-actor records only when startWorld attached them, then releases the
 * world.
 */
#include "physics/worldfixture.h"

#include "physics/leveldouble.h"
#include "platform/physx/physxtestkit.h"
#include "support/consolecapture.h"

WorldFixture::WorldFixture() : clock(1.0 / 60.0), started(false) {}

void WorldFixture::SetUp() {
    leveldouble::install();
    testsupport::ConsoleCapture quiet;
    world.init();
    ASSERT_NE(world.scene, nullptr);
}

void WorldFixture::TearDown() {
    if (started) world.releaseUserData(world.scene);
    world.release();
}

std::string WorldFixture::startWorld() {
    testsupport::ConsoleCapture capture;
    world.start();
    world.finishStep();
    started = true;
    return capture.finish();
}

// As the game's frame loop, which draws while the step runs: the simulation
// thread begins the step before the fetch.
void WorldFixture::advance(int frames) {
    for (int i = 0; i < frames; ++i) {
        world.startStep();
        // Waiting until the step has begun before fetching matches the game loop, where the step
        // runs alongside drawing.
        physxtest::waitUntilStepBegun(*world.scene);
        world.finishStep();
    }
}

bool WorldFixture::advanceUntil(const std::function<bool()>& done, int limit) {
    // done() is checked before each frame and once more afterwards, so a condition met by the last
    // allowed frame still counts.
    for (int i = 0; i < limit && !done(); ++i) advance(1);
    return done();
}

// The ball is the actor named "Kugel"; the result is dereferenced, so the actor must exist.
NxActor& WorldFixture::ballActor() { return *world.findActor("Kugel"); }

NxVec3 WorldFixture::ballPosition() { return ballActor().getGlobalPosition(); }
