#pragma once
// The physics step timer: the real time between two calls, from the
// performance counter. One timer per process, shared by every world and the
// test scene, so a level's first step spans the time since the previous
// level's last one.

// Seconds since the previous call; the first call of the process gives
// nearly 0.
float getElapsedTime();

// The millisecond timer, and the same in seconds.
unsigned long getTimeMilliseconds();
float getTimeSeconds();
