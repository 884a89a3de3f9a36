#include "fbxdeflatepiece.h"

#include <algorithm>
#include <cstring>
#include <memory>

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
    kSymbol = 0x40,      // a literal byte, or a code-length symbol
    kEndOfBlock = 0x20,
    kLink = 0x80,        // kLink | bits: a subtable indexed by that many further bits
    kInvalid = 0xff,
};

} // namespace

// A Huffman decoding table: 2^kRootBits entries for codes up to kRootBits
// long, and subtables for the longer ones.
struct FbxDeflatePiece::Table {
    static constexpr unsigned kRootBits = 10;
    enum Alphabet { Literals, Distances, CodeLengths };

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
        if (alphabet == CodeLengths || (alphabet == Literals && symbol < 256)) {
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

// Reads a dynamic block's code lengths (after its three header bits) and
// builds its tables; false for anything unsound.
template <typename Table, typename Reader>
bool readDynamicTables(Reader& bits, Table& literals, Table& distances, Table& scratch) {
    bits.refill();
    const unsigned literalCount = bits.take(5) + 257;
    const unsigned distanceCount = bits.take(5) + 1;
    const unsigned codeLengthCount = bits.take(4) + 4;
    if (literalCount > 286 || distanceCount > 30) return false;
    uint8_t codeLengths[19] = {};
    for (unsigned i = 0; i < codeLengthCount; ++i) {
        bits.refill();
        codeLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(bits.take(3));
    }
    if (!scratch.build(codeLengths, 19, Table::CodeLengths)) return false;

    uint8_t lengths[286 + 30];
    const unsigned total = literalCount + distanceCount;
    for (unsigned i = 0; i < total;) {
        bits.refill();
        const typename Table::Entry e = scratch.lookup(bits.peek());
        if (e.kind != kSymbol) return false;
        bits.consume(e.length);
        unsigned repeat = 1;
        uint8_t value = static_cast<uint8_t>(e.value);
        if (e.value == 16) {
            if (i == 0) return false;
            value = lengths[i - 1];
            repeat = 3 + bits.take(2);
        } else if (e.value == 17) {
            value = 0;
            repeat = 3 + bits.take(3);
        } else if (e.value == 18) {
            value = 0;
            repeat = 11 + bits.take(7);
        }
        if (repeat > total - i) return false;
        std::memset(lengths + i, value, repeat);
        i += repeat;
    }
    if (lengths[256] == 0) return false;
    return literals.build(lengths, literalCount, Table::Literals) &&
           distances.build(lengths + literalCount, distanceCount, Table::Distances);
}

} // namespace

FbxDeflatePiece::FbxDeflatePiece(const uint8_t* stream, size_t length, size_t outputLimit, size_t expected)
    : data(stream), size(length), limit(outputLimit) {
    reserve(std::min(expected, outputLimit) + kCopyStep);
}

bool FbxDeflatePiece::findBlock(const uint8_t* stream, size_t length, uint64_t from, uint64_t to, uint64_t& found) {
    const uint64_t lastBit = length >= 16 ? (uint64_t(length) - 16) * 8 : 0;
    to = std::min(to, lastBit);
    std::unique_ptr<Table> literals(new Table), distances(new Table), scratch(new Table);
    for (uint64_t bit = from; bit < to; ++bit) {
        uint64_t word, lengthsWord;
        std::memcpy(&word, stream + (bit >> 3), sizeof(word));
        word >>= bit & 7;
        // Not final or final, type 2 (dynamic), then at most 286 and 30 codes.
        if (((word >> 1) & 3) != 2 || ((word >> 3) & 31) > 29 || ((word >> 8) & 31) > 29) continue;
        // The code-length code must be complete.
        const unsigned codeLengthCount = static_cast<unsigned>((word >> 13) & 15) + 4;
        const uint64_t lengthsBit = bit + 17;
        std::memcpy(&lengthsWord, stream + (lengthsBit >> 3), sizeof(lengthsWord));
        lengthsWord >>= lengthsBit & 7;
        unsigned kraft = 0;
        for (unsigned i = 0; i < codeLengthCount; ++i) {
            unsigned len = static_cast<unsigned>((lengthsWord >> (3 * i)) & 7);
            if (len != 0) kraft += 128u >> len;
        }
        if (kraft != 128) continue;
        BitReader bits(stream, length, bit + 3);
        if (readDynamicTables(bits, *literals, *distances, *scratch) && !bits.overran()) {
            found = bit;
            return true;
        }
    }
    return false;
}

bool FbxDeflatePiece::reserve(size_t more) {
    if (produced + more <= output.size()) return true;
    if (produced + more > limit + kCopyStep) return false;
    const size_t capacity =
        std::min(std::max<size_t>({output.size() * 2, produced + more, 1u << 16}), limit + kCopyStep);
    output.reserve(capacity);
    output.resize(capacity);
    return true;
}

bool FbxDeflatePiece::copyMatch(size_t length, size_t distance) {
    // Copies run in steps of eight symbols and may write up to seven past
    // the match, into room that reserve keeps for that.
    if (!reserve(length + kCopyStep)) return false;
    uint16_t* out = output.data() + produced;
    size_t k = 0;
    if (distance > produced) {
        // Before the piece's start: the unknown window, kept as references.
        const size_t back = distance - produced;
        if (!readsWindow || back > kWindow) return false;
        const size_t fromWindow = std::min(length, back), first = kWindow - back;
        for (; k < fromWindow; ++k) out[k] = static_cast<uint16_t>(256 + first + k);
    }
    const uint16_t* from = out - distance;
    if (distance >= kCopyStep) {
        // Each step reads only symbols written before it, even in a run that
        // repeats itself.
        for (; k < length; k += kCopyStep) std::memcpy(out + k, from + k, kCopyStep * sizeof(uint16_t));
    } else {
        for (; k < length; ++k) out[k] = from[k];
    }
    produced += length;
    return true;
}

bool FbxDeflatePiece::decodeStored(BitReader& bits) {
    bits.alignToByte();
    bits.refill();
    const unsigned length = bits.take(16), inverse = bits.take(16);
    if ((length ^ 0xffff) != inverse) return false;
    const uint64_t at = bits.position() / 8;
    if (bits.overran() || at + length > size || length > limit - produced || !reserve(length)) return false;
    for (unsigned k = 0; k < length; ++k) output[produced + k] = data[at + k];
    produced += length;
    bits.seek((at + length) * 8);
    return true;
}

bool FbxDeflatePiece::decodeHuffman(BitReader& bits, const Table& literals, const Table& distances) {
    for (;;) {
        bits.refill();
        if (bits.overran()) return false;
        // One refill holds up to three literals, or one length and distance.
        Table::Entry e = literals.lookup(bits.peek());
        if (e.kind == kSymbol) {
            const size_t room = std::min<size_t>(3, limit - produced);
            if (room == 0 || !reserve(room)) return false;
            uint16_t* out = output.data() + produced;
            size_t written = 0;
            do {
                bits.consume(e.length);
                out[written++] = e.value;
                e = literals.lookup(bits.peek());
            } while (e.kind == kSymbol && written < room);
            produced += written;
            continue;
        }
        bits.consume(e.length);
        if (e.kind == kEndOfBlock) return true;
        if (e.kind > 13) return false;
        const size_t length = e.value + bits.take(e.kind);
        const Table::Entry d = distances.lookup(bits.peek());
        if (d.kind > 13) return false;
        bits.consume(d.length);
        const size_t distance = d.value + bits.take(d.kind);
        if (length > limit - produced || !copyMatch(length, distance)) return false;
    }
}

bool FbxDeflatePiece::decode(uint64_t start, uint64_t stop, bool windowReadable) {
    readsWindow = windowReadable;
    produced = 0;
    finalBlock = false;
    if (start >= uint64_t(size) * 8) return false;
    std::unique_ptr<Table> literals(new Table), distances(new Table), scratch(new Table);
    BitReader bits(data, size, start);
    for (;;) {
        bits.refill();
        const bool last = bits.take(1) != 0;
        const unsigned type = bits.take(2);
        bool sound = false;
        if (type == 0) {
            sound = decodeStored(bits);
        } else if (type == 1) {
            uint8_t lengths[kLiteralCodes + kDistanceCodes];
            std::memset(lengths, 8, 144);
            std::memset(lengths + 144, 9, 112);
            std::memset(lengths + 256, 7, 24);
            std::memset(lengths + 280, 8, 8);
            std::memset(lengths + kLiteralCodes, 5, kDistanceCodes);
            sound = literals->build(lengths, kLiteralCodes, Table::Literals) &&
                    distances->build(lengths + kLiteralCodes, kDistanceCodes, Table::Distances) &&
                    decodeHuffman(bits, *literals, *distances);
        } else if (type == 2) {
            sound = readDynamicTables(bits, *literals, *distances, *scratch) &&
                    decodeHuffman(bits, *literals, *distances);
        }
        if (!sound || bits.overran()) return false;
        end = bits.position();
        if (last) {
            finalBlock = true;
            return true;
        }
        if (end >= stop) return true;
    }
}
