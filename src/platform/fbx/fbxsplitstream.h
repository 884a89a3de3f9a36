#pragma once
// One large zlib array inflated in pieces on several threads. The deflate
// data is cut into equal stretches; each piece starts at the first block that
// begins in its stretch and runs until a block ends past the next stretch's
// start. The pieces fit together only if each one ends exactly where the
// next one starts, which proves every guessed start a real block boundary.
// Each piece is decoded once to learn its length and its last 32 KiB, which
// give the next piece's window (FbxDeflatePiece), and then put in its place
// in the array: from the literals and matches kept while it was decoded, or,
// where those took more than half a byte for each byte of the piece, by
// decoding it again. Apart from the array itself this takes at most half a
// byte for each of its bytes, and a few windows. The stream's Adler-32
// checksum is checked last.
//
// Any piece that does not fit, and any damage, makes the stream unsound;
// the caller then inflates it whole, which gives the final word.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fbxdeflatepiece.h"

class FbxSplitStream {
public:
    static constexpr size_t kHalfAPiece = ~size_t(0);

    // `tokenBudget`: the bytes each piece may keep its literals and matches
    // in (tests take 0, so that every piece is decoded again).
    FbxSplitStream(const uint8_t* zlibStream, size_t zlibLength, uint8_t* target, size_t targetLength,
                   size_t pieces, size_t tokenBudget = kHalfAPiece);
    ~FbxSplitStream();
    FbxSplitStream(const FbxSplitStream&) = delete;
    FbxSplitStream& operator=(const FbxSplitStream&) = delete;

    size_t pieceCount() const { return pieces.size(); }
    // May run on any thread, one call per piece: the first decoding (for the
    // first piece, into place).
    void decodePiece(size_t index);
    // After every piece is decoded: checks that they fit together and works
    // out each piece's window from the one before.
    bool stitch();
    // After stitch, on any thread: decodes a piece into place.
    void fillPiece(size_t index);
    // After every piece is filled in: the checksum over the whole array,
    // put together from the pieces' own.
    bool verify();

private:
    struct Piece {
        uint64_t searchFrom = 0, searchTo = 0;  // where its first block is looked for
        uint64_t start = 0, end = 0;            // its bits
        bool decoded = false, final = false;
        size_t offset = 0, length = 0;  // in the target
        uint32_t checksum = 1;          // Adler-32 of its bytes, once filled in
        uint8_t* window = nullptr;      // the bytes before it, once stitched
        std::unique_ptr<FbxDeflatePiece> decoder;  // its first decoding, until filled in
    };

    size_t limitOf() const;
    void fillWindow(size_t index);

    const uint8_t* body;  // the deflate data after the two-byte zlib header
    size_t bodyLength;
    uint8_t* target;
    size_t targetLength;
    size_t tokenBudget;
    bool headerSound;
    std::atomic<bool> sound;
    std::vector<Piece> pieces;
    // The windows of all pieces but the first, in one block kept between
    // loads like the arrays' (FbxLargeBlock).
    uint8_t* windows = nullptr;
    size_t windowBytes = 0;
};
