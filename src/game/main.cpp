#include "game/gamehandler.h"
#include "game/gameloop.h"
#include "render/windowsettings.h"

int main() {
    WindowSettings* settings = new WindowSettings();
    new GameHandler(settings);
    return runGame(settings);
}
