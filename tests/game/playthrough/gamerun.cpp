/*
 * Drives the real level loop from a per-frame callback. On each frame it spots a newly built level
 * by its pointer, closes the previous record, asks the chooser for a pilot and starts a new
 * record. It then lets watch see the level before turning the pilot's controls into held keys and
 * mouse motion. A missing pilot, an exceeded frame budget or a quit request becomes a held Esc.
 * After the loop returns, it stores the wall time and frame count and closes the last record.
 */
#include "gamerun.h"

#include <chrono>

#include "assets/model.h"
#include "game/gamehandler.h"
#include "game/gameloop.h"
#include "game/level.h"
#include "game/levelcontent.h"
#include "glfw.h"
#include "render/windowsettings.h"
#include "support/gamedriver.h"

namespace {

PilotView viewOf(const Level& level, double frameSeconds) {
    PilotView view;
    view.frameSeconds = frameSeconds;
    view.ball = level.ball->getPosition();
    view.yaw = level.yaw;
    const LevelContent& content = *level.content;
    view.doors = content.doors;
    view.doorCount = content.doorCount;
    view.enemies = content.enemies;
    view.enemyCount = content.enemyCount;
    return view;
}

// Releasing everything first means a key held last frame but not asked for now is let go. Only
// horizontal mouse motion is sent.
void press(testsupport::GameDriver& driver, const Controls& c) {
    driver.releaseAll();
    if (c.forward) driver.hold('W');
    if (c.back) driver.hold('S');
    if (c.left) driver.hold('A');
    if (c.right) driver.hold('D');
    driver.moveMouse(c.mouseDx, 0);
}

void closeRecord(GameRun::LevelRecord& record, long frameNow, const RoutePilot* pilot) {
    record.frames = frameNow - record.firstFrame;
    record.won = record.level->content->isWon();
    record.lost = record.level->content->isLost();
    if (pilot) {
        record.pilot = pilot->describe();
        record.pilotFinished = pilot->finished();
    }
}

} // namespace

GameRun::GameRun(PilotChoice chooser, long frameBudget, int windowWidth, int windowHeight)
    : choose(std::move(chooser)), budget(frameBudget), width(windowWidth), height(windowHeight) {}

int GameRun::play() {
    const double frameSeconds = 1.0 / 60.0;
    testsupport::GameDriver driver(frameSeconds);
    driver.onFrame = [&](testsupport::GameDriver& d) {
        const Level* level = gCurrentLevel;
        if (records.empty() || records.back().level != level) {
            // The earlier level's record ends at the previous frame, which was its last one.
            if (!records.empty()) closeRecord(records.back(), d.frame() - 1, pilot.get());
            LevelRecord record;
            record.level = level;
            record.index = level->levelIndex;
            record.firstFrame = d.frame();
            pilot = choose(level->levelIndex, static_cast<int>(records.size()));
            records.push_back(record);
        }
        if (watch) watch(*level, d.frame() - records.back().firstFrame);
        // Once the run is over budget the flag stays set, so Esc is held on every later frame.
        if (d.frame() > budget) overBudget = true;
        if (!pilot || overBudget || quitting) {
            d.releaseAll();
            d.hold(GLFW_KEY_ESC);
            return;
        }
        press(d, pilot->frame(viewOf(*level, frameSeconds)));
    };
    WindowSettings settings;
    GameHandler handler(&settings);
    settings.setWidth(width);
    settings.setHeight(height);
    const auto start = std::chrono::steady_clock::now();
    const int status = runGame(&settings, firstLevel);
    wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    totalFrames = driver.frame();
    if (!records.empty()) closeRecord(records.back(), driver.frame(), pilot.get());
    return status;
}
