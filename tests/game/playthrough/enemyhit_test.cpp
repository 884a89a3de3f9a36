// An enemy hit the way a player meets it: the autopilot rolls the ball onto
// the path of level 0's enemy1 and waits there; the physics step reports the
// enemy's trigger, the level stuns the ball, knocks it back, draws the scene
// gray and lets it go six seconds after the last hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "assets/model.h"
#include "framegrab.h"
#include "game/level.h"
#include "gamerun.h"
#include "routes.h"

namespace {

const int kWidth = 320, kHeight = 240;

// Share of the picture's pixels (on a coarse grid) whose colour channels
// are all within a few steps of each other.
double grayShare(const FrameGrab& grab) {
    int gray = 0, total = 0;
    for (int y = 0; y < grab.height; y += 4)
        for (int x = 0; x < grab.width; x += 4) {
            const unsigned char* p = &grab.rgb[(static_cast<size_t>(y) * grab.width + x) * 3];
            int spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
            total += 1;
            gray += spread <= 6 ? 1 : 0;
        }
    return total ? double(gray) / total : 0.0;
}

std::vector<Leg> ontoEnemyOnesPath() {
    // Level 0's route as far as the top of the west ramp, then down the ramp
    // and onto the line that enemy1 patrols (x -450 to -335 at z -11).
    std::vector<Leg> legs = Routes::level0();
    auto top = std::find_if(legs.begin(), legs.end(), [](const Leg& l) { return l.label == "top of the west ramp"; });
    legs.erase(top + 1, legs.end());
    legs.push_back(Leg::roll(-465.0f, -15.0f, 18.0f).named("down the west ramp"));
    legs.push_back(Leg::rest(-420.0f, -11.0f, 14.0f).named("on enemy1's path"));
    return legs;
}

struct Seen {
    bool stunned;
    int knockbacks;
    float ballY;
};

TEST(EnemyHit, TheTriggerStunsKnocksBackOnceTurnsTheSceneGrayAndTheStunEndsSixSecondsAfterTheLastHit) {
    std::vector<Seen> frames;
    FrameGrab beforeHit, duringStun, afterStun;
    long stunEnded = -1;
    bool everStunned = false;
    GameRun run(
        [](int, int before) -> std::unique_ptr<RoutePilot> {
            if (before == 0) return std::make_unique<RoutePilot>(ontoEnemyOnesPath());
            return nullptr;
        },
        12000, kWidth, kHeight);
    run.watch = [&](const Level& l, long frame) {
        frames.push_back({l.stunned, l.knockbackCount, l.ball->getPosition().y});
        everStunned = everStunned || l.stunned;
        if (!everStunned && frame % 20 == 0) beforeHit = FrameGrab::shown(kWidth, kHeight);
        if (l.stunned && duringStun.rgb.empty() && frames.size() > 30 && frames[frames.size() - 31].stunned)
            duringStun = FrameGrab::shown(kWidth, kHeight);
        if (everStunned && !l.stunned && stunEnded < 0) stunEnded = frame;
        if (stunEnded >= 0 && frame == stunEnded + 30) {
            afterStun = FrameGrab::shown(kWidth, kHeight);
            run.quit();
        }
    };
    run.play();
    ASSERT_FALSE(run.budgetExceeded());
    ASSERT_GE(stunEnded, 0) << "enemy1 never hit the ball";

    // Hits: the frames where the count of hits in this stun went up.
    std::vector<long> hits;
    for (size_t f = 1; f < frames.size(); ++f)
        if (frames[f].knockbacks > frames[f - 1].knockbacks) hits.push_back(static_cast<long>(f));
    ASSERT_FALSE(hits.empty());
    const long first = hits.front(), last = hits.back();
    EXPECT_TRUE(frames[first].stunned);
    EXPECT_EQ(1, frames[first].knockbacks);
    EXPECT_EQ(static_cast<int>(hits.size()), frames[stunEnded - 1].knockbacks);
    EXPECT_EQ(0, frames[stunEnded].knockbacks);
    std::printf("enemy1 hit the ball %zu times, at frames %ld to %ld; the stun ended at frame %ld\n", hits.size(),
                first, last, stunEnded);

    // The knock-back throws the ball up, once: later hits of the stun give
    // it no second throw.
    float peak = frames[first].ballY;
    for (long f = first; f < std::min<long>(first + 60, static_cast<long>(frames.size())); ++f)
        peak = std::max(peak, frames[f].ballY);
    EXPECT_GT(peak - frames[first - 1].ballY, 3.0f);
    for (size_t i = 1; i < hits.size(); ++i) {
        const long h = hits[i];
        EXPECT_LT(frames[h + 5].ballY - frames[h - 1].ballY, 1.0f) << "a second knock-back at frame " << h;
    }

    // Still stunned 6.0 s (360 frames of 1/60 s) after the last hit, free the
    // frame after.
    for (long f = first; f < stunEnded; ++f) ASSERT_TRUE(frames[f].stunned) << f;
    EXPECT_GE(stunEnded - last, 360);
    EXPECT_LE(stunEnded - last, 361);

    ASSERT_FALSE(beforeHit.rgb.empty());
    ASSERT_FALSE(duringStun.rgb.empty());
    ASSERT_FALSE(afterStun.rgb.empty());
    EXPECT_LT(grayShare(beforeHit), 0.5);
    EXPECT_GT(grayShare(duringStun), 0.95);
    EXPECT_LT(grayShare(afterStun), 0.5);
    duringStun.save("enemy_hit_stunned.png");
}

} // namespace
