/*
 * Checks how LevelContent::handleTrigger reacts to actor names. A visible gem counts once and is
 * then hidden, and any enemy name sets the hit flag again each time. Reaching a stage's quota
 * moves the content to the next stage, resets the count and starts the stage's door in the same
 * call, while meeting the last stage's quota sets won. Level0Rules builds a fresh level 0 for each
 * test.
 */
#include "game/levelcontent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/contentworld.h"
#include "game/door.h"

namespace {

using gametest::ContentWorld;

// level is declared before content so that content's initialiser can dereference level.content.
struct Level0Rules : ::testing::Test {
    ContentWorld level{0};
    LevelContent& content = *level.content;
};

TEST_F(Level0Rules, AHiddenGemCountsNothing) {
    // A hidden gem's trigger is ignored, so nothing is counted.
    content.handleTrigger("cube4"); // hidden from the start
    EXPECT_EQ(0, content.getCollectedCount());
    content.handleTrigger("cube0");
    content.handleTrigger("cube0"); // already taken
    EXPECT_EQ(1, content.getCollectedCount());
    // The taken gem is hidden, which is why its second trigger counted nothing.
    EXPECT_FALSE(content.gems[0].isVisible());
    content.handleTrigger("Level");
    content.handleTrigger("cube"); // names match whole, not by prefix
    content.handleTrigger("cube00");
    EXPECT_EQ(1, content.getCollectedCount());
    EXPECT_FALSE(content.isEnemyHit());
}

TEST_F(Level0Rules, AnEnemyNameSetsTheHitEveryTime) {
    content.handleTrigger("enemy1");
    EXPECT_TRUE(content.isEnemyHit());
    content.setEnemyHit(false);
    content.handleTrigger("enemy1");
    EXPECT_TRUE(content.isEnemyHit());
    content.setEnemyHit(false);
    content.handleTrigger("enemy0");
    EXPECT_TRUE(content.isEnemyHit());
    EXPECT_EQ(0, content.getCollectedCount());
}

TEST_F(Level0Rules, TheGemCompletingStageZeroStartsTheDoorInTheSameCall) {
    const char* firstSeven[] = {"cube0", "cube1", "cube2", "cube3", "cube5", "cube6", "cube7"};
    // Six of the seven needed, so the door must stay closed.
    for (int i = 0; i < 6; ++i) content.handleTrigger(firstSeven[i]);
    EXPECT_EQ(6, content.getCollectedCount());
    EXPECT_FALSE(content.doors[0].isMoving());
    // The seventh gem ends stage 0: the count drops to 0 and the quota becomes stage 1's 3.
    content.handleTrigger(firstSeven[6]);
    EXPECT_TRUE(content.doors[0].isMoving());
    EXPECT_EQ(1, content.stage);
    EXPECT_EQ(0, content.getCollectedCount());
    EXPECT_EQ(3, content.getNeededCount());
    EXPECT_FALSE(content.isWon());
}

TEST_F(Level0Rules, TheLastStageSetsWonAndKeepsTheCount) {
    const char* all[] = {"cube0", "cube1", "cube2", "cube3", "cube5",
                         "cube6", "cube7", "cube8", "cube9", "cube10"};
    // Seven gems finish stage 0, and two more leave stage 1 at 2 of 3.
    for (int i = 0; i < 9; ++i) content.handleTrigger(all[i]);
    EXPECT_FALSE(content.isWon());
    content.handleTrigger(all[9]);
    // The last stage neither advances nor resets: stage stays 1 and the count stays at 3.
    EXPECT_TRUE(content.isWon());
    EXPECT_EQ(1, content.stage);
    EXPECT_EQ(3, content.getCollectedCount());
    EXPECT_EQ(3, content.getNeededCount());
}

// Stage 0 counts how many gems are taken, not which.
class Level0AnySeven : public ::testing::TestWithParam<std::vector<int>> {};

// The stage must still be 0 before each trigger, so only the last index may finish the stage;
// subset3's hidden gem adds nothing, so eight triggers make seven.
TEST_P(Level0AnySeven, FinishTheFirstStage) {
    ContentWorld level(0);
    LevelContent& content = *level.content;
    for (int index : GetParam()) {
        EXPECT_EQ(0, content.stage);
        content.handleTrigger(content.gems[index].getName());
    }
    EXPECT_EQ(1, content.stage);
    EXPECT_TRUE(content.doors[0].isMoving());
    EXPECT_EQ(0, content.getCollectedCount());
}

INSTANTIATE_TEST_SUITE_P(
    Subsets, Level0AnySeven,
    ::testing::Values(std::vector<int>{0, 1, 2, 3, 5, 6, 7},     // the upper floor
                      std::vector<int>{10, 9, 8, 7, 6, 5, 3},    // backwards, lower hall first
                      std::vector<int>{5, 9, 10, 0, 2, 8, 1},    // mixed
                      std::vector<int>{1, 4, 3, 6, 8, 9, 10, 0}), // the hidden one among them
    [](const ::testing::TestParamInfo<std::vector<int>>& info) {
        // Parameter names run subset0 to subset3.
        return "subset" + std::to_string(info.index);
    });

// Level 1 needs 13 and then 6: five of the last six leave stage 1 one short, and cube18 wins it.
TEST(Level1Rules, EveryOneOfTheNineteenGemsIsNeeded) {
    ContentWorld level(1);
    LevelContent& content = *level.content;
    for (int i = 0; i < 13; ++i) content.handleTrigger(content.gems[i].getName());
    EXPECT_EQ(1, content.stage);
    EXPECT_TRUE(content.doors[0].isMoving()); // the lift
    for (int i = 13; i < 18; ++i) content.handleTrigger(content.gems[i].getName());
    EXPECT_FALSE(content.isWon());
    content.handleTrigger("cube18");
    EXPECT_TRUE(content.isWon());
    EXPECT_EQ(6, content.getCollectedCount());
}

} // namespace
