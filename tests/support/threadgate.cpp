/*
 * A thread that calls passThrough adds itself to waiting, wakes anyone blocked in waitForWaiter,
 * and then sleeps on the same condition variable until isOpen is true. shut and open change only
 * that flag under the mutex, and open wakes every thread held at the gate.
 */
#include "support/threadgate.h"

#include <chrono>

namespace testsupport {

void ThreadGate::shut() {
    std::lock_guard<std::mutex> lock(mutex);
    isOpen = false;
}

void ThreadGate::open() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        isOpen = true;
    }
    changed.notify_all();
}

bool ThreadGate::waitForWaiter() {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [this] { return waiting > 0; });
}

void ThreadGate::passThrough() {
    std::unique_lock<std::mutex> lock(mutex);
    ++waiting;
    changed.notify_all();
    changed.wait(lock, [this] { return isOpen; });
    --waiting;
}

} // namespace testsupport
