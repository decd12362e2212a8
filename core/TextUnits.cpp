/*
 * Walks UTF-8 strings one sequence at a time to count UTF-16 units, turn unit positions into byte
 * offsets and convert between the two encodings. Measuring goes through sequenceLength, which
 * looks only at the lead byte's range and the continuation bits. Decoding and repair go through
 * decodeStrict, which also checks the decoded value. Malformed input moves either kind of loop on
 * by one byte, so the loops end on any string.
 */
#include "TextUnits.h"

size_t TextUnits::sequenceLength(const std::string& s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = 1;
    // C0, C1, F5 and above, and stray continuation bytes match no range and keep a length of 1.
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
        // For "a" followed by a 4-byte character, units 1 and 2 both give offset 1: after "a" u is
        // 1, and 1 + 2 is past either unit.
        if (u + w > unit) {
            return i;
        }
        u += w;
        i += n;
    }
    return s.size();
}

size_t TextUnits::characterAt(const std::string& s, int unit) {
    // byteOffset would map a negative unit to offset 0, so it is turned away first.
    if (unit < 0) {
        return std::string::npos;
    }
    const size_t i = byteOffset(s, unit);
    return i < s.size() ? i : std::string::npos;
}

// The code point is not checked: it must be at most 0x10FFFF and no surrogate. U+20AC takes the
// three-byte branch and gives E2 82 AC.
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

namespace {

// The code point of the strict UTF-8 sequence at `i` and its length, or a
// length of 0 when no valid sequence starts there.
size_t decodeStrict(const std::string& s, size_t i, uint32_t& cp) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F;
        len = 2;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F;
        len = 3;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07;
        len = 4;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (t & 0x3F);
    }
    // Rejects values that have a shorter encoding, such as C0 80 for 0, values above 0x10FFFF, and
    // surrogates.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

std::string TextUnits::utf8FromUtf16(const char16_t* units, size_t count) {
    std::string s;
    for (size_t i = 0; i < count; ++i) {
        uint32_t u = units[i];
        if (u == 0) break;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of `i` keeps the
            // low half from being read again as a lone surrogate.
            u = 0x10000 + ((u - 0xD800) << 10) + (uint32_t(units[i + 1]) - 0xDC00u);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
        }
        appendUtf8(s, u);
    }
    return s;
}

std::u16string TextUnits::utf16FromUtf8(const std::string& s) {
    std::u16string r;
    // The byte count is always enough: four bytes give two units, and a shorter sequence or a bad
    // byte gives one.
    r.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = 0;
        const size_t len = decodeStrict(s, i, cp);
        if (len == 0) {
            r += char16_t(0xFFFD);
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            r += char16_t(0xD800 + (cp >> 10));
            r += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            r += char16_t(cp);
        }
        i += len;
    }
    return r;
}

std::string TextUnits::validUtf8(const std::string& text) {
    uint32_t cp = 0;
    size_t i = 0;
    // Measures the valid prefix, so valid text returns without being rebuilt. A trailing E2 82
    // becomes two U+FFFD, one per byte.
    for (size_t len; i < text.size() && (len = decodeStrict(text, i, cp)) != 0;) i += len;
    if (i == text.size()) return text;
    std::string r = text.substr(0, i);
    while (i < text.size()) {
        const size_t len = decodeStrict(text, i, cp);
        if (len == 0) {
            appendUtf8(r, 0xFFFD);
            ++i;
        } else {
            r.append(text, i, len);
            i += len;
        }
    }
    return r;
}
