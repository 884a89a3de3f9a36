#pragma once
// Memory for the large arrays of a big file (the file's bytes, its inflated
// arrays, the mesh's control points and polygons). Every fresh 4 KiB page
// costs a fault when it is first written, which on virtual machines costs
// more than writing the page itself; a large block therefore starts on a
// 2 MiB boundary and its whole 2 MiB stretches are offered 2 MiB pages where
// the system allows it, which takes one fault for 512 small ones. The blocks
// stay heap blocks, so a process that loads file after file reuses pages it
// has already touched.
#include <cstddef>

class FbxLargeBlock {
public:
    static constexpr size_t kThreshold = size_t(2) << 20;

    // At least `bytes` bytes, contents unspecified; throws std::bad_alloc.
    static void* allocate(size_t bytes);
    // Releases a block from allocate with the same byte count.
    static void release(void* block, size_t bytes);
    // Whether a block of this size starts on a 2 MiB boundary.
    static bool startsOnLargePage(size_t bytes);
};
