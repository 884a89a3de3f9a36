#pragma once
// Where an enemy will be: a copy of its patrol stepped frame by frame with
// the game's own straight-line step and circle arithmetic, so the forecast
// matches what the level will do.
#include <glm/glm.hpp>

class Enemy;

class EnemyForecast {
public:
    explicit EnemyForecast(const Enemy& enemy);
    // Moves the copy on by one frame.
    void step(double frameSeconds);
    glm::vec3 position() const { return position_; }

private:
    glm::vec3 position_, start_, end_;
    double speed_, angle_, radius_;
    bool circle_, reverse_;
};
