#pragma once
// The worker threads the FBX reader reads large files and inflates large
// arrays on, which the model import also fills large meshes with. Starting
// threads costs about as much as inflating a large array, so the workers are
// started once, on first use, and wait between imports; they are joined when
// the process ends. run() returns only when every task it was given has finished, so no
// work outlives the call that asked for it.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class FbxWorkerPool {
public:
    static FbxWorkerPool& instance();

    // Calls task(i) for every i below count, on the workers and the calling
    // thread, and returns when all calls have returned. Calls from several
    // threads take turns, so a task must not call run() itself. The first
    // exception a task throws is thrown again here once all have returned.
    void run(size_t count, const std::function<void(size_t)>& task);
    // Calls body(first, end) for slices that together cover [0, count), side
    // by side as with run(); up to `smallest` entries are one slice, called
    // on the calling thread alone. Bodies must write only their own slice's
    // entries, so that the result does not depend on how slices are shared.
    template <typename Body> void runSlices(size_t count, size_t smallest, const Body& body);
    // Workers started so far (the calling thread not counted).
    size_t workerCount();

    ~FbxWorkerPool();

private:
    FbxWorkerPool() = default;
    static unsigned sliceThreads();
    FbxWorkerPool(const FbxWorkerPool&) = delete;
    FbxWorkerPool& operator=(const FbxWorkerPool&) = delete;

    void startWorkers();
    void workerLoop();
    void drain();

    std::mutex runTurn;  // one run at a time
    std::mutex mutex;    // guards everything below but `next`
    std::condition_variable wake, finished;
    std::vector<std::thread> workers;
    const std::function<void(size_t)>* job = nullptr;
    size_t jobCount = 0;
    std::atomic<size_t> next{0};
    std::mutex failureGuard;
    std::exception_ptr failure;  // the run's first exception
    size_t active = 0;
    unsigned long generation = 0;
    bool stopping = false;
};

template <typename Body> void FbxWorkerPool::runSlices(size_t count, size_t smallest, const Body& body) {
    // One slice needs no threads, nor asking how many there may be.
    if (count <= smallest) {
        if (count > 0) body(size_t(0), count);
        return;
    }
    const size_t most = 2 * static_cast<size_t>(sliceThreads());
    const size_t wanted = smallest > 0 ? (count + smallest - 1) / smallest : count;
    const size_t slices = wanted < most ? wanted : most;
    if (slices <= 1) {
        if (count > 0) body(size_t(0), count);
        return;
    }
    run(slices, [&](size_t slice) { body(count * slice / slices, count * (slice + 1) / slices); });
}
