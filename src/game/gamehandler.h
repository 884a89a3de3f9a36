#pragma once
class WindowSettings;

// Fills the window settings once at start-up.
class GameHandler {
public:
    explicit GameHandler(WindowSettings* settings);
    void configureWindow();

    WindowSettings* settings;
};
