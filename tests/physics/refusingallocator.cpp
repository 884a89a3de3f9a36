/*
 * While refuseLarge is set, requests above 4096 bytes get null; all others go to UserAllocator.
 */
#include "physics/refusingallocator.h"

void* RefusingAllocator::mallocDEBUG(NxU32 size, const char* fileName, int line,
                                     const char* className, NxMemoryType type) {
    if (refuseLarge && size > kLargestGranted) return nullptr;
    return UserAllocator::mallocDEBUG(size, fileName, line, className, type);
}
