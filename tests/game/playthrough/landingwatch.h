#pragma once
// Watches the ball of a level just built drop from its start onto the floor
// under it. The floor's height is read from the level's own static geometry,
// the triangles its physics world was built from, never assumed: the ball
// has landed once its fall first stops on that floor, and rests once its
// centre has stayed a radius above it, within a small tolerance, and over
// the start for a number of frames in a row; it must never sink far into
// the floor on the way.
#include <string>

#include <glm/glm.hpp>

class Level;

class LandingWatch {
public:
    // Centre heights within this of a radius above the floor count as resting.
    static constexpr float kRestTolerance = 0.05f;
    // A fall that stops with the centre within this of a radius above the
    // floor stops on it, and the centre never goes further below: the ball
    // travels about a third of this in the frame it lands at the speed of a
    // fall from the start.
    static constexpr float kTouchTolerance = 0.5f;

    explicit LandingWatch(long restFrames);

    // Called once a frame, with the frame count within the level.
    void look(const Level& level, long frame);

    bool floorFound() const;
    bool landed() const { return landedAt >= 0; }
    bool rested() const { return restedAt >= 0; }
    // Whether the centre went further below the floor than a landing takes,
    // from the start until the ball rested.
    bool sank() const;
    // Where the ball started, where the floor is and how it came down.
    std::string describe() const;

private:
    long restFrames;
    bool started = false;
    glm::vec3 start{0.0f};
    float floor = 0.0f;
    float lowestY = 0.0f;
    glm::vec3 last{0.0f};
    long streak = 0;
    long landedAt = -1;
    long restedAt = -1;
};
