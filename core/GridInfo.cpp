/*
 * Keeps the grid settings of a text in a heap-allocated GridInfoData and converts them to and from
 * JSON and PTValue. Each conversion passes a functor through a table of key strings and member
 * pointers, one table for each format. The text functions go through toJson and fromJson, so a
 * field missing from the JSON table is missing from both forms.
 */
#include "GridInfo.h"
#include "PTValue.h"
#include "TextEngineFields.h"

namespace LayerTextTypes {

struct GridInfoData {
    bool alignLineHeightToGridFlags = false;
    int32_t gridColorType = 1;
    float gridColorValues[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool gridIsOn = false;
    float gridLeading = 22.0f;
    int32_t gridLeadingFillColorType = 1;
    float gridLeadingFillColorValues[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float gridSize = 18.0f;
    bool showGrid = false;

    // Arrays compare element by element and floats exactly, so a NaN makes an object unequal even
    // to its own copy.
    bool operator==(const GridInfoData&) const = default;
};

namespace {

using D = GridInfoData;

template <class F>
void forEachField(F&& f) {
    f("alignLineHeightToGridFlags", &D::alignLineHeightToGridFlags);
    f("gridColorType", &D::gridColorType);
    // This member pointer is to a float[4], so a functor passed here must accept arrays as well as
    // single values.
    f("gridColorValues", &D::gridColorValues);
    f("gridIsOn", &D::gridIsOn);
    f("gridLeading", &D::gridLeading);
    f("gridLeadingFillColorType", &D::gridLeadingFillColorType);
    f("gridLeadingFillColorValues", &D::gridLeadingFillColorValues);
    f("gridSize", &D::gridSize);
    f("showGrid", &D::showGrid);
}

// These keys differ from the JSON ones in their capital first letter, so the tables can't be
// swapped.
template <class F>
void forEachEngineKey(F&& f) {
    f("AlignLineHeightToGridFlags", &D::alignLineHeightToGridFlags);
    f("GridColorType", &D::gridColorType);
    f("GridColorValues", &D::gridColorValues);
    f("GridIsOn", &D::gridIsOn);
    f("GridLeading", &D::gridLeading);
    f("GridLeadingFillColorType", &D::gridLeadingFillColorType);
    f("GridLeadingFillColorValues", &D::gridLeadingFillColorValues);
    f("GridSize", &D::gridSize);
    f("ShowGrid", &D::showGrid);
}

} // namespace

GridInfo::GridInfo() : d(std::make_unique<GridInfoData>()) {}

GridInfo::GridInfo(const GridInfo& other) : d(std::make_unique<GridInfoData>(*other.d)) {}

GridInfo::GridInfo(const PTValue& value) : d(std::make_unique<GridInfoData>()) {
    forEachEngineKey(EngineFieldReader<D>{*d, value});
}

// Defined here because unique_ptr needs the complete GridInfoData to delete it.
GridInfo::~GridInfo() = default;

// Assigns into the existing allocation, so self-assignment is harmless and references to the data
// stay valid.
GridInfo& GridInfo::operator=(const GridInfo& other) {
    *d = *other.d;
    return *this;
}

bool GridInfo::operator==(const GridInfo& other) const { return *d == *other.d; }

void GridInfo::toJson(JsonValue& object, JsonAllocator& a) const {
    // Carries the initial values, such as gridSize 18, to the writer beside the current ones.
    const D def;
    forEachField(JsonFieldWriter<D>{*d, def, object, a});
}

void GridInfo::fromJson(const JsonValue& object) {
    const D def;
    forEachField(JsonFieldReader<D>{*d, def, object, true});
}

void GridInfo::streamOut(std::string& json) const {
    writeJsonText(json, [this](JsonValue& o, JsonAllocator& a) { toJson(o, a); });
}

void GridInfo::streamIn(const std::string& json) {
    readJsonText(json, [this](const JsonValue& o) { fromJson(o); });
}

float GridInfo::gridSize() const { return d->gridSize; }
// Changes this object only, since copies own their data.
void GridInfo::setGridSize(float size) { d->gridSize = size; }

} // namespace LayerTextTypes
