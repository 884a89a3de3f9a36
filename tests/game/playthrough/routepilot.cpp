#include "routepilot.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "doorforecast.h"
#include "enemyforecast.h"
#include "game/door.h"
#include "game/enemy.h"

namespace {

// Braking the autopilot counts on (units per second squared): S stops a
// ball rolling at 25 at about 11; planned lower to stop in time.
const float kBraking = 9.0f;
// Pushing from rest, as the dash forecast models the ball.
const float kPushing = 7.0f;
// Speed change (units per second) the ball makes through a corner: a
// turn by angle a is passed at kCornering / sin(a / 2) at most.
const float kCornering = 6.0f;
// An enemy's trigger box has half extents 4; the ball's radius is 1.
const float kEnemyReach = 4.0f + 1.0f;
// Half the width of a platform's top.
const float kPlatformHalf = 12.0f;

glm::vec2 flat(const glm::vec3& v) { return glm::vec2(v.x, v.z); }

float length(const glm::vec2& v) { return glm::length(v); }

bool onPlatform(const glm::vec2& ball, const glm::vec2& centre) {
    const glm::vec2 off = glm::abs(ball - centre);
    return off.x < kPlatformHalf && off.y < kPlatformHalf;
}

glm::vec2 doorVelocity(const Door& door, double frameSeconds) {
    DoorForecast next(door);
    next.step(frameSeconds);
    return (flat(next.position()) - flat(door.getPosition())) / static_cast<float>(frameSeconds);
}

// Frames until the platform rests at `end`, or -1 beyond the horizon.
int framesUntilResting(const Door& door, const glm::vec2& end, double frameSeconds, int horizon) {
    DoorForecast f(door);
    for (int k = 0; k <= horizon; ++k) {
        if (f.waiting() && length(flat(f.position()) - end) < 1.0f) return k;
        f.step(frameSeconds);
    }
    return -1;
}

} // namespace

RoutePilot::RoutePilot(std::vector<Leg> route) : legs(std::move(route)) {}

std::string RoutePilot::describe() const {
    std::ostringstream out;
    out << "leg " << current << "/" << legs.size();
    if (!finished()) out << " (" << legs[current].label << ", to " << legs[current].to.x << " " << legs[current].to.y
                         << ")";
    out << ", ball at " << ball.x << " " << ballY << " " << ball.y << ", " << legFrames << " frames in the leg";
    return out.str();
}

Controls RoutePilot::frame(const PilotView& view) {
    const glm::vec3 now = view.ball;
    velocity = haveLast ? flat(now - lastBall) / static_cast<float>(view.frameSeconds) : glm::vec2(0.0f);
    lastBall = now;
    haveLast = true;
    ball = flat(now);
    ballY = now.y;
    if (finished()) return Controls();
    if (!legStarted) startLeg();
    ++legFrames;
    const Leg& leg = legs[current];
    Motion m;
    switch (leg.kind) {
    case Leg::Roll: m = roll(view, leg); break;
    case Leg::Dash: m = dash(view, leg); break;
    case Leg::Hold: m = hold(view, leg); break;
    case Leg::Board: m = board(view, leg); break;
    case Leg::Ride: m = ride(view, leg); break;
    }
    if (m.done) {
        ++current;
        legStarted = false;
    }
    return Steering::steer(view.yaw, velocity, m.wanted, m.look);
}

void RoutePilot::startLeg() {
    legStarted = true;
    committed = false;
    anchor = ball;
    legFrames = 0;
}

// Full speed towards the target, but no faster than the ball can still
// brake to `exitSpeed` by the time it arrives (0: come to rest there).
glm::vec2 RoutePilot::towards(const glm::vec2& target, float speed, float exitSpeed) const {
    const glm::vec2 d = target - ball;
    const float dist = length(d);
    if (dist < 1e-3f) return glm::vec2(0.0f);
    float v = std::min(speed, std::sqrt(exitSpeed * exitSpeed + 2.0f * kBraking * std::max(dist - 0.3f, 0.0f)));
    if (exitSpeed <= 0.0f) v = std::min(v, 2.0f * dist);
    return d / dist * v;
}

// How fast the ball may pass the end of a rolling leg: slower the sharper
// the turn into the next leg, at rest before anything but another roll, and
// at full speed at the end of the route (the last gem ends the level).
float RoutePilot::exitSpeed(const Leg& leg) const {
    if (leg.stop) return 0.0f;
    if (current + 1 >= legs.size()) return leg.speed;
    const Leg& next = legs[current + 1];
    if (next.kind != Leg::Roll && next.kind != Leg::Dash) return 0.0f;
    const glm::vec2 in = leg.to - ball, out = next.to - leg.to;
    if (length(in) < 1e-3f || length(out) < 1e-3f) return 0.0f;
    const float cosTurn = glm::dot(in, out) / (length(in) * length(out));
    const float halfTurnSine = std::sqrt(std::max(0.0f, (1.0f - cosTurn) * 0.5f));
    const float cap = next.kind == Leg::Dash ? 0.0f : std::min(leg.speed, next.speed);
    return std::min(cap, kCornering / std::max(halfTurnSine, 0.05f));
}

bool RoutePilot::arrived(const glm::vec2& target, bool stop, const glm::vec2& reference) const {
    const float dist = length(target - ball);
    if (!stop) return dist < 3.0f + 0.1f * length(velocity);
    return dist < 1.5f && length(velocity - reference) < 1.2f;
}

RoutePilot::Motion RoutePilot::roll(const PilotView&, const Leg& leg) {
    Motion m;
    m.wanted = towards(leg.to, leg.speed, exitSpeed(leg));
    m.look = leg.to - ball;
    m.done = arrived(leg.to, leg.stop, glm::vec2(0.0f));
    return m;
}

RoutePilot::Motion RoutePilot::hold(const PilotView& view, const Leg& leg) {
    Motion m;
    m.wanted = towards(anchor, 4.0f, 0.0f);
    m.done = leg.until && leg.until(view);
    return m;
}

RoutePilot::Motion RoutePilot::dash(const PilotView& view, const Leg& leg) {
    if (!committed) committed = wayIsClear(view, leg);
    if (!committed) {
        Motion m;
        m.wanted = towards(anchor, 4.0f, 0.0f);
        m.look = leg.to - ball;
        return m;
    }
    return roll(view, leg);
}

RoutePilot::Motion RoutePilot::board(const PilotView& view, const Leg& leg) {
    const Door& door = view.doors[leg.door];
    const glm::vec2 centre = flat(door.getPosition());
    Motion m;
    m.look = leg.to - ball;
    const int frames = framesUntilResting(door, leg.to, view.frameSeconds, 600);
    const DoorForecast now(door);
    const bool resting = frames == 0;
    if (!committed) {
        // Set off as the platform comes to rest, or while most of its wait
        // is still ahead, so that there is time enough to get on.
        committed = (frames > 0 && frames * view.frameSeconds < 0.35) || (resting && now.waitTimer() < 0.9);
    } else if (!resting && !onPlatform(ball, centre)) {
        committed = false;  // it left without the ball: back to wait for the next one
    }
    if (!committed) {
        m.wanted = towards(anchor, 4.0f, 0.0f);
        return m;
    }
    const glm::vec2 carried = doorVelocity(door, view.frameSeconds);
    m.wanted = carried + towards(centre, leg.speed, 0.0f);
    m.done = length(centre - ball) < 4.0f && length(velocity - carried) < 2.5f;
    return m;
}

RoutePilot::Motion RoutePilot::ride(const PilotView& view, const Leg& leg) {
    const Door& door = view.doors[leg.door];
    const glm::vec2 centre = flat(door.getPosition());
    const glm::vec2 carried = doorVelocity(door, view.frameSeconds);
    Motion m;
    m.wanted = carried + towards(centre, 8.0f, 0.0f);
    m.look = leg.to - centre;
    DoorForecast f(door);
    m.done = f.waiting() && length(centre - leg.to) < 1.0f && (!leg.until || leg.until(view));
    return m;
}

// Rolls a stand-in ball from rest along the dash frame by frame (pushing,
// then braking to the end) and steps the watched enemies alongside; the way
// is clear when no enemy's trigger comes near the stand-in within a time
// slack that grows with the forecast, and the ball rests at the end for a
// moment after.
bool RoutePilot::wayIsClear(const PilotView& view, const Leg& leg) const {
    const double dt = view.frameSeconds;
    const glm::vec2 start = ball, end = leg.to;
    const float total = length(end - start);
    const glm::vec2 dir = total > 1e-3f ? (end - start) / total : glm::vec2(0.0f);
    std::vector<glm::vec2> path;
    float s = 0.0f, v = 0.0f;
    const int horizon = static_cast<int>(kDashHorizon / dt);
    while (static_cast<int>(path.size()) < horizon) {
        path.push_back(start + dir * s);
        if (total - s < 0.5f) break;
        const float brakeTo = std::sqrt(2.0f * kBraking * std::max(total - s, 0.0f));
        v = std::min({v + kPushing * static_cast<float>(dt), leg.speed, brakeTo});
        s = std::min(total, s + v * static_cast<float>(dt));
    }
    const int restFrames = static_cast<int>(1.0 / dt);
    for (int k = 0; k < restFrames; ++k) path.push_back(end);
    const int slackMax = static_cast<int>((0.25 + 0.15 * path.size() * dt) / dt) + 1;
    const int steps = static_cast<int>(path.size()) + slackMax;
    for (int index : leg.watch) {
        EnemyForecast enemy(view.enemies[index]);
        std::vector<glm::vec2> track;
        for (int k = 0; k < steps; ++k) {
            track.push_back(flat(enemy.position()));
            enemy.step(dt);
        }
        for (int k = 0; k < static_cast<int>(path.size()); ++k) {
            const int slack = static_cast<int>((0.25 + 0.15 * k * dt) / dt);
            for (int j = std::max(0, k - slack); j <= std::min(steps - 1, k + slack); ++j) {
                const glm::vec2 gap = glm::abs(track[j] - path[k]);
                if (gap.x < kEnemyReach + kDashMargin && gap.y < kEnemyReach + kDashMargin) return false;
            }
        }
    }
    return true;
}
