#include "QMEStageModelEntry.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"

const uint32_t QMEStageModelEntry::fileVersion = 1;

QMEStageModelEntry::~QMEStageModelEntry() = default;

void QMEStageModelEntry::addStageGeometry(const std::shared_ptr<QMEStageGeometry>& g) {
    if (g) m_geometry.push_back(g);
}

bool QMEStageModelEntry::streamOut(G3D::BinaryOutput& o, std::string& error) const {
    QMEStageEntry::streamOut(o, error);
    o.writeUInt32(fileVersion);
    o.writeUInt32(uint32_t(m_geometry.size()));
    for (const auto& g : m_geometry) {
        o.writeUInt32(uint32_t(g->vertices().size()));
        for (const auto& v : g->vertices()) {
            o.writeVector3(v.position);
            o.writeVector3(v.normal);
            o.writeVector4(v.tangent);
            o.writeVector2(v.texCoord);
        }
        o.writeUInt32(uint32_t(g->indices().size()));
        for (int i : g->indices()) o.writeUInt32(uint32_t(i));
        o.writeVector3(g->bounds().low());
        o.writeVector3(g->bounds().high());
    }
    return true;
}

bool QMEStageModelEntry::streamIn(G3D::BinaryInput& in, std::string& error) {
    if (!QMEStageEntry::streamIn(in, error)) return false;
    in.readUInt32(); // every version reads alike
    const uint32_t count = in.readUInt32();
    m_geometry.clear();
    // Smallest geometry: two counts and two corners.
    if (uint64_t(count) * 32 > uint64_t(in.remaining())) {
        error += "Model entry geometry count is larger than its data.\n";
        return false;
    }
    for (uint32_t gi = 0; gi < count; ++gi) {
        auto g = std::make_shared<QMEStageGeometry>();
        const uint32_t V = in.readUInt32();
        if (uint64_t(V) * 48 > uint64_t(in.remaining())) {
            error += "Model entry vertex count is larger than its data.\n";
            return false;
        }
        g->vertices().resize(V);
        for (auto& v : g->vertices()) {
            v.position = in.readVector3();
            v.normal = in.readVector3();
            v.tangent = in.readVector4();
            v.texCoord = in.readVector2();
        }
        const uint32_t I = in.readUInt32();
        if (uint64_t(I) * 4 > uint64_t(in.remaining())) {
            error += "Model entry index count is larger than its data.\n";
            return false;
        }
        g->indices().resize(I);
        for (int& i : g->indices()) {
            const uint32_t x = in.readUInt32();
            if (x >= V) {
                error += "Model entry index is outside its vertices.\n";
                return false;
            }
            i = int(x);
        }
        const G3D::Vector3 lo = in.readVector3();
        g->setBounds(G3D::AABox(lo, in.readVector3()));
        m_geometry.push_back(g);
    }
    return true;
}
