#include "physics/fixedclock.h"

#include <cmath>

#include "windows.h"

namespace {
// The real counter's frequency: the step timer reads it once per process.
const int64_t kFrequency = 1000000000;
int64_t gNow = 0;
} // namespace

FixedClock::FixedClock(double frameSeconds) : ticksPerFrame(0) {
    setFrame(frameSeconds);
    win::setPerformanceCounterSource([this] { return gNow += ticksPerFrame; }, kFrequency);
}

FixedClock::~FixedClock() { win::setPerformanceCounterSource(nullptr, 0); }

void FixedClock::setFrame(double frameSeconds) {
    ticksPerFrame = static_cast<int64_t>(std::llround(frameSeconds * kFrequency));
}
