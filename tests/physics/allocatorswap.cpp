/*
 * Saves the allocator slot on construction and restores it on destruction.
 */
#include "allocatorswap.h"

AllocatorSwap::AllocatorSwap(UserAllocator* replacement) : previous(gAllocator) {
    gAllocator = replacement;
}

AllocatorSwap::~AllocatorSwap() { gAllocator = previous; }
