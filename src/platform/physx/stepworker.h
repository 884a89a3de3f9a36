#pragma once
// The process's one simulation thread: it runs the step jobs of every scene
// that steps on its own thread, in the order they came, and sleeps on a
// condition variable while there is none. A job the thread has not begun
// can be taken back and run by the scene's caller, or withdrawn unrun.
// Whoever runs a step, the thread or a caller (a scene stepped inside
// simulate among them), holds the turn while it runs, so two scenes never
// step at the same time. The thread starts with the first job and ends at
// process exit, after every job handed to it has run. A thread that cannot
// start (no room for its stack) is said once on the console, and every step
// then runs where it is posted.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "stepqueue.h"

class StepJob;

class StepWorker {
public:
    static StepWorker& instance();

    // Queues the job for the thread; after exit, or without a thread, it
    // runs at once, here.
    void post(StepJob& job);
    // Runs the job here, now, waiting for the turn.
    void runHere(StepJob& job);
    // Runs the job here when the thread has not begun it; true once the job
    // has finished, false while the thread has it. Without waitForTurn a
    // job is taken back only when the turn is free at once: while another
    // scene steps it stays queued and the answer is false.
    bool finishHere(StepJob& job, bool waitForTurn);
    // A job the thread has not begun leaves the queue unrun.
    void withdraw(StepJob& job);
    // Blocks until the job has finished.
    void waitFor(const StepJob& job);

private:
    StepWorker() = default;
    StepWorker(const StepWorker&) = delete;
    StepWorker& operator=(const StepWorker&) = delete;

    void run();
    // Under the mutex: true once the thread runs, started here if need be.
    bool threadStarted();
    // The job is Running and out of the queue: runs it on the calling
    // thread under the turn (taken here unless already held).
    void runTaken(StepJob& job, std::unique_lock<std::mutex> turnHeld);
    void markFinished(StepJob& job, bool onThread);
    void markFinishedLocked(StepJob& job, bool onThread);
    void stop();

    std::mutex mutex;  // the queue and every job's state
    std::mutex turn;   // held by whoever runs a step
    std::condition_variable wake;
    std::condition_variable done;
    StepQueue queue;
    bool stopped = false;
    bool threadless = false;  // the thread could not start
    std::thread thread;
};
