#include "PTValue.h"
#include "QuillCoreStreams.h"
#include "TextEngineJson.h"
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

using LayerTextTypes::narrowToFloat;

int PTValue::toInt() const {
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX) {
        return INT_MAX;
    }
    if (v < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

float PTValue::toFloat() const { return narrowToFloat(std::strtod(text.c_str(), nullptr)); }

void PTValue::toFloats(float* values, int n) const {
    int count = 0;
    std::string token;
    for (size_t i = 0; i < text.size() && count < n; ++i) {
        const char c = text[i];
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            token += c;
        } else if (c == ' ' && !token.empty()) {
            values[count++] = narrowToFloat(std::strtod(token.c_str(), nullptr));
            token.clear();
        }
    }
}

void PTValue::dump(int indent) const {
    const std::string pad(static_cast<size_t>(indent < 0 ? 0 : indent), ' ');
    switch (type) {
        case PTValueType::String: *out << pad << "STRING: '" << text << "'\n"; break;
        case PTValueType::Dictionary:
            *out << pad << "DICT:\n";
            for (const auto& [key, value] : dict) {
                *out << pad << "  key: " << key << " =>\n";
                value.dump(indent + 4);
            }
            break;
        case PTValueType::Array:
            *out << pad << "ARRAY (" << array.size() << "):\n";
            for (size_t i = 0; i < array.size(); ++i) {
                *out << pad << "  [" << i << "] =>\n";
                array[i].dump(indent + 4);
            }
            break;
        default: *out << pad << "EMPTY\n"; break;
    }
}
