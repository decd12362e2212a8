#include "Rendered.h"
#include "PTValue.h"
#include "TextEngineFields.h"

namespace LayerTextTypes {

struct RenderedData {
    int32_t cookieShapeType = 1;
    float cookieTransformPoint0[2] = {0.0f, 0.0f};
    float cookieTransformPoint1[2] = {0.0f, 0.0f};
    float cookieTransformPoint2[2] = {0.0f, 0.0f};
    int32_t cookieleadingType = 7;
    float cookiePointBase[2] = {0.0f, 0.0f};
    int32_t linesWritingDirection = 0;
    int32_t shapeType = 1;
    int32_t writingDirection = 0;
    int32_t version = 0;

    bool operator==(const RenderedData&) const = default;
};

namespace {

using D = RenderedData;

template <class F>
void forEachField(F&& f) {
    f("cookieShapeType", &D::cookieShapeType);
    f("cookieTransformPoint0", &D::cookieTransformPoint0);
    f("cookieTransformPoint1", &D::cookieTransformPoint1);
    f("cookieTransformPoint2", &D::cookieTransformPoint2);
    f("cookieleadingType", &D::cookieleadingType);
    f("cookiePointBase", &D::cookiePointBase);
    f("linesWritingDirection", &D::linesWritingDirection);
    f("shapeType", &D::shapeType);
    f("writingDirection", &D::writingDirection);
    f("version", &D::version);
}

template <class F>
void forEachEngineKey(F&& f) {
    f("CookieShapeType", &D::cookieShapeType);
    f("CookieTransformPoint0", &D::cookieTransformPoint0);
    f("CookieTransformPoint1", &D::cookieTransformPoint1);
    f("CookieTransformPoint2", &D::cookieTransformPoint2);
    f("CookieleadingType", &D::cookieleadingType);
    f("CookiePointBase", &D::cookiePointBase);
    f("LinesWritingDirection", &D::linesWritingDirection);
    f("ShapeType", &D::shapeType);
    f("WritingDirection", &D::writingDirection);
    f("Version", &D::version);
}

} // namespace

Rendered::Rendered() : d(std::make_unique<RenderedData>()) {}

Rendered::Rendered(const Rendered& other) : d(std::make_unique<RenderedData>(*other.d)) {}

Rendered::Rendered(const PTValue& value) : d(std::make_unique<RenderedData>()) {
    forEachEngineKey(EngineFieldReader<D>{*d, value});
}

Rendered::~Rendered() = default;

Rendered& Rendered::operator=(const Rendered& other) {
    *d = *other.d;
    return *this;
}

bool Rendered::operator==(const Rendered& other) const { return *d == *other.d; }

void Rendered::toJson(JsonValue& object, JsonAllocator& a) const {
    const D def;
    forEachField(JsonFieldWriter<D>{*d, def, object, a});
}

void Rendered::fromJson(const JsonValue& object) {
    const D def;
    forEachField(JsonFieldReader<D>{*d, def, object, true});
}

void Rendered::streamOut(std::string& json) const {
    writeJsonText(json, [this](JsonValue& o, JsonAllocator& a) { toJson(o, a); });
}

void Rendered::streamIn(const std::string& json) {
    readJsonText(json, [this](const JsonValue& o) { fromJson(o); });
}

int Rendered::version() const { return d->version; }

} // namespace LayerTextTypes
