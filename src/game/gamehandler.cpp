/*
 * Prints one start-up line, then sets the window settings to 1024 by 768 with setMode(false).
 */
#include "game/gamehandler.h"

#include <iostream>

#include "render/windowsettings.h"

GameHandler::GameHandler(WindowSettings* windowSettings) : settings(windowSettings) {
    std::cout << "Ubernehme GameHandler" << std::endl;
    configureWindow();
}

void GameHandler::configureWindow() {
    settings->setMode(false);
    settings->setHeight(768);
    settings->setWidth(1024);
}
