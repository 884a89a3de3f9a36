/*
 * Keeps one set of timer state for the process: the counter frequency is read on the first call,
 * and every call measures from the previous counter reading.
 */
#include "physics/steptimer.h"

#include <cstdint>

#include "windows.h"

namespace {
bool gTimerInitialised = false;
int64_t gCounterFrequency = 0;
int64_t gLastCounter = 0;
} // namespace

float getElapsedTime() {
    if (!gTimerInitialised) {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        gCounterFrequency = value.QuadPart;
        QueryPerformanceCounter(&value);
        gLastCounter = value.QuadPart;
        gTimerInitialised = true;
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // For example, at 10,000,000 ticks per second, 166,667 ticks give about 0.0167 seconds.
    uint64_t ticks = static_cast<uint64_t>(now.QuadPart - gLastCounter);
    gLastCounter = now.QuadPart;
    return static_cast<float>(static_cast<double>(ticks) / static_cast<double>(gCounterFrequency));
}

unsigned long getTimeMilliseconds() { return timeGetTime(); }

float getTimeSeconds() { return static_cast<float>(timeGetTime() * 0.001); }
