#pragma once
#include "G3D/Vector2.h"
#include "StageEntry.h"

namespace G3D {
class Decal;
}

// An image projected onto the surfaces inside a box: a window of the
// diffuse texture of a stage material. The engine decal follows the entry.
class QUILLCORE_API StageEntryDecal : public StageEntry {
public:
    static const uint32_t fileVersion;

    StageEntryDecal();
    explicit StageEntryDecal(const std::string& label);
    // Has its own engine decal with the same window.
    StageEntryDecal(const StageEntryDecal& other);

    std::shared_ptr<StageEntry> copy() const override;
    StageEntryType type() const override { return StageEntryTypeDecal; }
    void typeString(std::string& out) const override { out = "Decal"; }
    using StageEntry::typeString;
    bool streamOut(G3D::BinaryOutput& output, std::string& error) const override;
    bool streamIn(G3D::BinaryInput& input, std::string& error) override;
    void boundingBox(G3D::AABox& box, bool includeChildren, bool keepBox, bool world) const override;

    // Uuid of the stage material; the stage updates the decal after a change.
    const std::string& material() const { return m_material; }
    void setMaterial(const std::string& uuid) { m_material = uuid; }
    // The window reaches the engine decal at once.
    const G3D::Vector2& uvOffsetStart() const { return m_uvOffsetStart; }
    void setUvOffsetStart(const G3D::Vector2& v);
    const G3D::Vector2& uvOffsetEnd() const { return m_uvOffsetEnd; }
    void setUvOffsetEnd(const G3D::Vector2& v);

    std::shared_ptr<G3D::Decal> decal() const;

private:
    std::string m_material = "default";
    G3D::Vector2 m_uvOffsetStart{0, 0};
    G3D::Vector2 m_uvOffsetEnd{1, 1};
};
