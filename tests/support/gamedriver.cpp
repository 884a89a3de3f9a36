#include "support/gamedriver.h"

#include <cstdint>

#include "glfw.h"
#include "support/driverpin.h"
#include "windows.h"

namespace testsupport {

namespace {

const int64_t kCounterFrequency = 1000000;

// The performance counter never runs backwards across drivers: the physics
// step timer is one per process, and a later level's first step must cover
// no time, as the first level's does.
int64_t gCounterBase = 0;

} // namespace

GameDriver::GameDriver(double seconds) : frameSeconds(seconds), frames(0), mouseX(0), mouseY(0) {
    GlfwTestSeam seam;
    seam.getKey = [this](int key) { return isHeld(key) ? GLFW_PRESS : GLFW_RELEASE; };
    seam.getMousePos = [this](int* x, int* y) {
        *x = mouseX;
        *y = mouseY;
    };
    seam.getTime = [this] { return now(); };
    seam.afterSwap = [this] { afterSwap(); };
    glfwInstallTestSeam(seam);
    // The physics step length follows the same clock as the level's time step.
    win::setPerformanceCounterSource([this] { return counter(); }, kCounterFrequency);
}

int64_t GameDriver::counter() const {
    return gCounterBase + static_cast<int64_t>(frames * frameSeconds * kCounterFrequency + 0.5);
}

GameDriver::~GameDriver() {
    gCounterBase = counter();
    glfwRemoveTestSeam();
    win::setPerformanceCounterSource(nullptr, 0);
}

void GameDriver::afterSwap() {
    pinGlDriver();
    frames += 1;
    if (onFrame) onFrame(*this);
}

} // namespace testsupport
