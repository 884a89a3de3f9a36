#pragma once
// Drives the performance counter in fixed frames, so the physics step
// timer measures exactly the frame length the test asks for. The counter
// never runs backwards, from one clock to the next: the step timer keeps its
// last reading for the whole process.
#include <cstdint>

class FixedClock {
public:
    explicit FixedClock(double frameSeconds);
    ~FixedClock();
    // Every later reading of the counter is this much after the previous one.
    void setFrame(double frameSeconds);

private:
    int64_t ticksPerFrame;
};
