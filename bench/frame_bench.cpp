// Frame cost of level 0 at 1024 x 768: the buffer-object and client-array
// draw paths with culling on and off, against a frame that only clears and
// swaps. Drives the real game loop; run it under a display, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./frame_bench [frames]
#include <GL/glew.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchtiming.h"
#include "game/level.h"
#include "glfw.h"
#include "render/windowsettings.h"
#include "support/gamedriver.h"

namespace {

using benchtiming::Clock;

struct Mode {
    const char* name;
    bool clientArrays;
    bool culling;
    bool emptyFrame;  // clear and swap only, the game loop paused
};

const Mode kModes[] = {
    {"buffer objects, culling on", false, true, false},
    {"buffer objects, culling off", false, false, false},
    {"client arrays, culling on", true, true, false},
    {"client arrays, culling off", true, false, false},
    {"empty frame (clear + swap)", false, true, true},
};
const int kModeCount = sizeof(kModes) / sizeof(kModes[0]);
const long kWarmUpFrames = 30;
// The modes take turns, so a change in the machine's load falls on all of them.
const int kRounds = 3;
const int kSteps = kModeCount * kRounds;

class FrameBench {
public:
    explicit FrameBench(long frames) : framesPerMode(frames), samples(kModeCount) {}

    // Called after every buffer swap of the game loop.
    void onFrame(testsupport::GameDriver& driver, Level& level) {
        if (insideEmptyFrames) return;
        Clock::time_point now = Clock::now();
        if (step < kSteps && counted >= 0)
            samples[step % kModeCount].push_back(std::chrono::duration<double, std::milli>(now - lastSwap).count());
        counted += 1;
        if (counted == framesPerMode) nextStep(level);
        if (step == kSteps) driver.hold(GLFW_KEY_ESC);
        lastSwap = Clock::now();
    }

    void report() const {
        std::printf("level 0, 1024 x 768, %d rounds of %ld frames a mode, each after %ld warm-up frames\n",
                    kRounds, framesPerMode, kWarmUpFrames);
        std::printf("%-30s %10s %10s %10s\n", "mode", "median ms", "min ms", "max ms");
        for (int m = 0; m < kModeCount; ++m) {
            std::vector<double> sorted = samples[m];
            std::sort(sorted.begin(), sorted.end());
            if (sorted.empty()) continue;
            std::printf("%-30s %10.3f %10.3f %10.3f\n", kModes[m].name, benchtiming::median(sorted),
                        sorted.front(), sorted.back());
        }
    }

private:
    void nextStep(Level& level) {
        step += 1;
        counted = -kWarmUpFrames;
        if (step >= kSteps) return;
        const Mode& mode = kModes[step % kModeCount];
        level.clientArrayMode = mode.clientArrays;
        level.frustumCulling = mode.culling;
        if (mode.emptyFrame) runEmptyFrames(level);
    }

    // Clear and swap in the level's window while the game loop waits.
    void runEmptyFrames(Level& level) {
        insideEmptyFrames = true;
        for (long i = -kWarmUpFrames; i < framesPerMode; ++i) {
            Clock::time_point start = Clock::now();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glfwSwapBuffers();
            if (i >= 0) samples[step % kModeCount].push_back(benchtiming::millisecondsSince(start));
        }
        insideEmptyFrames = false;
        nextStep(level);
    }

    long framesPerMode;
    std::vector<std::vector<double>> samples;
    int step = 0;
    long counted = -kWarmUpFrames;
    bool insideEmptyFrames = false;
    Clock::time_point lastSwap = Clock::now();
};

} // namespace

int main(int argc, char** argv) {
    long frames = argc > 1 ? std::atol(argv[1]) : 200;
    if (frames <= 0) frames = 200;
    WindowSettings settings;
    settings.setMode(false);
    settings.setWidth(1024);
    settings.setHeight(768);

    testsupport::GameDriver driver;
    Level* level = new Level(&settings, 0);  // lives on, as levels do in the game
    gCurrentLevel = level;
    FrameBench bench(frames);
    level->clientArrayMode = kModes[0].clientArrays;
    level->frustumCulling = kModes[0].culling;
    driver.onFrame = [&bench, level](testsupport::GameDriver& d) { bench.onFrame(d, *level); };
    level->run();
    bench.report();
    return 0;
}
