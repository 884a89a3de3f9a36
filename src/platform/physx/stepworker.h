#pragma once
// The process's one simulation thread: it runs the step jobs of every scene
// that steps on its own thread, one after another in the order they came.
// After a job it naps in short timed sleeps for a while, finding the next
// frame's job without being woken, then sleeps on a condition variable until
// a job comes. A scene whose last step is never fetched therefore costs no
// thread and no processor time. The thread starts with the first job and
// ends at process exit, after every job handed to it has run.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class StepJob;

class StepWorker {
public:
    static StepWorker& instance();

    // Queues the job (marks it queued); after exit it runs at once, here.
    void post(StepJob& job);
    // Takes a queued job back before the thread begins it; true when taken,
    // the job is then the caller's to run.
    bool withdraw(StepJob& job);
    // Blocks until the job has finished.
    void waitFor(const StepJob& job);
    // Called by every job when it has finished, on the thread that ran it.
    void jobFinished();

private:
    StepWorker() = default;
    StepWorker(const StepWorker&) = delete;
    StepWorker& operator=(const StepWorker&) = delete;

    void run();
    StepJob* nextJob();
    void stop();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::vector<StepJob*> queue;
    std::atomic<int> waiters{0};
    bool sleeping = false;
    bool stopped = false;
    std::thread thread;
};
