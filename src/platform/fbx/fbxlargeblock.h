#pragma once
// Memory for the large arrays of a big file (the file's bytes, its inflated
// arrays, the mesh's control points and polygons). Every fresh 4 KiB page
// costs a fault when it is first written, which on virtual machines costs
// more than writing the page itself; a large block is therefore mapped on
// its own and asked to be backed by 2 MiB pages where the system allows it,
// which takes one fault for 512 small ones. (Heap blocks advised that way
// leave the heap advised once they are freed, and whatever the process
// allocates there later pays for 2 MiB pages it does not need.) Blocks
// below the threshold come from the ordinary heap, and so do all blocks in
// builds with an address checker, which sees overruns only there.
#include <cstddef>

class FbxLargeBlock {
public:
    static constexpr size_t kThreshold = size_t(2) << 20;

    // At least `bytes` bytes, contents unspecified; throws std::bad_alloc.
    static void* allocate(size_t bytes);
    // Releases a block from allocate with the same byte count.
    static void release(void* block, size_t bytes);
    // Whether allocate maps blocks of this size itself.
    static bool mapsOwnBlock(size_t bytes);
};
