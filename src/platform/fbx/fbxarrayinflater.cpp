#include "fbxarrayinflater.h"

#include <algorithm>
#include <atomic>
#include <libdeflate.h>
#include <new>
#include <thread>
#ifdef __linux__
#include <sched.h>
#endif

#include "fbxlargeblock.h"
#include "fbxsplitstream.h"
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

// Runs work(task, stream) for every task on the worker pool and the calling
// thread, each thread with its own decompressor; returns when all are done.
template <typename Work>
void runOnThreads(size_t tasks, const Work& work) {
    FbxWorkerPool::instance().run(tasks, [&work](size_t task) {
        thread_local InflateStream stream;
        work(task, stream);
    });
}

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

// An array larger than an even share of the work would keep one thread busy
// long after the others; it is split into as many pieces as threads.
std::vector<std::unique_ptr<FbxSplitStream>> FbxArrayInflater::planSplits(const std::vector<Array>& arrays) {
    std::vector<std::unique_ptr<FbxSplitStream>> splits(arrays.size());
    const size_t threads = threadCount();
    size_t total = 0;
    for (const Array& a : arrays) total += a.targetLength;
    // A piece costs two to three times the work of inflating its bytes
    // whole (FbxSplitStream), which pays only for an array well above an
    // even share of all the work; with two threads none is. Nor does it pay
    // in a load whose memory is all fresh (the first in a process): the
    // pieces' own blocks would cost more in page faults than they save.
    if (FbxLargeBlock::inFreshLoad()) return splits;
    const size_t share = total / threads;
    for (size_t i = 0; i < arrays.size(); ++i) {
        const Array& a = arrays[i];
        if (threads > 2 && a.targetLength >= kSplitBytes && a.targetLength > 2 * share)
            splits[i].reset(new FbxSplitStream(a.source, a.sourceLength, a.target, a.targetLength, threads));
    }
    return splits;
}

bool FbxArrayInflater::inflateQueued() {
    std::vector<Array> arrays;
    arrays.swap(queue);
    std::vector<std::unique_ptr<FbxSplitStream>> splits = planSplits(arrays);

    // Whole arrays first, largest first, then the pieces: a whole array
    // cannot be shared out, so one started last would keep its thread busy
    // after the others, while pieces are short and fill the gaps.
    struct Task {
        size_t array, piece, weight;
        bool whole;
    };
    std::vector<Task> tasks;
    for (size_t i = 0; i < arrays.size(); ++i) {
        const size_t pieces = splits[i] ? splits[i]->pieceCount() : 1;
        for (size_t p = 0; p < pieces; ++p) tasks.push_back(Task{i, p, arrays[i].targetLength / pieces, !splits[i]});
    }
    std::stable_sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) {
        return a.whole != b.whole ? a.whole : a.weight > b.weight;
    });
    std::atomic<bool> damaged(false);
    runOnThreads(tasks.size(), [&](size_t t, InflateStream& stream) {
        const Task& task = tasks[t];
        const Array& a = arrays[task.array];
        if (damaged) return;
        if (splits[task.array])
            splits[task.array]->decodePiece(task.piece);
        else if (!stream.inflate(a.source, a.sourceLength, a.target, a.targetLength))
            damaged = true;
    });
    if (damaged) return false;
    return finishSplits(arrays, splits);
}

bool FbxArrayInflater::inflateWhole(const Array& a) {
    return inflateExactly(a.source, a.sourceLength, a.target, a.targetLength);
}

// Puts the pieces of each split array together; an array whose pieces do not
// fit, or whose checksum fails, is inflated whole, which decides.
bool FbxArrayInflater::finishSplits(const std::vector<Array>& arrays,
                                    std::vector<std::unique_ptr<FbxSplitStream>>& splits) {
    std::vector<std::pair<size_t, size_t>> fills;  // array, piece
    for (size_t i = 0; i < splits.size(); ++i) {
        if (!splits[i]) continue;
        if (!splits[i]->stitch()) {
            splits[i].reset();
            if (!inflateWhole(arrays[i])) return false;
            continue;
        }
        for (size_t p = 0; p < splits[i]->pieceCount(); ++p) fills.emplace_back(i, p);
    }
    // Pieces of the largest arrays first, as with the decoding.
    auto pieceSize = [&](const std::pair<size_t, size_t>& fill) {
        return arrays[fill.first].targetLength / splits[fill.first]->pieceCount();
    };
    std::stable_sort(fills.begin(), fills.end(), [&](const std::pair<size_t, size_t>& a, const std::pair<size_t, size_t>& b) {
        return pieceSize(a) > pieceSize(b);
    });
    runOnThreads(fills.size(), [&](size_t f, InflateStream&) { splits[fills[f].first]->fillPiece(fills[f].second); });
    for (size_t i = 0; i < splits.size(); ++i) {
        if (!splits[i] || splits[i]->verify()) continue;
        if (!inflateWhole(arrays[i])) return false;
    }
    return true;
}
