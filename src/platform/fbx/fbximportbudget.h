#pragma once
// What the arrays built from one file may take together: the arrays the
// reader keeps (inflated or copied from the file, widened) and the Models
// made from its meshes. Deflate lets a few bytes stand for about a thousand,
// and a mesh's Models take 64 bytes a polygon vertex for every node that
// shows it, so without a bound a small file could ask for gigabytes. The
// bound is kBytesPerFileByte times the file's size, at least kFloorBytes
// and at most kCapBytes; an import that would pass it is refused.
//
// Why these: the game's files build up to 14 times their size, exporters'
// sample files up to 6 and the benchmarks' zlib grids 10 (floats and
// indices compress 2:1 to 10:1, and a Model takes 64 bytes a polygon vertex
// for about 40 in its mesh), so 64 leaves room for meshes that compress
// better; the floor lets any small file make a mesh of about a million
// polygon vertices; the cap holds 2.5 times what the largest file the
// benchmarks load builds (5,120,000 triangles, 1.6 GB) and keeps one file
// from asking for most of a machine.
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
    // Why the last refused take was refused.
    std::string refusal() const;

private:
    uint64_t fileSize;
    uint64_t most;
    uint64_t used = 0;
    uint64_t refusedTotal = 0;
};
