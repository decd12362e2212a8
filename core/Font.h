#pragma once
#include "QuillCoreExport.h"
#include "TextEngineJson.h"
#include <string>
#include <utility>
#include <memory>

struct PTValue;

namespace LayerTextTypes {

struct FontData;

// One entry of a text's font set, named in PostScript form ("Arial-Regular").
class QUILLCORE_API Font {
public:
    Font();
    explicit Font(const std::string& name);
    Font(const Font& other);
    explicit Font(const PTValue& value);
    virtual ~Font();
    Font& operator=(const Font& other);

    bool operator==(const Font& other) const;
    bool operator!=(const Font& other) const { return !(*this == other); }

    const std::string& name() const;
    // Family and style, split at the first hyphen.
    std::pair<std::string, std::string> splitToFamilyStyle() const;

    void streamOut(std::string& json) const;
    void streamIn(const std::string& json);
    void toJson(JsonValue& object, JsonAllocator& a) const;
    void fromJson(const JsonValue& object);

private:
    std::unique_ptr<FontData> d;
};

} // namespace LayerTextTypes
