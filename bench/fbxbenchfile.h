#pragma once
// The large binary FBX files the import benchmarks load: a wavy grid of
// triangles on a turned, scaled node, with normals per polygon vertex and
// texture coordinates through an index array, as the game's files have them.
#include <string>

namespace fbxbench {

// Triangles in a file whose grid has `side` quads per side.
inline long trianglesOf(int side) { return 2L * side * side; }

// How the file's arrays are kept: plain, in zlib streams, or in zlib
// streams of stored blocks (level 0), which some exporters write.
enum class Arrays { Plain, Zlib, Stored };

// Writes the file for a grid of `side` quads per side into TMPDIR (or /tmp)
// unless it is there already, and returns its path.
std::string gridFile(int side, Arrays arrays);
inline std::string gridFile(int side, bool compressed) {
    return gridFile(side, compressed ? Arrays::Zlib : Arrays::Plain);
}

} // namespace fbxbench
