#pragma once
#include "QuillCoreExport.h"
#include "TextEngineJson.h"
#include <string>
#include <memory>

struct PTValue;

namespace LayerTextTypes {

struct KinsokuData;

// One kinsoku set: Japanese line-breaking rules. "hanging" and "keep" hold
// the engine-data string form: "(", FE FF, big-endian UTF-16 units, ")".
class QUILLCORE_API Kinsoku {
public:
    Kinsoku();
    Kinsoku(const Kinsoku& other);
    explicit Kinsoku(const PTValue& value);
    virtual ~Kinsoku();
    Kinsoku& operator=(const Kinsoku& other);

    bool operator==(const Kinsoku& other) const;
    bool operator!=(const Kinsoku& other) const { return !(*this == other); }

    void streamOut(std::string& json) const;
    void streamIn(const std::string& json);
    void toJson(JsonValue& object, JsonAllocator& a) const;
    void fromJson(const JsonValue& object);

    // The built-in sets; the hard set is also the default.
    static Kinsoku Hard();
    static Kinsoku Soft();

    const std::string& name() const;
    const std::string& hanging() const;
    const std::string& keep() const;
    const std::string& noEnd() const;
    const std::string& noStart() const;

private:
    std::unique_ptr<KinsokuData> d;
};

} // namespace LayerTextTypes
