#include "fbxarrayinflater.h"

#include <algorithm>
#include <atomic>
#include <libdeflate.h>
#include <system_error>
#include <thread>

namespace {

// One libdeflate decompressor; each thread needs its own.
class InflateStream {
public:
    InflateStream() : decompressor(libdeflate_alloc_decompressor()) {}
    ~InflateStream() { libdeflate_free_decompressor(decompressor); }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    // Fails unless the stream is sound, its checksum matches and it fills
    // the target exactly; bytes after the stream's end are ignored.
    bool inflate(const uint8_t* source, size_t sourceLength, uint8_t* target, size_t targetLength) {
        if (decompressor == nullptr) return false;
        return libdeflate_zlib_decompress(decompressor, source, sourceLength, target, targetLength, nullptr) ==
               LIBDEFLATE_SUCCESS;
    }

private:
    libdeflate_decompressor* decompressor;
};

} // namespace

unsigned FbxArrayInflater::threadCount() {
    unsigned hardware = std::thread::hardware_concurrency();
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
    // Largest first, so the longest stream is never started last.
    std::stable_sort(arrays.begin(), arrays.end(),
                     [](const Array& a, const Array& b) { return a.targetLength > b.targetLength; });
    std::atomic<size_t> next(0);
    std::atomic<bool> damaged(false);
    auto drain = [&arrays, &next, &damaged]() {
        InflateStream stream;
        for (size_t i = next++; i < arrays.size() && !damaged; i = next++) {
            const Array& a = arrays[i];
            if (!stream.inflate(a.source, a.sourceLength, a.target, a.targetLength)) damaged = true;
        }
    };
    std::vector<std::thread> helpers;
    const size_t wanted = std::min<size_t>(threadCount(), arrays.size());
    for (size_t t = 1; t < wanted; ++t) {
        try {
            helpers.emplace_back(drain);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones running share the rest
        }
    }
    drain();
    for (std::thread& helper : helpers) helper.join();
    return !damaged;
}
