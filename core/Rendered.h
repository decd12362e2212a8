#pragma once
#include "QuillCoreExport.h"
#include "TextEngineJson.h"
#include <string>
#include <memory>

struct PTValue;

namespace LayerTextTypes {

struct RenderedData;

// Rendering description of a text as the engine data holds it.
class QUILLCORE_API Rendered {
public:
    Rendered();
    Rendered(const Rendered& other);
    explicit Rendered(const PTValue& value);
    virtual ~Rendered();
    Rendered& operator=(const Rendered& other);

    bool operator==(const Rendered& other) const;
    bool operator!=(const Rendered& other) const { return !(*this == other); }

    void streamOut(std::string& json) const;
    void streamIn(const std::string& json);
    void toJson(JsonValue& object, JsonAllocator& a) const;
    void fromJson(const JsonValue& object);

    int version() const;

private:
    std::unique_ptr<RenderedData> d;
};

} // namespace LayerTextTypes
