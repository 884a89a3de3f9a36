#pragma once
// The autopilot's routes, written for the committed level geometry and the
// fixed object layouts: every gem a stage needs, with the waits for doors,
// platforms and enemies a player would make.
#include <vector>

#include "leg.h"

class Routes {
public:
    // Level 0: the seven upper gems (the door rises), through the vault and
    // down the shaft, the three gems of the lower hall.
    static std::vector<Leg> level0();
    // Level 1: thirteen gems on the ground, the last on the lift, which
    // carries the ball up; then the six gems of the islands by platform.
    static std::vector<Leg> level1();
    // Level 0: east from the start, off the open edge of the main hall.
    static std::vector<Leg> offTheEdge();
    // Level 0: to the west side of the closed door, then straight at it.
    static std::vector<Leg> atTheClosedDoor();

    // Door and platform indices, and the level-1 enemies the dashes watch.
    static constexpr int kDoor = 0;
    static constexpr int kLift = 0;
};
