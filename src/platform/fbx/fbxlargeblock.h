#pragma once
// Memory for the large arrays of an import: the reader's (the file's bytes,
// its inflated arrays, the mesh's control points and polygons) and the
// Models'. Every fresh 4 KiB page costs a fault when it is first written,
// which on virtual machines costs more than writing the page itself. A
// block from kMappedFrom up is therefore mapped on its own, and one of 2 MiB
// or more starts on a 2 MiB boundary and its whole 2 MiB stretches are
// offered 2 MiB pages where the system allows it (one fault for 512). Heap
// blocks are never advised so: the heap stays advised once they are freed,
// and whatever the process allocates there later pays for 2 MiB pages it
// does not need. (Blocks of that size from the C heap would be mapped by
// it at first and later kept on a heap that it gives back to the system
// after every load, so each load would pay for their pages again.)
//
// A released mapped block is kept for reuse, so that loading files one after
// the other, or a few files in turn, does not pay for fresh pages every
// time; a request takes the smallest kept block that holds it, if that is at
// most an eighth larger, and the rest of that block is given back. A kept
// block is memory that nothing uses, so:
//  - a load that began with nothing kept keeps nothing it releases: it goes
//    on to fill fresh pages, and what it held back would add to its peak (a
//    fresh process's import peaked at about twice its Models so). That is
//    the first load in a process, and a load after every kept block was
//    given back (unused through kKeptLoads loads, or memory ran out). Any
//    other load keeps what it releases: the next load of the same file asks
//    for the same sizes;
//  - a kept block is given back when the kKeptLoads-th load after the one
//    that released it (or the last before its release) ends without having
//    reused it: files loaded in turn, up to kKeptLoads of them, find their
//    blocks again, while those of a file no longer loaded go;
//  - blocks are kept only while something that loads files holds the
//    pool (a ModelImporter, an SDK manager): a level build holds its
//    importers from its first load to its last, and its files find their
//    blocks again. When the last holder is destroyed, every kept block is
//    given back, and a block released while nothing holds the pool is not
//    kept;
//  - at most kMaxKeptBlocks blocks and kMaxKeptBytes bytes are kept;
//  - when memory runs out, every kept block is given back before a request
//    fails.
//
// Blocks below the threshold come from the C heap (malloc), and so do all
// blocks in builds with an address checker, which sees overruns only there,
// unless a test lowers the threshold to take the mapping path; kept blocks
// and the unused ends of mapped ones are then marked unreadable for it.
#include <cstddef>

class FbxLargeBlock {
public:
    static constexpr size_t kLargePage = size_t(2) << 20;
    static constexpr size_t kMappedFrom = size_t(256) << 10;
    static constexpr size_t kMaxKeptBytes = size_t(512) << 20;
    static constexpr size_t kMaxKeptBlocks = 128;
    static constexpr unsigned long kKeptLoads = 4;

    // At least `bytes` bytes, contents unspecified; throws std::bad_alloc.
    static void* allocate(size_t bytes);
    // Releases a block from allocate, given the byte count it was asked
    // with, or a block from malloc, given its size or 0.
    static void release(void* block, size_t bytes);
    // Whether allocate maps blocks of this size itself.
    static bool mapsOwnBlock(size_t bytes);

    // The smallest block allocate maps (kMappedFrom; in builds with an
    // address checker none). Tests lower it so that small files take the
    // mapping path; blocks already handed out keep the path they came from.
    static size_t threshold();
    static void setThreshold(size_t bytes);

    // A load runs from reading a file to filling its last Model. Loads may
    // overlap (several threads); they count as one until the last ends.
    static void beginLoad();
    static void endLoad();

    // Whoever may load files holds the pool from its making to its end;
    // the last to let go has every kept block given back.
    static void hold();
    static void letGo();

    // Released blocks kept for reuse, in bytes.
    static size_t keptBytes();
};
