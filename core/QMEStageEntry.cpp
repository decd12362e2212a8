#include "QMEStageEntry.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "Guid.h"

const uint32_t QMEStageEntry::fileVersion = 1;

QMEStageEntry::QMEStageEntry() { Guid::create(m_uuid, true); }
QMEStageEntry::~QMEStageEntry() = default;

bool QMEStageEntry::streamOut(G3D::BinaryOutput& o, std::string&) const {
    o.writeUInt32(fileVersion);
    o.writeString(m_label);
    o.writeString(m_uuid);
    o.writeBool8(m_flag);
    for (const auto& v : m_transformVectors) o.writeVector3(v);
    o.writeUInt32(m_transformWord);
    for (const auto& v : m_transformTail) o.writeVector3(v);
    o.writeString(m_text);
    o.writeUInt32(uint32_t(m_textList.size()));
    for (const auto& s : m_textList) o.writeString(s);
    return true;
}

bool QMEStageEntry::streamIn(G3D::BinaryInput& in, std::string& error) {
    in.readUInt32(); // every version reads alike
    m_label = in.readString();
    m_uuid = in.readString();
    m_flag = in.readBool8();
    for (auto& v : m_transformVectors) v = in.readVector3();
    m_transformWord = in.readUInt32();
    for (auto& v : m_transformTail) v = in.readVector3();
    m_text = in.readString();
    const uint32_t n = in.readUInt32();
    // Each text takes at least its NUL byte.
    if (n > uint64_t(in.remaining())) {
        error += "Stage entry text list is longer than its data.\n";
        return false;
    }
    m_textList.clear();
    for (uint32_t i = 0; i < n; ++i) m_textList.push_back(in.readString());
    return true;
}
