/*
 * Drives a Door through its two modes with a FakeActor, whose recorded moves, placements and shape
 * pose show what the door did to its body. A rising door is set up by position, target, speed and
 * start, then stepped by moveDoor. A platform also takes setPlatformMode and setOtherEnd, and
 * movePlatform bounces it between its ends with a wait. In each case shown, every step records one
 * move on the actor.
 */
#include "game/door.h"

#include <gtest/gtest.h>

#include "fakeactor.h"
#include "game/testmesh.h"

namespace {

// Rotation and translation unlike any place the door reaches, so an equal pose can only have come
// from the actor's shape.
NxMat34 tiltedPose() {
    NxMat33 rotation;
    rotation.setRow(0, NxVec3(0.0f, -1.0f, 0.0f));
    rotation.setRow(1, NxVec3(1.0f, 0.0f, 0.0f));
    rotation.setRow(2, NxVec3(0.0f, 0.0f, 1.0f));
    return NxMat34(rotation, NxVec3(-261.0f, 30.0f, 97.0f));
}

// The first level's rising door.
struct RisingDoor : ::testing::Test {
    RisingDoor() {
        door.setPosition(-261.0, 28.0, 97.0);
        door.setTarget(-261.0, 92.0, 97.0);
        door.setSpeed(3.0);
        door.start();
    }
    Door door;
    FakeActor actor;
};

// At 3 units a second, a half-second frame moves 1.5. So 42 frames take the door from 28 to 91,
// and the 43rd carries it to 92.5, past the target 92, where it stops.
TEST_F(RisingDoor, ArrivesHalfAUnitAboveItsTargetWithHalfSecondFrames) {
    for (int frame = 1; frame <= 42; ++frame) {
        door.moveDoor(0.5, &actor);
        ASSERT_TRUE(door.isMoving()) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(91.0f, door.getPosition().y);
    door.moveDoor(0.5, &actor);
    EXPECT_FALSE(door.isMoving());
    EXPECT_EQ(glm::vec3(-261.0f, 92.5f, 97.0f), door.getPosition());
    ASSERT_EQ(43u, actor.moves.size());
    EXPECT_EQ(NxVec3(-261.0f, 92.5f, 97.0f), actor.moves.back());
    EXPECT_TRUE(actor.placements.empty()); // a kinematic actor is moved, never placed
}

// After the move the pose is the shape's globalPose, and the first step still climbs from 28 to
// 29.5.
TEST_F(RisingDoor, IsDrawnFromTheFirstShapesPoseFromItsFirstMoveOn) {
    EXPECT_FALSE(door.usePose);
    actor.shape.globalPose = tiltedPose();
    door.moveDoor(0.5, &actor);
    EXPECT_TRUE(door.usePose);
    EXPECT_EQ(tiltedPose(), door.pose);
    EXPECT_EQ(NxVec3(-261.0f, 29.5f, 97.0f), actor.moves.back());
}

// With zero distance to cover, the first step ends the move, and the one position sent stays
// finite.
TEST(DoorOnItsTarget, ArrivesWithoutNaN) {
    Door door;
    door.setPosition(4.0, 5.0, 6.0);
    door.setTarget(4.0, 5.0, 6.0);
    door.setSpeed(3.0);
    door.start();
    FakeActor actor;
    door.moveDoor(0.5, &actor);
    EXPECT_FALSE(door.isMoving());
    EXPECT_EQ(glm::vec3(4.0f, 5.0f, 6.0f), door.getPosition());
    ASSERT_EQ(1u, actor.moves.size());
    EXPECT_TRUE(actor.moves[0].isFinite());
}

// A platform between (0, 96, 0) and (10, 96, 0) at 14 units a second.
struct Platform : ::testing::Test {
    Platform() {
        door.setPlatformMode(true);
        door.setPosition(0.0, 96.0, 0.0);
        door.setOtherEnd(0.0, 96.0, 0.0);
        door.setTarget(10.0, 96.0, 0.0);
        door.setSpeed(14.0);
        door.start();
    }
    Door door;
    FakeActor actor;
};

// A one-second frame at 14 units covers more than the 10 to the far end. The platform lands at 14,
// starts Waiting, and swaps target and otherEnd, so it heads back to 0 next.
TEST_F(Platform, WaitsThroughOneTwoThreeSecondsAndLeavesTheFrameAfterFour) {
    door.movePlatform(1.0, &actor); // 14 > 10: arrives at 14
    EXPECT_EQ(glm::vec3(14.0f, 96.0f, 0.0f), door.getPosition());
    EXPECT_EQ(Door::Waiting, door.state);
    EXPECT_EQ(glm::vec3(0.0f, 96.0f, 0.0f), door.target);
    EXPECT_EQ(glm::vec3(10.0f, 96.0f, 0.0f), door.otherEnd);

    // Expected waitTimer and state after each further second; the default waitTime of 3 is passed
    // only at 4.
    struct Frame { double timer; int state; };
    const Frame frames[] = {{1, Door::Waiting}, {2, Door::Waiting}, {3, Door::Waiting},
                            {4, Door::Travelling}};
    for (const Frame& f : frames) {
        door.movePlatform(1.0, &actor);
        EXPECT_DOUBLE_EQ(f.timer, door.waitTimer);
        EXPECT_EQ(f.state, door.state) << "timer " << f.timer;
        EXPECT_EQ(glm::vec3(14.0f, 96.0f, 0.0f), door.getPosition()); // no move while waiting
        EXPECT_EQ(NxVec3(14.0f, 96.0f, 0.0f), actor.moves.back());      // the actor is still sent
    }
    // Half a second at 14 units from 14 toward 0 reaches 7. The first move, four waiting steps and
    // this one make six.
    door.movePlatform(0.5, &actor);
    EXPECT_EQ(glm::vec3(7.0f, 96.0f, 0.0f), door.getPosition());
    EXPECT_EQ(6u, actor.moves.size());
    EXPECT_TRUE(door.isMoving()); // a platform never stops
}

// Three quarter-second steps copy the shape's pose, yet usePose stays false, unlike a rising door.
TEST_F(Platform, CopiesItsActorsPoseButIsDrawnFromItsPosition) {
    actor.shape.globalPose = tiltedPose();
    for (int frame = 0; frame < 3; ++frame) door.movePlatform(0.25, &actor);
    EXPECT_FALSE(door.usePose);
    EXPECT_EQ(tiltedPose(), door.pose);
}

// Starting on the target, the zero-length first step switches straight to Waiting.
TEST_F(Platform, OnItsTargetStartsWaitingWithoutNaN) {
    door.setPosition(10.0, 96.0, 0.0);
    door.movePlatform(0.1, &actor);
    EXPECT_EQ(Door::Waiting, door.state);
    EXPECT_EQ(glm::vec3(10.0f, 96.0f, 0.0f), door.getPosition());
    EXPECT_TRUE(actor.moves.back().isFinite());
}

// Positions and position come from the source Model. vertexArray and usePose are reset, and speed,
// waitTime and target take the door's defaults.
TEST(DoorConstruction, AViewOfAModelWithTheDoorsDefaults) {
    Model source;
    gametest::fillTriangles(source, 1, 1.0f);
    source.setPosition(5.0, 6.0, 7.0);
    source.vertexArray = 9;
    source.usePose = true;

    Door door(source);
    EXPECT_EQ(source.getPositions(), door.getPositions());
    EXPECT_EQ(glm::vec3(5.0f, 6.0f, 7.0f), door.getPosition());
    EXPECT_EQ(0u, door.vertexArray);
    EXPECT_FALSE(door.usePose);
    EXPECT_FALSE(door.isMoving());
    EXPECT_FALSE(door.isPlatform());
    EXPECT_DOUBLE_EQ(0.1, door.speed);
    EXPECT_DOUBLE_EQ(3.0, door.waitTime);
    EXPECT_EQ(glm::vec3(0.0f), door.target);
}

} // namespace
