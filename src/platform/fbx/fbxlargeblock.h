#pragma once
// Memory for the large arrays of an import: the reader's (the file's bytes,
// its inflated arrays, the mesh's control points and polygons) and the
// Models'. Every fresh 4 KiB page costs a fault when it is first written,
// which on virtual machines costs more than writing the page itself; a
// large block is therefore mapped on its own, starting on a 2 MiB boundary,
// and its whole 2 MiB stretches are offered 2 MiB pages where the system
// allows it (one fault for 512). Heap blocks are never advised so: the heap
// stays advised once they are freed, and whatever the process allocates
// there later pays for 2 MiB pages it does not need.
//
// A released mapped block is kept for reuse, so that loading files one after
// the other does not pay for fresh pages every time; a request takes the
// smallest kept block that holds it, and the rest of that block is given
// back. A kept block is memory that nothing uses, so:
//  - a load that must map a fresh block first gives back the blocks released
//    during that load (held back, they add to its peak: a fresh process's
//    import peaked at about twice its Models with them);
//  - when a load ends, the blocks kept from before it that it did not reuse
//    are given back;
//  - at most kMaxKeptBlocks blocks and kMaxKeptBytes bytes are kept.
//
// Blocks below the threshold come from the C heap (malloc), and so do all
// blocks in builds with an address checker, which sees overruns only there,
// unless a test lowers the threshold to take the mapping path; kept blocks
// and the unused ends of mapped ones are then marked unreadable for it.
#include <cstddef>

class FbxLargeBlock {
public:
    static constexpr size_t kLargePage = size_t(2) << 20;
    static constexpr size_t kMaxKeptBytes = size_t(512) << 20;
    static constexpr size_t kMaxKeptBlocks = 64;

    // At least `bytes` bytes, contents unspecified; throws std::bad_alloc.
    static void* allocate(size_t bytes);
    // Releases a block from allocate, given the byte count it was asked
    // with, or a block from malloc, given its size or 0.
    static void release(void* block, size_t bytes);
    // Whether allocate maps blocks of this size itself.
    static bool mapsOwnBlock(size_t bytes);

    // The smallest block allocate maps (kLargePage; in builds with an
    // address checker none). Tests lower it so that small files take the
    // mapping path; blocks already handed out keep the path they came from.
    static size_t threshold();
    static void setThreshold(size_t bytes);

    // A load runs from reading a file to filling its last Model. Loads may
    // overlap (several threads); they count as one until the last ends.
    static void beginLoad();
    static void endLoad();

    // Released blocks kept for reuse, in bytes.
    static size_t keptBytes();
};
