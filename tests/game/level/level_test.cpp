#include "game/level.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "assets/model.h"
#include "game/levelcontent.h"
#include "glfw.h"
#include "render/renderer.h"
#include "render/windowsettings.h"
#include "support/consolecapture.h"
#include "support/gamedriver.h"

namespace {

using testsupport::GameDriver;
using Script = std::function<void(Level&, GameDriver&)>;

const long kFrameLimit = 3000;

std::vector<Level*>& keptLevels() {
    static std::vector<Level*>* levels = new std::vector<Level*>();
    return *levels;
}

// Builds a level and plays it with the script as the player; the script
// runs once per frame after the buffer swap, before the physics fetch and
// the level's update. Returns what the frame loop returns.
class LevelScenario : public ::testing::Test {
protected:
    void SetUp() override {
        settings.setMode(false);
        settings.setWidth(1024);
        settings.setHeight(768);
    }

    int play(const Script& script, double frameSeconds = 1.0 / 60.0, int levelIndex = 0) {
        GameDriver driver(frameSeconds);
        level = new Level(&settings, levelIndex);
        keptLevels().push_back(level);  // levels live on, as in the game
        gCurrentLevel = level;
        driver.onFrame = [this, &script](GameDriver& d) {
            if (d.frame() > kFrameLimit) {
                ADD_FAILURE() << "script did not end the level";
                d.hold(GLFW_KEY_ESC);
                return;
            }
            script(*level, d);
        };
        return level->run();
    }

    // Ball positions seen at the start of each frame of the script.
    std::vector<glm::vec3> trackBall(const Script& steps, long frames, double frameSeconds = 1.0 / 60.0) {
        std::vector<glm::vec3> track;
        play([&](Level& l, GameDriver& d) {
            track.push_back(l.ball->getPosition());
            steps(l, d);
            if (d.frame() >= frames) d.hold(GLFW_KEY_ESC);
        }, frameSeconds);
        return track;
    }

    WindowSettings settings;
    Level* level = nullptr;
};

// Horizontal direction of the ball's travel between two frames of a track.
glm::vec3 horizontalTravel(const std::vector<glm::vec3>& track, size_t from, size_t to) {
    glm::vec3 d = track.at(to) - track.at(from);
    d.y = 0;
    return d;
}

struct PushCase {
    int key;
    int mouseX;  // 3 units a degree of yaw
    glm::vec3 expected;
};

class MovementKeys : public LevelScenario, public ::testing::WithParamInterface<PushCase> {};

TEST_P(MovementKeys, PushTheBallAlongTheCameraHeading) {
    const PushCase& c = GetParam();
    std::vector<glm::vec3> track = trackBall([&c](Level&, GameDriver& d) {
        if (d.frame() == 1) d.moveMouse(c.mouseX, 0);
        if (d.frame() == 3) d.hold(c.key);
    }, 40);
    glm::vec3 travel = horizontalTravel(track, 3, 39);
    ASSERT_GT(glm::length(travel), 0.05f);
    EXPECT_GT(glm::dot(glm::normalize(travel), c.expected), 0.999f) << travel.x << " " << travel.z;
}

INSTANTIATE_TEST_SUITE_P(Table, MovementKeys,
                         ::testing::Values(PushCase{'W', 0, glm::vec3(0, 0, -1)},
                                           PushCase{'S', 0, glm::vec3(0, 0, 1)},
                                           PushCase{'A', 0, glm::vec3(-1, 0, 0)},
                                           PushCase{'D', 0, glm::vec3(1, 0, 0)},
                                           PushCase{'D', 270, glm::vec3(0, 0, 1)},
                                           PushCase{'W', 270, glm::vec3(1, 0, 0)}),
                         [](const ::testing::TestParamInfo<PushCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

// The ball is in the air over the first frames, so travel is force over mass.
TEST_F(LevelScenario, ForwardPushIsTwelveTenthsOfTheOthersAndKeysHeldTogetherAddUp) {
    auto travelWith = [this](std::vector<int> keys) {
        std::vector<glm::vec3> track = trackBall([&keys](Level&, GameDriver& d) {
            if (d.frame() == 2)
                for (int key : keys) d.hold(key);
        }, 30);
        return horizontalTravel(track, 2, 29);
    };
    glm::vec3 forward = travelWith({'W'});
    glm::vec3 back = travelWith({'S'});
    glm::vec3 both = travelWith({'W', 'D'});
    EXPECT_NEAR(1.2f, glm::length(forward) / glm::length(back), 0.01f);
    // D (10000 along +x) and W (12000 along -z) in the same frames.
    EXPECT_NEAR(std::atan2(-12.0f, 10.0f), std::atan2(both.z, both.x), 0.01f);
}

// The view of the last update follows the ball where that frame's pose copy
// puts it, the pose the next frame would draw: the ball still falls onto the
// floor then, so a view a step behind it would miss.
TEST_F(LevelScenario, MouseTurnsTheCameraAThirdOfADegreeAUnitAndTheViewFollowsTheBall) {
    play([](Level& l, GameDriver& d) {
        if (d.frame() == 1) {
            EXPECT_EQ(0.0f, l.yaw);
            EXPECT_EQ(0.0f, l.pitch);
            d.moveMouse(30, 6);
        }
        if (d.frame() == 2) {
            EXPECT_FLOAT_EQ(10.0f, l.yaw);
            EXPECT_FLOAT_EQ(2.0f, l.pitch);
            d.hold(GLFW_KEY_ESC);
        }
    });
    float r = static_cast<float>(10.0 / 180.0 * 3.1415927410125732);
    glm::vec3 dir = glm::normalize(glm::vec3(std::cos(r), 0.4f, std::sin(r)));
    const NxVec3& b = level->ball->pose.t;
    glm::vec3 cam(-b.x + 28 * dir.z, -b.y - 14, -b.z - 28 * dir.x);
    glm::mat4 expected = glm::rotate(glm::mat4(1.0f), glm::radians(2.0f), glm::vec3(1, 0, 0));
    expected = glm::rotate(expected, glm::radians(10.0f), glm::vec3(0, 1, 0));
    expected = glm::translate(expected, cam);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(expected[c][r], level->renderer->view[c][r], 1e-4f);
}

TEST_F(LevelScenario, EnemyHitKnocksBackOnceStunsAndLaterHitsOnlyRestartTheStun) {
    std::vector<int> counts;
    std::vector<double> timers;
    std::vector<glm::vec3> track = trackBall([&](Level& l, GameDriver& d) {
        if (d.frame() == 5 || d.frame() == 20) l.content->setEnemyHit(true);
        if (d.frame() == 6 || d.frame() == 21) {
            counts.push_back(l.knockbackCount);
            timers.push_back(l.stunTimer);
            EXPECT_TRUE(l.stunned);
            EXPECT_FALSE(l.content->isEnemyHit());
        }
    }, 40);
    EXPECT_EQ((std::vector<int>{1, 2}), counts);
    // The stun counts the frame of the hit already.
    EXPECT_NEAR(1.0 / 60.0, timers.at(0), 1e-9);
    EXPECT_NEAR(1.0 / 60.0, timers.at(1), 1e-9);
    // The first hit throws the ball upwards.
    EXPECT_GT(track.at(12).y - track.at(6).y, 1.0f);
}

TEST_F(LevelScenario, SecondHitAndMovementKeysDoNothingToTheBallWhileStunned) {
    auto run = [this](bool secondHit, bool pushing) {
        return trackBall([=](Level& l, GameDriver& d) {
            if (d.frame() == 5 || (secondHit && d.frame() == 15)) l.content->setEnemyHit(true);
            if (pushing && d.frame() == 10) {
                d.hold('W');
                d.hold('D');
                d.hold('U');
            }
        }, 40);
    };
    std::vector<glm::vec3> plain = run(false, false);
    EXPECT_EQ(plain, run(true, false));
    EXPECT_EQ(plain, run(false, true));
}

// Quarter-second frames add up to 6.0 exactly.
TEST_F(LevelScenario, StunEndsInTheFirstUpdatePastSixSeconds) {
    std::vector<bool> stunnedAfterFrame;
    play([&](Level& l, GameDriver& d) {
        if (d.frame() == 2) l.content->setEnemyHit(true);
        if (d.frame() >= 3) stunnedAfterFrame.push_back(l.stunned);
        if (d.frame() == 3 + 25) d.hold(GLFW_KEY_ESC);
    }, 0.25);
    // Updates 2 to 25 sum 24 quarters: 6.0, still stunned; update 26 passes it.
    ASSERT_EQ(26u, stunnedAfterFrame.size());
    for (size_t i = 0; i < 24; ++i) EXPECT_TRUE(stunnedAfterFrame[i]) << i;
    EXPECT_FALSE(stunnedAfterFrame[24]);
    EXPECT_EQ(0, level->knockbackCount);
}

struct EndCase {
    const char* what;
    bool quit;
    float ballY;  // NAN: leave the ball where it is
    bool win;
    int result;
};

class FrameLoopResult : public LevelScenario, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FrameLoopResult, QuitGoesBeforeLostAndLostBeforeWon) {
    const EndCase& c = GetParam();
    int result = play([&c](Level& l, GameDriver& d) {
        if (d.frame() != 10) return;
        if (c.quit) d.hold(GLFW_KEY_ESC);
        if (!std::isnan(c.ballY)) l.ball->setPosition(0, c.ballY, 0);
        if (c.win) l.content->won = true;
    });
    EXPECT_EQ(c.result, result) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, FrameLoopResult,
                         ::testing::Values(EndCase{"won", false, NAN, true, 0},
                                           EndCase{"fell to -180", false, -180.0f, false, 2},
                                           EndCase{"Esc as the level is won", true, NAN, true, 1},
                                           EndCase{"fell as the level is won", false, -180.0f, true, 2},
                                           EndCase{"Esc as the ball falls", true, -200.0f, false, 1}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

TEST_F(LevelScenario, BallJustAboveTheFallOutHeightDoesNotLose) {
    int result = play([](Level& l, GameDriver& d) {
        if (d.frame() == 10) l.ball->setPosition(0, -179.99, 0);
        if (d.frame() == 11) {
            EXPECT_FALSE(l.content->isLost());
            d.hold(GLFW_KEY_ESC);
        }
    });
    EXPECT_EQ(1, result);
}

TEST_F(LevelScenario, HeldOptionKeyFiresInItsFirstFrameAndEveryEleventhAfter) {
    std::vector<long> toggles;
    bool shown = false;
    play([&](Level& l, GameDriver& d) {
        if (l.showFps != shown) {
            shown = l.showFps;
            toggles.push_back(d.frame() - 1);  // the update of the previous frame toggled it
        }
        if (d.frame() == 1) d.hold(GLFW_KEY_F2);
        if (d.frame() == 31) d.hold(GLFW_KEY_ESC);
    });
    // F2 is down from the update of frame 1 to that of frame 30.
    EXPECT_EQ((std::vector<long>{1, 12, 23}), toggles);
}

TEST_F(LevelScenario, OptionKeysPrintTheirMessages) {
    testsupport::ConsoleCapture out;
    play([](Level&, GameDriver& d) {
        const long f = d.frame();
        d.releaseAll();
        if (f == 20 || f == 40 || f == 60) d.hold(GLFW_KEY_F5);
        if (f == 80) d.hold(GLFW_KEY_F4);
        if (f == 100) d.hold(GLFW_KEY_F6);
        if (f == 120) d.hold(GLFW_KEY_F8);
        if (f == 140) d.hold(GLFW_KEY_ESC);
    });
    std::string text = out.finish();
    size_t at = text.find("Mip Mapping-Quality: Off\n"
                          "Mip Mapping-Quality: Nearest Neighbor\n"
                          "Mip Mapping-Quality: Linear\n"
                          "Textur-Sampling-Quality: Nearest Neighbor\n"
                          "Vertex-Array Mode\n"
                          "Frustum Culling deactivated\n");
    EXPECT_NE(std::string::npos, at) << text;
    EXPECT_FALSE(level->bilinearFilter);
    EXPECT_TRUE(level->clientArrayMode);
    EXPECT_FALSE(level->frustumCulling);
}

} // namespace

namespace {

TEST_F(LevelScenario, TriggerNamesReachTheContentRules) {
    play([](Level& l, GameDriver& d) {
        if (d.frame() == 3) {
            l.handleTrigger("cube0");
            EXPECT_EQ(1, l.content->getCollectedCount());
            EXPECT_FALSE(l.content->gems[0].visible);
            l.handleTrigger("enemy1");
            EXPECT_TRUE(l.content->isEnemyHit());
        }
        if (d.frame() == 4) {
            EXPECT_TRUE(l.stunned);  // the update of frame 3 turned the hit into a stun
            d.hold(GLFW_KEY_ESC);
        }
    });
}

// Deleting the content leaves none behind (the level stays reachable, so
// the sanitizer pass reports a content that was only forgotten as leaked),
// and a second call and a late trigger find none.
TEST_F(LevelScenario, DeleteContentLeavesNoContentAndIsHarmlessWithNone) {
    play([](Level&, GameDriver& d) { d.hold(GLFW_KEY_ESC); });
    ASSERT_NE(level->content, nullptr);
    level->deleteContent();
    EXPECT_EQ(level->content, nullptr);
    level->deleteContent();
    level->handleTrigger("cube0");
    EXPECT_EQ(level->content, nullptr);
}

} // namespace
