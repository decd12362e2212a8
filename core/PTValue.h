#pragma once
#include "QuillCoreExport.h"
#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum class PTValueType : int32_t { Empty = 0, String = 1, Dictionary = 2, Array = 3 };

// One node of a parsed text-engine data block. Scalars stay untyped text;
// the readers convert them on use.
struct QUILLCORE_API PTValue {
    PTValueType type = PTValueType::Empty;
    std::string text;
    std::map<std::string, PTValue> dict;
    std::vector<PTValue> array;

    bool hasKey(const std::string& key) const { return dict.find(key) != dict.end(); }
    // Decimal integer at the start of the text, 0 when there is none;
    // saturates instead of overflowing.
    int toInt() const;
    // Decimal number at the start of the text, 0 when there is none.
    float toFloat() const;
    bool toBool() const { return text == "true"; }
    // Fills up to n numbers, each ended by a space; entries not reached keep
    // what they held.
    void toFloats(float* values, int n) const;
    // Writes the tree to the diagnostic stream.
    void dump(int indent) const;
};
