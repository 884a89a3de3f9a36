#pragma once
// What everything built from one file may take together: every value and
// record the reader keeps (arrays inflated or copied from the file, widened
// or gathered from lists; numbers, strings and the lists that hold them)
// and the Models made from its meshes. Deflate lets a few bytes stand for
// about a thousand, a record or a scalar value kept takes several times its
// bytes in the file, and a mesh's Models take 64 bytes a polygon vertex for
// every node that shows it, so without a bound a small file could ask for
// gigabytes. The bound is kBytesPerFileByte times the file's size, at least
// kFloorBytes and at most kCapBytes; an import that would pass it is
// refused.
//
// Why these: the game's files build up to 14 times their size, exporters'
// sample files up to 6 and the benchmarks' zlib grids 10 (floats and
// indices compress 2:1 to 10:1, and a Model takes 64 bytes a polygon vertex
// for about 40 in its mesh), so 64 leaves room for meshes that compress
// better; the floor lets any small file make a mesh of about a million
// polygon vertices; the cap holds 2.5 times what the largest file the
// benchmarks load builds (5,120,000 triangles, 1.6 GB) and keeps one file
// from asking for most of a machine.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

class FbxImportBudget {
public:
    static constexpr uint64_t kBytesPerFileByte = 64;
    static constexpr uint64_t kFloorBytes = uint64_t(64) << 20;
    static constexpr uint64_t kCapBytes = uint64_t(4) << 30;

    // For arrays built without a file (a scene filled by hand): the cap.
    FbxImportBudget();
    explicit FbxImportBudget(uint64_t fileBytes);

    // Counts `bytes` more, or refuses them (counting nothing) when the
    // total would pass the limit.
    bool take(uint64_t bytes);
    uint64_t limit() const { return most; }
    uint64_t taken() const { return used; }
    // Gives `list` (a vector) room for `more` elements, counting the
    // capacity it adds; false, with the list as it was, when the budget has
    // no room. The capacity grows by at least half, so elements added one
    // by one are counted, and moved, a bounded number of times.
    template <typename List> bool makeRoom(List& list, size_t more);
    // Why the last refused take was refused.
    std::string refusal() const;

private:
    uint64_t fileSize;
    uint64_t most;
    uint64_t used = 0;
    uint64_t refusedTotal = 0;
};

template <typename List>
bool FbxImportBudget::makeRoom(List& list, size_t more) {
    if (more <= list.capacity() - list.size()) return true;
    if (more > list.max_size() - list.size()) return take(UINT64_MAX);
    const size_t capacity = std::max(list.size() + more, list.capacity() + list.capacity() / 2);
    if (!take(uint64_t(capacity - list.capacity()) * sizeof(typename List::value_type))) return false;
    list.reserve(capacity);
    return true;
}
