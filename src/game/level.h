#pragma once
class LevelContent;
class Renderer;
class WindowSettings;

// One attempt at one level: window, models, physics, content, frame loop.
class Level {
public:
    Level(WindowSettings* settings, int levelIndex);

    // Plays until the player quits (1), the ball falls out (2) or the level is won (0).
    int run();
    // The ball entered the trigger of that name; the content decides.
    void handleTrigger(const char* name);

    Renderer* renderer;
    int levelIndex;
    LevelContent* content; // null until the level has made it
};

// The level whose frame loop runs, or ran last.
extern Level* gCurrentLevel;
