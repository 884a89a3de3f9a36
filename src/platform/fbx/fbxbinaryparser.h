#pragma once
// Reads the binary form of an FBX file into a record tree. Every offset,
// length and count is checked against the data before it is used, arrays are
// inflated only up to the size that their compressed bytes can really hold,
// and nesting is limited, so no file can make the reader read outside its
// data, allocate without bound or recurse without end. Files of either byte
// order are read; a 6.x file's list, a run of scalar values in one record,
// becomes one array value, as the same list in a text file does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fbxarrayinflater.h"
#include "fbximportbudget.h"
#include "fbxnumberlist.h"
#include "fbxrecord.h"

class FbxBinaryParser {
public:
    static const size_t kHeaderSize = 27;
    static const int kMaxDepth = 64;
    // Deflate cannot expand data by more than about 1032 to 1.
    static const uint64_t kMaxInflateRatio = 1032;
    static const uint64_t kMaxArrayBytes = uint64_t(1) << 30;

    // True for data that starts as a binary FBX file; parse refuses one
    // whose header past the name is damaged.
    static bool hasSignature(const uint8_t* data, size_t size);
    // The version in the header of data that has the signature, in the
    // header's byte order (0 when the byte-order flag is damaged).
    static uint32_t versionOf(const uint8_t* data, size_t size);

    // Records the filter turns down are passed over without being read.
    void setFilter(FbxRecordFilter keep) { filter = keep; }
    // Every value and record kept is counted against the budget before its
    // memory is asked for; without one, against a budget of its own (the
    // cap).
    void setBudget(FbxImportBudget* kept) { budget = kept ? kept : &ownBudget; }

    FbxBinaryParser() = default;
    FbxBinaryParser(const FbxBinaryParser&) = delete;
    FbxBinaryParser& operator=(const FbxBinaryParser&) = delete;

    // The top-level records become the children of root. False, with a
    // reason in error(), when the data is not a sound binary FBX file (root
    // is then incomplete and only fit to be thrown away).
    bool parse(const uint8_t* data, size_t size, FbxRecord& root);
    uint32_t version() const { return fileVersion; }
    const std::string& error() const { return message; }

private:
    struct RecordHeader {
        uint64_t endOffset, valueCount, valueBytes;
        uint8_t nameLength;
    };
    // Array elements still to be put into this machine's byte order once
    // their queued inflation has filled them.
    struct ElementRun {
        uint8_t* bytes;
        size_t count, size;
    };
    struct ArrayHeader {
        uint32_t elementCount, encoding, storedLength;
        const uint8_t* stored;  // the array's bytes as the file holds them
    };

    bool fail(const std::string& reason);
    bool readRecordList(size_t& pos, size_t end, int depth, const std::string& parentName,
                        std::vector<FbxRecord>& out);
    size_t headerSize() const { return wideHeaders ? 25 : 13; }
    size_t countKept(size_t pos, size_t end, int depth, const std::string& parentName);
    bool readHeader(size_t& pos, size_t end, RecordHeader& header);
    bool readRecord(size_t& pos, size_t recordEnd, int depth, const RecordHeader& header, FbxRecord& out);
    // Reads an array's header and moves past its stored bytes.
    bool readArrayHeader(size_t& pos, size_t end, ArrayHeader& header);
    bool skipByteArray(size_t& pos, size_t end, FbxValue& out);
    bool readValue(size_t& pos, size_t end, FbxValue& out);
    // A value of one of the number types (Y C I L F D), type code included.
    static bool isNumberType(uint8_t type);
    bool readNumberValue(size_t& pos, size_t end, FbxNumber& out);
    void toHostOrder(uint8_t* bytes, size_t count, size_t size) const;
    bool readArray(char type, size_t& pos, size_t end, FbxValue& out);
    // Reads an array's header and fills `out` with its elements, inflating
    // them straight into it when they are compressed: at once, or, when
    // `mayQueue`, possibly only at the end of the parse.
    template <typename T> bool readElements(size_t& pos, size_t end, FbxBuffer<T>& out, bool mayQueue);
    template <typename Stored, typename Kept>
    bool readArrayAs(size_t& pos, size_t end, FbxValue& out, FbxValue (*make)(FbxBuffer<Kept>&&));
    template <typename T> bool readNumber(size_t& pos, size_t end, T& out);
    bool takeBudget(uint64_t bytes, FbxImportBudget::Kind kind);
    bool overBudget();

    const uint8_t* data = nullptr;
    size_t size = 0;
    bool wideHeaders = false;
    bool bigEndian = false;
    bool listsAsRuns = false;
    std::vector<ElementRun> queuedInFileOrder;
    FbxRecordFilter filter = nullptr;
    FbxImportBudget ownBudget;
    FbxImportBudget* budget = &ownBudget;
    uint32_t fileVersion = 0;
    std::string message;
    FbxArrayInflater inflater;
};
