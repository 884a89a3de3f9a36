#pragma once
// The process's one simulation thread: it runs the step jobs of every scene
// that steps on its own thread, in the order they came, and sleeps on a
// condition variable while there is none. A job the thread has not begun
// can be taken back and run by the scene's caller. Whoever runs a step holds
// the turn while it runs, so two scenes never step at the same time. The
// thread starts with the first job and ends at process exit, after every
// job handed to it has run.
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class StepJob;

class StepWorker {
public:
    static StepWorker& instance();

    // Queues the job for the thread; after exit it runs at once, here.
    void post(StepJob& job);
    // Runs the job here when the thread has not begun it; true once the job
    // has finished, false while the thread runs it.
    bool finishHere(StepJob& job);
    // Blocks until the job has finished.
    void waitFor(const StepJob& job);

private:
    StepWorker() = default;
    StepWorker(const StepWorker&) = delete;
    StepWorker& operator=(const StepWorker&) = delete;

    void run();
    void runInTurn(StepJob& job);
    void markFinished(StepJob& job, bool onThread);
    void markFinishedLocked(StepJob& job, bool onThread);
    void stop();

    std::mutex mutex;  // the queue and every job's state
    std::mutex turn;   // held by whoever runs a step
    std::condition_variable wake;
    std::condition_variable done;
    std::vector<StepJob*> queue;
    bool stopped = false;
    std::thread thread;
};
