/*
 * Moves mesh data between caller arrays and a flat stream layout. The layout is a header of kind,
 * version and the two counts, then the coordinates, the indices, a checksum over all of these in
 * that order, and an end marker. write and read walk the layout in the same order. read rejects a
 * wrong kind or version, oversized counts, a checksum or marker mismatch, and any mesh that fails
 * isConsistent.
 */
#include "cookedmesh.h"

#include <cmath>
#include <cstring>

namespace {

const NxU32 kVersion = 1;
const NxU32 kEndMarker = 0x444E4554;  // "TEND"
const NxU32 kChunk = 4096;            // values read per call

// FNV-1a over the bytes.
NxU32 hashBytes(NxU32 hash, const void* data, size_t size) {
    const NxU8* bytes = static_cast<const NxU8*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

NxU32 hashDword(NxU32 hash, NxU32 value) { return hashBytes(hash, &value, sizeof(value)); }

// Starting value of the running FNV-1a checksum that both write and read use.
const NxU32 kHashSeed = 2166136261u;

NxU32 readIndex(const NxU8* triangle, int corner, bool shortIndices) {
    if (shortIndices) {
        NxU16 index;
        // memcpy reads indices at any alignment within the caller's data; short indices take two
        // bytes each, the others four.
        memcpy(&index, triangle + corner * sizeof(NxU16), sizeof(index));
        return index;
    }
    NxU32 index;
    memcpy(&index, triangle + corner * sizeof(NxU32), sizeof(index));
    return index;
}

// Reads count values in chunks, so a forged count costs no more memory than
// the data actually read before the checksum refuses it.
template <class T>
void readChunked(const NxStream& stream, size_t count, SdkVector<T>& out, NxU32& checksum) {
    // The chunk lives on the stack and holds kChunk values at a time; out grows only by what has
    // actually been read.
    T chunk[kChunk];
    while (count) {
        size_t n = count < kChunk ? count : kChunk;
        stream.readBuffer(chunk, (NxU32)(n * sizeof(T)));
        checksum = hashBytes(checksum, chunk, n * sizeof(T));
        out.insert(out.end(), chunk, chunk + n);
        count -= n;
    }
}

} // namespace

bool CookedMesh::gather(const void* pointData, NxU32 pointStride, NxU32 numPoints,
                        const void* triangleData, NxU32 triangleStride, NxU32 numTriangles,
                        bool shortIndices, bool flipNormals) {
    // Counts above kMaxCount are refused before any sizing, and the size_t casts keep a count
    // times three from wrapping.
    if (numPoints > kMaxCount || numTriangles > kMaxCount) return false;
    points.resize((size_t)numPoints * 3);
    const NxU8* point = static_cast<const NxU8*>(pointData);
    // pointStride lets points sit inside larger interleaved records; only the first three floats
    // of each record are taken.
    for (NxU32 i = 0; i < numPoints; ++i, point += pointStride) {
        memcpy(&points[(size_t)i * 3], point, 3 * sizeof(NxReal));
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(points[(size_t)i * 3 + k])) return false;
    }
    triangles.resize((size_t)numTriangles * 3);
    const NxU8* triangle = static_cast<const NxU8*>(triangleData);
    for (NxU32 i = 0; i < numTriangles; ++i, triangle += triangleStride) {
        for (int corner = 0; corner < 3; ++corner) {
            NxU32 index = readIndex(triangle, corner, shortIndices);
            // An index at or past numPoints rejects the mesh, as a non-finite coordinate does
            // above.
            if (index >= numPoints) return false;
            triangles[(size_t)i * 3 + corner] = index;
        }
        // Swapping corners 1 and 2 reverses the winding: triangle (0,1,2) becomes (0,2,1).
        if (flipNormals) std::swap(triangles[(size_t)i * 3 + 1], triangles[(size_t)i * 3 + 2]);
    }
    return true;
}

void CookedMesh::write(NxU32 kind, NxStream& stream) const {
    NxU32 checksum = kHashSeed;
    const NxU32 header[4] = {kind, kVersion, pointCount(), triangleCount()};
    for (NxU32 value : header) {
        stream.storeDword(value);
        checksum = hashDword(checksum, value);
    }
    for (NxReal value : points) {
        stream.storeFloat(value);
        checksum = hashBytes(checksum, &value, sizeof(value));
    }
    for (NxU32 value : triangles) {
        stream.storeDword(value);
        checksum = hashDword(checksum, value);
    }
    stream.storeDword(checksum);
    stream.storeDword(kEndMarker);
}

bool CookedMesh::read(NxU32 kind, const NxStream& stream) {
    points.clear();
    triangles.clear();
    NxU32 checksum = kHashSeed;
    NxU32 header[4];
    for (NxU32& value : header) {
        value = stream.readDword();
        checksum = hashDword(checksum, value);
    }
    if (header[0] != kind || header[1] != kVersion) return false;
    // Checked before any data is read, so a forged count cannot drive the reads past kMaxCount
    // values.
    if (header[2] > kMaxCount || header[3] > kMaxCount) return false;
    readChunked(stream, (size_t)header[2] * 3, points, checksum);
    readChunked(stream, (size_t)header[3] * 3, triangles, checksum);
    if (stream.readDword() != checksum) return false;
    if (stream.readDword() != kEndMarker) return false;
    return isConsistent();
}

// A stream that carries the right checksum may still have been made by hand:
// every index must name a point and every coordinate be finite.
bool CookedMesh::isConsistent() const {
    // A mesh with no points or no triangles is rejected, even when its checksum is valid.
    if (pointCount() == 0 || triangleCount() == 0) return false;
    for (NxReal value : points)
        if (!std::isfinite(value)) return false;
    NxU32 numPoints = pointCount();
    for (NxU32 index : triangles)
        if (index >= numPoints) return false;
    return true;
}
