/*
 * Implements one entry of the stage tree: label, uuid, flags, a Transform and, once it is set, the
 * engine entity that shows it. Setters change the entry's own state first and then pass it to that
 * entity, frames through updateEntryFrame and flags through updateEntryDetails. Both reach this
 * entry's entity alone, so after a change the entities below it follow through the two
 * updateChildrenDisplay methods. World values are worked out on request by walking the parent
 * links and are not cached. Streaming writes links as uuids, and reading only stores those uuids
 * until the stage resolves them.
 */
#include "StageEntry.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Entity.h"
#include "GLG3D/VisibleEntity.h"
#include "Guid.h"
#include "QuillCoreStreams.h"
#include <algorithm>
#include <ostream>
#include <unordered_set>

// Heads each record written by streamOut and selects the branches in streamIn. A change to the
// field order or count needs a higher number here and a branch there, or records already saved are
// read out of step.
const uint32_t StageEntry::fileVersion = 7;

namespace {

// Ancestors from the parent upwards. A damaged file can link entries in a
// circle; the walk stops at the first entry it has already seen.
std::vector<std::shared_ptr<const StageEntry>> ancestorsOf(const StageEntry& e) {
    std::vector<std::shared_ptr<const StageEntry>> chain;
    // The entry itself counts as seen from the start, so a circle leading back to it ends there:
    // with a under b and b under a, the ancestors of a are just b.
    std::unordered_set<const StageEntry*> seen{&e};
    for (std::shared_ptr<const StageEntry> p = e.parent(); p && seen.insert(p.get()).second; p = p->parent())
        chain.push_back(p);
    return chain;
}

// Descendants breadth-first in child order, each once.
std::vector<std::shared_ptr<StageEntry>> descendantsOf(const StageEntry& e) {
    std::vector<std::shared_ptr<StageEntry>> found;
    std::unordered_set<const StageEntry*> seen{&e};
    for (const auto& c : e.children())
        if (c && seen.insert(c.get()).second) found.push_back(c);
    // The vector is both queue and result and grows inside this loop, so it is walked by index;
    // push_back could invalidate an iterator.
    for (size_t i = 0; i < found.size(); ++i) {
        for (const auto& c : found[i]->children())
            if (c && seen.insert(c.get()).second) found.push_back(c);
    }
    return found;
}

// Drops w without dividing by it, which fits points taken through affine matrices, where w stays
// 1.
G3D::Vector3 xyz(const G3D::Vector4& v) { return G3D::Vector3(v.x, v.y, v.z); }

} // namespace

StageEntry::StageEntry() : StageEntry("Unnamed Entry") {}

// The Transform is created here and the methods below use it without a null check, so each
// constructor has to supply one.
StageEntry::StageEntry(const std::string& label) : m_label(label), m_transform(std::make_shared<Transform>()) {
    Guid::create(m_uuid, true);
}

// The copy has its own Transform but the same uuid, the same parent and the very same child
// entries, whose parent links are not changed. It starts without an entity or pending stream
// uuids. A copy meant to stand beside its source needs generateNewUuid.
StageEntry::StageEntry(const StageEntry& other)
    : m_label(other.m_label), m_uuid(other.m_uuid), m_visibility(other.m_visibility), m_locked(other.m_locked),
      m_receiveDecal(other.m_receiveDecal), m_transform(std::make_shared<Transform>(*other.m_transform)),
      m_lookAtPos(other.m_lookAtPos), m_spareColor1(other.m_spareColor1), m_spareFlag(other.m_spareFlag),
      m_spareColor2(other.m_spareColor2), m_parent(other.m_parent), m_children(other.m_children),
      m_displayChildren(other.m_displayChildren) {}

// Unlike the copy constructor, this also takes the entity and the pending stream uuids, so both
// entries then refer to one engine object. The Transform is still cloned, so moving one entry
// leaves the other's values alone.
StageEntry& StageEntry::operator=(const StageEntry& other) {
    if (this == &other) return *this;
    m_label = other.m_label;
    m_uuid = other.m_uuid;
    m_visibility = other.m_visibility;
    m_locked = other.m_locked;
    m_receiveDecal = other.m_receiveDecal;
    m_transform = std::make_shared<Transform>(*other.m_transform);
    m_lookAtPos = other.m_lookAtPos;
    m_spareColor1 = other.m_spareColor1;
    m_spareFlag = other.m_spareFlag;
    m_spareColor2 = other.m_spareColor2;
    m_entity = other.m_entity;
    m_parent = other.m_parent;
    m_children = other.m_children;
    m_displayChildren = other.m_displayChildren;
    m_streamParentUuid = other.m_streamParentUuid;
    m_streamChildUuids = other.m_streamChildUuids;
    return *this;
}

StageEntry::~StageEntry() = default;

// The entity is named by the uuid, so both change together. A map keyed by the old uuid is not
// updated here.
void StageEntry::setUuid(const std::string& uuid) {
    m_uuid = uuid;
    if (m_entity) m_entity->setName(uuid);
}

void StageEntry::generateNewUuid() { setUuid(Guid::create(true)); }

void StageEntry::setLabel(const std::string& label) {
    m_label = label;
    if (m_entity) m_entity->sceneLabel = label;
}

std::string StageEntry::typeString() const {
    std::string s;
    typeString(s);
    return s;
}

// Appends to `out` without clearing it. Under a parent, the label "a/b" adds "/a|b" with
// replaceSlash and "/a/b" without; the replacement keeps a slash inside a label from reading as a
// separator.
void StageEntry::worldLabel(std::string& out, bool replaceSlash) const {
    if (parent()) out += "/";
    if (!replaceSlash) {
        out += m_label;
        return;
    }
    for (char c : m_label) out += c == '/' ? '|' : c;
}

std::string StageEntry::worldLabel() const {
    std::string s;
    worldLabel(s, true);
    return s;
}

void StageEntry::setVisibility(bool visible) {
    m_visibility = visible;
    updateEntryDetails();
}

// One hidden ancestor is enough to hide the entry, whatever its own flag says.
bool StageEntry::worldVisibility() const {
    if (!m_visibility) return false;
    for (const auto& a : ancestorsOf(*this))
        if (!a->m_visibility) return false;
    return true;
}

void StageEntry::setLocked(bool locked) {
    m_locked = locked;
    updateEntryDetails();
}

// A lock is inherited the opposite way to visibility: one set flag on the entry or above it locks
// the entry.
bool StageEntry::worldLocked() const {
    if (m_locked) return true;
    for (const auto& a : ancestorsOf(*this))
        if (a->m_locked) return true;
    return false;
}

void StageEntry::setReceiveDecal(bool receive) {
    m_receiveDecal = receive;
    updateEntryDetails();
}

const G3D::Vector3& StageEntry::scalePivotPoint() const { return m_transform->scalePivotPoint(); }
const G3D::Vector3& StageEntry::scale() const { return m_transform->scale(); }
const G3D::Vector3& StageEntry::scalePivotTranslation() const { return m_transform->scalePivotTranslation(); }
const G3D::Vector3& StageEntry::rotationPivotPoint() const { return m_transform->rotationPivotPoint(); }
const G3D::Vector3& StageEntry::rotationPivotTranslation() const { return m_transform->rotationPivotTranslation(); }
const G3D::Vector3& StageEntry::translation() const { return m_transform->translation(); }
const G3D::Vector3& StageEntry::rotation() const { return m_transform->rotation(); }
void StageEntry::rotation(G3D::Matrix3& out) const { m_transform->rotation(out); }
TransformRotationOrder StageEntry::rotationOrder() const { return m_transform->rotationOrder(); }
void StageEntry::rotationOrderString(std::string& out) const { m_transform->rotationOrderString(out); }

void StageEntry::setScalePivotPoint(const G3D::Vector3& v) {
    m_transform->setScalePivotPoint(v);
    updateEntryFrame();
}

void StageEntry::setScale(const G3D::Vector3& v) {
    m_transform->setScale(v);
    updateEntryFrame();
}

void StageEntry::setScalePivotTranslation(const G3D::Vector3& v) {
    m_transform->setScalePivotTranslation(v);
    updateEntryFrame();
}

void StageEntry::setRotationPivotPoint(const G3D::Vector3& v) {
    m_transform->setRotationPivotPoint(v);
    updateEntryFrame();
}

void StageEntry::setRotationPivotTranslation(const G3D::Vector3& v) {
    m_transform->setRotationPivotTranslation(v);
    updateEntryFrame();
}

void StageEntry::setTranslation(const G3D::Vector3& translation) {
    m_transform->setTranslation(translation);
    updateEntryFrame();
}

void StageEntry::setRotation(const G3D::Matrix3& rotation) {
    m_transform->setRotation(rotation);
    updateEntryFrame();
}

void StageEntry::setRotation(const G3D::Vector3& angles) {
    m_transform->setRotation(angles);
    updateEntryFrame();
}

void StageEntry::setRotationOrder(TransformRotationOrder order, bool keepOrientation) {
    m_transform->setRotationOrder(order, keepOrientation);
    updateEntryFrame();
}

// The frame is refreshed whatever the Transform reports, and its result is handed on to the
// caller.
bool StageEntry::transform(const G3D::Matrix4& m) {
    const bool applied = m_transform->transform(m);
    updateEntryFrame();
    return applied;
}

G3D::Matrix4 StageEntry::matrix() const { return m_transform->matrix(); }

G3D::Matrix4 StageEntry::worldMatrix() const {
    G3D::Matrix4 m = matrix();
    // Ancestors come nearest first and each multiplies from the left, so an entry E under P under
    // R gives P * E, then R * P * E. Reversing the factors would apply the parent's transform
    // before the entry's own.
    for (const auto& a : ancestorsOf(*this)) m = a->matrix() * m;
    return m;
}

G3D::Vector3 StageEntry::worldScalePivotPoint() const {
    const G3D::Vector3 q = scalePivotPoint() + scalePivotTranslation() + rotationPivotTranslation() + translation();
    const auto p = parent();
    return p ? xyz(p->worldMatrix() * G3D::Vector4(q, 1.0f)) : q;
}

G3D::Vector3 StageEntry::worldRotationPivotPoint() const {
    // The sum is a point in the parent's space, so the parent's world matrix is applied and not
    // the entry's own, which would count the translation twice. Pivot (1, 0, 0) and translation
    // (0, 2, 0) give (1, 2, 0); a parent that only moves by (0, 0, 3) makes it (1, 2, 3).
    const G3D::Vector3 q = rotationPivotPoint() + rotationPivotTranslation() + translation();
    const auto p = parent();
    return p ? xyz(p->worldMatrix() * G3D::Vector4(q, 1.0f)) : q;
}

void StageEntry::updateEntryFrame() {
    if (!m_entity) return;
    // A coordinate frame holds rotation and translation only, so scale in the world matrix does
    // not reach the entity by this call. The look-at point is passed as stored, not taken through
    // the matrix.
    m_entity->setFrame(worldMatrix().approxCoordinateFrame());
    m_entity->setLookAtPoint(m_lookAtPos);
}

void StageEntry::updateEntryDetails() {
    // The cast gives null both for a missing entity and for one that is not a VisibleEntity;
    // neither has anything to update here.
    auto visible = std::dynamic_pointer_cast<G3D::VisibleEntity>(m_entity);
    if (!visible) return;
    // Sends the inherited visibility, not the entry's own flag, so showing an entry under a hidden
    // parent keeps its entity hidden.
    visible->setVisible(worldVisibility());
    if (const auto& model = visible->articulatedModel()) {
        for (const auto& mesh : model->meshArray())
            if (mesh) mesh->receiveDecal = m_receiveDecal;
    }
}

void StageEntry::updateChildrenDisplayTransforms() {
    // Parents come before their children in breadth-first order, so each
    // world matrix is built from frames already updated.
    for (const auto& d : descendantsOf(*this)) {
        // worldMatrix reads the stored transforms and no entity frames, so each result is complete
        // by itself.
        if (auto e = d->entity()) e->setFrame(d->worldMatrix().approxCoordinateFrame());
    }
}

void StageEntry::updateChildrenDisplayVisibility() {
    for (const auto& d : descendantsOf(*this)) {
        // Asks each descendant anew instead of copying this entry's state, so a child hidden by
        // its own flag stays hidden when its parent is shown.
        if (auto v = std::dynamic_pointer_cast<G3D::VisibleEntity>(d->entity())) v->setVisible(d->worldVisibility());
    }
}

// A plain entry adds no extent of its own: without children the box ends up empty, or unchanged
// with keepBox.
void StageEntry::boundingBox(G3D::AABox& box, bool includeChildren, bool keepBox, bool) const {
    if (!keepBox) box = G3D::AABox::empty();
    // Every descendant adds its own part in world space; walking them here
    // instead of recursing keeps a damaged, circular tree from looping.
    if (includeChildren) {
        // The list already holds the whole subtree, so includeChildren is false, or deeper entries
        // would be added repeatedly. keepBox is true so that each call adds to the box instead of
        // resetting it.
        for (const auto& d : descendantsOf(*this)) d->boundingBox(box, false, true, true);
    }
}

G3D::Vector3 StageEntry::position(bool world) const { return world ? xyz(worldMatrix().column(3)) : translation(); }

void StageEntry::boundingBoxWithPosition(G3D::AABox& box, bool includeChildren, bool keepBox, bool world) const {
    // The qualified name keeps the call on the version above even where a derived type has its
    // own.
    StageEntry::boundingBox(box, includeChildren, keepBox, world);
    box.merge(position(world));
}

// The order of these writes is the record format, and streamIn must read the same order. The
// look-at point and the entity are not part of the record.
bool StageEntry::streamOut(G3D::BinaryOutput& o, std::string&) const {
    o.writeUInt32(fileVersion);
    o.writeString(m_label);
    o.writeString(m_uuid);
    o.writeBool8(m_visibility);
    o.writeBool8(m_locked);
    o.writeBool8(m_receiveDecal);
    o.writeVector3(scalePivotPoint());
    o.writeVector3(scale());
    o.writeVector3(scalePivotTranslation());
    o.writeVector3(rotationPivotPoint());
    o.writeInt32(int32_t(rotationOrder()));
    o.writeVector3(rotation());
    o.writeVector3(rotationPivotTranslation());
    o.writeVector3(translation());
    o.writeColor3(m_spareColor1);
    o.writeBool8(m_spareFlag);
    o.writeColor3(m_spareColor2);
    const auto p = parent();
    o.writeString(p ? p->uuid() : std::string());
    // Empty child slots are not written, so they must not be counted either: children {a, empty,
    // b} write 2 and two uuids. A count of 3 would make the reader take the next field for a uuid.
    uint32_t count = 0;
    for (const auto& c : m_children)
        if (c) ++count;
    o.writeUInt32(count);
    for (const auto& c : m_children)
        if (c) o.writeString(c->uuid());
    o.writeBool8(m_displayChildren);
    return true;
}

bool StageEntry::streamIn(G3D::BinaryInput& in, std::string&) {
    const uint32_t version = in.readUInt32();
    *out << "StageEntry::streamIn " << version << std::endl;
    m_label = in.readString();
    m_uuid = in.readString();
    *out << m_label << " " << m_uuid << std::endl;
    m_visibility = in.readBool8();
    // Fields absent from older records keep the value they had: version 6 has no lock flag, and
    // version 5 has neither this nor the decal flag.
    if (version >= 7) m_locked = in.readBool8();
    if (version >= 6) m_receiveDecal = in.readBool8();

    if (version <= 2) {
        // The old layout: an unused vector, translation, order, angles, scale.
        in.readVector3();
        m_transform->setTranslation(in.readVector3());
        const int32_t order = in.readInt32();
        // The order goes in before the angles that belong to it. Those angles replace the earlier
        // ones at once, so there is no orientation to keep.
        m_transform->setRotationOrder(TransformRotationOrder(order), false);
        m_transform->setRotation(in.readVector3());
        // Read even for version 1, which then uses unit scale, because the stream must move past
        // these bytes to reach the colours.
        const G3D::Vector3 s = in.readVector3();
        m_transform->setScale(version <= 1 ? G3D::Vector3(1, 1, 1) : s);
    } else {
        m_transform->setScalePivotPoint(in.readVector3());
        m_transform->setScale(in.readVector3());
        m_transform->setScalePivotTranslation(in.readVector3());
        m_transform->setRotationPivotPoint(in.readVector3());
        m_transform->setRotationOrder(TransformRotationOrder(in.readInt32()), false);
        m_transform->setRotation(in.readVector3());
        m_transform->setRotationPivotTranslation(in.readVector3());
        m_transform->setTranslation(in.readVector3());
        // Only version 3 gets here, as lower versions took the branch above.
        if (version < 4) {
            // These files meant Rx * Ry * Rz whatever order they named.
            const G3D::Vector3 a = rotation();
            float z, y, x;
            // Rebuilds the orientation and splits it again as Rz * Ry * Rx. The results arrive as
            // z, y, x and are stored by axis as x, y, z. A turn about one axis, such as (0.5, 0,
            // 0), comes out unchanged.
            G3D::Matrix3::fromEulerAnglesXYZ(a.x, a.y, a.z).toEulerAnglesZYX(z, y, x);
            m_transform->setRotation(G3D::Vector3(x, y, z));
        }
    }

    m_spareColor1 = in.readColor3();
    m_spareFlag = in.readBool8();
    m_spareColor2 = in.readColor3();
    // Kept as text because the entry it names may not have been read yet; m_parent and m_children
    // are not touched here.
    m_streamParentUuid = in.readString();
    // The count is not trusted: each uuid is read (and must be present)
    // before the next is stored.
    m_streamChildUuids.clear();
    const uint32_t n = in.readUInt32();
    for (uint32_t i = 0; i < n; ++i) m_streamChildUuids.push_back(in.readString());
    if (version >= 5) m_displayChildren = in.readBool8();

    // The values above went straight to the Transform and the flags, bypassing the setters, so the
    // entity is brought up to date once at the end. World values still follow the current parent
    // link, not the uuid just read.
    if (m_entity) {
        updateEntryFrame();
        updateEntryDetails();
    }
    return true;
}
