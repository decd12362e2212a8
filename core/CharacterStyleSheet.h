#pragma once
#include "G3D/Color4.h"
#include "QuillCoreExport.h"
#include "TextEngineJson.h"
#include <cstdint>
#include <string>
#include <memory>

struct PTValue;

namespace LayerTextTypes {

enum class FontCaps : int32_t { Normal = 0, SmallCaps = 1, AllCaps = 2 };
enum class FontBaseline : int32_t { Normal = 0, Superscript = 1, Subscript = 2 };

struct CharacterStyleSheetData;

// The character style of a run of styled text. Colours are stored alpha
// first, as the text engine does.
class QUILLCORE_API CharacterStyleSheet {
public:
    CharacterStyleSheet();
    explicit CharacterStyleSheet(const std::string& name);
    CharacterStyleSheet(const CharacterStyleSheet& other);
    explicit CharacterStyleSheet(const PTValue& value);
    virtual ~CharacterStyleSheet();
    CharacterStyleSheet& operator=(const CharacterStyleSheet& other);

    bool operator==(const CharacterStyleSheet& other) const;
    bool operator!=(const CharacterStyleSheet& other) const { return !(*this == other); }

    void streamOut(std::string& json) const;
    void streamIn(const std::string& json);
    void toJson(JsonValue& object, JsonAllocator& a) const;
    void fromJson(const JsonValue& object);

    const std::string& name() const;
    int fontIndex() const;
    void setFontIndex(int index);
    float fontSize() const;
    void setFontSize(float size);
    void fillColor(G3D::Color4& color) const;
    // The four stored values, alpha first.
    const float* fillColor() const;
    void setFillColor(const G3D::Color4& color);
    FontCaps fontCaps() const;
    void setFontCaps(FontCaps caps);
    FontBaseline fontBaseline() const;
    void setFontBaseline(FontBaseline baseline);
    bool underline() const;
    void setUnderline(bool on);
    bool strikethrough() const;
    void setStrikethrough(bool on);
    bool fauxItalic() const;
    void setFauxItalic(bool on);
    bool fauxBold() const;
    void setFauxBold(bool on);
    bool autoKerning() const;
    void setAutoKerning(bool on);
    int kerning() const;
    void setKerning(int kerning);
    int tracking() const;
    void setTracking(int tracking);
    bool autoLeading() const;
    void setAutoLeading(bool on);
    float leading() const;
    void setLeading(float leading);
    float baselineShift() const;
    void setBaselineShift(float shift);

    // Read-only: what drawing needs beyond the editable fields.
    bool fillFlag() const;
    bool strokeFlag() const;
    void strokeColor(G3D::Color4& color) const;
    float outlineWidth() const;
    float horizontalScale() const;
    float verticalScale() const;

private:
    std::unique_ptr<CharacterStyleSheetData> d;
};

} // namespace LayerTextTypes
