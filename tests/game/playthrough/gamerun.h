#pragma once
// Plays the real game in-process: main's level loop (runGame) with the
// window, physics and content of every level, on fixed frames from the
// clock seam, keys and mouse from one RoutePilot per level built. The test
// chooses the pilot for each level as it is built; no pilot means Esc.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "routepilot.h"

class Level;

class GameRun {
public:
    // One level object the loop built, and how its frame loop ended.
    struct LevelRecord {
        const Level* level = nullptr;
        int index = -1;
        long firstFrame = 0;  // program frame of its first swap
        long frames = 0;      // frames it ran
        bool won = false, lost = false;
        std::string pilot;    // where its pilot stood when the level ended
        bool pilotFinished = false;
    };

    // A pilot for the level object just built: its index and how many
    // levels the loop built before it; null to quit there.
    using PilotChoice = std::function<std::unique_ptr<RoutePilot>(int levelIndex, int levelsBefore)>;

    // The window is main's (1024 by 768) unless a smaller one is asked for:
    // the software renderer's time per frame grows with its size, and
    // nothing else in the game depends on it.
    GameRun(PilotChoice choose, long frameBudget, int windowWidth = 1024, int windowHeight = 768);

    // Runs the level loop until it returns; returns its exit status.
    int play();

    const std::vector<LevelRecord>& levels() const { return records; }
    long frames() const { return totalFrames; }
    double seconds() const { return wallSeconds; }
    bool budgetExceeded() const { return overBudget; }

    // Called every frame before the pilot, with the running level and the
    // frame count within it.
    std::function<void(const Level&, long)> watch;
    // Holds Esc from the next frame on, whatever the pilot does.
    void quit() { quitting = true; }
    // The level the loop builds first.
    int firstLevel = 0;

private:
    PilotChoice choose;
    long budget;
    int width, height;
    std::vector<LevelRecord> records;
    std::unique_ptr<RoutePilot> pilot;
    long totalFrames = 0;
    double wallSeconds = 0.0;
    bool overBudget = false;
    bool quitting = false;
};
