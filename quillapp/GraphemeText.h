#pragma once
#include "QuillAppExport.h"
#include <QString>
#include <string>
#include <vector>

// A UTF-8 text as UTF-16 whose units line up one for one with the text
// model's run lengths (malformed bytes become U+FFFD, one per unit the model
// counts), with the byte where each unit starts and the unit where each
// cursor location (grapheme boundary) lies.
class QUILLAPP_API GraphemeText {
public:
    GraphemeText() = default;
    explicit GraphemeText(const std::string& utf8);

    const QString& units() const { return _units; }
    int unitCount() const { return static_cast<int>(_units.size()); }
    int byteCount() const { return _unitByte.empty() ? 0 : _unitByte.back(); }
    // Locations run from 0 (before the first grapheme) to graphemeCount().
    int graphemeCount() const { return static_cast<int>(_boundaries.size()) - 1; }

    // -1 outside 0..graphemeCount().
    int unitOfLocation(int location) const;
    int byteOfLocation(int location) const;
    // The last location at or before the unit (units past the end give the
    // last location).
    int locationOfUnit(int unit) const;
    // Byte where the character holding the unit starts; the byte count for
    // units at or past the end.
    int byteOfUnit(int unit) const;

private:
    QString _units;
    std::vector<int> _unitByte;   // unitCount() + 1 entries
    std::vector<int> _boundaries; // graphemeCount() + 1 entries, from 0
};
