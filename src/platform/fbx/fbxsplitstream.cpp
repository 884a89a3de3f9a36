#include "fbxsplitstream.h"

#include <algorithm>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <new>

#include "fbxdeflatepiece.h"
#include "fbxlargeblock.h"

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
                               size_t pieceCount, size_t tokenBytes)
    : body(zlibStream + 2),
      bodyLength(zlibLength >= 2 ? zlibLength - 2 : 0),
      target(out),
      targetLength(outLength),
      tokenBudget(tokenBytes != kHalfAPiece ? tokenBytes : outLength / std::max<size_t>(pieceCount, 1) / 2),
      headerSound(soundZlibHeader(zlibStream, zlibLength)),
      sound(true),
      pieces(std::max<size_t>(pieceCount, 1)) {
    const uint64_t bits = uint64_t(bodyLength) * 8;
    for (size_t i = 0; i < pieces.size(); ++i) {
        pieces[i].searchFrom = bits * i / pieces.size();
        pieces[i].searchTo = bits * (i + 1) / pieces.size();
    }
}

FbxSplitStream::~FbxSplitStream() {
    if (windows != nullptr) FbxLargeBlock::release(windows, windowBytes);
}

// A piece much larger than its share means a poor split; the stream is then
// inflated whole.
size_t FbxSplitStream::limitOf() const {
    const size_t share = targetLength / pieces.size();
    return std::min(targetLength, 2 * share + (size_t(1) << 20));
}

void FbxSplitStream::decodePiece(size_t index) {
    Piece& piece = pieces[index];
    if (!headerSound || !sound) return;
    const bool first = index == 0;
    if (!first && !FbxDeflatePiece::findBlock(body, bodyLength, piece.searchFrom, piece.searchTo, piece.start)) {
        sound = false;
        return;
    }
    const uint64_t stop = index + 1 < pieces.size() ? pieces[index + 1].searchFrom : ~uint64_t(0);
    try {
        std::unique_ptr<FbxDeflatePiece>& decoder = piece.decoder;
        if (first)
            decoder.reset(new FbxDeflatePiece(body, bodyLength, target, limitOf(), nullptr));
        else
            decoder.reset(new FbxDeflatePiece(body, bodyLength, limitOf(), tokenBudget));
        piece.decoded = decoder->decode(piece.start, stop);
        piece.end = decoder->endBit();
        piece.final = decoder->reachedFinalBlock();
        piece.length = decoder->outputCount();
        if (first) decoder.reset();
    } catch (const std::bad_alloc&) {
        piece.decoded = false;
    }
    if (!piece.decoded) sound = false;
}

bool FbxSplitStream::stitch() {
    if (!headerSound || !sound) return false;
    size_t offset = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const bool last = i + 1 == pieces.size();
        if (pieces[i].final != last) return false;
        if (!last && pieces[i].end != pieces[i + 1].start) return false;
        if (pieces[i].length > targetLength - offset) return false;
        pieces[i].offset = offset;
        offset += pieces[i].length;
    }
    if (offset != targetLength) return false;
    // Every later piece needs a whole window within the array.
    if (pieces.size() > 1 && pieces[0].length < FbxDeflatePiece::kWindow) return false;
    try {
        // At least a mapped block's size, so that it is kept between loads.
        windowBytes = std::max((pieces.size() - 1) * FbxDeflatePiece::kWindow, FbxLargeBlock::kMappedFrom);
        windows = static_cast<uint8_t*>(FbxLargeBlock::allocate(windowBytes));
    } catch (const std::bad_alloc&) {
        windowBytes = 0;
        return false;
    }
    for (size_t i = 1; i < pieces.size(); ++i) fillWindow(i);
    return true;
}

// The window of the piece after the first is the first's tail, already in
// place; each later one is the tail of the piece before, whose references
// name bytes of that piece's own window.
void FbxSplitStream::fillWindow(size_t index) {
    const size_t w = FbxDeflatePiece::kWindow;
    Piece& piece = pieces[index];
    piece.window = windows + (index - 1) * w;
    if (index == 1) {
        std::memcpy(piece.window, target + piece.offset - w, w);
        return;
    }
    const Piece& before = pieces[index - 1];
    const uint16_t* tail = before.decoder->tail();
    const size_t fromTail = std::min(before.length, w), kept = w - fromTail;
    std::memcpy(piece.window, before.window + fromTail, kept);
    for (size_t k = 0; k < fromTail; ++k) {
        const uint16_t s = tail[k];
        piece.window[kept + k] = s < 256 ? static_cast<uint8_t>(s) : before.window[s - 256];
    }
}

void FbxSplitStream::fillPiece(size_t index) {
    Piece& piece = pieces[index];
    if (index > 0 && sound && piece.decoder && piece.decoder->tokensKept()) {
        if (!FbxDeflatePiece::replay(piece.decoder->tokenData(), piece.decoder->tokenCount(), target + piece.offset,
                                     piece.length, piece.window))
            sound = false;
    } else if (index > 0 && sound) {
        const uint64_t stop = index + 1 < pieces.size() ? pieces[index + 1].start : ~uint64_t(0);
        try {
            FbxDeflatePiece decoder(body, bodyLength, target + piece.offset, piece.length, piece.window);
            if (!decoder.decode(piece.start, stop) || decoder.outputCount() != piece.length || decoder.endBit() != piece.end)
                sound = false;
        } catch (const std::bad_alloc&) {
            sound = false;
        }
    }
    piece.decoder.reset();
    // Summed now, while the piece's bytes are still in this core's cache.
    piece.checksum = libdeflate_adler32(1, target + piece.offset, piece.length);
}

bool FbxSplitStream::verify() {
    if (!sound) return false;
    const uint64_t trailer = (pieces.back().end + 7) / 8;
    if (trailer + 4 > bodyLength) return false;
    const uint8_t* stored = body + trailer;
    const uint32_t expected = uint32_t(stored[0]) << 24 | uint32_t(stored[1]) << 16 | uint32_t(stored[2]) << 8 | stored[3];
    uint32_t checksum = 1;
    for (const Piece& piece : pieces) checksum = combineAdler32(checksum, piece.checksum, piece.length);
    return checksum == expected;
}
