/*
 * Steps a copy of a door's motion. A plain door stops once it reaches its target. A platform
 * travels to one end, swaps its ends, waits there and then sets off back.
 */
#include "doorforecast.h"

#include <utility>

#include "game/straightline.h"

DoorForecast::DoorForecast(const Door& door)
    : position_(door.getPosition()), target_(door.target), otherEnd_(door.otherEnd), speed_(door.speed),
      waitTimer_(door.waitTimer), waitTime_(door.waitTime), moving_(door.moving), platform_(door.platformMode),
      state_(door.state) {}

void DoorForecast::step(double frameSeconds) {
    if (!moving_) return;
    if (!platform_) {
        if (stepTowards(position_, target_, speed_, frameSeconds)) moving_ = false;
        return;
    }
    if (state_ == Door::Travelling) {
        if (stepTowards(position_, target_, speed_, frameSeconds)) {
            std::swap(target_, otherEnd_);
            state_ = Door::Waiting;
            waitTimer_ = 0.0;
        }
    } else {
        waitTimer_ += frameSeconds;
        // The test is strict, so the wait ends on the first frame the timer exceeds waitTime.
        if (waitTime_ < waitTimer_) state_ = Door::Travelling;
    }
}
