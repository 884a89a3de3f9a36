#pragma once
// Follows a route of legs through one level, one frame at a time: reads
// what a player sees (PilotView) and answers with keys and a mouse move.
#include <string>
#include <vector>

#include "leg.h"
#include "pilotview.h"
#include "steering.h"

class RoutePilot {
public:
    explicit RoutePilot(std::vector<Leg> legs);

    Controls frame(const PilotView& view);

    bool finished() const { return current >= legs.size(); }
    size_t legIndex() const { return current; }
    // The current leg and where the ball is, for failure messages.
    std::string describe() const;

    // Seconds a dash looks ahead at most, and how close to an enemy's
    // trigger it lets the ball's edge come.
    static constexpr double kDashHorizon = 12.0;
    static constexpr float kDashMargin = 1.5f;

private:
    struct Motion {
        glm::vec2 wanted{0.0f};
        glm::vec2 look{0.0f};
        bool done = false;
    };
    Motion roll(const PilotView& view, const Leg& leg);
    Motion dash(const PilotView& view, const Leg& leg);
    Motion hold(const PilotView& view, const Leg& leg);
    Motion board(const PilotView& view, const Leg& leg);
    Motion ride(const PilotView& view, const Leg& leg);

    void startLeg();
    glm::vec2 towards(const glm::vec2& target, float speed, float exitSpeed) const;
    float exitSpeed(const Leg& leg) const;
    bool arrived(const glm::vec2& target, bool stop, const glm::vec2& reference) const;
    bool wayIsClear(const PilotView& view, const Leg& leg) const;

    std::vector<Leg> legs;
    size_t current = 0;
    bool legStarted = false;
    bool committed = false;   // a dash under way, or a boarding begun
    glm::vec2 anchor{0.0f};   // where a waiting leg keeps the ball
    glm::vec2 ball{0.0f};
    float ballY = 0.0f;
    glm::vec2 velocity{0.0f};
    glm::vec3 lastBall{0.0f};
    bool haveLast = false;
    long legFrames = 0;
};
