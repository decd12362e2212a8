#include "StageEntryDecal.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "GLG3D/Decal.h"

const uint32_t StageEntryDecal::fileVersion = 2;

StageEntryDecal::StageEntryDecal() : StageEntryDecal("Untitled Decal") {}

StageEntryDecal::StageEntryDecal(const std::string& label) : StageEntry(label) {
    auto d = G3D::Decal::create(uuid(), nullptr);
    d->setUvOffsetStart(m_uvOffsetStart);
    d->setUvOffsetEnd(m_uvOffsetEnd);
    m_entity = d;
}

StageEntryDecal::StageEntryDecal(const StageEntryDecal& other) : StageEntry(other), m_material(other.m_material) {
    if (auto d = other.decal()) m_entity = G3D::Decal::create(*d);
    setUvOffsetStart(other.m_uvOffsetStart);
    setUvOffsetEnd(other.m_uvOffsetEnd);
}

std::shared_ptr<StageEntry> StageEntryDecal::copy() const { return std::make_shared<StageEntryDecal>(*this); }

std::shared_ptr<G3D::Decal> StageEntryDecal::decal() const { return std::dynamic_pointer_cast<G3D::Decal>(m_entity); }

void StageEntryDecal::setUvOffsetStart(const G3D::Vector2& v) {
    m_uvOffsetStart = v;
    if (auto d = decal()) d->setUvOffsetStart(v);
}

void StageEntryDecal::setUvOffsetEnd(const G3D::Vector2& v) {
    m_uvOffsetEnd = v;
    if (auto d = decal()) d->setUvOffsetEnd(v);
}

void StageEntryDecal::boundingBox(G3D::AABox& box, bool includeChildren, bool keepBox, bool world) const {
    boundingBoxWithPosition(box, includeChildren, keepBox, world);
}

bool StageEntryDecal::streamOut(G3D::BinaryOutput& o, std::string& error) const {
    if (!StageEntry::streamOut(o, error)) return false;
    o.writeUInt32(fileVersion);
    o.writeString(m_material);
    o.writeVector2(m_uvOffsetStart);
    o.writeVector2(m_uvOffsetEnd);
    return true;
}

bool StageEntryDecal::streamIn(G3D::BinaryInput& in, std::string& error) {
    if (!StageEntry::streamIn(in, error)) return false;
    const uint32_t v = in.readUInt32();
    if (v >= 2) m_material = in.readString();
    setUvOffsetStart(in.readVector2());
    setUvOffsetEnd(in.readVector2());
    return true;
}
