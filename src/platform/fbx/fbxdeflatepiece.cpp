#include "fbxdeflatepiece.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "fbxlargeblock.h"

namespace {

const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,    65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block lists the lengths of its code-length code.
const uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

const unsigned kMaxCodeLength = 15;
const unsigned kLiteralCodes = 288, kDistanceCodes = 32;

// What a table entry stands for.
enum EntryKind : uint8_t {
    kBaseWithExtra = 0,  // 0..13: a length or distance base and that many extra bits
    kSymbol = 0x40,      // a literal byte
    kEndOfBlock = 0x20,
    kLink = 0x80,        // kLink | bits: a subtable indexed by that many further bits
    kInvalid = 0xff,
};

} // namespace

// A Huffman decoding table: 2^kRootBits entries for codes up to kRootBits
// long, and subtables for the longer ones.
struct FbxDeflatePiece::Table {
    static constexpr unsigned kRootBits = 10;
    enum Alphabet { Literals, Distances };

    struct Entry {
        uint16_t value;  // symbol, base, or subtable offset
        uint8_t length;  // bits the code takes (the root bits for a link)
        uint8_t kind;
    };

    Entry entries[(1u << kRootBits) + kLiteralCodes * (1u << (kMaxCodeLength - kRootBits))];

    Entry lookup(uint64_t bits) const {
        Entry e = entries[bits & ((1u << kRootBits) - 1)];
        if (e.kind != kInvalid && (e.kind & kLink))
            e = entries[e.value + ((bits >> kRootBits) & ((1u << (e.kind & 0x7f)) - 1))];
        return e;
    }

    static Entry entryFor(Alphabet alphabet, unsigned symbol, unsigned length) {
        Entry e{0, static_cast<uint8_t>(length), kInvalid};
        if (alphabet == Literals && symbol < 256) {
            e.value = static_cast<uint16_t>(symbol);
            e.kind = kSymbol;
        } else if (alphabet == Literals && symbol == 256) {
            e.kind = kEndOfBlock;
        } else if (alphabet == Literals && symbol < 257 + 29) {
            e.value = kLengthBase[symbol - 257];
            e.kind = kLengthExtra[symbol - 257];
        } else if (alphabet == Distances && symbol < 30) {
            e.value = kDistanceBase[symbol];
            e.kind = kDistanceExtra[symbol];
        }
        return e;
    }

    // Builds the canonical code of the given lengths (each at most 15).
    // Over-subscribed codes are refused; an incomplete code only where the
    // format allows one (a distance code of at most one one-bit code).
    bool build(const uint8_t* lengths, unsigned count, Alphabet alphabet) {
        unsigned counts[kMaxCodeLength + 1] = {};
        unsigned longest = 0;
        for (unsigned s = 0; s < count; ++s) {
            counts[lengths[s]]++;
            longest = std::max<unsigned>(longest, lengths[s]);
        }
        counts[0] = 0;
        int left = 1;
        for (unsigned len = 1; len <= kMaxCodeLength; ++len) {
            left = (left << 1) - static_cast<int>(counts[len]);
            if (left < 0) return false;
        }
        if (left > 0 && !(alphabet == Distances && longest <= 1)) return false;

        unsigned nextCode[kMaxCodeLength + 1] = {};
        for (unsigned len = 1, code = 0; len <= kMaxCodeLength; ++len) {
            code = (code + counts[len - 1]) << 1;
            nextCode[len] = code;
        }
        const unsigned rootSize = 1u << kRootBits;
        const unsigned subBits = longest > kRootBits ? longest - kRootBits : 0;
        for (unsigned i = 0; i < rootSize; ++i) entries[i] = Entry{0, 0, kInvalid};
        unsigned nextFree = rootSize;
        for (unsigned s = 0; s < count; ++s) {
            const unsigned len = lengths[s];
            if (len == 0) continue;
            unsigned code = nextCode[len]++, reversed = 0;
            for (unsigned b = 0; b < len; ++b) reversed |= ((code >> b) & 1u) << (len - 1 - b);
            const Entry e = entryFor(alphabet, s, len);
            if (len <= kRootBits) {
                for (unsigned i = reversed; i < rootSize; i += 1u << len) entries[i] = e;
                continue;
            }
            Entry& link = entries[reversed & (rootSize - 1)];
            if (link.kind == kInvalid) {
                link = Entry{static_cast<uint16_t>(nextFree), kRootBits, static_cast<uint8_t>(kLink | subBits)};
                for (unsigned i = 0; i < (1u << subBits); ++i) entries[nextFree + i] = Entry{0, 0, kInvalid};
                nextFree += 1u << subBits;
            }
            for (unsigned i = reversed >> kRootBits; i < (1u << subBits); i += 1u << (len - kRootBits))
                entries[link.value + i] = e;
        }
        return true;
    }
};

// Reads bits least significant first, 56 or more at a time where the data
// allows. Past the end it reads zeros and notes that it ran over.
class FbxDeflatePiece::BitReader {
public:
    BitReader(const uint8_t* bytes, size_t length, uint64_t bit) : data(bytes), size(length) { seek(bit); }

    void seek(uint64_t bit) {
        next = bit >> 3;
        buffer = 0;
        count = 0;
        refill();
        consume(static_cast<unsigned>(bit & 7));
    }
    void refill() {
        if (next + 8 <= size) {
            uint64_t word;
            std::memcpy(&word, data + next, sizeof(word));
            buffer |= word << count;
            next += (63 - count) >> 3;
            count |= 56;
            return;
        }
        for (; count <= 56; count += 8, ++next)
            buffer |= uint64_t(next < size ? data[next] : 0) << count;
    }
    uint64_t peek() const { return buffer; }
    void consume(unsigned n) {
        buffer >>= n;
        count -= n;
    }
    unsigned take(unsigned n) {
        unsigned value = static_cast<unsigned>(buffer & ((uint64_t(1) << n) - 1));
        consume(n);
        return value;
    }
    uint64_t position() const { return uint64_t(next) * 8 - count; }
    bool overran() const { return position() > uint64_t(size) * 8; }
    // Aligns to the next byte; the stored bytes are then read from the data itself.
    void alignToByte() { consume(count & 7); }

private:
    const uint8_t* data;
    size_t size;
    size_t next;
    uint64_t buffer;
    unsigned count;
};

namespace {

// The code that a dynamic block's code lengths are written in: at most 7
// bits a code, so one small table decodes it.
class CodeLengthCode {
public:
    bool build(const uint8_t* lengths) {
        unsigned counts[8] = {};
        for (unsigned s = 0; s < 19; ++s) counts[lengths[s]]++;
        counts[0] = 0;
        int left = 1;
        for (unsigned len = 1; len <= 7; ++len) {
            left = (left << 1) - static_cast<int>(counts[len]);
            if (left < 0) return false;
        }
        if (left != 0) return false;
        unsigned nextCode[8] = {};
        for (unsigned len = 1, code = 0; len <= 7; ++len) {
            code = (code + counts[len - 1]) << 1;
            nextCode[len] = code;
        }
        for (unsigned s = 0; s < 19; ++s) {
            const unsigned len = lengths[s];
            if (len == 0) continue;
            unsigned code = nextCode[len]++, reversed = 0;
            for (unsigned b = 0; b < len; ++b) reversed |= ((code >> b) & 1u) << (len - 1 - b);
            for (unsigned i = reversed; i < 128; i += 1u << len) {
                symbol[i] = static_cast<uint8_t>(s);
                length[i] = static_cast<uint8_t>(len);
            }
        }
        return true;
    }
    unsigned decode(uint64_t bits, unsigned& used) const {
        used = length[bits & 127];
        return symbol[bits & 127];
    }

private:
    uint8_t symbol[128], length[128];
};

// Whether code lengths make a code the decoder takes: complete, or for
// distances at most one one-bit code.
bool usableCode(const uint8_t* lengths, unsigned count, bool distances) {
    int left = 1 << 15;
    unsigned used = 0, longest = 0;
    for (unsigned s = 0; s < count; ++s) {
        if (lengths[s] == 0) continue;
        left -= 1 << (15 - lengths[s]);
        ++used;
        longest = std::max<unsigned>(longest, lengths[s]);
    }
    return left == 0 || (distances && left > 0 && longest <= 1 && used <= 1);
}

// Reads a dynamic block's code lengths (after its three header bits) into
// `lengths`: literal and length codes first, then distance codes. False for
// anything unsound, codes the decoder does not take among them.
template <typename Reader>
bool readCodeLengths(Reader& bits, uint8_t* lengths, unsigned& literalCount, unsigned& distanceCount) {
    bits.refill();
    literalCount = bits.take(5) + 257;
    distanceCount = bits.take(5) + 1;
    const unsigned codeLengthCount = bits.take(4) + 4;
    if (literalCount > 286 || distanceCount > 30) return false;
    uint8_t codeLengths[19] = {};
    for (unsigned i = 0; i < codeLengthCount; ++i) {
        bits.refill();
        codeLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(bits.take(3));
    }
    CodeLengthCode code;
    if (!code.build(codeLengths)) return false;

    const unsigned total = literalCount + distanceCount;
    for (unsigned i = 0; i < total;) {
        bits.refill();
        unsigned used = 0;
        const unsigned symbol = code.decode(bits.peek(), used);
        bits.consume(used);
        unsigned repeat = 1;
        uint8_t value = static_cast<uint8_t>(symbol);
        if (symbol == 16) {
            if (i == 0) return false;
            value = lengths[i - 1];
            repeat = 3 + bits.take(2);
        } else if (symbol == 17) {
            value = 0;
            repeat = 3 + bits.take(3);
        } else if (symbol == 18) {
            value = 0;
            repeat = 11 + bits.take(7);
        }
        if (repeat > total - i) return false;
        std::memset(lengths + i, value, repeat);
        i += repeat;
    }
    return lengths[256] != 0 && usableCode(lengths, literalCount, false) &&
           usableCode(lengths + literalCount, distanceCount, true);
}

// Reads a dynamic block's code lengths and builds its tables.
template <typename Table, typename Reader>
bool readDynamicTables(Reader& bits, Table& literals, Table& distances) {
    uint8_t lengths[286 + 30];
    unsigned literalCount = 0, distanceCount = 0;
    return readCodeLengths(bits, lengths, literalCount, distanceCount) &&
           literals.build(lengths, literalCount, Table::Literals) &&
           distances.build(lengths + literalCount, distanceCount, Table::Distances);
}

} // namespace

namespace {

// Copies a match of `length` from `distance` back, from its entry `k` on (the
// entries before k are already written). With `slack`, steps may write up to
// a copy step past the match; each step reads only entries written before it,
// even in a run that repeats itself.
template <typename T> [[gnu::always_inline]] inline void copyBack(T* out, size_t distance, size_t length, size_t k, bool slack) {
    const T* from = out - distance;
    if (slack && distance >= 16) {
        for (; k < length; k += 16) std::memcpy(out + k, from + k, 16 * sizeof(T));
    } else if (slack && distance >= 8) {
        for (; k < length; k += 8) std::memcpy(out + k, from + k, 8 * sizeof(T));
    } else if (distance == 1 && k == 0) {
        std::fill(out, out + length, out[-1]);
    } else {
        for (; k < length; ++k) out[k] = from[k];
    }
}

} // namespace

FbxDeflatePiece::FbxDeflatePiece(const uint8_t* stream, size_t length, size_t outputLimit, size_t tokenBudget)
    : data(stream), size(length), limit(outputLimit), direct(false), window(nullptr) {
    symbols.data = static_cast<uint16_t*>(FbxLargeBlock::allocate(kKeptSymbols * sizeof(uint16_t)));
    symbols.capacity = kKeptSymbols;
    // Without room for tokens the piece is decoded again instead.
    try {
        if (tokenBudget >= kLongestMatch) tokens.data = static_cast<uint8_t*>(FbxLargeBlock::allocate(tokenBudget));
    } catch (const std::bad_alloc&) {
        tokens.data = nullptr;
    }
    tokens.capacity = tokens.data != nullptr ? tokenBudget : 0;
    tokensWhole = tokens.data != nullptr;
}

FbxDeflatePiece::FbxDeflatePiece(const uint8_t* stream, size_t length, uint8_t* target, size_t targetLength,
                                 const uint8_t* windowBytes)
    : data(stream), size(length), limit(targetLength), direct(true), window(windowBytes) {
    plain.data = target;
    plain.capacity = targetLength;
}

FbxDeflatePiece::~FbxDeflatePiece() {
    if (symbols.data != nullptr) FbxLargeBlock::release(symbols.data, symbols.capacity * sizeof(uint16_t));
    if (tokens.data != nullptr) FbxLargeBlock::release(tokens.data, tokens.capacity);
}

// Tokens: a tag below 0x80 and that many literal bytes, or a match of three
// bytes: 0x80 | the distance less one's high seven bits, its low eight bits,
// the length less three.
inline void FbxDeflatePiece::recordLiteral(uint8_t byte) {
    if (!tokensWhole) return;
    if (literalRun != kNoRun && tokens.data[literalRun] < 0x7f && tokens.base + 1 <= tokens.capacity) {
        ++tokens.data[literalRun];
        tokens.data[tokens.base++] = byte;
        return;
    }
    if (tokens.base + 2 > tokens.capacity) {
        tokensWhole = false;
        return;
    }
    literalRun = tokens.base;
    tokens.data[tokens.base++] = 1;
    tokens.data[tokens.base++] = byte;
}

inline void FbxDeflatePiece::recordMatch(size_t length, size_t distance) {
    if (!tokensWhole) return;
    if (tokens.base + 3 > tokens.capacity) {
        tokensWhole = false;
        return;
    }
    literalRun = kNoRun;
    uint8_t* token = tokens.data + tokens.base;
    token[0] = static_cast<uint8_t>(0x80 | ((distance - 1) >> 8));
    token[1] = static_cast<uint8_t>(distance - 1);
    token[2] = static_cast<uint8_t>(length - 3);
    tokens.base += 3;
}

bool FbxDeflatePiece::replay(const uint8_t* tokenData, size_t tokenCount, uint8_t* target, size_t targetLength,
                             const uint8_t* window) {
    size_t at = 0;
    for (size_t t = 0; t < tokenCount;) {
        const uint8_t tag = tokenData[t++];
        if (tag < 0x80) {
            if (tag > tokenCount - t || tag > targetLength - at) return false;
            // A short run is copied sixteen bytes at once where both sides have room.
            if (tag <= 16 && tokenCount - t >= 16 && targetLength - at >= 16)
                std::memcpy(target + at, tokenData + t, 16);
            else
                std::memcpy(target + at, tokenData + t, tag);
            t += tag;
            at += tag;
            continue;
        }
        if (tokenCount - t < 2) return false;
        const size_t distance = ((size_t(tag & 0x7f) << 8) | tokenData[t]) + 1;
        const size_t length = size_t(tokenData[t + 1]) + 3;
        t += 2;
        if (length > targetLength - at) return false;
        uint8_t* out = target + at;
        const long k = windowPart(out, window, at, distance, length);
        if (k < 0) return false;
        copyBack(out, distance, length, static_cast<size_t>(k), length + kCopyStep <= targetLength - at);
        at += length;
    }
    return at == targetLength;
}

namespace {

// Whether the lengths of the code-length code of a dynamic block header at
// `bit` make a complete code, as every sound block's do.
bool completeCodeLengthCode(const uint8_t* stream, uint64_t bit) {
    uint64_t word;
    std::memcpy(&word, stream + (bit >> 3), sizeof(word));
    word >>= bit & 7;
    const unsigned codeLengthCount = static_cast<unsigned>((word >> 13) & 15) + 4;
    const uint64_t lengthsBit = bit + 17;
    std::memcpy(&word, stream + (lengthsBit >> 3), sizeof(word));
    word >>= lengthsBit & 7;
    unsigned kraft = 0;
    for (unsigned i = 0; i < codeLengthCount && kraft <= 128; ++i) {
        const unsigned len = static_cast<unsigned>((word >> (3 * i)) & 7);
        if (len != 0) kraft += 128u >> len;
    }
    return kraft == 128;
}

} // namespace

bool FbxDeflatePiece::findBlock(const uint8_t* stream, size_t length, uint64_t from, uint64_t to, uint64_t& found) {
    const uint64_t lastBit = length >= 16 ? (uint64_t(length) - 16) * 8 : 0;
    to = std::min(to, lastBit);
    uint8_t lengths[286 + 30];
    // 32 places at a time: the block type must be 2 (dynamic) and neither
    // count may name more codes than there are (30 or 31 would).
    for (uint64_t base = from; base < to; base += 32) {
        uint64_t word;
        std::memcpy(&word, stream + (base >> 3), sizeof(word));
        word >>= base & 7;
        uint64_t places = ~(word >> 1) & (word >> 2);
        places &= ~((word >> 4) & (word >> 5) & (word >> 6) & (word >> 7));
        places &= ~((word >> 9) & (word >> 10) & (word >> 11) & (word >> 12));
        places &= 0xffffffffu;
        for (; places != 0; places &= places - 1) {
            const uint64_t bit = base + static_cast<unsigned>(__builtin_ctzll(places));
            if (bit >= to || !completeCodeLengthCode(stream, bit)) continue;
            BitReader bits(stream, length, bit + 3);
            unsigned literalCount = 0, distanceCount = 0;
            if (readCodeLengths(bits, lengths, literalCount, distanceCount) && !bits.overran()) {
                found = bit;
                return true;
            }
        }
    }
    return false;
}

template <> FbxDeflatePiece::Block<uint16_t>& FbxDeflatePiece::blockOf<uint16_t>() { return symbols; }
template <> FbxDeflatePiece::Block<uint8_t>& FbxDeflatePiece::blockOf<uint8_t>() { return plain; }

const uint16_t* FbxDeflatePiece::tail() const {
    return symbols.data + (produced - symbols.base) - std::min(produced, kWindow);
}

// Symbols are kept only as far back as a copy may reach: when their block is
// full, the last window's worth moves to its start.
void FbxDeflatePiece::slide() {
    const size_t used = produced - symbols.base;
    std::memmove(symbols.data, symbols.data + (used - kWindow), kWindow * sizeof(uint16_t));
    symbols.base += used - kWindow;
}

template <typename T> T* FbxDeflatePiece::room(size_t more) {
    Block<T>& block = blockOf<T>();
    if (produced + more > limit + kCopyStep) return nullptr;
    if (produced - block.base + more > block.capacity && !direct && produced - block.base > kWindow) slide();
    const size_t used = produced - block.base;
    return used + more <= block.capacity ? block.data + used : nullptr;
}


// Writes what a match starting `reach` entries into the piece copies from
// before the piece: references to the window, or the window's bytes where
// they are known. The number written, or -1 where the match may not reach.
template <typename T>
long FbxDeflatePiece::windowPart(T* out, const uint8_t* window, size_t reach, size_t distance, size_t length) {
    if (distance <= reach) return 0;
    const size_t back = distance - reach;
    if (back > kWindow) return -1;
    const size_t fromWindow = std::min(length, back), first = kWindow - back;
    if (std::is_same<T, uint16_t>::value) {
        for (size_t k = 0; k < fromWindow; ++k) out[k] = static_cast<T>(256 + first + k);
    } else {
        if (window == nullptr) return -1;
        std::copy(window + first, window + first + fromWindow, out);
    }
    return static_cast<long>(fromWindow);
}

template <typename T> bool FbxDeflatePiece::copyMatch(size_t length, size_t distance) {
    if (length > limit - produced) return false;
    T* out = room<T>(length + kCopyStep);
    const bool slack = out != nullptr;
    if (!slack) out = room<T>(length);
    if (out == nullptr) return false;
    // Only entries from the piece's start are kept where the block never slid.
    const size_t reach = blockOf<T>().base == 0 ? produced : kWindow;
    const long k = windowPart(out, window, reach, distance, length);
    if (k < 0) return false;
    copyBack(out, distance, length, static_cast<size_t>(k), slack);
    produced += length;
    return true;
}

template <typename T> bool FbxDeflatePiece::decodeStored(BitReader& bits) {
    bits.alignToByte();
    bits.refill();
    const unsigned length = bits.take(16), inverse = bits.take(16);
    if ((length ^ 0xffff) != inverse) return false;
    const uint64_t at = bits.position() / 8;
    if (bits.overran() || at + length > size || length > limit - produced) return false;
    // Taken a run at a time, so that kept symbols can slide between runs.
    for (size_t done = 0; done < length;) {
        const size_t run = std::min<size_t>(length - done, kRunRoom);
        T* out = room<T>(run);
        if (out == nullptr) return false;
        for (size_t k = 0; k < run; ++k) out[k] = data[at + done + k];
        if (!direct)
            for (size_t k = 0; k < run; ++k) recordLiteral(data[at + done + k]);
        produced += run;
        done += run;
    }
    bits.seek((at + length) * 8);
    return true;
}

// How many entries may be written from `produced` on without a check, with
// a copy step's slack after them.
template <typename T> size_t FbxDeflatePiece::writableRun() {
    room<T>(std::min(limit - produced, kRunRoom) + kCopyStep);
    const Block<T>& block = blockOf<T>();
    const size_t used = produced - block.base;
    const size_t left = block.capacity > used + kCopyStep ? block.capacity - used - kCopyStep : 0;
    return std::min(left, limit - produced);
}

// Decodes while at least a longest match's room is left: 1 at the block's
// end, 0 when the room is used up, -1 on unsound data.
template <typename T>
int FbxDeflatePiece::decodeRun(BitReader& bits, const Table& literals, const Table& distances, size_t run) {
    const Block<T>& block = blockOf<T>();
    T* const first = block.data;
    T* out = first + (produced - block.base);
    T* const stop = out + (run - kLongestMatch);
    const bool fromStart = block.base == 0;
    int result = 0;
    while (out < stop) {
        bits.refill();
        // One refill holds up to three literals, or one length and distance.
        Table::Entry e = literals.lookup(bits.peek());
        if (e.kind == kSymbol) {
            int written = 0;
            do {
                bits.consume(e.length);
                *out++ = static_cast<T>(e.value);
                if (!direct) recordLiteral(static_cast<uint8_t>(e.value));
                e = literals.lookup(bits.peek());
            } while (e.kind == kSymbol && ++written < 3);
            continue;
        }
        bits.consume(e.length);
        if (e.kind > 13) {
            result = e.kind == kEndOfBlock ? 1 : -1;
            break;
        }
        const size_t length = e.value + bits.take(e.kind);
        const Table::Entry d = distances.lookup(bits.peek());
        if (d.kind > 13) {
            result = -1;
            break;
        }
        bits.consume(d.length);
        const size_t distance = d.value + bits.take(d.kind);
        const long k = fromStart ? windowPart(out, window, static_cast<size_t>(out - first), distance, length) : 0;
        if (k < 0) {
            result = -1;
            break;
        }
        copyBack(out, distance, length, static_cast<size_t>(k), true);
        if (!direct) recordMatch(length, distance);
        out += length;
    }
    produced = block.base + static_cast<size_t>(out - first);
    return result;
}

template <typename T>
bool FbxDeflatePiece::decodeHuffman(BitReader& bits, const Table& literals, const Table& distances) {
    for (;;) {
        const size_t run = writableRun<T>();
        if (run > kLongestMatch + kRunRoom / 4) {
            const int result = decodeRun<T>(bits, literals, distances, run);
            if (result != 0) return result > 0 && !bits.overran();
            continue;
        }
        // Near the end of the output: one symbol at a time, each checked.
        bits.refill();
        if (bits.overran()) return false;
        Table::Entry e = literals.lookup(bits.peek());
        bits.consume(e.length);
        if (e.kind == kSymbol) {
            T* out = produced < limit ? room<T>(1) : nullptr;
            if (out == nullptr) return false;
            *out = static_cast<T>(e.value);
            if (!direct) recordLiteral(static_cast<uint8_t>(e.value));
            ++produced;
            continue;
        }
        if (e.kind == kEndOfBlock) return true;
        if (e.kind > 13) return false;
        const size_t length = e.value + bits.take(e.kind);
        const Table::Entry d = distances.lookup(bits.peek());
        if (d.kind > 13) return false;
        bits.consume(d.length);
        const size_t distance = d.value + bits.take(d.kind);
        if (!copyMatch<T>(length, distance)) return false;
        if (!direct) recordMatch(length, distance);
    }
}

bool FbxDeflatePiece::decodeBlock(BitReader& bits, unsigned type, Table& literals, Table& distances) {
    if (type == 0) return direct ? decodeStored<uint8_t>(bits) : decodeStored<uint16_t>(bits);
    if (type == 1) {
        uint8_t lengths[kLiteralCodes + kDistanceCodes];
        std::memset(lengths, 8, 144);
        std::memset(lengths + 144, 9, 112);
        std::memset(lengths + 256, 7, 24);
        std::memset(lengths + 280, 8, 8);
        std::memset(lengths + kLiteralCodes, 5, kDistanceCodes);
        if (!literals.build(lengths, kLiteralCodes, Table::Literals) ||
            !distances.build(lengths + kLiteralCodes, kDistanceCodes, Table::Distances))
            return false;
    } else if (type != 2 || !readDynamicTables(bits, literals, distances)) {
        return false;
    }
    return direct ? decodeHuffman<uint8_t>(bits, literals, distances)
                  : decodeHuffman<uint16_t>(bits, literals, distances);
}

bool FbxDeflatePiece::decode(uint64_t start, uint64_t stop) {
    if (start >= uint64_t(size) * 8) return false;
    // Each thread keeps its tables: made anew for every piece, they came from
    // the thread's own heap, which gave their pages back between loads.
    thread_local std::unique_ptr<Table> literals(new Table), distances(new Table);
    BitReader bits(data, size, start);
    for (;;) {
        bits.refill();
        const bool last = bits.take(1) != 0;
        const unsigned type = bits.take(2);
        if (!decodeBlock(bits, type, *literals, *distances) || bits.overran()) return false;
        end = bits.position();
        if (last) {
            finalBlock = true;
            return true;
        }
        if (end >= stop) return true;
    }
}
