#include "fbxlargeblock.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define FBX_ADDRESS_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define FBX_ADDRESS_CHECKER 1
#endif
#endif

#ifdef FBX_ADDRESS_CHECKER
#include <sanitizer/asan_interface.h>
#endif

namespace {

#ifdef FBX_ADDRESS_CHECKER
// Address checkers see out-of-bounds writes only in blocks that come from
// the heap, so there every block does unless a test asks otherwise.
const size_t kDefaultThreshold = SIZE_MAX;
void markUnusable(void* start, size_t bytes) { ASAN_POISON_MEMORY_REGION(start, bytes); }
void markUsable(void* start, size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(start, bytes); }
#else
const size_t kDefaultThreshold = FbxLargeBlock::kMappedFrom;
void markUnusable(void*, size_t) {}
void markUsable(void*, size_t) {}
#endif

const size_t kSmallPage = 4096;

std::atomic<size_t> mappingThreshold{kDefaultThreshold};
// No block below this size was ever mapped, so releasing one needs no look-up.
std::atomic<size_t> lowestThreshold{kDefaultThreshold};

size_t mappedLength(size_t bytes) { return (bytes + kSmallPage - 1) / kSmallPage * kSmallPage; }

char* at(void* block, size_t offset) { return static_cast<char*>(block) + offset; }

// Maps `length` bytes; a block of large pages starts on a large page's
// boundary: one large page more is mapped and the spare ends are given back
// at once.
void* mapFresh(size_t length) {
    const uintptr_t page = FbxLargeBlock::kLargePage;
    const size_t spare = length >= page ? page : 0;
    void* mapped = mmap(nullptr, length + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    if (spare == 0) return mapped;
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + page - 1) / page * page;
    if (aligned > start) munmap(mapped, aligned - start);
    const uintptr_t tail = start + length + page - (aligned + length);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* block = reinterpret_cast<void*>(aligned);
    // Only whole large pages: a last, partly used one would be resident in full.
    madvise(block, length / page * page, MADV_HUGEPAGE);
    return block;
}

void unmap(void* block, size_t length) {
    markUsable(block, length);
    munmap(block, length);
}

// The mapped blocks handed out and those kept for reuse. Kept blocks sit in
// a fixed table, so that releasing a block never allocates.
class BlockPool {
public:
    static BlockPool& instance() {
        // Never destroyed: Models may be released while the process ends.
        static BlockPool* pool = new BlockPool();
        return *pool;
    }

    void* allocate(size_t bytes) {
        const size_t length = mappedLength(bytes);
        std::lock_guard<std::mutex> lock(mutex);
        void* block = takeKept(length);
        if (block == nullptr) {
            try {
                block = mapFresh(length);
            } catch (const std::bad_alloc&) {
                // Kept blocks are the first memory to do without.
                if (keptCount == 0) throw;
                giveBackIf([](const Kept&) { return true; });
                block = mapFresh(length);
            }
        }
        try {
            handedOut.emplace(block, length);
        } catch (...) {
            unmap(block, length);
            throw;
        }
        markUsable(block, length);
        // The end past the request is the slack an overrun would go unseen in.
        const size_t used = (bytes + 7) / 8 * 8;
        if (used < length) markUnusable(at(block, used), length - used);
        return block;
    }

    // False for a block that was not mapped here.
    bool release(void* block) {
        std::lock_guard<std::mutex> lock(mutex);
        auto found = handedOut.find(block);
        if (found == handedOut.end()) return false;
        const size_t length = found->second;
        handedOut.erase(found);
        if (holders == 0 || firstLoadRunning() || keptCount == FbxLargeBlock::kMaxKeptBlocks ||
            keptTotal + length > FbxLargeBlock::kMaxKeptBytes) {
            unmap(block, length);
            return true;
        }
        markUnusable(block, length);
        kept[keptCount++] = Kept{block, length, currentLoad};
        keptTotal += length;
        return true;
    }

    void beginLoad() {
        std::lock_guard<std::mutex> lock(mutex);
        if (loadsRunning++ > 0) return;
        ++currentLoad;
        loadFoundKept = keptCount > 0;
    }

    void endLoad() {
        std::lock_guard<std::mutex> lock(mutex);
        if (loadsRunning == 0 || --loadsRunning > 0) return;
        giveBackIf([this](const Kept& k) { return currentLoad - k.load >= FbxLargeBlock::kKeptLoads; });
    }

    void hold() {
        std::lock_guard<std::mutex> lock(mutex);
        ++holders;
    }

    void letGo() {
        std::lock_guard<std::mutex> lock(mutex);
        if (holders == 0 || --holders > 0) return;
        giveBackIf([](const Kept&) { return true; });
    }

    // Gives back every kept block; false when none was kept.
    bool giveBackAll() {
        std::lock_guard<std::mutex> lock(mutex);
        const bool any = keptCount > 0;
        giveBackIf([](const Kept&) { return true; });
        return any;
    }

    size_t keptBytes() {
        std::lock_guard<std::mutex> lock(mutex);
        return keptTotal;
    }

private:
    // A load is running that began with nothing kept; the mutex is held.
    bool firstLoadRunning() const { return loadsRunning > 0 && !loadFoundKept; }

    struct Kept {
        void* block;
        size_t length;
        unsigned long load;  // the last load begun when it was released, 0 for none
    };

    BlockPool() = default;

    // The smallest kept block of at least `length` bytes, cut to that
    // length. A block much larger is left for the request it was made for:
    // loads of the same file ask for the same sizes in the same order, and
    // a block taken by a smaller request would leave its own to a fresh one.
    void* takeKept(size_t length) {
        const size_t most = length + length / 8;
        size_t best = keptCount;
        for (size_t i = 0; i < keptCount; ++i)
            if (kept[i].length >= length && kept[i].length <= most &&
                (best == keptCount || kept[i].length < kept[best].length))
                best = i;
        if (best == keptCount) return nullptr;
        const Kept taken = kept[best];
        removeKept(best);
        if (taken.length > length) unmap(at(taken.block, length), taken.length - length);
        return taken.block;
    }

    void removeKept(size_t i) {
        keptTotal -= kept[i].length;
        kept[i] = kept[--keptCount];
    }

    template <typename Predicate> void giveBackIf(const Predicate& unwanted) {
        for (size_t i = keptCount; i-- > 0;) {
            if (!unwanted(kept[i])) continue;
            unmap(kept[i].block, kept[i].length);
            removeKept(i);
        }
    }

    std::mutex mutex;
    std::unordered_map<void*, size_t> handedOut;  // block -> mapped length
    Kept kept[FbxLargeBlock::kMaxKeptBlocks];
    size_t keptCount = 0;
    size_t keptTotal = 0;
    unsigned loadsRunning = 0;
    unsigned long holders = 0;  // importers and SDK managers alive
    unsigned long currentLoad = 0;
    bool loadFoundKept = false;  // whether the current load began with blocks kept
};

} // namespace

size_t FbxLargeBlock::threshold() { return mappingThreshold.load(); }

void FbxLargeBlock::setThreshold(size_t bytes) {
    bytes = std::max<size_t>(bytes, 1);
    // Lowered first, so that no block is mapped before its release looks.
    if (bytes < lowestThreshold.load()) lowestThreshold.store(bytes);
    mappingThreshold.store(bytes);
}

bool FbxLargeBlock::mapsOwnBlock(size_t bytes) { return bytes >= threshold(); }

void* FbxLargeBlock::allocate(size_t bytes) {
    if (mapsOwnBlock(bytes)) return BlockPool::instance().allocate(bytes);
    void* block = std::malloc(bytes > 0 ? bytes : 1);
    if (block == nullptr && BlockPool::instance().giveBackAll()) block = std::malloc(bytes > 0 ? bytes : 1);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void FbxLargeBlock::release(void* block, size_t bytes) {
    if (block == nullptr) return;
    if (bytes >= lowestThreshold.load() && BlockPool::instance().release(block)) return;
    std::free(block);
}

void FbxLargeBlock::hold() { BlockPool::instance().hold(); }
void FbxLargeBlock::letGo() { BlockPool::instance().letGo(); }
void FbxLargeBlock::beginLoad() { BlockPool::instance().beginLoad(); }
void FbxLargeBlock::endLoad() { BlockPool::instance().endLoad(); }
size_t FbxLargeBlock::keptBytes() { return BlockPool::instance().keptBytes(); }
