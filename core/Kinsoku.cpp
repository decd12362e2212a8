/*
 * Implements a value type for one set of line-breaking characters, read from engine data or JSON
 * and written as JSON. Two field tables, one with JSON keys and one with engine keys, pair each
 * key with a member, and the reader and writer objects are called once for each pair. Each Kinsoku
 * owns its data, which starts as the hard set, so a new object is complete before anything is read
 * into it.
 */
#include "Kinsoku.h"
#include "PTValue.h"
#include "TextEngineFields.h"

namespace LayerTextTypes {

struct KinsokuData {
    std::string name = "PhotoshopKinsokuHard";
    // The explicit length is needed because the string holds zero bytes: without the 12 it would
    // end before the first one, after 7 bytes.
    std::string hanging = std::string("(\xFE\xFF\x30\x01\x30\x02\x00\x2E\x00\x2C)", 12);
    std::string keep = std::string("(\xFE\xFF\x20\x15\x20\x25)", 8);
    std::string noEnd = "‘“（〔［｛〈《「『【([{￥＄£＠§〒＃";
    std::string noStart = "、。，．・：；？！ー―’”）〕］｝〉》」』】ヽヾゝゞ々ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮ"
                          "ヵヶ゛゜?!)]},.:;℃℉¢％‰";

    bool operator==(const KinsokuData&) const = default;
};

namespace {

using D = KinsokuData;

// A new member of KinsokuData needs an entry here and in forEachEngineKey(), or it is neither
// saved nor loaded; operator== picks it up by itself.
template <class F>
void forEachField(F&& f) {
    f("name", &D::name);
    f("hanging", &D::hanging);
    f("keep", &D::keep);
    f("noEnd", &D::noEnd);
    f("noStart", &D::noStart);
}

template <class F>
void forEachEngineKey(F&& f) {
    f("Name", &D::name);
    f("Hanging", &D::hanging);
    f("Keep", &D::keep);
    f("NoEnd", &D::noEnd);
    f("NoStart", &D::noStart);
}

} // namespace

Kinsoku::Kinsoku() : d(std::make_unique<KinsokuData>()) {}

Kinsoku::Kinsoku(const Kinsoku& other) : d(std::make_unique<KinsokuData>(*other.d)) {}

Kinsoku::Kinsoku(const PTValue& value) : d(std::make_unique<KinsokuData>()) {
    forEachEngineKey(EngineFieldReader<D>{*d, value});
}

Kinsoku::~Kinsoku() = default;

Kinsoku& Kinsoku::operator=(const Kinsoku& other) {
    *d = *other.d;
    return *this;
}

bool Kinsoku::operator==(const Kinsoku& other) const { return *d == *other.d; }

void Kinsoku::toJson(JsonValue& object, JsonAllocator& a) const {
    const D def;
    forEachField(JsonFieldWriter<D>{*d, def, object, a});
}

void Kinsoku::fromJson(const JsonValue& object) {
    const D def;
    forEachField(JsonFieldReader<D>{*d, def, object, true});
}

void Kinsoku::streamOut(std::string& json) const {
    writeJsonText(json, [this](JsonValue& o, JsonAllocator& a) { toJson(o, a); });
}

void Kinsoku::streamIn(const std::string& json) {
    readJsonText(json, [this](const JsonValue& o) { fromJson(o); });
}

Kinsoku Kinsoku::Hard() { return Kinsoku(); }

Kinsoku Kinsoku::Soft() {
    // Starts from the hard set, so hanging and keep are the same in both sets.
    Kinsoku k;
    k.d->name = "PhotoshopKinsokuSoft";
    k.d->noEnd = "‘“（〔［｛〈《「『【";
    k.d->noStart = "、。，．・：；？！’”）〕］｝〉》」』】ヽヾゝゞ々";
    return k;
}

const std::string& Kinsoku::name() const { return d->name; }
const std::string& Kinsoku::hanging() const { return d->hanging; }
const std::string& Kinsoku::keep() const { return d->keep; }
const std::string& Kinsoku::noEnd() const { return d->noEnd; }
const std::string& Kinsoku::noStart() const { return d->noStart; }

} // namespace LayerTextTypes
