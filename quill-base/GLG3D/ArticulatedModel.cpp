#include "GLG3D/ArticulatedModel.h"
#include "G3D/AnyTableReader.h"
#include "GLG3D/Surface.h"
#include "GLG3D/UniversalMaterial.h"
#include "GLG3D/UniversalSurface.h"

namespace G3D {

ArticulatedModel::Specification::Specification(const Any& a) {
    if (a.type() == Any::STRING) {
        filename = a.string();
        return;
    }
    a.verifyType(Any::TABLE);
    AnyTableReader r(a);
    r.get("filename", filename);
    r.getIfPresent("scale", scale);
    r.getIfPresent("cachable", cachable);
    r.verifyDone();
}

Any ArticulatedModel::Specification::toAny() const {
    Any a(Any::TABLE, "ArticulatedModel::Specification");
    a["filename"] = filename;
    a["scale"] = scale;
    a["cachable"] = cachable;
    return a;
}

const std::string& ArticulatedModel::className() const {
    static const std::string n = "ArticulatedModel";
    return n;
}

std::shared_ptr<ArticulatedModel> ArticulatedModel::createEmpty(const std::string& name) {
    std::shared_ptr<ArticulatedModel> m(new ArticulatedModel());
    m->m_name = name;
    return m;
}

std::shared_ptr<ArticulatedModel> ArticulatedModel::create(const Specification& spec, const std::string& name) {
    std::shared_ptr<ArticulatedModel> m = createEmpty(name);
    m->m_specification = spec;
    return m;
}

std::shared_ptr<ArticulatedModel> ArticulatedModel::create(const ArticulatedModel& other, const std::string& name) {
    std::shared_ptr<ArticulatedModel> m(new ArticulatedModel(other));
    if (!name.empty()) m->m_name = name;
    return m;
}

int ArticulatedModel::addPart(const std::string& name, const CoordinateFrame& cframe, int parent) {
    Part p;
    p.name = name;
    p.cframe = cframe;
    p.parent = parent;
    m_partArray.push_back(p);
    return m_partArray.size() - 1;
}

std::shared_ptr<ArticulatedModel::Mesh> ArticulatedModel::addMesh(const std::string& name, int part,
                                                                  const std::shared_ptr<UniversalMaterial>& material) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    mesh->logicalPart = part;
    mesh->material = material;
    mesh->id = m_nextMeshID++;
    m_meshArray.push_back(mesh);
    return mesh;
}

void ArticulatedModel::setMaterialOverride(const std::shared_ptr<UniversalMaterial>& m) {
    m_materialOverrides.assign(m_meshArray.size(), m);
}

CoordinateFrame ArticulatedModel::partFrame(int part, const CoordinateFrame& root, const Pose& pose) const {
    // Walk up to the root; a loop in broken data stops after every part was seen once.
    CoordinateFrame f;
    bool first = true;
    for (int i = part, steps = 0; i >= 0 && i < m_partArray.size() && steps <= m_partArray.size(); ++steps) {
        const Part& p = m_partArray[size_t(i)];
        CoordinateFrame local = p.cframe;
        pose.frameTable.get(p.name, local);
        f = first ? local : local * f;
        first = false;
        i = p.parent;
    }
    return first ? root : root * f;
}

void ArticulatedModel::pose(Array<std::shared_ptr<Surface>>& surfaceArray, const CoordinateFrame& rootFrame,
                            const Pose& pose, const CoordinateFrame& prevFrame, const Pose& prevPose) const {
    for (int i = 0; i < m_meshArray.size(); ++i) {
        const Mesh& mesh = *m_meshArray[size_t(i)];
        std::shared_ptr<UniversalMaterial> material = mesh.material;
        if (i < m_materialOverrides.size() && m_materialOverrides[size_t(i)]) material = m_materialOverrides[size_t(i)];
        surfaceArray.push_back(UniversalSurface::create(mesh.name, partFrame(mesh.logicalPart, rootFrame, pose),
                                                        partFrame(mesh.logicalPart, prevFrame, prevPose), material,
                                                        mesh.boxBounds, i));
    }
}

} // namespace G3D
