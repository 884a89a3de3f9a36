#include "game/gameloop.h"

#include "game/level.h"

int runGame(WindowSettings* settings) {
    int levelIndex = 0;
    int result = 0;
    while (result != 1) {
        Level* level = new Level(settings, levelIndex);
        gCurrentLevel = level;
        result = level->run();
        if (result == 0) {
            levelIndex += 1;
            if (levelIndex == 2) levelIndex = 0;
        }
    }
    return 0;
}
