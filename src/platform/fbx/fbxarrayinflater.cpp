#include "fbxarrayinflater.h"

#include <algorithm>
#include <atomic>
#include <libdeflate.h>
#include <new>
#include <thread>
#ifdef __linux__
#include <sched.h>
#endif

#include "fbxworkerpool.h"

namespace {

// One libdeflate decompressor, made on first use; each thread needs its own.
class InflateStream {
public:
    InflateStream() : decompressor(nullptr) {}
    ~InflateStream() { libdeflate_free_decompressor(decompressor); }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    // Fails unless the stream is sound, its checksum matches and it fills
    // the target exactly; bytes after the stream's end are ignored.
    bool inflate(const uint8_t* source, size_t sourceLength, uint8_t* target, size_t targetLength) {
        if (decompressor == nullptr) decompressor = libdeflate_alloc_decompressor();
        if (decompressor == nullptr) throw std::bad_alloc();
        return libdeflate_zlib_decompress(decompressor, source, sourceLength, target, targetLength, nullptr) ==
               LIBDEFLATE_SUCCESS;
    }

private:
    libdeflate_decompressor* decompressor;
};

} // namespace

unsigned FbxArrayInflater::threadCount() {
    unsigned hardware = std::thread::hardware_concurrency();
#ifdef __linux__
    // A process held to fewer cores (taskset, a container's cpuset) would
    // only have its threads take turns on them.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        hardware = std::min(hardware == 0 ? kMaxThreads : hardware, static_cast<unsigned>(CPU_COUNT(&allowed)));
#endif
    return std::max(1u, std::min(hardware, kMaxThreads));
}

bool FbxArrayInflater::inflateExactly(const uint8_t* source, size_t sourceLength, uint8_t* target,
                                      size_t targetLength) {
    InflateStream stream;
    return stream.inflate(source, sourceLength, target, targetLength);
}

bool FbxArrayInflater::inflateOrQueue(const uint8_t* source, size_t sourceLength, uint8_t* target,
                                      size_t targetLength) {
    if (targetLength < kQueuedBytes) return inflateExactly(source, sourceLength, target, targetLength);
    queue.push_back(Array{source, sourceLength, target, targetLength});
    return true;
}

bool FbxArrayInflater::inflateQueued() {
    std::vector<Array> arrays;
    arrays.swap(queue);
    // Largest first, so the longest task is never started last.
    std::stable_sort(arrays.begin(), arrays.end(),
                     [](const Array& a, const Array& b) { return a.targetLength > b.targetLength; });
    std::atomic<bool> damaged(false);
    FbxWorkerPool::instance().run(arrays.size(), [&](size_t i) {
        thread_local InflateStream stream;
        const Array& a = arrays[i];
        if (!damaged && !stream.inflate(a.source, a.sourceLength, a.target, a.targetLength)) damaged = true;
    });
    return !damaged;
}
