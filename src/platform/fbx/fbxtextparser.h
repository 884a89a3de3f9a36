#pragma once
// Reads the text form of an FBX 7.x file into a record tree. An array
// written as `Name: *N { a: ... }` becomes one array value of its record.
// Nesting is limited and every array must hold exactly its stated count.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fbxrecord.h"

class FbxTextParser {
public:
    static const int kMaxDepth = 64;

    // True when the data starts (after comments and blanks) like a record.
    static bool looksLikeText(const char* data, size_t size);

    // The top-level records become the children of root. False, with a
    // reason in error(), when the text is not sound.
    bool parse(const char* data, size_t size, FbxRecord& root);
    const std::string& error() const { return message; }

private:
    bool fail(const std::string& reason);
    void skipBlanks();
    bool atEnd() const { return pos >= size; }
    bool nameFollows() const;
    bool readName(std::string& name);
    bool readRecordList(int depth, bool inBraces, std::vector<FbxRecord>& out);
    bool readRecord(int depth, FbxRecord& out);
    bool readValues(FbxRecord& out, int64_t& arrayCount);
    bool readValue(FbxValue& out, int64_t& arrayCount);
    bool readString(std::string& out);
    bool readNumberToken(std::string& token);
    bool readArrayBody(int64_t count, FbxValue& out);

    const char* text = nullptr;
    size_t size = 0;
    size_t pos = 0;
    std::string message;
};
