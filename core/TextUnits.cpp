#include "TextUnits.h"

size_t TextUnits::sequenceLength(const std::string& s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = 1;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
    }
    if (i + n > s.size()) {
        return 1;
    }
    for (size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return n;
}

int TextUnits::utf16Length(const std::string& s) {
    int units = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t n = sequenceLength(s, i);
        units += unitsOfSequence(n);
        i += n;
    }
    return units;
}

size_t TextUnits::byteOffset(const std::string& s, int unit) {
    size_t i = 0;
    int u = 0;
    while (i < s.size()) {
        const size_t n = sequenceLength(s, i);
        const int w = unitsOfSequence(n);
        if (u + w > unit) {
            return i;
        }
        u += w;
        i += n;
    }
    return s.size();
}

size_t TextUnits::characterAt(const std::string& s, int unit) {
    if (unit < 0) {
        return std::string::npos;
    }
    const size_t i = byteOffset(s, unit);
    return i < s.size() ? i : std::string::npos;
}

void TextUnits::appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
