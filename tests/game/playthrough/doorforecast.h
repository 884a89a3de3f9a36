#pragma once
// Where a door or platform will be, and whether it waits at an end: a copy
// of its state stepped frame by frame as the level steps it.
#include <glm/glm.hpp>

#include "game/door.h"

class DoorForecast {
public:
    explicit DoorForecast(const Door& door);
    // Moves the copy on by one frame.
    void step(double frameSeconds);
    glm::vec3 position() const { return position_; }
    // A platform resting at one of its ends, and for how long so far.
    bool waiting() const { return moving_ && platform_ && state_ == Door::Waiting; }
    double waitTimer() const { return waitTimer_; }

private:
    glm::vec3 position_, target_, otherEnd_;
    double speed_, waitTimer_, waitTime_;
    bool moving_, platform_;
    int state_;
};
