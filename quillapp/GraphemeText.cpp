/*
 * Turns UTF-8 into UTF-16 and builds two index tables in the constructor, which the lookups then
 * read without scanning the text again. One table leads from a unit to its byte, the other from a
 * cursor location to its unit, and byteOfLocation chains the two. For "a", U+00E9, U+1F600 (7
 * bytes) they hold 0, 1, 3, 3, 7 and 0, 1, 2, 4, so location 2 is unit 2 and byte 3.
 */
#include "GraphemeText.h"
#include "TextUnits.h"
#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The code point of one sequence as TextUnits cuts it, or 0xFFFFFFFF when
// the sequence is overlong, a surrogate or beyond Unicode.
uint32_t decode(const std::string& s, size_t i, size_t n) {
    const auto b = [&](size_t k) { return uint32_t(static_cast<unsigned char>(s[i + k])); };
    switch (n) {
        case 1: return b(0) < 0x80 ? b(0) : 0xFFFFFFFFu;
        case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3: {
            const uint32_t cp = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
            return cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) ? 0xFFFFFFFFu : cp;
        }
        default: {
            const uint32_t cp = ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
            return cp < 0x10000 || cp > 0x10FFFF ? 0xFFFFFFFFu : cp;
        }
    }
}

} // namespace

GraphemeText::GraphemeText(const std::string& s) {
    _units.reserve(static_cast<qsizetype>(s.size()));
    _unitByte.reserve(s.size() + 1);
    for (size_t i = 0; i < s.size();) {
        const size_t n = TextUnits::sequenceLength(s, i);
        const int width = TextUnits::unitsOfSequence(n);
        const uint32_t cp = decode(s, i, n);
        if (cp == 0xFFFFFFFFu) {
            for (int k = 0; k < width; ++k) _units.append(QChar(kReplacement));
        } else if (cp >= 0x10000) {
            _units.append(QChar(QChar::highSurrogate(cp)));
            _units.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            _units.append(QChar(char16_t(cp)));
        }
        // Both halves of a surrogate pair get the byte where their sequence starts; equal
        // neighbours in this table are how the boundary loop below recognises the middle of a
        // sequence.
        for (int k = 0; k < width; ++k) _unitByte.push_back(static_cast<int>(i));
        i += n;
    }
    // End entry, so that the location after the last grapheme maps to the byte count.
    _unitByte.push_back(static_cast<int>(s.size()));

    _boundaries.push_back(0);
    if (!_units.isEmpty()) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, _units);
        // toNextBoundary gives -1 once the text is used up, which ends the loop.
        for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary()) {
            // A damaged 4-byte sequence counts two units of U+FFFD, which
            // Qt would part: a location always starts a byte sequence.
            if (p < unitCount() && _unitByte[size_t(p)] == _unitByte[size_t(p) - 1]) continue;
            _boundaries.push_back(static_cast<int>(p));
        }
        if (_boundaries.back() != unitCount()) _boundaries.push_back(unitCount());
    }
}

int GraphemeText::unitOfLocation(int location) const {
    if (location < 0 || location > graphemeCount()) return -1;
    return _boundaries[size_t(location)];
}

int GraphemeText::byteOfLocation(int location) const {
    const int unit = unitOfLocation(location);
    return unit < 0 ? -1 : _unitByte[size_t(unit)];
}

// upper_bound finds the first boundary past the unit, and the one before it is the answer: with
// boundaries 0, 1, 2, 4, unit 3 gives location 2. A negative unit gives 0.
int GraphemeText::locationOfUnit(int unit) const {
    const auto it = std::upper_bound(_boundaries.begin(), _boundaries.end(), unit);
    return it == _boundaries.begin() ? 0 : static_cast<int>(it - _boundaries.begin()) - 1;
}

int GraphemeText::byteOfUnit(int unit) const {
    if (unit < 0) return 0;
    return _unitByte[size_t(std::min(unit, unitCount()))];
}
