/*
 * Checks how gTriggerReport handles trigger events for the ball and the gem "cube3". Some tests
 * roll the ball through the running world and read what leveldouble recorded as handed to the
 * current level. Others call onTrigger directly with the gem's and ball's first shapes and chosen
 * flags, capturing stderr where an assertion message matters. gNbTouchedBodies is read as a count
 * of bodies inside triggers, which rises on enter and falls on leave. Direct calls that enter are
 * followed by a leave so the count ends where it started.
 */
#include "physics/triggerreport.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "game/level.h"
#include "physics/actoruserdata.h"
#include "physics/leveldouble.h"
#include "physics/worldfixture.h"
#include "support/consolecapture.h"

namespace {

using Names = std::vector<std::string>;

// A ground plane with the ball resting on it at x = 0, and the gem trigger
// "cube3" beside it, from x = 2 to 10.
class TriggerTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        world.createGroundPlane();
        // Centre x = 6 with 4 on each side gives the gem the span from 2 to 10 that the class
        // comment names.
        gem = world.createTriggerBox(NxVec3(6, 0, 0), NxVec3(4, 4, 4), "cube3");
        ASSERT_NE(gem, nullptr);
        startWorld();
        advance(360);  // it bounces a few times before it rests
        // A resting height of 1 confirms the ball has settled, so every test starts from a still
        // ball and not from a bounce.
        ASSERT_NEAR(ballPosition().y, 1.0f, 0.05f);
    }

    // Pushes the ball along +x each frame until the level has been told
    // about `calls` triggers.
    bool rollUntilReported(size_t calls) {
        // advanceUntil calls done() before each frame and once more at the end, so every false
        // return below pushes the ball once again.
        return advanceUntil(
            [&] {
                // The count is checked before the push, so no extra force is applied once the
                // wanted report has arrived.
                if (leveldouble::calls().size() >= calls) return true;
                world.applyForceToBall(NxVec3(1, 0, 0), 3000.0f, false);
                return false;
            },
            300);
    }

    void stopBall() {
        ballActor().setLinearVelocity(NxVec3(0, 0, 0));
        ballActor().setAngularVelocity(NxVec3(0, 0, 0));
    }

    void moveBall(const NxVec3& position) {
        ballActor().setGlobalPosition(position);
        stopBall();
    }

    // onTrigger takes the trigger's shape first and the other body's shape second; both actors are
    // used through their first shape only.
    NxShape& gemShape() { return *gem->getShapes()[0]; }
    NxShape& ballShape() { return *ballActor().getShapes()[0]; }

    NxActor* gem = nullptr;
};

TEST_F(TriggerTest, BallEnteringAGemTellsTheLevelOncePerEntry) {
    EXPECT_TRUE(leveldouble::calls().empty());
    // A baseline is taken rather than assuming zero, because the world may already count other
    // bodies.
    int countBefore = gNbTouchedBodies;

    ASSERT_TRUE(rollUntilReported(1));
    EXPECT_EQ(leveldouble::names(), Names{"cube3"});
    EXPECT_EQ(gNbTouchedBodies, countBefore + 1);

    // Resting inside gives stay events only.
    moveBall(NxVec3(6, 1, 0));
    // Sixty still frames inside the box; if stay events were handed over like entries, the list
    // would grow past one name.
    advance(60);
    EXPECT_EQ(leveldouble::names(), Names{"cube3"});

    // Moving to x = -10 takes the ball well outside the box, and the two frames let the leave
    // event lower the count without reporting anything to the level.
    moveBall(NxVec3(-10, 1, 0));
    advance(2);
    EXPECT_EQ(gNbTouchedBodies, countBefore);
    EXPECT_EQ(leveldouble::names(), Names{"cube3"});

    moveBall(NxVec3(0, 1, 0));
    // After returning to the start, a second roll must give a second, separate entry.
    ASSERT_TRUE(rollUntilReported(2));
    EXPECT_EQ(leveldouble::names(), (Names{"cube3", "cube3"}));
}

// Runs startStep and finishStep by hand instead of advance, so the list can be read while the step
// is in flight.
TEST_F(TriggerTest, ReportArrivesInsideFinishStepOnTheCallingThread) {
    // Starting at x = -0.5 puts the ball nearer the gem's edge at x = 2.
    moveBall(NxVec3(-0.5f, 1, 0));
    bool reported = false;
    for (int frame = 0; frame < 300 && !reported; ++frame) {
        world.applyForceToBall(NxVec3(1, 0, 0), 3000.0f, false);
        size_t before = leveldouble::calls().size();
        world.startStep();
        // Nothing is handed over while the step runs ...
        EXPECT_EQ(leveldouble::calls().size(), before);
        world.finishStep();
        // ... the step's events are all in once finishStep returns.
        reported = leveldouble::calls().size() > before;
    }
    ASSERT_TRUE(reported);
    // leveldouble records the thread of each call; it must match the test's thread, which drives
    // finishStep.
    EXPECT_EQ(leveldouble::calls()[0].thread, std::this_thread::get_id());
    // The point one unit ahead of the ball's centre, matching its resting height, has passed x =
    // 2, so positions read after finishStep already reflect the step that fired.
    EXPECT_GT(ballPosition().x + 1.0f, 2.0f);  // the ball's results are in too
}

TEST_F(TriggerTest, CrateChangesOnlyTheCount) {
    int countBefore = gNbTouchedBodies;
    // A crate made after start has no record; the report does not need one.
    NxActor* crate = world.createDynamicBox(1.0f, 6.0, 1.0, 0.0, "crate0", 1.0f);
    ASSERT_NE(crate, nullptr);
    advance(2);
    // The count rising by one within two frames shows the crate lies in a trigger; x = 40 is
    // outside the gem, so the count drops back.
    EXPECT_EQ(gNbTouchedBodies, countBefore + 1);
    crate->setGlobalPosition(NxVec3(40, 1, 0));
    advance(2);
    EXPECT_EQ(gNbTouchedBodies, countBefore);
    // The crate is counted but never handed to the level.
    EXPECT_TRUE(leveldouble::calls().empty());
}

TEST_F(TriggerTest, EnterAndLeaveTogetherCountBothAndReportTheBall) {
    int countBefore = gNbTouchedBodies;
    testsupport::ConsoleCapture errors(testsupport::ConsoleCapture::Err);
    // Both flags in one call must raise and lower the count together, so it nets zero, the name
    // still reaches the level, and no assertion text is printed.
    gTriggerReport.onTrigger(gemShape(), ballShape(),
                             static_cast<NxTriggerFlag>(NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE));
    EXPECT_EQ(errors.finish(), "");
    EXPECT_EQ(gNbTouchedBodies, countBefore);
    EXPECT_EQ(leveldouble::names(), Names{"cube3"});
}

TEST_F(TriggerTest, UnmatchedLeaveFailsTheCountCheckAndGoesOn) {
    int saved = gNbTouchedBodies;
    // Forcing the count to 0 makes the lone leave take it to -1, which trips the printed check
    // while the call carries on.
    gNbTouchedBodies = 0;
    testsupport::ConsoleCapture errors(testsupport::ConsoleCapture::Err);
    gTriggerReport.onTrigger(gemShape(), ballShape(), NX_TRIGGER_ON_LEAVE);
    std::string printed = errors.finish();
    EXPECT_EQ(gNbTouchedBodies, -1);
    // The real count is put back before anything else runs, so later events start from the value
    // the world had.
    gNbTouchedBodies = saved;
    EXPECT_NE(printed.find("Assertion failed: gNbTouchedBodies>=0, file triggerreport.cpp"),
              std::string::npos)
        << printed;
}

TEST_F(TriggerTest, MarkingTriggerFlagsTheBodiesThatStay) {
    ActorUserData* ballData = static_cast<ActorUserData*>(ballActor().userData);
    ActorUserData* gemData = static_cast<ActorUserData*>(gem->userData);
    ASSERT_TRUE(ballData && gemData);

    // The gem's flags start clear here, so a stay event leaves the ball's flags at 0.
    gTriggerReport.onTrigger(gemShape(), ballShape(), NX_TRIGGER_ON_STAY);
    EXPECT_EQ(ballData->flags, 0u);

    gemData->flags = ActorUserData::kMarksStayingActors;
    // With kMarksStayingActors on the gem, an enter event still leaves the ball unflagged; only
    // the stay event sets kHasStayed.
    gTriggerReport.onTrigger(gemShape(), ballShape(), NX_TRIGGER_ON_ENTER);
    EXPECT_EQ(ballData->flags, 0u);
    gTriggerReport.onTrigger(gemShape(), ballShape(), NX_TRIGGER_ON_STAY);
    EXPECT_EQ(ballData->flags, ActorUserData::kHasStayed);
    // This leave balances the enter two calls up, keeping the count unchanged.
    gTriggerReport.onTrigger(gemShape(), ballShape(), NX_TRIGGER_ON_LEAVE);
}

TEST_F(TriggerTest, NoRunningLevelMeansNoHandOver) {
    Level* running = gCurrentLevel;
    // With no current level, the enter must reach nothing; the level is restored before the check
    // so the expectation reads the fixture's own level.
    gCurrentLevel = nullptr;
    gTriggerReport.onTrigger(gemShape(), ballShape(), NX_TRIGGER_ON_ENTER);
    gTriggerReport.onTrigger(gemShape(), ballShape(), NX_TRIGGER_ON_LEAVE);
    gCurrentLevel = running;
    EXPECT_TRUE(leveldouble::calls().empty());
}

} // namespace
