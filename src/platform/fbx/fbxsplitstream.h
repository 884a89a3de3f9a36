#pragma once
// One large zlib array inflated in pieces on several threads. The deflate
// data is cut into equal stretches; each piece starts at the first block that
// begins in its stretch and runs until a block ends past the next stretch's
// start. The pieces fit together only if each one ends exactly where the
// next one starts, which proves every guessed start a real block boundary.
// What a piece copied from before its start is filled in once the piece
// before it is known; the stream's Adler-32 checksum is checked last.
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
    FbxSplitStream(const uint8_t* zlibStream, size_t zlibLength, uint8_t* target, size_t targetLength,
                   size_t pieces);

    size_t pieceCount() const { return pieces.size(); }
    // May run on any thread, one call per piece.
    void decodePiece(size_t index);
    // After every piece is decoded: checks that they fit together and fills
    // in the last 32 KiB of each, which the next one may copy from.
    bool stitch();
    // After stitch, on any thread: fills in the rest of a piece.
    void fillPiece(size_t index);
    // After every piece is filled in: the checksum over the whole array,
    // put together from the pieces' own.
    bool verify();

private:
    struct Piece {
        uint64_t searchFrom = 0, searchTo = 0;  // where its first block is looked for
        uint64_t start = 0;
        bool decoded = false;
        size_t offset = 0;  // in the target
        uint32_t checksum = 1;  // Adler-32 of its bytes, once filled in
        std::unique_ptr<FbxDeflatePiece> decoder;
    };

    bool fill(const Piece& piece, size_t from, size_t to);

    const uint8_t* body;  // the deflate data after the two-byte zlib header
    size_t bodyLength;
    uint8_t* target;
    size_t targetLength;
    bool headerSound;
    std::atomic<bool> sound;
    std::vector<Piece> pieces;
};
