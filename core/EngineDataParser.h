#pragma once
#include "PTValue.h"
#include "QuillCoreExport.h"
#include <cstddef>
#include <map>
#include <string>
#include <vector>

// Parses the text-engine data block of a Photoshop type layer into a PTValue
// tree. The block comes from files, so the parser never reads past `size`,
// bounds its nesting and never throws: bad input gives a partial tree and
// diagnostic lines on `out`.
class QUILLCORE_API EngineDataParser {
public:
    // Deeper nesting than real engine data ever uses ends the parse.
    static constexpr int maxDepth = 64;

    EngineDataParser(const unsigned char* data, size_t size);
    EngineDataParser(const char* data, size_t size)
        : EngineDataParser(reinterpret_cast<const unsigned char*>(data), size) {}

    std::map<std::string, PTValue> parseDictionary();
    std::vector<PTValue> parseArray();
    PTValue readValue(const std::string& key);
    std::string readUTF16String();
    std::string readLine();
    std::string nextWord();
    unsigned char peekToNextRealChar() const;

    size_t position() const { return pos; }
    // True when the parse stopped at the nesting limit.
    bool tooDeep() const { return depthExceeded; }

private:
    bool enter();
    void skipWhiteSpace();

    const unsigned char* data;
    size_t size;
    size_t pos = 0;
    int depth = 0;
    bool depthExceeded = false;
};
