#pragma once
// A stand-in for the game's Level in the physics tests: the programs link no
// game code, so they define gCurrentLevel and Level::handleTrigger here and
// record every name the trigger report hands over, with the thread it came on.
#include <string>
#include <thread>
#include <vector>

namespace leveldouble {

struct TriggerCall {
    std::string name;
    std::thread::id thread;
};

// Makes a Level the current one (once per process) and forgets earlier calls.
void install();
const std::vector<TriggerCall>& calls();
std::vector<std::string> names();

} // namespace leveldouble
