// Feeds arbitrary zlib streams to the inflating in pieces: the first byte
// picks the number of pieces and whether their literals and matches are kept,
// the rest is the stream. Whatever the pieces accept must be exactly what
// libdeflate makes of the whole stream, and nothing may be read or written
// outside the stream and the array.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <libdeflate.h>
#include <vector>

#include "fbxsplitstream.h"
#include "fuzzcheck.h"

namespace {

const size_t kMostOutput = size_t(4) << 20;

// The whole stream's bytes, or an empty result when libdeflate refuses it.
bool inflateWhole(const uint8_t* stream, size_t length, std::vector<uint8_t>& out) {
    static libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    out.resize(kMostOutput);
    size_t produced = 0;
    const bool sound = libdeflate_zlib_decompress(decompressor, stream, length, out.data(), out.size(), &produced) ==
                       LIBDEFLATE_SUCCESS;
    out.resize(sound ? produced : 0);
    return sound;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t pieces = 2 + (data[0] & 0x7f) % 7;
    const size_t tokenBudget = data[0] & 0x80 ? 0 : FbxSplitStream::kHalfAPiece;
    const uint8_t* stream = data + 1;
    const size_t length = size - 1;

    std::vector<uint8_t> whole;
    const bool wholeSound = inflateWhole(stream, length, whole);
    // A refused stream is tried at a length of its own bytes' count, which
    // the pieces must refuse too.
    std::vector<uint8_t> target(wholeSound ? whole.size() : std::min(64 * length, kMostOutput));
    if (target.empty()) return 0;

    FbxSplitStream split(stream, length, target.data(), target.size(), pieces, tokenBudget);
    for (size_t i = 0; i < split.pieceCount(); ++i) split.decodePiece(i);
    if (!split.stitch()) return 0;
    for (size_t i = 0; i < split.pieceCount(); ++i) split.fillPiece(i);
    if (!split.verify()) return 0;
    fuzzcheck::require(wholeSound);
    fuzzcheck::require(std::memcmp(target.data(), whole.data(), whole.size()) == 0);
    return 0;
}
