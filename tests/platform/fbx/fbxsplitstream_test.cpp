// Large zlib arrays inflated in pieces: the pieces must fit together into the
// exact bytes for every kind of deflate data, whether they are put in place
// from what their first decoding kept or decoded again, and damage anywhere
// must end in the same verdict as inflating the stream whole.
#include <gtest/gtest.h>

#include <cmath>
#include <libdeflate.h>
#include <random>
#include <zlib.h>

#include "fbxarrayinflater.h"
#include "fbxsplitstream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Normals-like doubles: runs that repeat, values that do not.
const Bytes& largeRaw() {
    static const Bytes raw = [] {
        std::vector<double> values(3 * 1024 * 1024 / sizeof(double));
        for (size_t i = 0; i < values.size(); ++i) values[i] = std::sin(double(i / 3 % 5000) * 0.01) * double(i % 3 + 1);
        const uint8_t* first = reinterpret_cast<const uint8_t*>(values.data());
        return Bytes(first, first + values.size() * sizeof(double));
    }();
    return raw;
}

// memLevel sets how many symbols a block holds (2^(memLevel + 6)).
Bytes packed(const Bytes& raw, int level, int strategy, int memLevel = 8) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, 15, memLevel, strategy), Z_OK);
    Bytes out(deflateBound(&stream, raw.size()));
    stream.next_in = const_cast<Bytef*>(raw.data());
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

bool inflateInPieces(const Bytes& stream, Bytes& out, size_t pieces,
                     size_t tokenBudget = FbxSplitStream::kHalfAPiece) {
    FbxSplitStream split(stream.data(), stream.size(), out.data(), out.size(), pieces, tokenBudget);
    for (size_t i = 0; i < split.pieceCount(); ++i) split.decodePiece(i);
    if (!split.stitch()) return false;
    for (size_t i = 0; i < split.pieceCount(); ++i) split.fillPiece(i);
    return split.verify();
}

struct Form {
    const char* label;
    int level, strategy;
    bool splits;  // whether its blocks can be found (dynamic Huffman blocks)
};

const Form forms[] = {
    {"Default", 6, Z_DEFAULT_STRATEGY, true},  {"Fastest", 1, Z_DEFAULT_STRATEGY, true},
    {"Smallest", 9, Z_DEFAULT_STRATEGY, true}, {"HuffmanOnly", 6, Z_HUFFMAN_ONLY, true},
    {"RunLength", 6, Z_RLE, true},             {"FixedCodes", 6, Z_FIXED, false},
    {"Stored", 0, Z_DEFAULT_STRATEGY, false},
};

class SplitForms : public ::testing::TestWithParam<Form> {};

TEST_P(SplitForms, GiveTheExactBytes) {
    const Bytes stream = packed(largeRaw(), GetParam().level, GetParam().strategy);
    for (size_t pieces : {size_t(2), size_t(5), size_t(8)}) {
        // Kept literals and matches, or none kept, so that every piece is decoded again.
        for (size_t budget : {FbxSplitStream::kHalfAPiece, size_t(0)}) {
            Bytes out(largeRaw().size());
            const std::string label = std::to_string(pieces) + " pieces" + (budget == 0 ? ", decoded again" : "");
            EXPECT_EQ(inflateInPieces(stream, out, pieces, budget), GetParam().splits) << label;
            if (GetParam().splits) {
                EXPECT_TRUE(out == largeRaw()) << label;
            }
        }
    }
    // Through the inflater, which takes the whole stream where pieces fail.
    Bytes out(largeRaw().size());
    FbxArrayInflater inflater;
    ASSERT_TRUE(inflater.inflateOrQueue(stream.data(), stream.size(), out.data(), out.size()));
    EXPECT_TRUE(inflater.inflateQueued());
    EXPECT_TRUE(out == largeRaw());
}

INSTANTIATE_TEST_SUITE_P(Fbx, SplitForms, ::testing::ValuesIn(forms),
                         [](const ::testing::TestParamInfo<Form>& info) { return info.param.label; });

// Two pieces of 24 KiB in blocks of 512 symbols: the second piece's window
// would begin before the array.
TEST(FbxSplitStream, RefusesAFirstPieceShorterThanAWindowAndTheInflaterTakesTheStreamWhole) {
    const Bytes raw(largeRaw().begin(), largeRaw().begin() + 48 * 1024);
    const Bytes stream = packed(raw, 6, Z_DEFAULT_STRATEGY, 3);
    Bytes out(raw.size());
    EXPECT_FALSE(inflateInPieces(stream, out, 2));
    // The same blocks in pieces of more than a window do fit.
    const Bytes longer(largeRaw().begin(), largeRaw().begin() + 256 * 1024);
    const Bytes longerStream = packed(longer, 6, Z_DEFAULT_STRATEGY, 3);
    Bytes longerOut(longer.size());
    EXPECT_TRUE(inflateInPieces(longerStream, longerOut, 2));
    EXPECT_TRUE(longerOut == longer);
    FbxArrayInflater inflater;
    ASSERT_TRUE(inflater.inflateOrQueue(stream.data(), stream.size(), out.data(), out.size()));
    EXPECT_TRUE(inflater.inflateQueued());
    EXPECT_TRUE(out == raw);
}

TEST(FbxSplitStream, RefusesALengthThePiecesDoNotFill) {
    const Bytes stream = packed(largeRaw(), 6, Z_DEFAULT_STRATEGY);
    for (long delta : {-1L, 1L}) {
        Bytes out(largeRaw().size() + static_cast<size_t>(delta));
        EXPECT_FALSE(inflateInPieces(stream, out, 4)) << "length off by " << delta;
    }
}

// Damage at random places: the split path must never accept what inflating
// the whole stream refuses, nor give other bytes when both accept.
TEST(FbxSplitStream, AgreesWithAWholeInflateOnDamagedStreams) {
    const Bytes sound = packed(largeRaw(), 6, Z_DEFAULT_STRATEGY);
    std::mt19937 random(20240613);
    libdeflate_decompressor* whole = libdeflate_alloc_decompressor();
    for (int trial = 0; trial < 24; ++trial) {
        Bytes stream = sound;
        const int flips = 1 + trial % 3;
        for (int f = 0; f < flips; ++f) stream[random() % stream.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        Bytes expected(largeRaw().size()), out(largeRaw().size());
        const bool wholeAccepts = libdeflate_zlib_decompress(whole, stream.data(), stream.size(), expected.data(),
                                                             expected.size(), nullptr) == LIBDEFLATE_SUCCESS;
        FbxArrayInflater inflater;
        inflater.inflateOrQueue(stream.data(), stream.size(), out.data(), out.size());
        const bool accepted = inflater.inflateQueued();
        EXPECT_EQ(accepted, wholeAccepts) << "trial " << trial;
        if (accepted && wholeAccepts) {
            EXPECT_TRUE(out == expected) << "trial " << trial;
        }
        EXPECT_FALSE(inflateInPieces(stream, out, 6) && !wholeAccepts) << "trial " << trial;
    }
    libdeflate_free_decompressor(whole);
}

} // namespace
