/*
 * Builds a model from a file or by hand and turns its meshes into surfaces placed by the part
 * tree. load picks a reader by file extension, then scales and finally cleans what was read.
 * Geometries and meshes are held by shared pointers, so a change to their vertices or indices
 * shows in every copy of the model, while parts belong to one model. Bounds and GPU arrays are
 * derived from the CPU arrays: bounds must be computed again after positions change, and GPU
 * arrays are filled once and kept until cleared.
 */
#include "GLG3D/ArticulatedModel.h"
#include "G3D/AnyTableReader.h"
#include "G3D/FileSystem.h"
#include "G3D/stringutils.h"
#include "GLG3D/Surface.h"
#include "GLG3D/Texture.h"
#include "GLG3D/UniversalMaterial.h"
#include "GLG3D/UniversalSurface.h"
#include <algorithm>
#include <iostream>
#include <unordered_set>

namespace G3D {

ArticulatedModel::Specification::Specification(const Any& a) {
    // A plain string sets just the file name; the other fields keep their defaults.
    if (a.type() == Any::STRING) {
        filename = a.string();
        return;
    }
    a.verifyType(Any::TABLE);
    AnyTableReader r(a);
    r.get("filename", filename);
    r.getIfPresent("scale", scale);
    r.getIfPresent("cachable", cachable);
    r.getIfPresent("stripMaterials", stripMaterials);
    r.getIfPresent("meshMergeOpaqueClusterRadius", meshMergeOpaqueClusterRadius);
    // Has to follow all the reads, since it checks that no key of the table was left unread.
    r.verifyDone();
}

Any ArticulatedModel::Specification::toAny() const {
    Any a(Any::TABLE, "ArticulatedModel::Specification");
    a["filename"] = filename;
    a["scale"] = scale;
    a["cachable"] = cachable;
    return a;
}

void ArticulatedModel::Geometry::clearGPUArrays() {
    gpuPositionArray = AttributeArray();
    gpuNormalArray = AttributeArray();
    gpuTangentArray = AttributeArray();
    gpuTexCoord0Array = AttributeArray();
    gpuTexCoord1Array = AttributeArray();
    gpuBoneIndicesArray = AttributeArray();
    gpuBoneWeightsArray = AttributeArray();
    gpuPrevPositionArray = AttributeArray();
}

void ArticulatedModel::Geometry::ensureGPUArrays() {
    // The position array stands for all of them: once it is valid nothing is refilled, so after
    // editing vertices call clearGPUArrays first. An empty geometry stays unfilled and is tried
    // again on the next call.
    if (gpuPositionArray.valid() || cpuVertexArray.size() == 0) return;
    const auto& v = cpuVertexArray.vertex;
    Array<Vector3> positions, normals;
    Array<Vector4> tangents;
    Array<Vector2> texCoords;
    for (const auto& x : v) {
        positions.append(x.position);
        normals.append(x.normal);
        tangents.append(x.tangent);
        texCoords.append(x.texCoord0);
    }
    const size_t n = size_t(v.size());
    // The four arrays share this buffer one after the other, so its size is the sum of their
    // elements: with vectors of 12, 12, 16 and 8 bytes, 100 vertices take 4800. Another array put
    // in here needs its size added.
    auto buffer = VertexBuffer::create(n * (sizeof(Vector3) * 2 + sizeof(Vector4) + sizeof(Vector2)));
    gpuPositionArray = AttributeArray(positions, buffer);
    gpuNormalArray = AttributeArray(normals, buffer);
    gpuTangentArray = AttributeArray(tangents, buffer);
    gpuTexCoord0Array = AttributeArray(texCoords, buffer);
}

void ArticulatedModel::Mesh::ensureGPUIndexArray() {
    // Later edits of cpuIndexArray do not reach a filled stream until clearGPUArrays empties it.
    if (gpuIndexArray.valid() || cpuIndexArray.size() == 0) return;
    gpuIndexArray = IndexStream(cpuIndexArray, VertexBuffer::create(size_t(cpuIndexArray.size()) * sizeof(int)));
}

void ArticulatedModel::Mesh::ensureGPUEdgeIndexArray() {
    if (gpuEdgeIndexArray.valid() || primitive != PrimitiveType::TRIANGLES || cpuIndexArray.size() < 3) return;
    std::unordered_set<uint64_t> seen;
    seen.reserve(size_t(cpuIndexArray.size()));
    Array<int> edges;
    // Three indices give at most three edges of two entries each, hence twice the index count.
    edges.reserve(cpuIndexArray.size() * 2);
    // One or two indices left over at the end form no triangle and are passed over: 7 indices give
    // two triangles.
    for (int t = 0; t + 2 < cpuIndexArray.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            const int a = cpuIndexArray[t + e], b = cpuIndexArray[t + (e + 1) % 3];
            // The smaller index goes in the high half, so an edge gets one key whichever way a
            // triangle runs along it: 3-7 and 7-3 both give (3 << 32) | 7. Going through uint32_t
            // keeps a negative index from spreading its sign bits into the other half.
            const uint64_t key = (uint64_t(uint32_t(std::min(a, b))) << 32) | uint32_t(std::max(a, b));
            if (!seen.insert(key).second) continue;
            edges.append(a);
            edges.append(b);
        }
    }
    gpuEdgeIndexArray = IndexStream(edges, VertexBuffer::create(size_t(edges.size()) * sizeof(int)));
}

namespace {

// Smallest sphere about the box centre that holds every point.
template <class PointAt>
Sphere sphereAround(const AABox& box, int n, PointAt pointAt) {
    if (box.isEmpty()) return Sphere();
    const Vector3 c = box.center();
    float r2 = 0.0f;
    // Squared distances are enough to find the farthest point, which leaves a single square root
    // for the end.
    for (int i = 0; i < n; ++i) r2 = std::max(r2, (pointAt(i) - c).squaredLength());
    return Sphere(c, std::sqrt(r2));
}

} // namespace

void ArticulatedModel::Geometry::computeBounds() {
    const auto& v = cpuVertexArray.vertex;
    // The box must be complete before the sphere, which takes its centre from it.
    boxBounds = AABox::empty();
    for (const auto& x : v) boxBounds.merge(x.position);
    sphereBounds = sphereAround(boxBounds, v.size(), [&](int i) { return v[size_t(i)].position; });
}

void ArticulatedModel::Mesh::computeBounds() {
    boxBounds = AABox::empty();
    sphereBounds = Sphere();
    // A mesh may have been added without a geometry; its bounds are then left empty.
    if (!geometry) return;
    const auto& v = geometry->cpuVertexArray.vertex;
    const int n = v.size();
    int used = 0;
    for (int i : cpuIndexArray)
        if (i >= 0 && i < n) {
            boxBounds.merge(v[size_t(i)].position);
            ++used;
        }
    if (used == 0) return;
    sphereBounds = sphereAround(boxBounds, cpuIndexArray.size(), [&](int k) {
        const int i = cpuIndexArray[size_t(k)];
        // An index out of range stands in as the box centre, at distance 0, and so cannot enlarge
        // the sphere.
        return (i >= 0 && i < n) ? v[size_t(i)].position : boxBounds.center();
    });
}

const std::string& ArticulatedModel::className() const {
    static const std::string n = "ArticulatedModel";
    return n;
}

std::shared_ptr<ArticulatedModel> ArticulatedModel::createEmpty(const std::string& name) {
    // The constructor is protected, which std::make_shared could not call.
    std::shared_ptr<ArticulatedModel> m(new ArticulatedModel());
    m->m_name = name;
    return m;
}

std::shared_ptr<ArticulatedModel> ArticulatedModel::create(const Specification& spec, const std::string& name) {
    std::shared_ptr<ArticulatedModel> m = createEmpty(name);
    m->load(spec);
    return m;
}

std::shared_ptr<ArticulatedModel> ArticulatedModel::create(const ArticulatedModel& other, const std::string& name) {
    // The member-wise copy duplicates the parts by value but only the pointers to geometries and
    // meshes. An empty name keeps the other model's.
    std::shared_ptr<ArticulatedModel> m(new ArticulatedModel(other));
    if (!name.empty()) m->m_name = name;
    return m;
}

void ArticulatedModel::load(const Specification& spec) {
    // Kept before anything is read, so specification() tells what was asked for even when loading
    // fails.
    m_specification = spec;
    m_loadError.clear();
    const std::string ext = toLower(FilePath::ext(spec.filename));
    // The cache goes first: a cached model never needs its source format.
    if (ext == "lbg") {
        loadGeometryCache(spec);
    } else if (ext == "obj" || ext == "3ds") {
        std::string reason;
        if (!loadAssimp(spec.filename, reason)) {
            std::cerr << "! FAILED TO LOAD MODEL: " << spec.filename << ": " << reason << std::endl;
            // Drops whatever the reader had added before it failed. The error is set afterwards
            // and survives, since clear does not touch it.
            clear();
            m_loadError = reason.empty() ? "The file could not be read." : reason;
        }
    } else if (!spec.filename.empty()) {
        std::cerr << "! UNKNOWN MODEL FORMAT: " << spec.filename << std::endl;
        m_loadError = "The file's name does not say its model format: OBJ (.obj) and 3DS (.3ds) files load.";
    }
    if (spec.scale != 1.0f) scaleGeometry(spec.scale);
    cleanGeometry(spec.cleanGeometrySettings);
}

void ArticulatedModel::scaleGeometry(float s) {
    for (auto& g : m_geometryArray) {
        for (auto& v : g->cpuVertexArray.vertex) v.position *= s;
        // Previous positions scale along with the current ones, so the movement between the two
        // keeps its proportion.
        for (auto& p : g->cpuVertexArray.prevPosition) p *= s;
        g->computeBounds();
    }
    // Offsets between parts must grow with the vertices to keep the model's shape: at scale 10 a
    // vertex at 1 in a part moved by 2 goes from 3 to 10 + 20 = 30. Rotations do not depend on
    // size.
    for (auto& p : m_partArray) p.cframe.translation *= s;
    // Mesh bounds read the vertices, so this waits until every geometry is scaled.
    for (auto& m : m_meshArray) m->computeBounds();
}

void ArticulatedModel::clear() {
    m_partArray.clear();
    m_rootArray.clear();
    m_boneArray.clear();
    m_geometryArray.clear();
    m_meshArray.clear();
    m_materialOverrides.clear();
    m_animationTable.clear();
    m_boneTexture.reset();
}

int ArticulatedModel::addPart(const std::string& name, const CoordinateFrame& cframe, int parent) {
    Part p;
    p.name = name;
    p.cframe = cframe;
    // A parent has to be added before its children; an index not yet in use makes the part a root.
    // With two parts present, parent 2 counts as none.
    if (parent >= m_partArray.size()) parent = -1;
    p.parent = parent;
    m_partArray.push_back(p);
    const int index = m_partArray.size() - 1;
    if (parent >= 0)
        m_partArray[size_t(parent)].children.append(index);
    else
        m_rootArray.append(index);
    return index;
}

std::shared_ptr<ArticulatedModel::Geometry> ArticulatedModel::addGeometry(const std::string& name) {
    auto g = std::make_shared<Geometry>(name);
    m_geometryArray.push_back(g);
    return g;
}

std::shared_ptr<ArticulatedModel::Mesh> ArticulatedModel::addMesh(const std::string& name, int part,
                                                                  const std::shared_ptr<UniversalMaterial>& material) {
    return addMesh(name, part, nullptr, material);
}

std::shared_ptr<ArticulatedModel::Mesh> ArticulatedModel::addMesh(const std::string& name, int part,
                                                                  const std::shared_ptr<Geometry>& geometry,
                                                                  const std::shared_ptr<UniversalMaterial>& material) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    mesh->logicalPart = part;
    if (part >= 0) mesh->contributingJoints.append(part);
    mesh->geometry = geometry;
    mesh->material = material;
    // Ids count up within the model, and clear does not restart them.
    mesh->id = m_nextMeshID++;
    m_meshArray.push_back(mesh);
    return mesh;
}

int ArticulatedModel::partIndex(const std::string& name) const {
    // With duplicate names the lowest index wins.
    for (int i = 0; i < m_partArray.size(); ++i)
        if (m_partArray[size_t(i)].name == name) return i;
    return -1;
}

CoordinateFrame ArticulatedModel::partWorldFrame(int part) const { return partFrame(part, CoordinateFrame(), Pose()); }

void ArticulatedModel::setMaterialOverride(const std::shared_ptr<UniversalMaterial>& m) {
    // Covers the meshes present now; one added later has no entry and draws with its own material.
    // A null material makes null entries, which pose treats as no override.
    m_materialOverrides.assign(m_meshArray.size(), m);
}

CoordinateFrame ArticulatedModel::partFrame(int part, const CoordinateFrame& root, const Pose& pose) const {
    // Walk up to the root; a loop in broken data stops after every part was seen once.
    CoordinateFrame f;
    bool first = true;
    for (int i = part, steps = 0; i >= 0 && i < m_partArray.size() && steps <= m_partArray.size(); ++steps) {
        const Part& p = m_partArray[size_t(i)];
        CoordinateFrame local = p.cframe;
        // local already holds the part's own frame and keeps it when the pose has no entry for
        // this name.
        pose.frameTable.get(p.name, local);
        // Each parent is multiplied on the left: for a chain A, B, C starting at C, f goes from C
        // to B * C to A * B * C, and root comes in front at the end.
        f = first ? local : local * f;
        first = false;
        i = p.parent;
    }
    // An index outside the part array, such as -1, never enters the loop and gets the root frame
    // itself.
    return first ? root : root * f;
}

void ArticulatedModel::pose(Array<std::shared_ptr<Surface>>& surfaceArray, const CoordinateFrame& rootFrame,
                            const Pose& pose, const CoordinateFrame& prevFrame, const Pose& prevPose) const {
    // Surfaces are appended, so what the caller's array already holds stays.
    for (int i = 0; i < m_meshArray.size(); ++i) {
        const Mesh& mesh = *m_meshArray[size_t(i)];
        std::shared_ptr<UniversalMaterial> material = mesh.material;
        // The override list can be shorter than the mesh list, so its size is checked before the
        // entry.
        if (i < m_materialOverrides.size() && m_materialOverrides[size_t(i)]) material = m_materialOverrides[size_t(i)];
        // The same part is walked twice, with the current and the previous root and pose, giving
        // the surface both of its frames.
        surfaceArray.push_back(UniversalSurface::create(mesh.name, partFrame(mesh.logicalPart, rootFrame, pose),
                                                        partFrame(mesh.logicalPart, prevFrame, prevPose), material,
                                                        mesh.boxBounds, i, m_meshArray[size_t(i)]));
    }
}

} // namespace G3D
