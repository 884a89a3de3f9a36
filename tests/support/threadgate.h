#pragma once
// A gate that test code shuts to hold other threads at a chosen point (in an
// allocator, say, so that a step needing memory stays running) and opens to
// let them on.
#include <condition_variable>
#include <mutex>

namespace testsupport {

class ThreadGate {
public:
    void shut();
    void open();
    // Waits until some thread is held at the gate; false after ten seconds
    // without one.
    bool waitForWaiter();
    // Returns at once while the gate is open; otherwise waits until it opens.
    void passThrough();

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool isOpen = true;
    int waiting = 0;
};

} // namespace testsupport
