#include "landingwatch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "assets/model.h"
#include "assets/modelimporter.h"
#include "game/level.h"

namespace {

// The ball's radius, as the physics world makes it.
const float kBallRadius = 1.0f;

// The height over (x, z) of triangle a, b, d when it looks up and a vertical
// line there crosses it; NaN otherwise.
float heightOver(const glm::vec3& a, const glm::vec3& b, const glm::vec3& d, float x, float z) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    if (glm::cross(b - a, d - a).y <= 0.0f) return nan;
    const float det = (b.z - d.z) * (a.x - d.x) + (d.x - b.x) * (a.z - d.z);
    const float l1 = ((b.z - d.z) * (x - d.x) + (d.x - b.x) * (z - d.z)) / det;
    const float l2 = ((d.z - a.z) * (x - d.x) + (a.x - d.x) * (z - d.z)) / det;
    const float eps = 1e-5f;
    if (l1 < -eps || l2 < -eps || l1 + l2 > 1.0f + eps) return nan;
    return l1 * a.y + l2 * b.y + (1.0f - l1 - l2) * d.y;
}

// The highest face of the level's static geometry that looks up over (x, z)
// at or below `top`, or -infinity: the floor a ball dropped there lands on.
float floorUnder(const Level& level, float x, float z, float top) {
    float best = -std::numeric_limits<float>::infinity();
    for (const Model* m = level.levelImporter->firstModel; m; m = m->getNext()) {
        const glm::vec4* points = m->getControlPoints();
        const int* corners = m->getControlPointIndices();
        for (int t = 0; t < m->getTriangleCount(); ++t) {
            const int* c = corners + 3 * t;
            const float y = heightOver(glm::vec3(points[c[0]]), glm::vec3(points[c[1]]), glm::vec3(points[c[2]]), x, z);
            if (y <= top && y > best) best = y;
        }
    }
    return best;
}

} // namespace

LandingWatch::LandingWatch(long frames) : restFrames(frames) {}

// The ball's pose is copied from the physics world after each step: the first
// frame still shows the model where it was loaded, the second where it starts.
// Once the ball rests the watch has seen what it looks for: the ball may
// roll on elsewhere.
void LandingWatch::look(const Level& level, long frame) {
    if (frame < 1 || rested()) return;
    const glm::vec3 ball = level.ball->getPosition();
    if (!started) {
        started = true;
        start = last = ball;
        floor = floorUnder(level, ball.x, ball.z, ball.y);
        lowestY = ball.y;
    }
    const float previousY = last.y;
    last = ball;
    lowestY = std::min(lowestY, ball.y);
    if (!floorFound()) return;
    const float above = ball.y - (floor + kBallRadius);
    if (!landed() && ball.y >= previousY && std::fabs(above) < kTouchTolerance) landedAt = frame;
    const float drift = glm::length(glm::vec2(ball.x - start.x, ball.z - start.z));
    const bool onFloor = std::fabs(above) < kRestTolerance && drift < kBallRadius;
    streak = onFloor ? streak + 1 : 0;
    if (streak >= restFrames) restedAt = frame;
}

bool LandingWatch::floorFound() const { return std::isfinite(floor); }

bool LandingWatch::sank() const { return lowestY < floor + kBallRadius - kTouchTolerance; }

std::string LandingWatch::describe() const {
    std::ostringstream out;
    out << "ball started at " << start.x << " " << start.y << " " << start.z << " over a floor at " << floor
        << "; landed at frame " << landedAt << ", rested " << restFrames << " frames by frame " << restedAt
        << ", lowest " << lowestY << ", last at " << last.x << " " << last.y << " " << last.z;
    return out.str();
}
