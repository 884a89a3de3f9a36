#pragma once
// Drives the real game in-process without a person: a fixed-frame clock for
// both the window library and the performance counter, and keys and mouse
// from the test. onFrame runs once per frame, right after the buffer swap.
#include <cstdint>
#include <functional>
#include <set>

namespace testsupport {

class GameDriver {
public:
    explicit GameDriver(double frameSeconds = 1.0 / 60.0);
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    void hold(int key) { keys.insert(key); }
    void release(int key) { keys.erase(key); }
    void releaseAll() { keys.clear(); }
    bool isHeld(int key) const { return keys.count(key) != 0; }
    void moveMouse(int dx, int dy) { mouseX += dx; mouseY += dy; }

    // Frames swapped so far, and the clock's value.
    long frame() const { return frames; }
    double now() const { return frames * frameSeconds; }

    std::function<void(GameDriver&)> onFrame;

private:
    void afterSwap();
    int64_t counter() const;

    double frameSeconds;
    long frames;
    std::set<int> keys;
    int mouseX;
    int mouseY;
};

} // namespace testsupport
