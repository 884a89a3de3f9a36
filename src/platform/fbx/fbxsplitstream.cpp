#include "fbxsplitstream.h"

#include <algorithm>
#include <cstring>
#include <libdeflate.h>
#include <new>

namespace {

// Method 8 with a window of at most 32 KiB, a sound check value, no preset dictionary.
bool soundZlibHeader(const uint8_t* stream, size_t length) {
    if (length < 6) return false;
    const unsigned method = stream[0], flags = stream[1];
    return (method & 0x0f) == 8 && (method >> 4) <= 7 && (method * 256 + flags) % 31 == 0 && !(flags & 0x20);
}

// The Adler-32 of two runs of bytes one after the other, from the checksum
// of each and the second one's length, so that pieces are summed side by side.
uint32_t combineAdler32(uint32_t first, uint32_t second, size_t secondLength) {
    const uint32_t base = 65521;
    const uint32_t remainder = static_cast<uint32_t>(secondLength % base);
    uint32_t low = first & 0xffff;
    uint32_t high = static_cast<uint32_t>((uint64_t(remainder) * low) % base);
    low += (second & 0xffff) + base - 1;
    high += ((first >> 16) & 0xffff) + ((second >> 16) & 0xffff) + base - remainder;
    if (low >= base) low -= base;
    if (low >= base) low -= base;
    if (high >= 2 * base) high -= 2 * base;
    if (high >= base) high -= base;
    return low | (high << 16);
}

} // namespace

FbxSplitStream::FbxSplitStream(const uint8_t* zlibStream, size_t zlibLength, uint8_t* out, size_t outLength,
                               size_t pieceCount)
    : body(zlibStream + 2),
      bodyLength(zlibLength >= 2 ? zlibLength - 2 : 0),
      target(out),
      targetLength(outLength),
      headerSound(soundZlibHeader(zlibStream, zlibLength)),
      sound(true),
      pieces(std::max<size_t>(pieceCount, 1)) {
    const uint64_t bits = uint64_t(bodyLength) * 8;
    for (size_t i = 0; i < pieces.size(); ++i) {
        pieces[i].searchFrom = bits * i / pieces.size();
        pieces[i].searchTo = bits * (i + 1) / pieces.size();
    }
}

void FbxSplitStream::decodePiece(size_t index) {
    Piece& piece = pieces[index];
    if (!headerSound || !sound) return;
    const bool first = index == 0;
    if (!first && !FbxDeflatePiece::findBlock(body, bodyLength, piece.searchFrom, piece.searchTo, piece.start)) {
        sound = false;
        return;
    }
    // A piece much larger than its share means a poor split; the stream is
    // then inflated whole rather than held here several times over.
    const size_t share = targetLength / pieces.size();
    const size_t limit = std::min(targetLength, 2 * share + (size_t(1) << 20));
    const uint64_t stop = index + 1 < pieces.size() ? pieces[index + 1].searchFrom : ~uint64_t(0);
    try {
        piece.decoder.reset(new FbxDeflatePiece(body, bodyLength, limit, share + share / 4));
        piece.decoded = piece.decoder->decode(piece.start, stop, !first);
    } catch (const std::bad_alloc&) {
        piece.decoded = false;
    }
    if (!piece.decoded) sound = false;
}

bool FbxSplitStream::stitch() {
    if (!headerSound || !sound) return false;
    size_t offset = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const FbxDeflatePiece& decoded = *pieces[i].decoder;
        const bool last = i + 1 == pieces.size();
        if (decoded.reachedFinalBlock() != last) return false;
        if (!last && decoded.endBit() != pieces[i + 1].start) return false;
        if (decoded.symbolCount() > targetLength - offset) return false;
        pieces[i].offset = offset;
        offset += decoded.symbolCount();
    }
    if (offset != targetLength) return false;
    // In order: each piece's tail may copy from the tail before it.
    for (const Piece& piece : pieces) {
        const size_t count = piece.decoder->symbolCount();
        if (!fill(piece, count - std::min(count, FbxDeflatePiece::kWindow), count)) return false;
    }
    return true;
}

void FbxSplitStream::fillPiece(size_t index) {
    Piece& piece = pieces[index];
    const size_t count = piece.decoder->symbolCount();
    if (!fill(piece, 0, count - std::min(count, FbxDeflatePiece::kWindow))) sound = false;
    // Summed now, while the piece's bytes are still in this core's cache.
    piece.checksum = libdeflate_adler32(1, target + piece.offset, count);
}

// Symbols below 256 are bytes; the others name a byte of the 32 KiB before
// the piece, which must lie within the array.
bool FbxSplitStream::fill(const Piece& piece, size_t from, size_t to) {
    const uint16_t* symbols = piece.decoder->symbols();
    uint8_t* out = target + piece.offset;
    const size_t window = FbxDeflatePiece::kWindow;
    if (piece.offset < window) {
        // Near the array's start part of the window lies before it.
        const size_t windowStart = window - piece.offset;
        for (size_t k = from; k < to; ++k) {
            const size_t s = symbols[k];
            if (s >= 256 && s - 256 < windowStart) return false;
            out[k] = s < 256 ? static_cast<uint8_t>(s) : out[(s - 256) - window];
        }
        return true;
    }
    // A third of the symbols of a typical piece name window bytes, spread
    // all through it, so every symbol is looked up in one table of the
    // bytes and the window, without a branch.
    std::unique_ptr<uint8_t[]> table(new uint8_t[size_t(1) << 16]());
    for (unsigned b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(b);
    std::memcpy(table.get() + 256, out - window, window);
    for (size_t k = from; k < to; ++k) out[k] = table[symbols[k]];
    return true;
}

bool FbxSplitStream::verify() {
    if (!sound) return false;
    const uint64_t trailer = (pieces.back().decoder->endBit() + 7) / 8;
    if (trailer + 4 > bodyLength) return false;
    const uint8_t* stored = body + trailer;
    const uint32_t expected = uint32_t(stored[0]) << 24 | uint32_t(stored[1]) << 16 | uint32_t(stored[2]) << 8 | stored[3];
    uint32_t checksum = 1;
    for (const Piece& piece : pieces) checksum = combineAdler32(checksum, piece.checksum, piece.decoder->symbolCount());
    return checksum == expected;
}
