/*
 * Declares a value type whose numbers live in a struct that is only forward declared here, so its
 * layout can change without recompiling users of this header. Each object owns its own data.
 */
#pragma once
#include "QuillCoreExport.h"
#include "TextEngineJson.h"
#include <string>
#include <memory>

struct PTValue;

namespace LayerTextTypes {

struct AdjustmentsData;

// Adjustments of one paragraph run.
class QUILLCORE_API Adjustments {
public:
    Adjustments();
    Adjustments(const Adjustments& other);
    explicit Adjustments(const PTValue& value);
    virtual ~Adjustments();
    Adjustments& operator=(const Adjustments& other);

    bool operator==(const Adjustments& other) const;
    bool operator!=(const Adjustments& other) const { return !(*this == other); }

    void streamOut(std::string& json) const;
    void streamIn(const std::string& json);
    void toJson(JsonValue& object, JsonAllocator& a) const;
    void fromJson(const JsonValue& object);

    // Points at three floats inside this object; do not free it or keep it after the object is
    // gone.
    const float* axis() const;
    const float* xy() const;

private:
    std::unique_ptr<AdjustmentsData> d;
};

} // namespace LayerTextTypes
