#include "EngineDataParser.h"
#include "QuillCoreStreams.h"
#include "TextUnits.h"
#include <algorithm>
#include <cctype>
#include <ostream>

namespace {

bool isWhite(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool endsWith(const std::string& s, const char* suffix) {
    const std::string t(suffix);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

PTValue stringNode(std::string text) {
    PTValue v;
    v.type = PTValueType::String;
    v.text = std::move(text);
    return v;
}

struct DepthGuard {
    int& depth;
    ~DepthGuard() { --depth; }
};

} // namespace

EngineDataParser::EngineDataParser(const unsigned char* d, size_t n) : data(d), size(d ? n : 0) {}

bool EngineDataParser::enter() {
    if (depth >= maxDepth) {
        if (!depthExceeded) {
            *out << "nesting too deep at " << pos << " of " << size << std::endl;
        }
        depthExceeded = true;
        pos = size;
        return false;
    }
    ++depth;
    return true;
}

void EngineDataParser::skipWhiteSpace() {
    while (pos < size && isWhite(data[pos])) {
        ++pos;
    }
}

std::string EngineDataParser::nextWord() {
    if (pos >= size) {
        *out << "running off the end! at " << pos << " of " << size << std::endl;
        return {};
    }
    skipWhiteSpace();
    if (pos >= size) {
        *out << "Fell off the end in scanTillNextRealChar" << std::endl;
        return {};
    }
    const size_t start = pos;
    while (pos < size && !isWhite(data[pos])) {
        ++pos;
    }
    if (pos + 1 >= size) {
        *out << "We're done!" << std::endl;
        pos = size;
        return {};
    }
    std::string word(reinterpret_cast<const char*>(data) + start, pos - start);
    ++pos;
    return word;
}

unsigned char EngineDataParser::peekToNextRealChar() const {
    for (size_t i = pos; i < size; ++i) {
        if (!isWhite(data[i])) {
            return data[i];
        }
    }
    *out << "ran off the end in peekToNextRealChar" << std::endl;
    return 0xFF;
}

std::map<std::string, PTValue> EngineDataParser::parseDictionary() {
    std::map<std::string, PTValue> dict;
    if (!enter()) {
        return dict;
    }
    DepthGuard guard{depth};
    nextWord(); // the opening "<<"
    std::string key = nextWord();
    while (!key.empty() && key != ">>") {
        const unsigned char ch = peekToNextRealChar();
        PTValue value;
        if (ch == '<') {
            value.type = PTValueType::Dictionary;
            value.dict = parseDictionary();
        } else if (ch == '[' && (endsWith(key, "/Children") || endsWith(key, "Set") || endsWith(key, "Array"))) {
            value.type = PTValueType::Array;
            value.array = parseArray();
        } else {
            value = readValue(key);
        }
        if (value.type == PTValueType::Empty) {
            *out << "key has no value: ('" << key << "')" << std::endl;
        } else {
            dict[key.substr(1)] = std::move(value);
        }
        key = nextWord();
    }
    return dict;
}

std::vector<PTValue> EngineDataParser::parseArray() {
    std::vector<PTValue> array;
    if (!enter()) {
        return array;
    }
    DepthGuard guard{depth};
    // The bracket follows the key's one delimiter.
    if (pos < size) {
        ++pos; // the '['
    }
    const std::string line = readLine();
    if (line == "]") {
        return array;
    }
    if (!line.empty() && line.back() == ']') {
        std::string token;
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            if (line[i] == ' ') {
                array.push_back(stringNode(token));
                token.clear();
            } else {
                token += line[i];
            }
        }
        return array;
    }

    nextWord(); // the "<<" of the first element
    std::string word = nextWord();
    std::map<std::string, PTValue> element;
    while (!word.empty()) {
        if (word == "]") {
            break;
        }
        if (word == ">>") {
            if (!element.empty()) {
                PTValue node;
                node.type = PTValueType::Dictionary;
                node.dict = std::move(element);
                array.push_back(std::move(node));
            }
            element.clear();
            const std::string next = nextWord();
            if (next == "]") {
                break;
            }
            if (next == "<<") {
                word = nextWord();
                if (word.empty()) {
                    break;
                }
            }
        }
        const unsigned char ch = peekToNextRealChar();
        PTValue value;
        if (ch == '<') {
            value.type = PTValueType::Dictionary;
            value.dict = parseDictionary();
        } else if (ch == '[' && endsWith(word, "Array")) {
            value.type = PTValueType::Array;
            value.array = parseArray();
        } else {
            value = readValue(word);
        }
        if (value.type == PTValueType::Empty) {
            *out << "nextWord has no value: ('" << word << "')" << std::endl;
        } else {
            element[word.substr(1)] = std::move(value);
        }
        word = nextWord();
    }
    return array;
}

PTValue EngineDataParser::readValue(const std::string& key) {
    if (key == "/Text" || key == "/Name" || key == "/NoStart" || key == "/NoEnd") {
        return stringNode(readUTF16String());
    }
    std::string line = readLine();
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r' || line.back() == '\t')) {
        line.pop_back();
    }
    return stringNode(std::move(line));
}

std::string EngineDataParser::readUTF16String() {
    // The '(' and the byte-order mark, which follow the key's one delimiter.
    pos = std::min(size, pos + 3);
    // Backslash escapes work on bytes, so they are undone before the bytes
    // are paired into UTF-16 units; a ')' of its own ends the string.
    std::string bytes;
    while (pos < size) {
        const unsigned char c = data[pos++];
        if (c == '\\') {
            if (pos < size) {
                bytes += static_cast<char>(data[pos++]);
            }
            continue;
        }
        if (c == ')') {
            break;
        }
        bytes += static_cast<char>(c);
    }
    std::vector<uint16_t> units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units.push_back(static_cast<uint16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                              static_cast<unsigned char>(bytes[i + 1])));
    }
    // Photoshop ends its text with a carriage return that is not part of it.
    if (!units.empty() && units.back() == 0x000D) {
        units.pop_back();
    }
    std::string result;
    for (size_t i = 0; i < units.size(); ++i) {
        const uint16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            const uint32_t cp = 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            TextUnits::appendUtf8(result, cp);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            TextUnits::appendUtf8(result, 0xFFFD); // a lone surrogate, one unit like the original
        } else {
            TextUnits::appendUtf8(result, u);
        }
    }
    return result;
}

std::string EngineDataParser::readLine() {
    const size_t start = pos;
    while (pos < size && data[pos] != '\n') {
        ++pos;
    }
    size_t end = pos;
    if (pos < size) {
        ++pos; // the line feed
    }
    size_t begin = start;
    while (begin < end && std::isspace(data[begin])) {
        ++begin;
    }
    while (end > begin && std::isspace(data[end - 1])) {
        --end;
    }
    return std::string(reinterpret_cast<const char*>(data) + begin, end - begin);
}
