#include "fbxtextparser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "fbxnumberlist.h"

namespace {

bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '|' || c == '-' || c == '.';
}

// A value that is neither a string nor a count runs until a blank, a comma,
// a brace, a quote, a comment or a colon.
bool isWordChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u > ' ' && u != 0x7f && c != ',' && c != '{' && c != '}' && c != '"' && c != ';' && c != ':';
}

bool isNumberStart(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool contains(const std::string& word, const char* part) {
    std::string lower(word);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::toupper(c); });
    return lower.find(part) != std::string::npos;
}

// The old Windows run time writes infinities as 1.#INF and other
// not-a-numbers as 1.#IND, 1.#QNAN or 1.#SNAN (with digits after them
// under a precision).
bool windowsSpecial(const std::string& word, double& out) {
    if (word.find('#') == std::string::npos) return false;
    const bool negative = word[0] == '-';
    if (contains(word, "#INF")) {
        out = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }
    if (contains(word, "#IND") || contains(word, "#QNAN") || contains(word, "#SNAN") || contains(word, "#NAN")) {
        out = negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    return false;
}

// A whole word as a number: whole (kept as an integer when it fits), real,
// or inf / nan in the C library's or the old Windows spellings.
bool toNumber(const std::string& word, FbxNumber& out) {
    const char* first = word.data() + (word[0] == '+' ? 1 : 0);
    const char* last = word.data() + word.size();
    if (first == last) return false;
    if (word.find_first_of(".eEiInN#") == std::string::npos) {
        int64_t whole;
        auto result = std::from_chars(first, last, whole);
        if (result.ec == std::errc() && result.ptr == last) {
            out.whole = true;
            out.integer = whole;
            return true;
        }
    }
    out.whole = false;
    auto result = std::from_chars(first, last, out.real);
    if (result.ptr == last && result.ec == std::errc()) return true;
    // Too large a magnitude becomes infinite, too small zero, as strtod has it.
    if (result.ptr == last && result.ec == std::errc::result_out_of_range) {
        out.real = std::strtod(std::string(first, last).c_str(), nullptr);
        return true;
    }
    return windowsSpecial(word, out.real);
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

bool FbxTextParser::overBudget() { return fail(budget->refusal()); }

size_t FbxTextParser::afterBlanks(size_t p) const {
    while (p < size) {
        char c = text[p];
        if (c == ';') {
            while (p < size && text[p] != '\n') ++p;
        } else if (isBlank(c)) {
            ++p;
        } else {
            break;
        }
    }
    return p;
}

void FbxTextParser::skipBlanks() { pos = afterBlanks(pos); }

// A record name: name characters directly followed by a colon.
bool FbxTextParser::nameFollowsAt(size_t start) const {
    size_t p = start;
    while (p < size && isNameChar(text[p])) ++p;
    return p > start && p < size && text[p] == ':';
}

bool FbxTextParser::nameFollows() const { return nameFollowsAt(pos); }

// How many values follow the one just read, found by passing over them as
// readValues reads them (a value it would refuse ends the count there).
size_t FbxTextParser::valuesAfter() const {
    size_t count = 0;
    size_t p = afterBlanks(pos);
    while (p < size && text[p] == ',') {
        p = afterBlanks(p + 1);
        if (p >= size || text[p] == ',') continue;
        if (text[p] == '{' || text[p] == '}' || nameFollowsAt(p)) break;
        const size_t start = p;
        if (text[p] == '"') {
            const void* quote = std::memchr(text + p + 1, '"', size - p - 1);
            if (quote == nullptr) break;
            p = static_cast<size_t>(static_cast<const char*>(quote) - text) + 1;
        } else {
            while (p < size && isWordChar(text[p])) ++p;
            if (p == start) break;
        }
        ++count;
        p = afterBlanks(p);
    }
    return count;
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
    return readRecordList(0, false, std::string(), root.children);
}

bool FbxTextParser::readRecordList(int depth, bool inBraces, const std::string& parentName,
                                   std::vector<FbxRecord>& out) {
    if (depth > kMaxDepth) return fail("records nested too deeply");
    for (;;) {
        skipBlanks();
        if (atEnd()) return inBraces ? fail("closing brace missing") : true;
        if (text[pos] == '}') {
            if (!inBraces) return fail("closing brace without an opening one");
            ++pos;
            return true;
        }
        std::string name;
        if (!readName(name)) return false;
        if (filter != nullptr && !filter(depth, parentName, name)) {
            if (!skipRecord()) return false;
            continue;
        }
        FbxRecord* record = FbxRecord::append(out, std::move(name), *budget);
        if (record == nullptr) return overBudget();
        if (!readRecord(depth, *record)) return false;
    }
}

bool FbxTextParser::readRecord(int depth, FbxRecord& out) {
    int64_t arrayCount = -1;
    if (!readValues(out, arrayCount)) return false;
    skipBlanks();
    bool hasBlock = !atEnd() && text[pos] == '{';
    if (arrayCount >= 0) {
        if (!hasBlock || !out.values.empty()) return fail("array without its values");
        if (!budget->makeRoom(out.values, 1, FbxImportBudget::Records)) return overBudget();
        out.values.push_back(FbxValue::integer(0));
        return readArrayBody(arrayCount, out.values.back());
    }
    if (!hasBlock) return true;
    ++pos;
    return readRecordList(depth + 1, true, out.name, out.children);
}

// Values separated by commas. An empty value (`Content: ,` or `A: 1,,2`)
// is passed over, and a comma before the next record or a closing brace
// ends the list. Two or more numbers alone become one array value; numbers
// followed by another value are each a value of their own.
bool FbxTextParser::readValues(FbxRecord& out, int64_t& arrayCount) {
    FbxNumberList numbers(*budget);
    bool onlyNumbers = true;
    bool expectValue = true, afterComma = false;
    for (;;) {
        skipBlanks();
        if (atEnd()) {
            if (afterComma) return fail("value expected");
            break;
        }
        const char c = text[pos];
        if (c == ',') {
            ++pos;
            expectValue = afterComma = true;
            continue;
        }
        if (!expectValue || c == '{' || c == '}' || nameFollows()) break;
        FbxValue value = FbxValue::integer(0);
        FbxNumber number;
        bool isNumber = false;
        const int64_t countBefore = arrayCount;
        if (!readValue(value, number, isNumber, arrayCount)) return false;
        expectValue = afterComma = false;
        if (arrayCount != countBefore) continue;
        if (onlyNumbers && isNumber) {
            if (!numbers.add(number)) return overBudget();
            continue;
        }
        if (isNumber) value = number.toValue();
        // The list is made once at its size: the numbers so far, this
        // value and those after it, counted ahead.
        if (onlyNumbers &&
            !(budget->makeRoom(out.values, numbers.size() + 1 + valuesAfter(), FbxImportBudget::Records) &&
              numbers.appendEach(out.values)))
            return overBudget();
        onlyNumbers = false;
        if (!budget->makeRoom(out.values, 1, FbxImportBudget::Records)) return overBudget();
        out.values.push_back(std::move(value));
    }
    return !onlyNumbers || numbers.appendAsList(out.values) || overBudget();
}

// A string or a bare word goes to `out`, a number to `number` (with
// isNumber set), an array count to `arrayCount`.
bool FbxTextParser::readValue(FbxValue& out, FbxNumber& number, bool& isNumber, int64_t& arrayCount) {
    if (atEnd()) return fail("value expected");
    char c = text[pos];
    if (c == '"') {
        std::string s;
        if (!readString(s)) return false;
        if (!budget->take(FbxValue::payloadBytes(FbxValue::String, s.size()), FbxImportBudget::Strings))
            return overBudget();
        out = FbxValue::string(std::move(s));
        return true;
    }
    std::string word;
    if (c == '*') {
        ++pos;
        FbxNumber count;
        if (arrayCount >= 0 || !readWord(word) || !toNumber(word, count) || !count.whole || count.integer < 0)
            return fail("bad array count");
        arrayCount = count.integer;
        return true;
    }
    if (!readWord(word)) return false;
    isNumber = toNumber(word, number);
    if (isNumber) return true;
    if (isNumberStart(word[0])) return fail("bad number");
    if (!budget->take(FbxValue::payloadBytes(FbxValue::String, word.size()), FbxImportBudget::Strings))
        return overBudget();
    out = FbxValue::string(std::move(word));  // a bare word such as T or Y
    return true;
}

bool FbxTextParser::readString(std::string& out) {
    const size_t start = pos + 1;
    if (!skipString()) return false;
    out.assign(text + start, pos - 1 - start);  // without the closing quote
    return true;
}

bool FbxTextParser::readWord(std::string& word) {
    const size_t start = pos;
    if (!skipWord()) return false;
    word.assign(text + start, pos - start);
    return true;
}

bool FbxTextParser::skipWord() {
    const size_t start = pos;
    while (pos < size && isWordChar(text[pos])) ++pos;
    return pos != start || fail("value expected");
}

// The block of an array: `{ a: n, n, ... }`, holding exactly `count` numbers.
bool FbxTextParser::readArrayBody(int64_t count, FbxValue& out) {
    ++pos;  // the opening brace
    skipBlanks();
    FbxNumberList numbers(*budget);
    // Reserve no more than the text could possibly hold, whatever the count says.
    if (!numbers.reserve(std::min<uint64_t>(static_cast<uint64_t>(count), (size - pos) / 2 + 1))) return overBudget();
    std::string name;
    if (!atEnd() && text[pos] != '}') {
        if (!readName(name) || name != "a") return fail("array values expected");
        skipBlanks();
        while (!atEnd() && text[pos] != '}') {
            std::string word;
            FbxNumber number;
            if (!readWord(word)) return false;
            if (!toNumber(word, number)) return fail("bad number in array");
            if (!numbers.add(number)) return overBudget();
            skipBlanks();
            if (atEnd() || text[pos] != ',') break;
            ++pos;
            skipBlanks();
        }
    }
    skipBlanks();
    if (atEnd() || text[pos] != '}') return fail("array not closed");
    ++pos;
    if (static_cast<uint64_t>(count) != numbers.size())
        return fail("array holds a different number of values than its count");
    return numbers.takeArray(out) || overBudget();
}

// Values of any form, read only to find where they end: a record passed
// over may hold anything that the import does not read.
bool FbxTextParser::skipRecord() {
    bool expectValue = true;
    for (;;) {
        skipBlanks();
        if (atEnd() || text[pos] == '}') return true;
        const char c = text[pos];
        if (c == '{') return skipBlock();
        if (c == ',') {
            ++pos;
            expectValue = true;
            continue;
        }
        if (!expectValue || nameFollows()) return true;
        if (!(c == '"' ? skipString() : skipWord())) return false;
        expectValue = false;
    }
}

// A block and every block within it, whatever they hold.
bool FbxTextParser::skipBlock() {
    size_t depth = 0;
    while (pos < size) {
        const char c = text[pos];
        if (c == '"') {
            if (!skipString()) return false;
            continue;
        }
        if (c == ';') {
            skipBlanks();
            continue;
        }
        ++pos;
        if (c == '{') ++depth;
        if (c == '}' && --depth == 0) return true;
    }
    return fail("closing brace missing");
}

bool FbxTextParser::skipString() {
    ++pos;
    while (pos < size && text[pos] != '"') ++pos;
    if (atEnd()) return fail("string not closed");
    ++pos;
    return true;
}
