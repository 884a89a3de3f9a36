#include "fbxlargeblock.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace {

const size_t kLargePage = size_t(2) << 20;

} // namespace

bool FbxLargeBlock::startsOnLargePage(size_t bytes) { return bytes >= kThreshold; }

void* FbxLargeBlock::allocate(size_t bytes) {
    if (!startsOnLargePage(bytes)) return ::operator new(bytes);
    void* block = nullptr;
    if (posix_memalign(&block, kLargePage, bytes) != 0) throw std::bad_alloc();
    // Only whole large pages: a last, partly used one would be resident in full.
    const size_t wholeLargePages = bytes / kLargePage * kLargePage;
    if (wholeLargePages > 0) madvise(block, wholeLargePages, MADV_HUGEPAGE);
    return block;
}

void FbxLargeBlock::release(void* block, size_t bytes) {
    if (block == nullptr) return;
    if (!startsOnLargePage(bytes))
        ::operator delete(block);
    else
        std::free(block);
}
