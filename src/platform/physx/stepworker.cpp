#include "stepworker.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <pthread.h>

#include "stepjob.h"

// A job's state changes only under the mutex, so the thread and a waiter
// agree on it through the lock. A caller's looks without the lock (has its
// job finished? is the thread running it?) are acquire loads; the one that
// matters pairs with the release store of Idle made after the step, so a
// caller that sees the job finished also sees everything the step wrote
// (seeing it running only sends the caller away). What the caller wrote
// before posting reaches the thread through the mutex. The turn is never
// waited for while the mutex is held.

// Never destroyed: scenes may outlive every other static object. At exit
// the thread runs what it was given and ends before the globals that steps
// use (the allocators' lock among them) are destroyed: the game never
// fetches its last step.
StepWorker& StepWorker::instance() {
    static StepWorker* worker = [] {
        StepWorker* made = new StepWorker;
        std::atexit([] { instance().stop(); });
        return made;
    }();
    return *worker;
}

void StepWorker::post(StepJob& job) {
    bool queued;
    {
        std::lock_guard<std::mutex> lock(mutex);
        queued = !stopped && threadStarted();
        job.state.store(queued ? StepJob::Queued : StepJob::Running, std::memory_order_relaxed);
        if (queued) queue.pushBack(job);
    }
    if (queued) wake.notify_one();
    else runTaken(job, std::unique_lock<std::mutex>(turn, std::defer_lock));
}

// The thread's stack is the one large block it needs; in a tight address
// space it may not be had. The game then goes on with its steps run in
// simulate, as a scene made without a thread of its own runs them.
bool StepWorker::threadStarted() {
    if (thread.joinable()) return true;
    if (threadless) return false;
    try {
        thread = std::thread(&StepWorker::run, this);
    } catch (const std::exception& e) {
        threadless = true;
        std::fprintf(stderr,
                     "Torvimo: the simulation thread cannot start (%s); physics steps run on the calling thread "
                     "instead.\n",
                     e.what());
        return false;
    }
    pthread_setname_np(thread.native_handle(), "simulation");
    return true;
}

void StepWorker::runHere(StepJob& job) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        job.state.store(StepJob::Running, std::memory_order_relaxed);
    }
    runTaken(job, std::unique_lock<std::mutex>(turn, std::defer_lock));
}

bool StepWorker::finishHere(StepJob& job, bool waitForTurn) {
    // Running: the thread has it. A caller that polls does not contend with
    // the thread for the lock.
    if (job.state.load(std::memory_order_acquire) == StepJob::Running) return false;
    std::unique_lock<std::mutex> turnHeld(turn, std::defer_lock);
    {
        std::lock_guard<std::mutex> lock(mutex);
        int state = job.state.load(std::memory_order_relaxed);
        if (state != StepJob::Queued) return state == StepJob::Idle;
        if (!waitForTurn && !turnHeld.try_lock()) return false;
        queue.remove(job);
        job.state.store(StepJob::Running, std::memory_order_relaxed);
    }
    runTaken(job, std::move(turnHeld));
    return true;
}

void StepWorker::withdraw(StepJob& job) {
    std::lock_guard<std::mutex> lock(mutex);
    if (job.state.load(std::memory_order_relaxed) != StepJob::Queued) return;
    queue.remove(job);
    job.state.store(StepJob::Idle, std::memory_order_release);
}

void StepWorker::waitFor(const StepJob& job) {
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&job] { return job.state.load(std::memory_order_relaxed) == StepJob::Idle; });
}

void StepWorker::runTaken(StepJob& job, std::unique_lock<std::mutex> turnHeld) {
    if (!turnHeld.owns_lock()) turnHeld.lock();
    job.run();
    turnHeld.unlock();
    markFinished(job, false);
}

void StepWorker::markFinished(StepJob& job, bool onThread) {
    std::lock_guard<std::mutex> lock(mutex);
    markFinishedLocked(job, onThread);
}

void StepWorker::markFinishedLocked(StepJob& job, bool onThread) {
    (onThread ? job.runsOnThread : job.runsOnCaller)++;
    job.state.store(StepJob::Idle, std::memory_order_release);
    done.notify_all();
}

void StepWorker::run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopped || !queue.empty(); });
        if (queue.empty()) return;
        StepJob* job = &queue.popFront();
        job->state.store(StepJob::Running, std::memory_order_relaxed);
        lock.unlock();
        {
            std::lock_guard<std::mutex> turnHeld(turn);
            job->run();
        }
        lock.lock();
        markFinishedLocked(*job, true);
    }
}

// Runs every queued job, then ends the thread; later jobs run where they
// are posted.
void StepWorker::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopped = true;
    }
    wake.notify_one();
    if (thread.joinable()) thread.join();
}
