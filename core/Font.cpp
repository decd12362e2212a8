/*
 * Keeps a font's values in a heap-allocated FontData and converts them to and from JSON and
 * PTValue. Two tables pair key strings with the same members, and a reader or writer functor is
 * called once per entry. The text functions wrap the object functions, so both use one table.
 */
#include "Font.h"
#include "PTValue.h"
#include "TextEngineFields.h"

namespace LayerTextTypes {

struct FontData {
    std::string name = "Arial-Regular";
    int32_t fontType = 0;
    int32_t script = 0;
    int32_t synthetic = 0;

    bool operator==(const FontData&) const = default;
};

namespace {

using D = FontData;

// A field added to FontData needs an entry here and in forEachEngineKey, while the defaulted
// equality picks it up by itself.
template <class F>
void forEachField(F&& f) {
    f("name", &D::name);
    f("fontType", &D::fontType);
    f("script", &D::script);
    f("synthetic", &D::synthetic);
}

template <class F>
void forEachEngineKey(F&& f) {
    f("Name", &D::name);
    f("FontType", &D::fontType);
    f("Script", &D::script);
    f("Synthetic", &D::synthetic);
}

} // namespace

Font::Font() : d(std::make_unique<FontData>()) {}

Font::Font(const std::string& name) : d(std::make_unique<FontData>()) { d->name = name; }

// Copies the data, not the pointer. Without a move constructor, rvalues are copied too, so d is
// not left null.
Font::Font(const Font& other) : d(std::make_unique<FontData>(*other.d)) {}

Font::Font(const PTValue& value) : d(std::make_unique<FontData>()) {
    forEachEngineKey(EngineFieldReader<D>{*d, value});
}

Font::~Font() = default;

Font& Font::operator=(const Font& other) {
    *d = *other.d;
    return *this;
}

bool Font::operator==(const Font& other) const { return *d == *other.d; }

const std::string& Font::name() const { return d->name; }

std::pair<std::string, std::string> Font::splitToFamilyStyle() const {
    const size_t p = d->name.find('-');
    if (p == std::string::npos) {
        return {d->name, std::string()};
    }
    // Later hyphens stay in the style: "A-B-C" gives "A" and "B-C". A trailing hyphen gives an
    // empty style.
    return {d->name.substr(0, p), d->name.substr(p + 1)};
}

void Font::toJson(JsonValue& object, JsonAllocator& a) const {
    const D def;
    forEachField(JsonFieldWriter<D>{*d, def, object, a});
}

void Font::fromJson(const JsonValue& object) {
    const D def;
    forEachField(JsonFieldReader<D>{*d, def, object, true});
}

void Font::streamOut(std::string& json) const {
    writeJsonText(json, [this](JsonValue& o, JsonAllocator& a) { toJson(o, a); });
}

void Font::streamIn(const std::string& json) {
    readJsonText(json, [this](const JsonValue& o) { fromJson(o); });
}

} // namespace LayerTextTypes
