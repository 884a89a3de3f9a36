#include "stepworker.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "stepjob.h"

namespace {

const std::chrono::microseconds kFetchWatch(200);
// Waking a sleeping thread costs its waker some 20 microseconds on a virtual
// machine, every frame. So while frames come, the thread naps instead, for
// kNap at a time, and finds new jobs itself when it wakes; only after
// kNapWindow without a job does it sleep until woken.
const std::chrono::microseconds kNap(500);
const std::chrono::milliseconds kNapWindow(100);

void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Polls the condition for at most the given time; true once it holds.
template <class Condition>
bool watchFor(Condition holds, std::chrono::microseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    do {
        for (int i = 0; i < 32; ++i) {
            if (holds()) return true;
            cpuRelax();
        }
    } while (std::chrono::steady_clock::now() < end);
    return holds();
}

} // namespace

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
    bool wakeThread = false;
    bool runHere = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        runHere = stopped;
        job.state.store(runHere ? StepJob::Running : StepJob::Queued, std::memory_order_relaxed);
        if (!runHere) {
            queue.push_back(&job);
            if (!thread.joinable()) thread = std::thread(&StepWorker::run, this);
            wakeThread = sleeping;
        }
    }
    if (wakeThread) wake.notify_one();
    if (runHere) job.run();
}

bool StepWorker::withdraw(StepJob& job) {
    std::lock_guard<std::mutex> lock(mutex);
    if (job.state.load(std::memory_order_relaxed) != StepJob::Queued) return false;
    queue.erase(std::find(queue.begin(), queue.end(), &job));
    job.state.store(StepJob::Running, std::memory_order_relaxed);
    return true;
}

void StepWorker::waitFor(const StepJob& job) {
    if (watchFor([&job] { return job.finished(); }, kFetchWatch)) return;
    std::unique_lock<std::mutex> lock(mutex);
    waiters.fetch_add(1, std::memory_order_seq_cst);
    done.wait(lock, [&job] { return job.finished(); });
    waiters.fetch_sub(1, std::memory_order_relaxed);
}

// A waiter counts itself before it looks at its job, and a job is marked
// finished before this looks for waiters, so one of the two sees the other.
void StepWorker::jobFinished() {
    if (waiters.load(std::memory_order_seq_cst) == 0) return;
    { std::lock_guard<std::mutex> lock(mutex); }
    done.notify_all();
}

// Null when the thread is to end.
StepJob* StepWorker::nextJob() {
    std::unique_lock<std::mutex> lock(mutex);
    auto napsEnd = std::chrono::steady_clock::now() + kNapWindow;
    while (!stopped && queue.empty() && std::chrono::steady_clock::now() < napsEnd)
        wake.wait_for(lock, kNap);
    sleeping = true;
    wake.wait(lock, [this] { return stopped || !queue.empty(); });
    sleeping = false;
    if (queue.empty()) return nullptr;
    StepJob* job = queue.front();
    queue.erase(queue.begin());
    job->state.store(StepJob::Running, std::memory_order_relaxed);
    return job;
}

void StepWorker::run() {
    while (StepJob* job = nextJob()) job->run();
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
