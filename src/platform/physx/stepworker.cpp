#include "stepworker.h"

#include "allocatorscope.h"

StepWorker::StepWorker(NxUserAllocator& sdkAllocator) : allocator(sdkAllocator) {}

StepWorker::~StepWorker() {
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
    }
    if (!thread.joinable()) thread = std::thread(&StepWorker::run, this);
    wake.notify_one();
}

void StepWorker::waitFinished() {
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [this] { return !busy.load(std::memory_order_acquire); });
}

void StepWorker::run() {
    AllocatorScope scope(&allocator);
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return quit || pending; });
        if (pending) {
            std::function<void()> job = std::move(pending);
            pending = nullptr;
            lock.unlock();
            job();
            lock.lock();
            busy.store(false, std::memory_order_release);
            done.notify_all();
        }
        if (quit) return;
    }
}
