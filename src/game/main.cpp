#include "game/gamehandler.h"
#include "game/gameloop.h"
#include "render/windowsettings.h"

int main() {
    // Made once and kept for the whole run.
    static WindowSettings* settings = new WindowSettings();
    static GameHandler* handler = new GameHandler(settings);
    (void)handler;
    return runGame(settings);
}
