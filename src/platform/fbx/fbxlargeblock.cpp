#include "fbxlargeblock.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace {

const size_t kLargePage = size_t(2) << 20;

// Address checkers (sanitizer builds) see out-of-bounds writes only in
// blocks that come from the heap, so there every block does.
#if defined(__SANITIZE_ADDRESS__)
const bool kHeapOnly = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
const bool kHeapOnly = true;
#else
const bool kHeapOnly = false;
#endif
#else
const bool kHeapOnly = false;
#endif

const size_t kSmallPage = 4096;

size_t mappedLength(size_t bytes) { return (bytes + kSmallPage - 1) / kSmallPage * kSmallPage; }

} // namespace

bool FbxLargeBlock::mapsOwnBlock(size_t bytes) { return !kHeapOnly && bytes >= kThreshold; }

void* FbxLargeBlock::allocate(size_t bytes) {
    if (!mapsOwnBlock(bytes)) return ::operator new(bytes);
    // One large page more than needed, so that the block can start on a
    // large page's boundary; the spare ends are given back at once.
    const size_t length = mappedLength(bytes);
    void* mapped = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
    if (aligned > start) munmap(mapped, aligned - start);
    const uintptr_t tail = start + length + kLargePage - (aligned + length);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* block = reinterpret_cast<void*>(aligned);
    // Only whole large pages: a last, partly used one would be resident in full.
    const size_t wholeLargePages = bytes / kLargePage * kLargePage;
    if (wholeLargePages > 0) madvise(block, wholeLargePages, MADV_HUGEPAGE);
    return block;
}

void FbxLargeBlock::release(void* block, size_t bytes) {
    if (block == nullptr) return;
    if (!mapsOwnBlock(bytes)) {
        ::operator delete(block);
        return;
    }
    munmap(block, mappedLength(bytes));
}
