// Trigger shapes: enter, stay and leave events, delivered inside
// fetchResults on the fetching thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "physxtestkit.h"

using physxtest::TestScene;

namespace {

// One recorded callback: the trigger actor's name, the other actor's name and the status flag
// passed to onTrigger.
struct Event {
    std::string trigger;
    std::string other;
    NxTriggerFlag status;
};

// Keeps every onTrigger call in arrival order, so tests can check its sequence. Each call also
// checks that it arrives while the fixture has marked a fetch as running, and on the thread that
// built the report.
class RecordingReport : public NxUserTriggerReport {
public:
    void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status) override {
        // Only frame() and the test at 107 raise insideFetch, and only around fetchResults, so a
        // callback delivered during simulate fails here.
        EXPECT_TRUE(insideFetch) << "event delivered outside fetchResults";
        EXPECT_EQ(std::this_thread::get_id(), fetchingThread);
        events.push_back({triggerShape.getActor().getName(), otherShape.getActor().getName(), status});
    }

    std::vector<Event> events;
    bool insideFetch = false;
    // Set when the fixture constructs the report, which is the gtest thread that later calls
    // fetchResults.
    std::thread::id fetchingThread = std::this_thread::get_id();
};

class Triggers : public ::testing::Test {
protected:
    // Registered before any test body adds actors, so events from the first step are recorded too.
    void SetUp() override { world.scene->setUserTriggerReport(&report); }

    // One 1/60 s step, then a blocking fetch with insideFetch raised only for that call.
    void frame() {
        world.scene->simulate(1.0f / 60.0f);
        report.insideFetch = true;
        world.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        report.insideFetch = false;
    }

    TestScene world;
    RecordingReport report;
};

} // namespace

TEST_F(Triggers, BallRolledThroughATriggerEntersStaysAndLeaves) {
    world.addFloor(50.0f);
    NxActor* ball = world.addBall(NxVec3(0, 1.0f, 0));
    NxActor* gem = world.addTriggerBox(NxVec3(8, 2, 0), NxVec3(2, 2, 2), "cube3");
    // Half a second lets the ball settle on the floor at x = 0, well clear of the trigger (x 6 to
    // 10), so no event may come yet.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(report.events.empty());
    EXPECT_EQ(gem->getShapes()[0]->getFlag(NX_TRIGGER_ON_ENTER), true);

    ball->setLinearVelocity(NxVec3(8, 0, 0));
    // At 8 units/s, 150 frames (2.5 s) carry the ball through the box and past x = 14; ending
    // there proves the trigger did not block it.
    for (int i = 0; i < 150; ++i) frame();
    EXPECT_GT(ball->getGlobalPosition().x, 14.0f) << "the trigger did not stop the ball";

    // At least enter, one stay and leave; every event between the first and the last must be a
    // stay.
    ASSERT_GE(report.events.size(), 3u);
    EXPECT_EQ(report.events.front().status, NX_TRIGGER_ON_ENTER);
    EXPECT_EQ(report.events.back().status, NX_TRIGGER_ON_LEAVE);
    for (size_t i = 1; i + 1 < report.events.size(); ++i) EXPECT_EQ(report.events[i].status, NX_TRIGGER_ON_STAY);
    for (const Event& e : report.events) {
        EXPECT_EQ(e.trigger, "cube3");
        // The name the ball actor carries.
        EXPECT_EQ(e.other, "Kugel");
    }
}

TEST_F(Triggers, TriggerPlacedOntoARestingBallReportsAnEnter) {
    world.addFloor(50.0f);
    NxActor* ball = world.addBall(NxVec3(0, 1.0f, 0));
    NxActor* enemy = world.addTriggerBox(NxVec3(20, 1, 20), NxVec3(1, 1, 1), "enemy0");
    for (int i = 0; i < 60; ++i) frame();
    // With the ball asleep, any enter must come from moving the trigger, not from the ball.
    ASSERT_TRUE(ball->isSleeping());
    ASSERT_TRUE(report.events.empty());

    enemy->setGlobalPosition(NxVec3(0.5f, 1, 0));
    frame();
    // Exactly one event: the step that creates the overlap reports enter without a stay.
    ASSERT_EQ(report.events.size(), 1u);
    EXPECT_EQ(report.events[0].status, NX_TRIGGER_ON_ENTER);
    EXPECT_EQ(report.events[0].trigger, "enemy0");

    enemy->setGlobalPosition(NxVec3(20, 1, 20));
    frame();
    ASSERT_EQ(report.events.size(), 2u);
    EXPECT_EQ(report.events[1].status, NX_TRIGGER_ON_LEAVE);
}

TEST_F(Triggers, TriggersCollideWithNothingAndIgnoreStaticAndKinematicActors) {
    // There is no floor: the ball starts at y = 5 and falls through cube0 (y -1 to 1), ending
    // below -3 only if nothing stopped it.
    NxActor* ball = world.addBall(NxVec3(-3, 5, 0));
    world.addTriggerBox(NxVec3(0, 0, 0), NxVec3(5, 1, 5), "cube0");
    world.addBox(NxVec3(3, 0, 0), NxVec3(1, 0.5f, 1), 1, true);    // kinematic, inside the trigger
    world.addTriggerBox(NxVec3(3, 0, 0), NxVec3(1, 1, 1), "cube1");  // static, inside it too
    for (int i = 0; i < 90; ++i) frame();
    EXPECT_LT(ball->getGlobalPosition().y, -3.0f) << "the trigger stopped the ball";
    // Every event must pair cube0 with the ball, so the kinematic box and cube1 inside cube0
    // produce none.
    ASSERT_GE(report.events.size(), 2u);
    for (const Event& e : report.events) {
        EXPECT_EQ(e.trigger, "cube0");
        EXPECT_EQ(e.other, "Kugel");
    }
}

TEST_F(Triggers, EventsOfSeveralStepsWaitForOneFetch) {
    world.scene->setGravity(NxVec3(0, 0, 0));
    world.addBall(NxVec3(0, 0, 0));
    world.addTriggerBox(NxVec3(0, 0, 0), NxVec3(2, 2, 2), "cube0");
    // One call covering three 1/60 s steps; the test expects their events to be held until the
    // single fetch below.
    world.scene->simulate(3.0f / 60.0f);
    EXPECT_TRUE(report.events.empty());
    report.insideFetch = true;
    world.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    report.insideFetch = false;
    ASSERT_EQ(report.events.size(), 3u);
    EXPECT_EQ(report.events[0].status, NX_TRIGGER_ON_ENTER);
    EXPECT_EQ(report.events[1].status, NX_TRIGGER_ON_STAY);
    EXPECT_EQ(report.events[2].status, NX_TRIGGER_ON_STAY);
}

// The step walks lists of the moving actors and trigger shapes; an actor
// that changes after it was made is walked as what it has become.
TEST_F(Triggers, ShapesAndBodiesChangedAfterCreationAreSteppedAsWhatTheyBecame) {
    world.scene->setGravity(NxVec3(0, 0, 0));
    NxActor* ball = world.addBall(NxVec3(0, 0, 0));
    NxActor* box = world.addBox(NxVec3(0, 20, 0), NxVec3(2, 2, 2), 1.0f);  // "crate0", dynamic
    NxActor* door = world.addBox(NxVec3(0, -20, 0), NxVec3(1, 1, 1), 1.0f, true);  // "door0"
    // A first frame with the box 20 units away, so there is no overlap before it becomes a
    // trigger.
    frame();

    box->setGlobalPosition(NxVec3(0, 0, 0));
    // Moved onto the ball and made a trigger before the same frame; the enter names crate0 as the
    // trigger.
    box->getShapes()[0]->setFlag(NX_TRIGGER_ENABLE, true);
    frame();
    ASSERT_EQ(report.events.size(), 1u);
    EXPECT_EQ(report.events[0].trigger, "crate0");
    EXPECT_EQ(report.events[0].other, "Kugel");
    EXPECT_EQ(report.events[0].status, NX_TRIGGER_ON_ENTER);

    // Clearing the flag again makes the next frame report a leave for the pair.
    box->getShapes()[0]->setFlag(NX_TRIGGER_ENABLE, false);
    report.events.clear();
    frame();
    ASSERT_EQ(report.events.size(), 1u);
    EXPECT_EQ(report.events[0].status, NX_TRIGGER_ON_LEAVE);

    // A kinematic box made dynamic is pushed; the ball made kinematic is not.
    box->setGlobalPosition(NxVec3(0, 50, 0));
    // Swapping the flags: the door now takes forces and the ball ignores them.
    door->clearBodyFlag(NX_BF_KINEMATIC);
    ball->raiseBodyFlag(NX_BF_KINEMATIC);
    NxVec3 ballAt = ball->getGlobalPosition();
    door->addForce(NxVec3(0, 600, 0), NX_FORCE, true);
    ball->addForce(NxVec3(0, 600, 0), NX_FORCE, true);
    for (int i = 0; i < 10; ++i) frame();
    // With gravity off, 600 units of upward force must lift the former kinematic door by more than
    // 0.1 in ten frames.
    EXPECT_GT(door->getGlobalPosition().y, -20.0f + 0.1f);
    // Exact equality: a kinematic ball does not move at all.
    EXPECT_EQ(ball->getGlobalPosition().y, ballAt.y);
}
