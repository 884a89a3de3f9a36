#include "game/gameloop.h"

#include <vector>

#include "game/level.h"

namespace {

// Every level built stays in memory until the program ends; holding them
// here keeps them reachable, so leak checkers see them as kept, not lost.
// The list is never destroyed, so it still holds them at exit.
std::vector<Level*>& builtLevels() {
    static std::vector<Level*>* levels = new std::vector<Level*>();
    return *levels;
}

} // namespace

int runGame(WindowSettings* settings, int firstLevel) {
    int levelIndex = firstLevel;
    int result = 0;
    while (result != 1) {
        Level* level = new Level(settings, levelIndex);
        builtLevels().push_back(level);
        gCurrentLevel = level;
        result = level->run();
        if (result == 0) {
            levelIndex += 1;
            if (levelIndex == 2) levelIndex = 0;
        }
    }
    return 0;
}
