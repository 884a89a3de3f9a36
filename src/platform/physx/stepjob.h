#pragma once
// One scene's step as a job for the process's simulation thread. The job's
// work is fixed when the scene is made; each start runs it once more. While
// it is queued or running the job is not finished; a job that the thread has
// not begun when the scene's caller wants it done is run by the caller. The
// owner lets the last run finish, or withdraws it, before it destroys what
// the work uses.
#include <atomic>
#include <functional>

#include "NxUserAllocator.h"

class StepJob {
public:
    StepJob(NxUserAllocator& allocator, std::function<void()> work);

    // Hands the work to the simulation thread; the last run must be finished.
    void start();
    // Runs the work here and now, in its turn among the scenes' steps.
    void runHere();
    bool finished() const { return state.load(std::memory_order_acquire) == Idle; }
    // Never waits: runs the whole work here when the thread has not begun it
    // and no other step runs; true once finished.
    bool finishIfFree();
    // Runs the work here when the thread has not begun it, else waits for it.
    void waitFinished();
    // Takes back a run the thread has not begun, unrun; waits for one it has.
    void withdraw();

    // For tests: a runner has taken the last start; the runs so far on the
    // thread and on callers (read while the job is finished).
    bool begun() const { return state.load(std::memory_order_acquire) != Queued; }
    long threadRuns() const { return runsOnThread; }
    long callerRuns() const { return runsOnCaller; }

private:
    friend class StepWorker;
    friend class StepQueue;
    enum State { Idle, Queued, Running };

    StepJob(const StepJob&) = delete;
    StepJob& operator=(const StepJob&) = delete;

    // By whoever holds the worker's turn. The worker marks a run finished
    // only when it returns, so it never throws: the allocation hooks end the
    // program when memory is refused, and anything else ends it here rather
    // than leave the scene waiting for a step that never finishes.
    void run() noexcept;

    std::atomic<int> state{Idle};
    StepJob* nextQueued = nullptr;  // the queue's link, under the worker's lock
    long runsOnThread = 0;  // counted by the worker under its lock
    long runsOnCaller = 0;
    NxUserAllocator& allocator;
    std::function<void()> work;
};
