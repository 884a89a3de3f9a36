#include "stepworker.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "allocatorscope.h"

namespace {

const std::chrono::microseconds kWorkerWatch(200);
const std::chrono::microseconds kFetchWatch(1000);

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

// Every live worker, so that the process can let running steps finish
// before its globals (the allocator's lock among them) are destroyed: the
// game never fetches its last step.
std::mutex& workersMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

std::vector<StepWorker*>& liveWorkers() {
    static std::vector<StepWorker*>* workers = new std::vector<StepWorker*>;
    return *workers;
}

void finishAllSteps() {
    std::lock_guard<std::mutex> lock(workersMutex());
    for (StepWorker* worker : liveWorkers()) worker->waitFinished();
}

} // namespace

StepWorker::StepWorker(NxUserAllocator& sdkAllocator) : allocator(sdkAllocator) {
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(finishAllSteps); });
    std::lock_guard<std::mutex> lock(workersMutex());
    liveWorkers().push_back(this);
}

StepWorker::~StepWorker() {
    {
        std::lock_guard<std::mutex> lock(workersMutex());
        std::vector<StepWorker*>& workers = liveWorkers();
        workers.erase(std::find(workers.begin(), workers.end(), this));
    }
    if (!thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    wake.notify_one();
    thread.join();
}

void StepWorker::post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        pending = std::move(job);
        busy.store(true, std::memory_order_release);
        hasJob.store(true, std::memory_order_release);
    }
    if (!thread.joinable()) thread = std::thread(&StepWorker::run, this);
    wake.notify_one();
}

void StepWorker::waitFinished() {
    if (watchFor([this] { return finished(); }, kFetchWatch)) return;
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [this] { return finished(); });
}

// False when the worker is to end.
bool StepWorker::takeJob(std::function<void()>& job) {
    watchFor([this] { return hasJob.load(std::memory_order_acquire); }, kWorkerWatch);
    std::unique_lock<std::mutex> lock(mutex);
    wake.wait(lock, [this] { return quit || pending; });
    if (!pending) return false;
    job = std::move(pending);
    pending = nullptr;
    hasJob.store(false, std::memory_order_relaxed);
    return true;
}

void StepWorker::run() {
    AllocatorScope scope(&allocator);
    std::function<void()> job;
    while (takeJob(job)) {
        job();
        job = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex);
            busy.store(false, std::memory_order_release);
        }
        done.notify_all();
    }
}
