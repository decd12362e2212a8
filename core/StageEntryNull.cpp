#include "StageEntryNull.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "GLG3D/NullEntity.h"

const uint32_t StageEntryNull::fileVersion = 3;

StageEntryNull::StageEntryNull() : StageEntryNull("Untitled Null") {}

StageEntryNull::StageEntryNull(const std::string& label) : StageEntry(label) {}

StageEntryNull::StageEntryNull(const StageEntryNull& other)
    : StageEntry(other), m_nullType(other.m_nullType), m_nullDisplaySize(other.m_nullDisplaySize) {
    if (auto n = std::dynamic_pointer_cast<G3D::NullEntity>(other.m_entity)) m_entity = G3D::NullEntity::create(*n);
}

std::shared_ptr<StageEntry> StageEntryNull::copy() const { return std::make_shared<StageEntryNull>(*this); }

void StageEntryNull::boundingBox(G3D::AABox& box, bool includeChildren, bool keepBox, bool world) const {
    if (m_nullType == StageEntryNullTypeLocator)
        boundingBoxWithPosition(box, includeChildren, keepBox, world);
    else
        StageEntry::boundingBox(box, includeChildren, keepBox, world);
}

bool StageEntryNull::streamOut(G3D::BinaryOutput& o, std::string& error) const {
    if (!StageEntry::streamOut(o, error)) return false;
    o.writeUInt32(fileVersion);
    o.writeInt32(m_nullType);
    o.writeFloat32(m_nullDisplaySize);
    return true;
}

bool StageEntryNull::streamIn(G3D::BinaryInput& in, std::string& error) {
    if (!StageEntry::streamIn(in, error)) return false;
    const uint32_t v = in.readUInt32();
    if (v >= 2) {
        const int32_t t = in.readInt32();
        m_nullType = t >= 3 ? StageEntryNullTypeLocator : StageEntryNullType(t);
    }
    if (v >= 3) m_nullDisplaySize = in.readFloat32();
    return true;
}
