/*
 * Runs indexed tasks on threads shared by the whole process and started on first use, with the
 * calling thread working alongside them. run publishes the task, its count and a new generation
 * number under the mutex, then wakes the workers. Every thread then claims indices from the atomic
 * counter in drain until none remain. The caller waits until no worker is still draining, clears
 * the job and rethrows the first exception any task threw.
 */
#include "fbxworkerpool.h"

#include <system_error>

#include "fbxarrayinflater.h"

FbxWorkerPool& FbxWorkerPool::instance() {
    static FbxWorkerPool pool;
    return pool;
}

FbxWorkerPool::~FbxWorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& worker : workers) worker.join();
}

unsigned FbxWorkerPool::sliceThreads() { return FbxArrayInflater::threadCount(); }

size_t FbxWorkerPool::workerCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return workers.size();
}

void FbxWorkerPool::startWorkers() {
    std::lock_guard<std::mutex> lock(mutex);
    // The calling thread counts as one: with a thread count of 8, seven workers are started.
    while (workers.size() + 1 < FbxArrayInflater::threadCount()) {
        try {
            workers.emplace_back(&FbxWorkerPool::workerLoop, this);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones running share the work
        }
    }
}

void FbxWorkerPool::drain() {
    for (size_t i = next++; i < jobCount; i = next++) {
        try {
            (*job)(i);
        } catch (...) {
            std::lock_guard<std::mutex> lock(failureGuard);
            if (!failure) failure = std::current_exception();
        }
    }
}

void FbxWorkerPool::workerLoop() {
    unsigned long seen = 0;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        // The generation number tells a new run from a spurious wakeup, so a worker enters each
        // run at most once.
        wake.wait(lock, [&] { return stopping || generation != seen; });
        if (stopping) return;
        seen = generation;
        // A worker that wakes after its run has ended finds no job.
        if (job == nullptr) continue;
        ++active;
        lock.unlock();
        drain();
        lock.lock();
        if (--active == 0) finished.notify_all();
    }
}

void FbxWorkerPool::run(size_t count, const std::function<void(size_t)>& task) {
    std::lock_guard<std::mutex> turn(runTurn);
    if (count > 1) startWorkers();
    {
        std::lock_guard<std::mutex> lock(mutex);
        job = &task;
        jobCount = count;
        next = 0;
        ++generation;
    }
    if (count > 1) wake.notify_all();
    drain();
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [&] { return active == 0; });
    // The job is cleared under the same mutex as active, so a worker that has not yet counted
    // itself in finds no job and cannot drain after run returns.
    job = nullptr;
    lock.unlock();
    std::exception_ptr thrown;
    {
        std::lock_guard<std::mutex> guard(failureGuard);
        // Swapping resets failure, so the next run starts with no exception recorded.
        thrown.swap(failure);
    }
    if (thrown) std::rethrow_exception(thrown);
}
