#pragma once
// One scene's step as a job for the process's simulation thread. The job's
// work is fixed when the scene is made; each start runs it once more. While
// it is queued or running the job is not finished; a job that the thread has
// not begun when the scene's caller wants it done is run by the caller.
#include <atomic>
#include <functional>

#include "NxUserAllocator.h"

class StepJob {
public:
    StepJob(NxUserAllocator& allocator, std::function<void()> work);
    ~StepJob();  // lets a started run finish

    // Hands the work to the simulation thread; the last run must be finished.
    void start();
    bool finished() const { return state.load(std::memory_order_acquire) == Idle; }
    // Runs the work here when the thread has not begun it; true once finished.
    bool finishIfNotBegun();
    // Runs the work here when the thread has not begun it, else waits for it.
    void waitFinished();

    // For the simulation thread, once the job is its to run.
    void run();

private:
    friend class StepWorker;
    enum State { Idle, Queued, Running };

    StepJob(const StepJob&) = delete;
    StepJob& operator=(const StepJob&) = delete;

    std::atomic<int> state{Idle};
    NxUserAllocator& allocator;
    std::function<void()> work;
};
