#pragma once
// The scene's simulation thread. After a job it watches for the next one for
// a fraction of a millisecond (frames that follow closely need no wake-up),
// then sleeps on a condition variable until a job is posted; so a scene
// whose last step is never fetched leaves a blocked thread behind, not a
// busy one.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "NxUserAllocator.h"

class StepWorker {
public:
    explicit StepWorker(NxUserAllocator& allocator);
    ~StepWorker();  // runs a job still posted, then ends the thread

    // Starts the job; the previous one must have finished.
    void post(std::function<void()> job);
    bool finished() const { return !busy.load(std::memory_order_acquire); }
    // Watches briefly, then blocks until the job has finished.
    void waitFinished();

private:
    StepWorker(const StepWorker&) = delete;
    StepWorker& operator=(const StepWorker&) = delete;
    void run();
    bool takeJob(std::function<void()>& job);

    NxUserAllocator& allocator;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::function<void()> pending;
    std::atomic<bool> hasJob{false};
    std::atomic<bool> busy{false};
    bool quit = false;
    std::thread thread;
};
