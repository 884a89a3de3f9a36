#pragma once
// What everything built from one file may ask for: every record and value
// the reader keeps (records with their lists of values, strings, arrays
// inflated or copied from the file, widened or gathered from lists), the
// scene made from them (nodes, meshes, materials and textures, their names,
// properties and links, and the lists and look-ups that hold them) and the
// Models made from its meshes. Each is counted before its memory is asked
// for, and nothing is taken off when it is freed, so the count bounds the
// import's peak: a list that grows counts each new buffer whole, and the
// buffers it left behind stay counted. An import that would pass the limit
// is refused.
//
// The limit is a number of bytes a byte of the file times its size, at
// least kFloorBytes and at most kCapBytes. Deflate lets a few bytes of a
// binary file stand for about a thousand, a record or a small object kept
// takes many times its bytes in the file, and a mesh's Models take 64 bytes
// a polygon vertex for every node that shows it, so without a bound a small
// file could ask for gigabytes; with it, a file's peak stays within its
// bytes, the limit and what the process held before.
//
// Why these, counted as above: the game's files build up to 16 times their
// size (each of them less than the floor), exporters' binary sample files
// up to 7, the benchmarks' zlib grids 10 (floats and indices compress 2:1
// to 10:1, and a Model takes 64 bytes a polygon vertex for about 40 in its
// mesh), so a binary file may build 24 times its size. A text file holds no
// compressed arrays: a number takes about as many characters as its value
// takes bytes, and the most a text file of an exporter builds is 8 times its
// size (Blender's, nearly all property records), so it may build 16. The
// floor lets any small file make a mesh of about a million polygon
// vertices; the cap holds 2.4 times what the largest file the benchmarks
// load builds (5,120,000 triangles, 1.7 GB) and keeps one file from asking
// for most of a machine.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

class FbxImportBudget {
public:
    static constexpr uint64_t kBinaryBytesPerFileByte = 24;
    static constexpr uint64_t kTextBytesPerFileByte = 16;
    static constexpr uint64_t kFloorBytes = uint64_t(64) << 20;
    static constexpr uint64_t kCapBytes = uint64_t(4) << 30;

    // What is counted; a refusal names how much of each it came to.
    enum Kind { Records, Strings, Arrays, SceneObjects, Models, kKinds };
    enum Encoding { Binary, Text };

    // For a scene built without a file (filled by hand): the cap.
    FbxImportBudget();
    FbxImportBudget(uint64_t fileBytes, Encoding encoding);

    // Counts `bytes` more of that kind, or refuses them (counting nothing)
    // when the total would pass the limit.
    bool take(uint64_t bytes, Kind kind);
    uint64_t limit() const { return most; }
    uint64_t taken() const { return used; }
    uint64_t taken(Kind kind) const { return usedOf[kind]; }
    // Gives `list` (a vector) room for `more` elements, counting the whole
    // buffer it moves them into; false, with the list as it was, when the
    // budget has no room. The capacity at least doubles, so a list filled
    // one by one counts at most twice its last buffer.
    template <typename List> bool makeRoom(List& list, size_t more, Kind kind);
    // Why the last refused take was refused: what the import would have
    // come to, of each kind, and what the file may build.
    std::string refusal() const;

private:
    uint64_t fileSize;
    Encoding form;
    bool fromFile;
    uint64_t most;
    uint64_t used = 0;
    uint64_t usedOf[kKinds] = {};
    uint64_t refusedBytes = 0;
    Kind refusedKind = Records;
};

template <typename List>
bool FbxImportBudget::makeRoom(List& list, size_t more, Kind kind) {
    if (more <= list.capacity() - list.size()) return true;
    if (more > list.max_size() - list.size()) return take(UINT64_MAX, kind);
    const size_t capacity = std::max(list.size() + more, 2 * list.capacity());
    if (!take(uint64_t(capacity) * sizeof(typename List::value_type), kind)) return false;
    list.reserve(capacity);
    return true;
}
