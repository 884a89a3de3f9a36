#include "allocatorscope.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "heapallocator.h"

namespace {

thread_local NxUserAllocator* tScopeAllocator = nullptr;

std::mutex& registryMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

std::vector<NxUserAllocator*>& registry() {
    static std::vector<NxUserAllocator*>* sdks = new std::vector<NxUserAllocator*>;
    return *sdks;
}

// Each block starts with the allocator that gave it; 16 bytes keep the
// caller's data as aligned as the allocator's block.
const size_t kTagSize = 16;

void* bulletAlloc(size_t size) {
    if (size > UINT32_MAX - kTagSize) return nullptr;
    NxUserAllocator& allocator = AllocatorScope::current();
    char* block = (char*)allocator.malloc((NxU32)(size + kTagSize), NX_MEMORY_PERSISTENT);
    if (!block) return nullptr;
    *(NxUserAllocator**)block = &allocator;
    return block + kTagSize;
}

void bulletFree(void* memory) {
    if (!memory) return;
    char* block = (char*)memory - kTagSize;
    NxUserAllocator* allocator = *(NxUserAllocator**)block;
    allocator->free(block);
}

// Installed before main, so that every Bullet block of the process carries
// its tag, the blocks of worlds made outside the SDK included.
struct HookInstaller {
    HookInstaller() {
        HeapAllocator::instance();
        btAlignedAllocSetCustom(bulletAlloc, bulletFree);
    }
} gHookInstaller;

} // namespace

AllocatorScope::AllocatorScope(NxUserAllocator* allocator) : previous(tScopeAllocator) {
    tScopeAllocator = allocator;
}

AllocatorScope::~AllocatorScope() { tScopeAllocator = previous; }

NxUserAllocator& AllocatorScope::current() {
    if (tScopeAllocator) return *tScopeAllocator;
    if (NxUserAllocator* newest = newestSdkAllocator()) return *newest;
    return HeapAllocator::instance();
}

void AllocatorScope::registerSdk(NxUserAllocator* allocator) {
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().push_back(allocator);
}

void AllocatorScope::unregisterSdk(NxUserAllocator* allocator) {
    std::lock_guard<std::mutex> lock(registryMutex());
    std::vector<NxUserAllocator*>& sdks = registry();
    for (size_t i = sdks.size(); i-- > 0;) {
        if (sdks[i] == allocator) {
            sdks.erase(sdks.begin() + i);
            return;
        }
    }
}

NxUserAllocator* AllocatorScope::newestSdkAllocator() {
    std::lock_guard<std::mutex> lock(registryMutex());
    return registry().empty() ? nullptr : registry().back();
}
