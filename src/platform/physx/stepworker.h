#pragma once
// The scene's simulation thread. It sleeps on a condition variable until a
// job is posted, runs it with the SDK's allocator, marks it finished and
// sleeps again, so a scene whose last step is never fetched leaves an idle
// thread behind, not a busy one.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "NxUserAllocator.h"

class StepWorker {
public:
    explicit StepWorker(NxUserAllocator& allocator);
    ~StepWorker();  // finishes a running job, then ends the thread

    // Starts the job; the previous one must have finished.
    void post(std::function<void()> job);
    bool finished() const { return !busy.load(std::memory_order_acquire); }
    void waitFinished();

private:
    StepWorker(const StepWorker&) = delete;
    StepWorker& operator=(const StepWorker&) = delete;
    void run();

    NxUserAllocator& allocator;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::function<void()> pending;
    std::atomic<bool> busy{false};
    bool quit = false;
    std::thread thread;
};
