#pragma once
#include "QuillCoreExport.h"
#include <cstddef>
#include <cstdint>
#include <string>

// Text is stored as UTF-8 while run lengths and locations count UTF-16 code
// units, the unit of Photoshop's text engine. These helpers map between the two.
class QUILLCORE_API TextUnits {
public:
    // Byte length of the UTF-8 sequence starting at `i`; a malformed or cut
    // sequence counts as a single byte.
    static size_t sequenceLength(const std::string& utf8, size_t i);

    // UTF-16 units of one sequence of `n` bytes: 2 for a 4-byte sequence.
    static int unitsOfSequence(size_t n) { return n == 4 ? 2 : 1; }

    static int utf16Length(const std::string& utf8);

    // Byte offset of UTF-16 unit `unit`. A unit inside a surrogate pair maps
    // to the start of its character; units past the end map to the size.
    static size_t byteOffset(const std::string& utf8, int unit);

    // Byte offset of the character that holds UTF-16 unit `unit`, or npos.
    static size_t characterAt(const std::string& utf8, int unit);

    static void appendUtf8(std::string& out, uint32_t codePoint);

    // Decodes UTF-16 units, surrogate pairs included; a lone surrogate
    // becomes U+FFFD. Stops at the first zero unit.
    static std::string utf8FromUtf16(const char16_t* units, size_t count);
    static std::string utf8FromUtf16(const std::u16string& units) { return utf8FromUtf16(units.data(), units.size()); }
    // Malformed, overlong and surrogate sequences become U+FFFD, one for
    // each byte that starts no valid sequence.
    static std::u16string utf16FromUtf8(const std::string& utf8);
    // The text itself when it is valid UTF-8; otherwise a copy in which
    // every byte that starts no valid sequence is U+FFFD.
    static std::string validUtf8(const std::string& text);
};
