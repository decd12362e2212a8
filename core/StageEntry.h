#pragma once
#include "G3D/AABox.h"
#include "G3D/Color3.h"
#include "G3D/Matrix3.h"
#include "G3D/Matrix4.h"
#include "G3D/Vector3.h"
#include "QuillCoreExport.h"
#include "StageEntryType.h"
#include "Transform.h"
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace G3D {
class BinaryInput;
class BinaryOutput;
class Entity;
} // namespace G3D

// Base of every object on a panel's stage: identity, place in the stage
// tree, user flags, local transform and the engine entity mirroring it.
//
// Children are owned; the parent is held weakly so that a tree dropped by
// its stage (or an entry removed from it) is freed with its last owner.
class QUILLCORE_API StageEntry {
public:
    static const uint32_t fileVersion;

    StageEntry();
    explicit StageEntry(const std::string& label);
    // Same uuid, links and flags; an independent transform and no entity
    // (each kind makes its own engine copy).
    StageEntry(const StageEntry& other);
    // Shares the other's engine entity; the transform is copied, never shared.
    StageEntry& operator=(const StageEntry& other);
    virtual ~StageEntry();

    virtual std::shared_ptr<StageEntry> copy() const = 0;
    virtual void setUuid(const std::string& uuid);
    virtual StageEntryType type() const = 0;
    virtual void typeString(std::string& out) const = 0;
    // The common record; a kind's record follows it. A short or damaged
    // record throws the stream's const char*, which the stage reports.
    virtual bool streamOut(G3D::BinaryOutput& output, std::string& error) const;
    virtual bool streamIn(G3D::BinaryInput& input, std::string& error);
    virtual void boundingBox(G3D::AABox& box, bool includeChildren, bool keepBox, bool world) const;
    virtual void setTranslation(const G3D::Vector3& translation);
    virtual void setRotation(const G3D::Matrix3& rotation);
    virtual void setRotation(const G3D::Vector3& angles);

    const std::string& uuid() const { return m_uuid; }
    const std::string& label() const { return m_label; }
    void generateNewUuid();
    void setLabel(const std::string& label);
    std::string typeString() const;
    // Appends "/" when there is a parent, then the label ("/" in it as "|"
    // when asked).
    void worldLabel(std::string& out, bool replaceSlash) const;
    std::string worldLabel() const;

    bool visibility() const { return m_visibility; }
    void setVisibility(bool visible);
    bool worldVisibility() const;
    bool locked() const { return m_locked; }
    void setLocked(bool locked);
    bool worldLocked() const;
    bool receiveDecal() const { return m_receiveDecal; }
    void setReceiveDecal(bool receive);
    bool displayChildren() const { return m_displayChildren; }
    void setDisplayChildren(bool display) { m_displayChildren = display; }

    std::shared_ptr<StageEntry> parent() const { return m_parent.lock(); }
    // Only stores the link; hanging the entry into the parent's children is
    // the stage's work.
    void setParent(const std::shared_ptr<StageEntry>& parent) { m_parent = parent; }
    std::deque<std::shared_ptr<StageEntry>>& children() { return m_children; }
    const std::deque<std::shared_ptr<StageEntry>>& children() const { return m_children; }
    std::shared_ptr<G3D::Entity> entity() const { return m_entity; }

    // Links read from a record until the stage resolves them.
    const std::string& streamParentUuid() const { return m_streamParentUuid; }
    std::vector<std::string>& streamChildUuids() { return m_streamChildUuids; }
    void setStreamParentUuid(const std::string& uuid) { m_streamParentUuid = uuid; }

    const G3D::Color3& spareColor1() const { return m_spareColor1; }
    void setSpareColor1(const G3D::Color3& c) { m_spareColor1 = c; }
    bool spareFlag() const { return m_spareFlag; }
    void setSpareFlag(bool f) { m_spareFlag = f; }
    const G3D::Color3& spareColor2() const { return m_spareColor2; }
    void setSpareColor2(const G3D::Color3& c) { m_spareColor2 = c; }

    const G3D::Vector3& scalePivotPoint() const;
    void setScalePivotPoint(const G3D::Vector3& v);
    const G3D::Vector3& scale() const;
    void setScale(const G3D::Vector3& v);
    const G3D::Vector3& scalePivotTranslation() const;
    void setScalePivotTranslation(const G3D::Vector3& v);
    const G3D::Vector3& rotationPivotPoint() const;
    void setRotationPivotPoint(const G3D::Vector3& v);
    const G3D::Vector3& rotationPivotTranslation() const;
    void setRotationPivotTranslation(const G3D::Vector3& v);
    const G3D::Vector3& translation() const;
    const G3D::Vector3& rotation() const;
    void rotation(G3D::Matrix3& out) const;
    TransformRotationOrder rotationOrder() const;
    void rotationOrderString(std::string& out) const;
    void setRotationOrder(TransformRotationOrder order, bool keepOrientation);
    bool transform(const G3D::Matrix4& m);
    const std::shared_ptr<Transform>& entryTransform() const { return m_transform; }

    G3D::Matrix4 matrix() const;
    G3D::Matrix4 worldMatrix() const;
    G3D::Vector3 worldScalePivotPoint() const;
    G3D::Vector3 worldRotationPivotPoint() const;

    // Pushes the world frame and look-at point to the engine entity.
    void updateEntryFrame();
    // Pushes visibility and the decal flag to a model's engine entity.
    void updateEntryDetails();
    // Moves the descendants' engine entities after this entry moved.
    void updateChildrenDisplayTransforms();
    // Re-shows or hides the descendants' models after a visibility change.
    void updateChildrenDisplayVisibility();

protected:
    // Merges the entry's own position (world or local) after the children.
    void boundingBoxWithPosition(G3D::AABox& box, bool includeChildren, bool keepBox, bool world) const;
    G3D::Vector3 position(bool world) const;

    std::string m_label;
    std::string m_uuid;
    bool m_visibility = true;
    bool m_locked = false;
    bool m_receiveDecal = true;
    std::shared_ptr<Transform> m_transform;
    G3D::Vector3 m_lookAtPos{0, 0, 0};
    G3D::Color3 m_spareColor1{1, 1, 1};
    bool m_spareFlag = false;
    G3D::Color3 m_spareColor2{1, 1, 1};
    std::shared_ptr<G3D::Entity> m_entity;
    std::weak_ptr<StageEntry> m_parent;
    std::deque<std::shared_ptr<StageEntry>> m_children;
    bool m_displayChildren = true;
    std::string m_streamParentUuid;
    std::vector<std::string> m_streamChildUuids;
};
