#pragma once
// One step of an autopilot's route through a level, written as a player
// would plan it: roll somewhere, wait for an enemy to pass and dash, wait
// for a door, board a platform and ride it.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "pilotview.h"

struct Leg {
    enum Kind {
        Roll,   // to `to` at `speed`, coming to rest there when `stop` is set
        Dash,   // wait where the leg began until the way to `to` stays clear
                // of the watched enemies, then roll there and stop
        Hold,   // keep still until `until` holds
        Board,  // wait until platform `door` rests at `to`, then roll onto it
        Ride,   // stay on platform `door` until it rests at `to` (and `until`
                // holds, when set: the lift rests at the same x, z at both ends)
    };
    Kind kind = Roll;
    glm::vec2 to{0.0f};  // (x, z)
    float speed = 12.0f;
    bool stop = false;
    int door = -1;
    std::vector<int> watch;  // enemies a dash keeps clear of
    std::function<bool(const PilotView&)> until;
    std::string label;

    static Leg roll(float x, float z, float speed = 30.0f);
    static Leg rest(float x, float z, float speed = 30.0f);
    static Leg dash(float x, float z, std::vector<int> watch, float speed = 16.0f);
    static Leg hold(std::string label, std::function<bool(const PilotView&)> until);
    static Leg board(int door, float x, float z);
    static Leg ride(int door, float x, float z);
    Leg& named(std::string text);
};
