/*
 * Declares a copyable value type that hides its settings behind a pointer and exchanges them as
 * JSON text or JSON objects.
 */
#pragma once
#include "QuillCoreExport.h"
#include "TextEngineJson.h"
#include <string>
#include <memory>

struct PTValue;

namespace LayerTextTypes {

struct GridInfoData;

// Layout-grid settings of a text, carried from engine data.
class QUILLCORE_API GridInfo {
public:
    GridInfo();
    GridInfo(const GridInfo& other);
    explicit GridInfo(const PTValue& value);
    virtual ~GridInfo();
    GridInfo& operator=(const GridInfo& other);

    bool operator==(const GridInfo& other) const;
    bool operator!=(const GridInfo& other) const { return !(*this == other); }

    void streamOut(std::string& json) const;
    void streamIn(const std::string& json);
    void toJson(JsonValue& object, JsonAllocator& a) const;
    void fromJson(const JsonValue& object);

    float gridSize() const;
    void setGridSize(float size);

private:
    // GridInfoData is incomplete here, so the destructor has to be defined where the type is
    // complete, or unique_ptr cannot delete it.
    std::unique_ptr<GridInfoData> d;
};

} // namespace LayerTextTypes
