#include "CharacterStyleSheet.h"
#include "PTValue.h"
#include "TextEngineFields.h"

namespace LayerTextTypes {

struct CharacterStyleSheetData {
    std::string name;
    int32_t fontIndex = 0;
    float fontSize = 48.0f;
    int32_t fillColorType = 1;
    float fillColorValues[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    bool fillFirst = true;
    bool fillFlag = true;
    int32_t strokeColorType = 1;
    float strokeColorValues[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    float outlineWidth = 1.0f;
    bool strokeFlag = false;
    bool autoKerning = true;
    int32_t kerning = 0;
    bool autoLeading = true;
    float leading = 0.0f;
    bool fauxBold = false;
    bool fauxItalic = false;
    bool strikethrough = false;
    FontCaps fontCaps = FontCaps::Normal;
    int32_t characterDirection = 0;
    bool underline = false;
    int32_t yUnderline = 1;
    float horizontalScale = 1.0f;
    float verticalScale = 1.0f;
    FontBaseline fontBaseline = FontBaseline::Normal;
    int32_t baselineDirection = 1;
    float baselineShift = 0.0f;
    int32_t tracking = 0;
    int32_t language = 0;
    bool dLigatures = false;
    int32_t diacriticPos = 2;
    bool ligatures = true;
    bool noBreak = false;
    int32_t styleRunAlignment = 2;
    bool hindiNumbers = false;
    int32_t kashida = 1;
    float tsume = 0.0f;

    bool operator==(const CharacterStyleSheetData&) const = default;
};

namespace {

using D = CharacterStyleSheetData;

template <class F>
void forEachField(F&& f) {
    f("name", &D::name);
    f("font", &D::fontIndex);
    f("fontSize", &D::fontSize);
    f("fillColorType", &D::fillColorType);
    f("fillColorValues", &D::fillColorValues);
    f("fillFirst", &D::fillFirst);
    f("fillFlag", &D::fillFlag);
    f("strokeColorType", &D::strokeColorType);
    f("strokeColorValues", &D::strokeColorValues);
    f("outlineWidth", &D::outlineWidth);
    f("strokeFlag", &D::strokeFlag);
    f("autoKerning", &D::autoKerning);
    f("kerning", &D::kerning);
    f("autoLeading", &D::autoLeading);
    f("leading", &D::leading);
    f("fauxBold", &D::fauxBold);
    f("fauxItalic", &D::fauxItalic);
    f("strikethrough", &D::strikethrough);
    f("fontCaps", &D::fontCaps);
    f("characterDirection", &D::characterDirection);
    f("underline", &D::underline);
    f("yUnderline", &D::yUnderline);
    f("horizontalScale", &D::horizontalScale);
    f("verticalScale", &D::verticalScale);
    f("fontBaseline", &D::fontBaseline);
    f("baselineDirection", &D::baselineDirection);
    f("baselineShift", &D::baselineShift);
    f("tracking", &D::tracking);
    f("language", &D::language);
    f("dLigatures", &D::dLigatures);
    f("diacriticPos", &D::diacriticPos);
    f("ligatures", &D::ligatures);
    f("noBreak", &D::noBreak);
    f("styleRunAlignment", &D::styleRunAlignment);
    f("hindiNumbers", &D::hindiNumbers);
    f("kashida", &D::kashida);
    f("tsume", &D::tsume);
}

// Engine-data keys of the "StyleSheetData" dictionary.
template <class F>
void forEachEngineKey(F&& f) {
    f("Font", &D::fontIndex);
    f("FontSize", &D::fontSize);
    f("FillFirst", &D::fillFirst);
    f("FillFlag", &D::fillFlag);
    f("OutlineWidth", &D::outlineWidth);
    f("StrokeFlag", &D::strokeFlag);
    f("AutoKerning", &D::autoKerning);
    f("Kerning", &D::kerning);
    f("AutoLeading", &D::autoLeading);
    f("Leading", &D::leading);
    f("FauxBold", &D::fauxBold);
    f("FauxItalic", &D::fauxItalic);
    f("Strikethrough", &D::strikethrough);
    f("FontCaps", &D::fontCaps);
    f("CharacterDirection", &D::characterDirection);
    f("Underline", &D::underline);
    f("YUnderline", &D::yUnderline);
    f("HorizontalScale", &D::horizontalScale);
    f("VerticalScale", &D::verticalScale);
    f("FontBaseline", &D::fontBaseline);
    f("BaselineDirection", &D::baselineDirection);
    f("BaselineShift", &D::baselineShift);
    f("Tracking", &D::tracking);
    f("Language", &D::language);
    f("DLigatures", &D::dLigatures);
    f("DiacriticPos", &D::diacriticPos);
    f("Ligatures", &D::ligatures);
    f("NoBreak", &D::noBreak);
    f("StyleRunAlignment", &D::styleRunAlignment);
    f("HindiNumbers", &D::hindiNumbers);
    f("Kashida", &D::kashida);
    f("Tsume", &D::tsume);
}

void readColor(const PTValue& color, int32_t& type, float* values) {
    const auto t = color.dict.find("Type");
    if (t != color.dict.end()) {
        type = t->second.toInt();
    }
    const auto v = color.dict.find("Values");
    if (v != color.dict.end()) {
        v->second.toFloats(values, 4);
    }
}

} // namespace

CharacterStyleSheet::CharacterStyleSheet() : d(std::make_unique<CharacterStyleSheetData>()) {}

CharacterStyleSheet::CharacterStyleSheet(const std::string& name) : d(std::make_unique<CharacterStyleSheetData>()) {
    d->name = name;
}

CharacterStyleSheet::CharacterStyleSheet(const CharacterStyleSheet& other)
    : d(std::make_unique<CharacterStyleSheetData>(*other.d)) {}

CharacterStyleSheet::CharacterStyleSheet(const PTValue& value) : d(std::make_unique<CharacterStyleSheetData>()) {
    const auto name = value.dict.find("Name");
    if (name != value.dict.end()) {
        d->name = name->second.text;
    }
    const auto data = value.dict.find("StyleSheetData");
    if (data == value.dict.end()) {
        return;
    }
    const PTValue& sheet = data->second;
    forEachEngineKey(EngineFieldReader<D>{*d, sheet});
    const auto fill = sheet.dict.find("FillColor");
    if (fill != sheet.dict.end()) {
        readColor(fill->second, d->fillColorType, d->fillColorValues);
    }
    const auto stroke = sheet.dict.find("StrokeColor");
    if (stroke != sheet.dict.end()) {
        readColor(stroke->second, d->strokeColorType, d->strokeColorValues);
    }
}

CharacterStyleSheet::~CharacterStyleSheet() = default;

CharacterStyleSheet& CharacterStyleSheet::operator=(const CharacterStyleSheet& other) {
    *d = *other.d;
    return *this;
}

bool CharacterStyleSheet::operator==(const CharacterStyleSheet& other) const { return *d == *other.d; }

void CharacterStyleSheet::toJson(JsonValue& object, JsonAllocator& a) const {
    const D def;
    forEachField(JsonFieldWriter<D>{*d, def, object, a});
}

void CharacterStyleSheet::fromJson(const JsonValue& object) {
    const D def;
    forEachField(JsonFieldReader<D>{*d, def, object, true});
}

void CharacterStyleSheet::streamOut(std::string& json) const {
    writeJsonText(json, [this](JsonValue& o, JsonAllocator& a) { toJson(o, a); });
}

void CharacterStyleSheet::streamIn(const std::string& json) {
    readJsonText(json, [this](const JsonValue& o) { fromJson(o); });
}

const std::string& CharacterStyleSheet::name() const { return d->name; }
int CharacterStyleSheet::fontIndex() const { return d->fontIndex; }
void CharacterStyleSheet::setFontIndex(int index) { d->fontIndex = index; }
float CharacterStyleSheet::fontSize() const { return d->fontSize; }
void CharacterStyleSheet::setFontSize(float size) { d->fontSize = size; }

void CharacterStyleSheet::fillColor(G3D::Color4& color) const {
    color.r = d->fillColorValues[1];
    color.g = d->fillColorValues[2];
    color.b = d->fillColorValues[3];
    color.a = d->fillColorValues[0];
}

const float* CharacterStyleSheet::fillColor() const { return d->fillColorValues; }

void CharacterStyleSheet::setFillColor(const G3D::Color4& color) {
    d->fillColorValues[0] = color.a;
    d->fillColorValues[1] = color.r;
    d->fillColorValues[2] = color.g;
    d->fillColorValues[3] = color.b;
}

FontCaps CharacterStyleSheet::fontCaps() const { return d->fontCaps; }
void CharacterStyleSheet::setFontCaps(FontCaps caps) { d->fontCaps = caps; }
FontBaseline CharacterStyleSheet::fontBaseline() const { return d->fontBaseline; }
void CharacterStyleSheet::setFontBaseline(FontBaseline baseline) { d->fontBaseline = baseline; }
bool CharacterStyleSheet::underline() const { return d->underline; }
void CharacterStyleSheet::setUnderline(bool on) { d->underline = on; }
bool CharacterStyleSheet::strikethrough() const { return d->strikethrough; }
void CharacterStyleSheet::setStrikethrough(bool on) { d->strikethrough = on; }
bool CharacterStyleSheet::fauxItalic() const { return d->fauxItalic; }
void CharacterStyleSheet::setFauxItalic(bool on) { d->fauxItalic = on; }
bool CharacterStyleSheet::fauxBold() const { return d->fauxBold; }
void CharacterStyleSheet::setFauxBold(bool on) { d->fauxBold = on; }
bool CharacterStyleSheet::autoKerning() const { return d->autoKerning; }
void CharacterStyleSheet::setAutoKerning(bool on) { d->autoKerning = on; }
int CharacterStyleSheet::kerning() const { return d->kerning; }
void CharacterStyleSheet::setKerning(int kerning) { d->kerning = kerning; }
int CharacterStyleSheet::tracking() const { return d->tracking; }
void CharacterStyleSheet::setTracking(int tracking) { d->tracking = tracking; }
bool CharacterStyleSheet::autoLeading() const { return d->autoLeading; }
void CharacterStyleSheet::setAutoLeading(bool on) { d->autoLeading = on; }
float CharacterStyleSheet::leading() const { return d->leading; }
void CharacterStyleSheet::setLeading(float leading) { d->leading = leading; }
float CharacterStyleSheet::baselineShift() const { return d->baselineShift; }
void CharacterStyleSheet::setBaselineShift(float shift) { d->baselineShift = shift; }

bool CharacterStyleSheet::fillFlag() const { return d->fillFlag; }
bool CharacterStyleSheet::strokeFlag() const { return d->strokeFlag; }

void CharacterStyleSheet::strokeColor(G3D::Color4& color) const {
    color.r = d->strokeColorValues[1];
    color.g = d->strokeColorValues[2];
    color.b = d->strokeColorValues[3];
    color.a = d->strokeColorValues[0];
}

float CharacterStyleSheet::outlineWidth() const { return d->outlineWidth; }
float CharacterStyleSheet::horizontalScale() const { return d->horizontalScale; }
float CharacterStyleSheet::verticalScale() const { return d->verticalScale; }

} // namespace LayerTextTypes
