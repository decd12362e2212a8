/*
 * Holds a pair of small float arrays behind a pointer and moves them to and from JSON and PTValue
 * input. Two tables pair key names with members, and the readers and writers are visitors run over
 * one of them. The string forms wrap the object forms.
 */
#include "Adjustments.h"
#include "PTValue.h"
#include "TextEngineFields.h"

namespace LayerTextTypes {

struct AdjustmentsData {
    float axis[3] = {1.0f, 0.0f, 1.0f};
    float xy[2] = {0.0f, 0.0f};

    bool operator==(const AdjustmentsData&) const = default;
};

namespace {

using D = AdjustmentsData;

// A new member of AdjustmentsData needs a line here to reach JSON, while copying and comparison
// pick it up by themselves.
template <class F>
void forEachField(F&& f) {
    f("axis", &D::axis);
    f("xy", &D::xy);
}

template <class F>
void forEachEngineKey(F&& f) {
    f("Axis", &D::axis);
    f("XY", &D::xy);
}

} // namespace

Adjustments::Adjustments() : d(std::make_unique<AdjustmentsData>()) {}

Adjustments::Adjustments(const Adjustments& other) : d(std::make_unique<AdjustmentsData>(*other.d)) {}

Adjustments::Adjustments(const PTValue& value) : d(std::make_unique<AdjustmentsData>()) {
    forEachEngineKey(EngineFieldReader<D>{*d, value});
}

// Defined here because deleting the data needs its complete type.
Adjustments::~Adjustments() = default;

// Copies into the existing allocation, so pointers handed out by axis() and xy() stay valid.
Adjustments& Adjustments::operator=(const Adjustments& other) {
    *d = *other.d;
    return *this;
}

bool Adjustments::operator==(const Adjustments& other) const { return *d == *other.d; }

void Adjustments::toJson(JsonValue& object, JsonAllocator& a) const {
    const D def;
    forEachField(JsonFieldWriter<D>{*d, def, object, a});
}

void Adjustments::fromJson(const JsonValue& object) {
    const D def;
    forEachField(JsonFieldReader<D>{*d, def, object, true});
}

void Adjustments::streamOut(std::string& json) const {
    writeJsonText(json, [this](JsonValue& o, JsonAllocator& a) { toJson(o, a); });
}

void Adjustments::streamIn(const std::string& json) {
    readJsonText(json, [this](const JsonValue& o) { fromJson(o); });
}

const float* Adjustments::axis() const { return d->axis; }
const float* Adjustments::xy() const { return d->xy; }

} // namespace LayerTextTypes
