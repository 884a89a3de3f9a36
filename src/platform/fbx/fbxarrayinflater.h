#pragma once
// Inflates the zlib arrays of a binary FBX file. Inflating is most of the
// time a large file takes to read, and a large mesh keeps its data in a few
// independent arrays, so large arrays are queued while the records are read
// and then inflated side by side on a few worker threads, each array whole
// by one thread, straight into the buffer that keeps it. Small arrays are
// inflated at once on the calling thread. Every stream's Adler-32 checksum
// is checked, so a damaged array is refused rather than read as wrong
// numbers. All work is finished before the call that asked for it returns
// (the worker threads wait for the next import, see FbxWorkerPool). A
// decompressor that cannot be had throws std::bad_alloc.
#include <cstddef>
#include <cstdint>
#include <vector>

class FbxArrayInflater {
public:
    // Arrays that inflate to at least this many bytes are queued.
    static constexpr size_t kQueuedBytes = 256 * 1024;
    static constexpr unsigned kMaxThreads = 8;

    // Inflates `source` into exactly `targetLength` bytes at `target`, now
    // or (for a large array) in inflateQueued. Both buffers must stay in
    // place until then. False when an array inflated now is damaged.
    bool inflateOrQueue(const uint8_t* source, size_t sourceLength, uint8_t* target, size_t targetLength);
    // Inflates the queued arrays, largest first, on up to threadCount()
    // threads (the calling one among them), and empties the queue. Returns
    // once all of that work has finished; false when an array is damaged.
    bool inflateQueued();
    size_t queuedCount() const { return queue.size(); }

    // One zlib stream that must inflate to exactly `targetLength` bytes.
    static bool inflateExactly(const uint8_t* source, size_t sourceLength, uint8_t* target, size_t targetLength);
    // The hardware threads this process may run on, 1 to kMaxThreads.
    static unsigned threadCount();

private:
    struct Array {
        const uint8_t* source;
        size_t sourceLength;
        uint8_t* target;
        size_t targetLength;
    };

    std::vector<Array> queue;
};
