#include "fbxtextparser.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '|' || c == '-' || c == '.';
}

bool isNumberStart(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }

bool isNumberChar(char c) { return isNumberStart(c) || c == 'e' || c == 'E'; }

bool isWholeNumber(const std::string& token) {
    return token.find_first_of(".eE") == std::string::npos;
}

// Parses a whole token as a number; false when it is not one.
bool toInteger(const std::string& token, int64_t& out) {
    const char* first = token.data() + (token[0] == '+' ? 1 : 0);
    const char* last = token.data() + token.size();
    auto result = std::from_chars(first, last, out);
    return result.ec == std::errc() && result.ptr == last;
}

bool toReal(const std::string& token, double& out) {
    const char* first = token.data() + (token[0] == '+' ? 1 : 0);
    const char* last = token.data() + token.size();
    auto result = std::from_chars(first, last, out);
    return result.ec == std::errc() && result.ptr == last && std::isfinite(out);
}

} // namespace

bool FbxTextParser::looksLikeText(const char* data, size_t length) {
    FbxTextParser probe;
    probe.text = data;
    probe.size = length;
    if (length >= 3 && static_cast<unsigned char>(data[0]) == 0xEF) probe.pos = 3;  // UTF-8 mark
    probe.skipBlanks();
    return probe.nameFollows();
}

bool FbxTextParser::fail(const std::string& reason) {
    if (message.empty()) message = reason + " (at byte " + std::to_string(pos) + ")";
    return false;
}

void FbxTextParser::skipBlanks() {
    while (pos < size) {
        char c = text[pos];
        if (c == ';') {
            while (pos < size && text[pos] != '\n') ++pos;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++pos;
        } else {
            return;
        }
    }
}

// A record name: name characters directly followed by a colon.
bool FbxTextParser::nameFollows() const {
    size_t p = pos;
    while (p < size && isNameChar(text[p])) ++p;
    return p > pos && p < size && text[p] == ':';
}

bool FbxTextParser::readName(std::string& name) {
    if (!nameFollows()) return fail("record name expected");
    size_t start = pos;
    while (text[pos] != ':') ++pos;
    name.assign(text + start, pos - start);
    ++pos;
    return true;
}

bool FbxTextParser::parse(const char* data, size_t length, FbxRecord& root) {
    text = data;
    size = length;
    pos = (length >= 3 && static_cast<unsigned char>(data[0]) == 0xEF) ? 3 : 0;
    message.clear();
    root = FbxRecord();
    return readRecordList(0, false, root.children);
}

bool FbxTextParser::readRecordList(int depth, bool inBraces, std::vector<FbxRecord>& out) {
    if (depth > kMaxDepth) return fail("records nested too deeply");
    for (;;) {
        skipBlanks();
        if (atEnd()) return inBraces ? fail("closing brace missing") : true;
        if (text[pos] == '}') {
            if (!inBraces) return fail("closing brace without an opening one");
            ++pos;
            return true;
        }
        out.emplace_back();
        if (!readRecord(depth, out.back())) return false;
    }
}

bool FbxTextParser::readRecord(int depth, FbxRecord& out) {
    if (!readName(out.name)) return false;
    int64_t arrayCount = -1;
    if (!readValues(out, arrayCount)) return false;
    skipBlanks();
    bool hasBlock = !atEnd() && text[pos] == '{';
    if (arrayCount >= 0) {
        if (!hasBlock || !out.values.empty()) return fail("array without its values");
        out.values.push_back(FbxValue::integer(0));
        return readArrayBody(arrayCount, out.values.back());
    }
    if (!hasBlock) return true;
    ++pos;
    return readRecordList(depth + 1, true, out.children);
}

bool FbxTextParser::readValues(FbxRecord& out, int64_t& arrayCount) {
    skipBlanks();
    if (atEnd() || text[pos] == '{' || text[pos] == '}' || nameFollows()) return true;
    for (;;) {
        FbxValue value = FbxValue::integer(0);
        if (!readValue(value, arrayCount)) return false;
        if (arrayCount < 0) out.values.push_back(std::move(value));
        skipBlanks();
        if (atEnd() || text[pos] != ',') return true;
        ++pos;
        skipBlanks();
    }
}

bool FbxTextParser::readValue(FbxValue& out, int64_t& arrayCount) {
    if (atEnd()) return fail("value expected");
    char c = text[pos];
    if (c == '"') {
        std::string s;
        if (!readString(s)) return false;
        out = FbxValue::string(std::move(s));
        return true;
    }
    if (c == '*') {
        ++pos;
        std::string token;
        int64_t count;
        if (arrayCount >= 0 || !readNumberToken(token) || !toInteger(token, count) || count < 0)
            return fail("bad array count");
        arrayCount = count;
        return true;
    }
    if (isNumberStart(c)) {
        std::string token;
        if (!readNumberToken(token)) return false;
        int64_t whole;
        double real;
        if (isWholeNumber(token) && toInteger(token, whole)) {
            out = FbxValue::integer(whole);
        } else if (toReal(token, real)) {
            out = FbxValue::real(real);
        } else {
            return fail("bad number");
        }
        return true;
    }
    if (isNameChar(c)) {  // a bare word such as T or Y
        size_t start = pos;
        while (pos < size && isNameChar(text[pos])) ++pos;
        out = FbxValue::string(std::string(text + start, pos - start));
        return true;
    }
    return fail("value expected");
}

bool FbxTextParser::readString(std::string& out) {
    size_t start = ++pos;
    while (pos < size && text[pos] != '"') ++pos;
    if (atEnd()) return fail("string not closed");
    out.assign(text + start, pos - start);
    ++pos;
    return true;
}

bool FbxTextParser::readNumberToken(std::string& token) {
    size_t start = pos;
    while (pos < size && isNumberChar(text[pos])) ++pos;
    if (pos == start) return fail("number expected");
    token.assign(text + start, pos - start);
    return true;
}

// The block of an array: `{ a: n, n, ... }`, holding exactly `count` numbers.
bool FbxTextParser::readArrayBody(int64_t count, FbxValue& out) {
    ++pos;  // the opening brace
    skipBlanks();
    FbxBuffer<int64_t> integers;
    FbxBuffer<double> reals;
    bool allWhole = true;
    // Reserve no more than the text could possibly hold, whatever the count says.
    size_t plausible = std::min<uint64_t>(static_cast<uint64_t>(count), (size - pos) / 2 + 1);
    integers.reserve(plausible);
    std::string name;
    if (!atEnd() && text[pos] != '}') {
        if (!readName(name) || name != "a") return fail("array values expected");
        skipBlanks();
        while (!atEnd() && text[pos] != '}') {
            std::string token;
            if (!readNumberToken(token)) return false;
            int64_t whole;
            double real;
            if (allWhole && isWholeNumber(token) && toInteger(token, whole)) {
                integers.push_back(whole);
            } else {
                if (!toReal(token, real)) return fail("bad number in array");
                if (allWhole) {
                    reals.assign(integers.begin(), integers.end());
                    integers.clear();
                    allWhole = false;
                }
                reals.push_back(real);
            }
            skipBlanks();
            if (atEnd() || text[pos] != ',') break;
            ++pos;
            skipBlanks();
        }
    }
    skipBlanks();
    if (atEnd() || text[pos] != '}') return fail("array not closed");
    ++pos;
    size_t found = allWhole ? integers.size() : reals.size();
    if (static_cast<uint64_t>(count) != found) return fail("array holds a different number of values than its count");
    if (!allWhole) {
        out = FbxValue::realArray(std::move(reals));
        return true;
    }
    // Whole numbers that all fit 32 bits are kept as ints, as binary files keep indices.
    bool narrow = std::all_of(integers.begin(), integers.end(),
                              [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; });
    if (narrow)
        out = FbxValue::intArray(FbxBuffer<int32_t>(integers.begin(), integers.end()));
    else
        out = FbxValue::longArray(std::move(integers));
    return true;
}
