#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "assets/model.h"
#include "game/gameloop.h"
#include "game/level.h"
#include "game/levelcontent.h"
#include "glfw.h"
#include "physics/userallocator.h"
#include "render/windowsettings.h"
#include "support/gamedriver.h"

namespace {

// A field of /proc/self/status, in its own unit (kB for memory).
long procStatus(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    long value = 0;
    while (status >> name) {
        if (name == field + ":") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct LevelStart {
    Level* level;
    long residentKb;
    long threads;
    long physicsBytes;  // what the physics SDK objects hold, through the game's allocator
};

// Thirty falls in a row through the game's own level loop: every lost level
// is built again, and everything the earlier attempts built stays in memory.
TEST(LevelAfterLevel, ThirtyFallsInARowRebuildTheLevelWithIdleLeftoverScenes) {
    const int kFalls = 30;
    std::vector<LevelStart> starts;
    testsupport::GameDriver driver;
    driver.onFrame = [&](testsupport::GameDriver& d) {
        if (starts.empty() || starts.back().level != gCurrentLevel)
            starts.push_back({gCurrentLevel, procStatus("VmRSS"), procStatus("Threads"),
                              gAllocator ? gAllocator->allocatedBytes : 0});
        Level& level = *gCurrentLevel;
        if (static_cast<int>(starts.size()) > kFalls) {
            d.hold(GLFW_KEY_ESC);
            return;
        }
        // Past the fall-out height before the level's update looks.
        if (level.content && !level.content->isLost()) level.ball->setPosition(0, -200, 0);
    };
    WindowSettings settings;
    settings.setMode(false);
    settings.setWidth(1024);
    settings.setHeight(768);
    EXPECT_EQ(0, runGame(&settings));

    ASSERT_EQ(static_cast<size_t>(kFalls + 1), starts.size());
    for (const LevelStart& start : starts) EXPECT_EQ(0, start.level->levelIndex);
    long perRebuildKb = (starts.back().residentKb - starts[1].residentKb) / (kFalls - 1);
    long physicsPerRebuild = (starts.back().physicsBytes - starts[1].physicsBytes) / (kFalls - 1);
    long extraThreads = starts.back().threads - starts[1].threads;
    std::cout << "memory added per rebuild: " << perRebuildKb << " kB, of it physics "
              << physicsPerRebuild / 1024 << " kB; threads added over " << kFalls - 1
              << " rebuilds: " << extraThreads << std::endl;
    // Every level's scene steps on the process's one simulation thread.
    EXPECT_LE(extraThreads, 0);

    // The abandoned scenes' workers sleep: the process burns next to no
    // processor time while the test waits.
    double before = processCpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LT(processCpuSeconds() - before, 0.1);
}

} // namespace
