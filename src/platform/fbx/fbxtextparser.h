#pragma once
// Reads the text form of an FBX file into a record tree. An array written as
// `Name: *N { a: ... }` (7.x) becomes one array value of its record, and so
// does a plain list of two or more numbers (`Vertices: 1,2,3,...`, 6.x); an
// empty list (`Vertices: ` with nothing after it) leaves its record without
// values.
// Nesting is limited and every counted array must hold exactly its count.
// Empty values (`Content: ,`) are passed over; numbers may be infinite or
// not a number, in the C library's and in the old Windows spellings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fbximportbudget.h"
#include "fbxnumberlist.h"
#include "fbxrecord.h"

class FbxTextParser {
public:
    static const int kMaxDepth = 64;

    // True when the data starts (after comments and blanks) like a record.
    static bool looksLikeText(const char* data, size_t size);

    // The top-level records become the children of root. False, with a
    // reason in error(), when the text is not sound.
    bool parse(const char* data, size_t size, FbxRecord& root);
    // Records the filter turns down are passed over without being read.
    void setFilter(FbxRecordFilter keep) { filter = keep; }
    // Every value and record kept is counted against the budget before its
    // memory is asked for; without one, against a budget of its own (the
    // cap).
    void setBudget(FbxImportBudget* kept) { budget = kept ? kept : &ownBudget; }
    const std::string& error() const { return message; }

    FbxTextParser() = default;
    FbxTextParser(const FbxTextParser&) = delete;
    FbxTextParser& operator=(const FbxTextParser&) = delete;

private:
    bool fail(const std::string& reason);
    bool overBudget();
    size_t afterBlanks(size_t p) const;
    void skipBlanks();
    bool atEnd() const { return pos >= size; }
    bool nameFollowsAt(size_t start) const;
    bool nameFollows() const;
    size_t valuesAfter() const;
    bool readName(std::string& name);
    bool readRecordList(int depth, bool inBraces, const std::string& parentName, std::vector<FbxRecord>& out);
    bool readRecord(int depth, FbxRecord& out);
    bool readValues(FbxRecord& out, int64_t& arrayCount);
    bool readValue(FbxValue& out, FbxNumber& number, bool& isNumber, int64_t& arrayCount);
    bool readString(std::string& out);
    bool readWord(std::string& word);
    bool readArrayBody(int64_t count, FbxValue& out);
    // Passes over the values and the block of a record whose name was read.
    bool skipRecord();
    bool skipBlock();
    bool skipString();
    bool skipWord();

    const char* text = nullptr;
    size_t size = 0;
    size_t pos = 0;
    std::string message;
    FbxRecordFilter filter = nullptr;
    FbxImportBudget ownBudget;
    FbxImportBudget* budget = &ownBudget;
};
