#pragma once
// Decodes one piece of a raw deflate stream, starting at a block boundary
// anywhere in the stream, so that the pieces of one large stream can be
// decoded side by side. A piece is decoded twice:
//  - first without the 32 KiB of output before its start (its window), to
//    learn where it ends, how long it is, and what its own last 32 KiB are.
//    What it copies from the window is kept as a reference: each output
//    symbol is a byte (below 256) or 256 + i for byte i of the window. Only
//    the last window's worth of symbols is kept; the piece's literals and
//    matches are kept too, within a budget;
//  - then, once the windows are known (each piece's window is the tail of
//    the one before it, filled in through that piece's own window), into its
//    place in the array: replayed from its literals and matches, or, where
//    they did not fit the budget, decoded again. The stream's first piece
//    has no window and is decoded into place at once.
//
// Malformed data, and the rare forms this decoder does not take (incomplete
// literal codes), stop it with false; the caller then inflates the stream
// whole with the ordinary decoder.
#include <cstddef>
#include <cstdint>

class FbxDeflatePiece {
public:
    static constexpr size_t kWindow = 32768;
    static constexpr size_t kCopyStep = 16;
    static constexpr size_t kLongestMatch = 258;
    // Room a fast run asks for at a time.
    static constexpr size_t kRunRoom = size_t(64) << 10;
    static constexpr size_t kKeptSymbols = kWindow + 2 * kRunRoom + kCopyStep;

    // First decoding: at most `outputLimit` symbols, only the last window's
    // worth of them kept. What the data says (literals and matches) is kept
    // too, in `tokenBudget` bytes at most, so that the piece can be put in
    // place without decoding it again.
    FbxDeflatePiece(const uint8_t* stream, size_t length, size_t outputLimit, size_t tokenBudget);
    // Decoding into place: at most `targetLength` bytes to `target`, which
    // `window` (kWindow bytes, or null for the stream's first piece) precedes.
    FbxDeflatePiece(const uint8_t* stream, size_t length, uint8_t* target, size_t targetLength,
                    const uint8_t* window);
    ~FbxDeflatePiece();
    FbxDeflatePiece(const FbxDeflatePiece&) = delete;
    FbxDeflatePiece& operator=(const FbxDeflatePiece&) = delete;

    // The first bit in [from, to) where a dynamic Huffman block with a sound
    // header starts; false when there is none.
    static bool findBlock(const uint8_t* stream, size_t length, uint64_t from, uint64_t to, uint64_t& found);

    // Decodes whole blocks from the bit `start` until a block ends at or
    // past the bit `stop`, or the final block ends.
    bool decode(uint64_t start, uint64_t stop);

    size_t outputCount() const { return produced; }
    uint64_t endBit() const { return end; }
    bool reachedFinalBlock() const { return finalBlock; }
    // After a first decoding: the last min(outputCount(), kWindow) symbols.
    const uint16_t* tail() const;
    // After a first decoding: the piece's literals and matches, when they
    // fitted the budget.
    bool tokensKept() const { return tokensWhole; }
    const uint8_t* tokenData() const { return tokens.data; }
    size_t tokenCount() const { return tokens.base; }
    // Writes the `targetLength` bytes that tokens stand for to `target`,
    // which `window` (as for decoding into place) precedes.
    static bool replay(const uint8_t* tokens, size_t tokenCount, uint8_t* target, size_t targetLength,
                       const uint8_t* window);

private:
    struct Table;
    class BitReader;
    template <typename T> struct Block {
        T* data = nullptr;
        size_t capacity = 0;
        size_t base = 0;  // the output entry data[0] holds
    };

    bool decodeBlock(BitReader& bits, unsigned type, Table& literals, Table& distances);
    template <typename T> bool decodeStored(BitReader& bits);
    template <typename T> bool decodeHuffman(BitReader& bits, const Table& literals, const Table& distances);
    template <typename T> int decodeRun(BitReader& bits, const Table& literals, const Table& distances, size_t run);
    template <typename T> bool copyMatch(size_t length, size_t distance);
    template <typename T>
    static long windowPart(T* out, const uint8_t* window, size_t reach, size_t distance, size_t length);
    template <typename T> size_t writableRun();
    // Where output entry `produced` goes, with room for `more`; null when
    // the output may not grow so far.
    template <typename T> T* room(size_t more);
    template <typename T> Block<T>& blockOf();
    void slide();
    void recordLiteral(uint8_t byte);
    void recordMatch(size_t length, size_t distance);
    static constexpr size_t kNoRun = ~size_t(0);

    const uint8_t* data;
    size_t size;
    size_t limit;
    bool direct;
    const uint8_t* window;
    Block<uint16_t> symbols;  // left uninitialised: written before read
    Block<uint8_t> plain;
    Block<uint8_t> tokens;  // base: the bytes recorded
    size_t literalRun = kNoRun;
    bool tokensWhole = false;
    size_t produced = 0;
    uint64_t end = 0;
    bool finalBlock = false;
};
