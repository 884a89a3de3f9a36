/*
 * Checks what LevelContent::update does each frame to enemies, doors and their physics actors,
 * found by name through ContentWorld. Each update moves the enemies and places their trigger
 * actors on them. Moving doors advance, and their pose is read back from their actor, which
 * ContentWorld::step moves in the scene. A door waiting for stage 0 is neither moved nor looked
 * up, and an object whose actor no longer resolves by name stands still.
 */
#include "game/levelcontent.h"

#include <gtest/gtest.h>

#include "game/contentworld.h"
#include "game/door.h"
#include "game/enemy.h"

namespace {

using gametest::ContentWorld;

// Exact equality: the actor must carry the model's position unaltered.
void expectActorOn(NxActor* actor, const Model& model) {
    ASSERT_NE(nullptr, actor);
    NxVec3 p = actor->getGlobalPosition();
    EXPECT_EQ(model.getPosition().x, p.x);
    EXPECT_EQ(model.getPosition().y, p.y);
    EXPECT_EQ(model.getPosition().z, p.z);
}

TEST(LevelContentUpdate, EveryEnemysTriggerFollowsItEveryFrame) {
    ContentWorld level(1);
    LevelContent& content = *level.content;
    glm::vec3 before[13];
    for (int i = 0; i < 13; ++i) before[i] = content.enemies[i].getPosition();
    // 30 frames of 1/30 s, one second in all.
    for (int frame = 0; frame < 30; ++frame) {
        content.update(1.0 / 30.0);
        for (int i = 0; i < 13; ++i) {
            SCOPED_TRACE(content.enemies[i].getName());
            expectActorOn(level.actor(content.enemies[i].getName()), content.enemies[i]);
        }
        level.step(1.0f / 30.0f); // a static trigger stays where it was put
        for (int i = 0; i < 13; ++i)
            expectActorOn(level.actor(content.enemies[i].getName()), content.enemies[i]);
    }
    // Every enemy, the slowest circle (speed 0.7) included, has left its start within that second.
    for (int i = 0; i < 13; ++i)
        EXPECT_NE(before[i], content.enemies[i].getPosition()) << content.enemies[i].getName();
}

TEST(LevelContentUpdate, OnlyMovingDoorsMoveAndTakeTheirActorsPose) {
    ContentWorld level(1);
    LevelContent& content = *level.content;
    NxActor* lift = level.actor("door0");
    NxVec3 liftStart = lift->getGlobalPosition();
    glm::vec3 starts[5];
    for (int i = 0; i < 5; ++i) starts[i] = content.doors[i].getPosition();
    for (int frame = 0; frame < 10; ++frame) {
        // The position before this update is where the last frame sent the actor.
        glm::vec3 asked = content.doors[1].getPosition();
        // Stepping first lets the kinematic actor reach its commanded position before update reads
        // its pose.
        level.step(0.1f);
        content.update(0.1);
        // The pose is read back from the actor: where the last frame sent it.
        NxMat34 actorPose = level.actor("door1")->getShapes()[0]->getGlobalPose();
        EXPECT_EQ(actorPose, content.doors[1].pose);
        EXPECT_NEAR(asked.x, actorPose.t.x, 1e-3);
        EXPECT_NEAR(asked.z, actorPose.t.z, 1e-3);
    }
    for (int i = 1; i < 5; ++i) EXPECT_NE(starts[i], content.doors[i].getPosition()) << i;
    EXPECT_FALSE(content.doors[1].usePose); // platforms are drawn from their position
    // Speed 14 for ten frames of 0.1 s gives 14 units of travel.
    EXPECT_NEAR(1.4 * 10, glm::length(content.doors[1].getPosition() - starts[1]), 1e-3);
    // The lift waits for stage 0 and is neither looked up nor moved.
    EXPECT_EQ(starts[0], content.doors[0].getPosition());
    EXPECT_EQ(liftStart, lift->getGlobalPosition());
}

TEST(LevelContentUpdate, TheRisingDoorMovesOnlyOnceStageZeroIsDone) {
    ContentWorld level(0);
    LevelContent& content = *level.content;
    Door& door = content.doors[0];
    // Before stage 0 is done, update leaves the door at its start and not drawn from its pose.
    content.update(0.5);
    EXPECT_EQ(glm::vec3(-261, 28, 97), door.getPosition());
    EXPECT_FALSE(door.usePose);

    for (int i : {0, 1, 2, 3, 5, 6, 7}) content.handleTrigger(content.gems[i].getName());
    ASSERT_TRUE(door.isMoving());
    int frames = 0;
    // The 100-frame cap ends the loop even if the door never stops.
    while (door.isMoving() && frames < 100) {
        content.update(0.5);
        level.step(0.5f);
        ++frames;
    }
    // At speed 3 and 0.5 s per frame the door rises 1.5 per frame: 42 frames give 91, below the
    // target 92, and the 43rd gives 92.5, where it stops.
    EXPECT_EQ(43, frames);
    EXPECT_EQ(glm::vec3(-261, 92.5f, 97), door.getPosition());
    EXPECT_TRUE(door.usePose);
    NxVec3 arrived = level.actor("door0")->getGlobalPosition();
    EXPECT_NEAR(92.5f, arrived.y, 1e-3);
    content.update(0.5); // resting: no longer moved
    EXPECT_EQ(glm::vec3(-261, 92.5f, 97), door.getPosition());
}

TEST(LevelContentUpdate, AnObjectWhoseActorIsGoneStandsStill) {
    ContentWorld level(1);
    LevelContent& content = *level.content;
    // Renaming hides enemy4's actor from lookup by name, and door2's actor loses its name
    // altogether.
    level.actor("enemy4")->setName("gone");
    level.actor("door2")->setName(nullptr);
    glm::vec3 enemyAt = content.enemies[4].getPosition();
    glm::vec3 doorAt = content.doors[2].getPosition();
    content.update(0.1);
    EXPECT_EQ(enemyAt, content.enemies[4].getPosition());
    EXPECT_EQ(doorAt, content.doors[2].getPosition());
    // (-169, 16, 35) is enemy5's start in the layout table.
    EXPECT_NE(content.enemies[5].getPosition(), glm::vec3(-169, 16, 35)); // the others go on
    expectActorOn(level.actor("enemy5"), content.enemies[5]);
}

} // namespace
