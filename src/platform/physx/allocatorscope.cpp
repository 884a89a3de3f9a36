#include "allocatorscope.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <vector>

#include "heapallocator.h"

namespace {

thread_local NxUserAllocator* tScopeAllocator = nullptr;
thread_local const char* tTask = nullptr;

std::mutex& registryMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

std::vector<NxUserAllocator*>& registry() {
    static std::vector<NxUserAllocator*>* sdks = new std::vector<NxUserAllocator*>;
    return *sdks;
}

// Bullet uses every block it asks for without looking: a failed allocation
// cannot be handed back. Nor can it be thrown through a step, which would
// leave the world half stepped, and exit's handlers would wait for the
// simulation thread (perhaps this one, or waiting for the turn this thread
// holds). So the program says what failed and ends at once; the physics
// keeps nothing that is not rebuilt on the next start.
[[noreturn]] void endForWantOfMemory(size_t size, const char* thrown = nullptr) {
    std::fprintf(stderr, "Torvimo: out of memory in %s (%zu bytes asked for%s%s); the program ends.\n",
                 tTask ? tTask : "the physics layer", size, thrown ? ", the allocator threw " : "",
                 thrown ? thrown : "");
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// An allocator refuses by returning null or, as operator new does, by
// throwing; a throw goes no further than here, on any thread.
char* takeBlock(NxUserAllocator& allocator, size_t bytes, size_t asked) {
    char* block = nullptr;
    try {
        block = (char*)allocator.malloc((NxU32)bytes, NX_MEMORY_PERSISTENT);
    } catch (const std::exception& e) {
        endForWantOfMemory(asked, e.what());
    } catch (...) {
        endForWantOfMemory(asked, "an exception");
    }
    if (!block) endForWantOfMemory(asked);
    return block;
}

// Before the caller's block: the allocator that gave the whole block, then
// the whole block's start, so that it always goes back where it came from.
const size_t kHeader = 2 * sizeof(void*);

void* bulletAlloc(size_t size, int alignment) {
    size_t align = alignment > 0 ? (size_t)alignment : sizeof(void*);
    if (size > UINT32_MAX - kHeader - align) endForWantOfMemory(size);
    NxUserAllocator& allocator = AllocatorScope::current();
    char* block = takeBlock(allocator, size + kHeader + align - 1, size);
    uintptr_t first = (uintptr_t)(block + kHeader);
    void** memory = (void**)((first + align - 1) / align * align);
    memory[-1] = block;
    memory[-2] = &allocator;
    return memory;
}

void bulletFree(void* memory) {
    if (!memory) return;
    void** header = (void**)memory;
    ((NxUserAllocator*)header[-2])->free(header[-1]);
}

// Installed before main, so that every Bullet block of the process carries
// its allocator, the blocks of worlds made outside the SDK included.
struct HookInstaller {
    HookInstaller() {
        HeapAllocator::instance();
        btAlignedAllocSetCustomAligned(bulletAlloc, bulletFree);
    }
} gHookInstaller;

} // namespace

AllocatorScope::AllocatorScope(NxUserAllocator* allocator, const char* task)
    : previous(tScopeAllocator), previousTask(tTask) {
    tScopeAllocator = allocator;
    tTask = task;
}

AllocatorScope::~AllocatorScope() {
    tScopeAllocator = previous;
    tTask = previousTask;
}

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
