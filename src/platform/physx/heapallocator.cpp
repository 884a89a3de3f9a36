/*
 * Implements every allocation hook of the SDK's allocator interface directly on the C heap,
 * ignoring the debug file, line, type and memory-kind arguments. instance hands out one
 * process-wide allocator created on first use.
 */
#include "heapallocator.h"

#include <cstdlib>

void* HeapAllocator::mallocDEBUG(NxU32 size, const char*, int, const char*, NxMemoryType) {
    return std::malloc(size);
}
void* HeapAllocator::mallocDEBUG(NxU32 size, const char*, int) { return std::malloc(size); }
void* HeapAllocator::malloc(NxU32 size, NxMemoryType) { return std::malloc(size); }
void* HeapAllocator::malloc(NxU32 size) { return std::malloc(size); }
void* HeapAllocator::realloc(void* memory, NxU32 size) { return std::realloc(memory, size); }
void HeapAllocator::free(void* memory) { std::free(memory); }

HeapAllocator& HeapAllocator::instance() {
    // Never destroyed: Bullet may return memory during static destruction.
    static HeapAllocator* heap = new HeapAllocator;
    return *heap;
}
