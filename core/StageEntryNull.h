#pragma once
#include "StageEntry.h"

enum StageEntryNullType : int32_t {
    StageEntryNullTypeGroup = 0,
    StageEntryNullTypeLocator = 1,
};

// A transform node without geometry: a group of other entries (the stage's
// root is one) or a locator marking a point.
class QUILLCORE_API StageEntryNull : public StageEntry {
public:
    static const uint32_t fileVersion;

    StageEntryNull();
    explicit StageEntryNull(const std::string& label);
    StageEntryNull(const StageEntryNull& other);

    std::shared_ptr<StageEntry> copy() const override;
    StageEntryType type() const override { return StageEntryTypeNull; }
    void typeString(std::string& out) const override { out = "Null"; }
    using StageEntry::typeString;
    bool streamOut(G3D::BinaryOutput& output, std::string& error) const override;
    bool streamIn(G3D::BinaryInput& input, std::string& error) override;
    // Only a locator adds its own position.
    void boundingBox(G3D::AABox& box, bool includeChildren, bool keepBox, bool world) const override;

    StageEntryNullType nullType() const { return m_nullType; }
    void setNullType(StageEntryNullType t) { m_nullType = t; }
    float nullDisplaySize() const { return m_nullDisplaySize; }
    void setNullDisplaySize(float s) { m_nullDisplaySize = s; }

    // Nulls have no engine entity of their own; one can be attached.
    void setEntity(const std::shared_ptr<G3D::Entity>& entity) { m_entity = entity; }

private:
    StageEntryNullType m_nullType = StageEntryNullTypeGroup;
    float m_nullDisplaySize = 1.0f;
};
