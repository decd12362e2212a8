#include "ParagraphStyleSheet.h"
#include "PTValue.h"
#include "TextEngineFields.h"

namespace LayerTextTypes {

struct ParagraphStyleSheetData {
    std::string name;
    TextAlignment justification = TextAlignment::Left;
    float autoLeadingValue = 1.2f;
    int32_t leadingType = 0;
    bool autoHyphenate = true;
    int32_t hyphenatedWordSize = 6;
    int32_t consecutiveHyphens = 8;
    int32_t postHyphen = 2;
    int32_t preHyphen = 2;
    float firstLineIndent = 0.0f;
    float startIndent = 0.0f;
    float endIndent = 0.0f;
    float spaceAfter = 0.0f;
    float spaceBefore = 0.0f;
    bool everyLineComposer = false;
    bool hanging = false;
    float zone = 36.0f;
    float glyphSpacing[3] = {1.0f, 1.0f, 1.0f};
    float letterSpacing[3] = {0.0f, 0.0f, 0.0f};
    float wordSpacing[3] = {0.8f, 1.0f, 1.33f};
    bool burasagari = false;
    int32_t kinsokuOrder = 0;

    bool operator==(const ParagraphStyleSheetData&) const = default;
};

namespace {

using D = ParagraphStyleSheetData;

template <class F>
void forEachField(F&& f) {
    f("name", &D::name);
    f("justification", &D::justification);
    f("autoLeading", &D::autoLeadingValue);
    f("leadingType", &D::leadingType);
    f("autoHyphenate", &D::autoHyphenate);
    f("hyphenatedWordSize", &D::hyphenatedWordSize);
    f("consecutiveHyphens", &D::consecutiveHyphens);
    f("postHyphen", &D::postHyphen);
    f("preHyphen", &D::preHyphen);
    f("firstLineIndent", &D::firstLineIndent);
    f("startIndent", &D::startIndent);
    f("endIndent", &D::endIndent);
    f("spaceAfter", &D::spaceAfter);
    f("spaceBefore", &D::spaceBefore);
    f("everyLineComposer", &D::everyLineComposer);
    f("hanging", &D::hanging);
    f("zone", &D::zone);
    f("glyphSpacing", &D::glyphSpacing);
    f("letterSpacing", &D::letterSpacing);
    f("wordSpacing", &D::wordSpacing);
    f("burasagari", &D::burasagari);
    f("kinsokuOrder", &D::kinsokuOrder);
}

// Engine-data keys of the "Properties" dictionary; "Justification" is mapped apart.
template <class F>
void forEachEngineKey(F&& f) {
    f("AutoLeading", &D::autoLeadingValue);
    f("LeadingType", &D::leadingType);
    f("AutoHyphenate", &D::autoHyphenate);
    f("HyphenatedWordSize", &D::hyphenatedWordSize);
    f("ConsecutiveHyphens", &D::consecutiveHyphens);
    f("PostHyphen", &D::postHyphen);
    f("PreHyphen", &D::preHyphen);
    f("FirstLineIndent", &D::firstLineIndent);
    f("StartIndent", &D::startIndent);
    f("EndIndent", &D::endIndent);
    f("SpaceAfter", &D::spaceAfter);
    f("SpaceBefore", &D::spaceBefore);
    f("EveryLineComposer", &D::everyLineComposer);
    f("Hanging", &D::hanging);
    f("Zone", &D::zone);
    f("GlyphSpacing", &D::glyphSpacing);
    f("LetterSpacing", &D::letterSpacing);
    f("WordSpacing", &D::wordSpacing);
    f("Burasagari", &D::burasagari);
    f("KinsokuOrder", &D::kinsokuOrder);
}

} // namespace

ParagraphStyleSheet::ParagraphStyleSheet() : d(std::make_unique<ParagraphStyleSheetData>()) {}

ParagraphStyleSheet::ParagraphStyleSheet(const std::string& name) : d(std::make_unique<ParagraphStyleSheetData>()) {
    d->name = name;
}

ParagraphStyleSheet::ParagraphStyleSheet(const ParagraphStyleSheet& other)
    : d(std::make_unique<ParagraphStyleSheetData>(*other.d)) {}

ParagraphStyleSheet::ParagraphStyleSheet(const PTValue& value) : d(std::make_unique<ParagraphStyleSheetData>()) {
    const auto name = value.dict.find("Name");
    if (name != value.dict.end()) {
        d->name = name->second.text;
    }
    const auto props = value.dict.find("Properties");
    if (props == value.dict.end()) {
        return;
    }
    forEachEngineKey(EngineFieldReader<D>{*d, props->second});
    const auto just = props->second.dict.find("Justification");
    if (just != props->second.dict.end()) {
        // Engine data numbers right before centre.
        const int j = just->second.toInt();
        if (j == 0) {
            d->justification = TextAlignment::Left;
        } else if (j == 1) {
            d->justification = TextAlignment::Right;
        } else if (j == 2) {
            d->justification = TextAlignment::Center;
        } else if (j >= 3 && j <= 6) {
            d->justification = static_cast<TextAlignment>(j);
        }
    }
}

ParagraphStyleSheet::~ParagraphStyleSheet() = default;

ParagraphStyleSheet& ParagraphStyleSheet::operator=(const ParagraphStyleSheet& other) {
    *d = *other.d;
    return *this;
}

bool ParagraphStyleSheet::operator==(const ParagraphStyleSheet& other) const { return *d == *other.d; }

void ParagraphStyleSheet::toJson(JsonValue& object, JsonAllocator& a) const {
    const D def;
    forEachField(JsonFieldWriter<D>{*d, def, object, a});
}

void ParagraphStyleSheet::fromJson(const JsonValue& object) {
    const D def;
    forEachField(JsonFieldReader<D>{*d, def, object, false});
}

void ParagraphStyleSheet::streamOut(std::string& json) const {
    writeJsonText(json, [this](JsonValue& o, JsonAllocator& a) { toJson(o, a); });
}

void ParagraphStyleSheet::streamIn(const std::string& json) {
    readJsonText(json, [this](const JsonValue& o) { fromJson(o); });
}

const std::string& ParagraphStyleSheet::name() const { return d->name; }
TextAlignment ParagraphStyleSheet::justification() const { return d->justification; }
void ParagraphStyleSheet::setJustification(TextAlignment alignment) { d->justification = alignment; }
float ParagraphStyleSheet::autoLeadingValue() const { return d->autoLeadingValue; }
void ParagraphStyleSheet::setAutoLeadingValue(float factor) { d->autoLeadingValue = factor; }
float ParagraphStyleSheet::firstLineIndent() const { return d->firstLineIndent; }
void ParagraphStyleSheet::setFirstLineIndent(float indent) { d->firstLineIndent = indent; }
float ParagraphStyleSheet::startIndent() const { return d->startIndent; }
void ParagraphStyleSheet::setStartIndent(float indent) { d->startIndent = indent; }
float ParagraphStyleSheet::endIndent() const { return d->endIndent; }
void ParagraphStyleSheet::setEndIndent(float indent) { d->endIndent = indent; }
float ParagraphStyleSheet::spaceAfter() const { return d->spaceAfter; }
void ParagraphStyleSheet::setSpaceAfter(float space) { d->spaceAfter = space; }
float ParagraphStyleSheet::spaceBefore() const { return d->spaceBefore; }
void ParagraphStyleSheet::setSpaceBefore(float space) { d->spaceBefore = space; }
const float* ParagraphStyleSheet::wordSpacing() const { return d->wordSpacing; }

void ParagraphStyleSheet::setWordSpacing(const float values[3]) {
    for (int i = 0; i < 3; ++i) {
        d->wordSpacing[i] = values[i];
    }
}

} // namespace LayerTextTypes
