#pragma once
#include "QuillCoreExport.h"
#include "TextEngineJson.h"
#include <cstdint>
#include <string>
#include <memory>

struct PTValue;

namespace LayerTextTypes {

// Alignment relative to the text's origin. Engine data also uses 3 to 6
// (justified variants); those are stored and written unchanged.
enum class TextAlignment : int32_t { Left = 0, Center = 1, Right = 2 };

struct ParagraphStyleSheetData;

// The paragraph style of a run of styled text.
class QUILLCORE_API ParagraphStyleSheet {
public:
    ParagraphStyleSheet();
    explicit ParagraphStyleSheet(const std::string& name);
    ParagraphStyleSheet(const ParagraphStyleSheet& other);
    explicit ParagraphStyleSheet(const PTValue& value);
    virtual ~ParagraphStyleSheet();
    ParagraphStyleSheet& operator=(const ParagraphStyleSheet& other);

    bool operator==(const ParagraphStyleSheet& other) const;
    bool operator!=(const ParagraphStyleSheet& other) const { return !(*this == other); }

    void streamOut(std::string& json) const;
    void streamIn(const std::string& json);
    void toJson(JsonValue& object, JsonAllocator& a) const;
    void fromJson(const JsonValue& object);

    const std::string& name() const;
    TextAlignment justification() const;
    void setJustification(TextAlignment alignment);
    float autoLeadingValue() const;
    void setAutoLeadingValue(float factor);
    float firstLineIndent() const;
    void setFirstLineIndent(float indent);
    float startIndent() const;
    void setStartIndent(float indent);
    float endIndent() const;
    void setEndIndent(float indent);
    float spaceAfter() const;
    void setSpaceAfter(float space);
    float spaceBefore() const;
    void setSpaceBefore(float space);
    // The three word-spacing values, in engine-data order.
    const float* wordSpacing() const;
    void setWordSpacing(const float values[3]);

private:
    std::unique_ptr<ParagraphStyleSheetData> d;
};

} // namespace LayerTextTypes
