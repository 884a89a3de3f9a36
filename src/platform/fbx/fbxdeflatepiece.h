#pragma once
// Decodes one piece of a raw deflate stream, starting at a block boundary
// anywhere in the stream, so that the pieces of one large stream can be
// decoded side by side. A piece cannot know the 32 KiB of output before its
// start while it is decoded, so what it copies from there is kept as a
// reference: each output symbol is a byte (below 256), or 256 + i for byte i
// of the 32 KiB window before the piece. Malformed data, and the rare forms
// this decoder does not take (incomplete literal codes), stop it with false;
// the caller then inflates the stream whole with the ordinary decoder.
#include <cstddef>
#include <cstdint>

#include "fbxbuffer.h"

class FbxDeflatePiece {
public:
    static constexpr size_t kWindow = 32768;
    static constexpr size_t kCopyStep = 8;

    // `stream` is the raw deflate data; the piece may produce no more than
    // `outputLimit` symbols, and room for `expected` is made at once.
    FbxDeflatePiece(const uint8_t* stream, size_t length, size_t outputLimit, size_t expected);

    // The first bit in [from, to) where a dynamic Huffman block with a sound
    // header starts; false when there is none.
    static bool findBlock(const uint8_t* stream, size_t length, uint64_t from, uint64_t to, uint64_t& found);

    // Decodes whole blocks from the bit `start` until a block ends at or
    // past the bit `stop`, or the final block ends. `windowReadable` is
    // false for the stream's first piece, which may copy nothing from
    // before its start.
    bool decode(uint64_t start, uint64_t stop, bool windowReadable);

    const uint16_t* symbols() const { return output.data(); }
    size_t symbolCount() const { return produced; }
    uint64_t endBit() const { return end; }
    bool reachedFinalBlock() const { return finalBlock; }

private:
    struct Table;
    class BitReader;

    bool decodeStored(BitReader& bits);
    bool decodeHuffman(BitReader& bits, const Table& literals, const Table& distances);
    bool copyMatch(size_t length, size_t distance);
    bool reserve(size_t more);

    const uint8_t* data;
    size_t size;
    size_t limit;
    FbxBuffer<uint16_t> output;  // left uninitialised: it is written before it is read
    size_t produced = 0;
    uint64_t end = 0;
    bool finalBlock = false;
    bool readsWindow = false;
};
