/*
 * Supplies what concrete parsers share: rebuilding vertex normals for an indexed triangle list,
 * and folding all meshes of a model into one. Normals take one of two paths. At 180 degrees or
 * more, face normals are summed per input vertex. Below that, each triangle corner gets its own
 * sum, and new vertex and index lists are built. Merging counts first, then copies, so the target
 * arrays are sized once. Both work on their arguments alone and keep no state between calls.
 */
#include "ModelBaseParser.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include "GLG3D/ArticulatedModel.h"
#include "QuillCoreStreams.h"
#include <ostream>
#include <unordered_map>
#include <numbers>

ModelBaseParser::ModelBaseParser() = default;
ModelBaseParser::ModelBaseParser(const ModelBaseParser&) = default;
ModelBaseParser& ModelBaseParser::operator=(const ModelBaseParser&) = default;
ModelBaseParser::~ModelBaseParser() = default;

std::shared_ptr<G3D::ArticulatedModel> ModelBaseParser::load(const std::string&, std::string&) { return nullptr; }

void ModelBaseParser::generateNormals(const std::vector<G3D::Vector3>& P, const std::vector<G3D::Vector2>& T,
                                      const std::vector<int>& I, std::vector<G3D::Vector3>& N,
                                      std::vector<G3D::Vector3>& P2, std::vector<G3D::Vector2>& T2,
                                      std::vector<int>& I2, float angle) {
    using G3D::Vector3;
    // Integer division drops one or two indices left over at the end, so 3 * t + 2 stays inside I.
    const size_t triangles = I.size() / 3;
    const int n = int(P.size());
    // Plug-ins hand in their own lists: a triangle that names a vertex
    // outside them is left out rather than read past the end.
    auto valid = [&](size_t t) {
        for (size_t k = 0; k < 3; ++k)
            if (I[3 * t + k] < 0 || I[3 * t + k] >= n) return false;
        return true;
    };
    auto faceNormal = [&](size_t t) {
        const Vector3& a = P[size_t(I[3 * t])];
        const Vector3& b = P[size_t(I[3 * t + 1])];
        const Vector3& c = P[size_t(I[3 * t + 2])];
        // Edges are made unit length and so is the result: a large face weighs no more than a
        // small one in the sums below.
        return (b - a).unit().cross((c - b).unit()).unit();
    };
    // T is looked up by position index, so it is carried over only when it has an entry for each
    // position.
    const bool withTexCoords = !T.empty() && T.size() >= P.size();

    if (angle >= 180.0f) {
        *out << "  Generate Simple Smooth normals Fallback" << std::endl;
        // resize zero-fills only the elements it adds, so the sums start from zero when N comes in
        // empty.
        N.resize(P.size(), Vector3(0, 0, 0));
        for (size_t t = 0; t < triangles; ++t) {
            if (!valid(t)) continue;
            const Vector3 f = faceNormal(t);
            for (size_t k = 0; k < 3; ++k) N[size_t(I[3 * t + k])] += f;
        }
        for (auto& v : N) v = v.unit();
        // P2 and I2 are not touched on this path; the caller goes on using P and I.
        if (!T.empty()) T2 = T;
        return;
    }

    *out << "  Generate sharp edges Normals Fallback - Angle: " << angle << std::endl;
    // Degrees to radians, to compare with the angle between two face normals: 60 becomes about
    // 1.047.
    const float threshold = angle * std::numbers::pi_v<float> / 180.0f;
    std::vector<Vector3> face(triangles);
    // For each input vertex, the valid triangles that use it.
    std::vector<std::vector<int>> around(P.size());
    for (size_t t = 0; t < triangles; ++t) {
        if (!valid(t)) continue;
        face[t] = faceNormal(t);
        for (size_t k = 0; k < 3; ++k) around[size_t(I[3 * t + k])].push_back(int(t));
    }

    N.clear();
    P2.clear();
    I2.clear();
    N.reserve(2 * P.size());
    P2.reserve(2 * P.size());
    I2.reserve(I.size());
    if (withTexCoords) {
        T2.clear();
        T2.reserve(I.size());
    }
    std::unordered_map<size_t, int> latest;
    latest.reserve(triangles);
    int next = 0;
    for (size_t t = 0; t < triangles; ++t) {
        if (!valid(t)) continue;
        for (size_t k = 0; k < 3; ++k) {
            const int v = I[3 * t + k];
            Vector3 sum = face[t];
            // The sum already starts with the corner's own face, hence the skip. The test is
            // strict: with 60 degrees, cube sides meeting at 90 (1.571 against 1.047) stay apart,
            // and a corner ends up with three normals.
            for (int u : around[size_t(v)])
                if (size_t(u) != t && threshold > face[t].angle(face[size_t(u)])) sum += face[size_t(u)];
            const Vector3 normal = sum.unit();
            const size_t h = P[size_t(v)].hashCode();
            auto it = latest.find(h);
            // The hash only finds a candidate; position and normal are compared in full, so two
            // positions with one hash are not mixed up.
            if (it != latest.end() && P2[size_t(it->second)] == P[size_t(v)] && N[size_t(it->second)] == normal) {
                I2.push_back(it->second);
                continue;
            }
            P2.push_back(P[size_t(v)]);
            N.push_back(normal);
            I2.push_back(next);
            if (withTexCoords) T2.push_back(T[size_t(v)]);
            // Only the newest output vertex per hash is remembered. A corner that gets normals A,
            // B, A in turn is written three times, which costs space but not correctness.
            latest[h] = next;
            ++next;
        }
    }
}

std::shared_ptr<G3D::ArticulatedModel>
ModelBaseParser::mergeGeometry(const std::shared_ptr<G3D::ArticulatedModel>& model) {
    using G3D::ArticulatedModel;
    if (!model) return nullptr;
    *out << "Merge Geometry: " << model->name() << std::endl;
    const auto& meshes = model->meshArray();
    // One material per mesh that carries one.
    int materials = 0;
    for (const auto& m : meshes)
        if (m && m->material) ++materials;
    if (meshes.size() <= 1 || materials == 0) {
        *out << "  Skip Merge " << meshes.size() << " " << materials << std::endl;
        return model;
    }

    auto merged = ArticulatedModel::createEmpty(model->name());
    const int part = merged->addPart(model->name());
    auto geometry = merged->addGeometry(model->name());
    auto mesh = merged->addMesh(model->name(), part, geometry, meshes[0]->material);
    mesh->twoSided = true;
    mesh->primitive = G3D::PrimitiveType::TRIANGLES;

    size_t indexCount = 0;
    // Kept in 64 bits so the product with 48 cannot wrap; 44739242 vertices still pass and one
    // more is refused. A geometry shared by two meshes counts once for each, as it is also copied
    // twice.
    uint64_t vertexCount = 0;
    for (const auto& m : meshes) {
        if (!m || !m->geometry) continue;
        indexCount += m->cpuIndexArray.size();
        vertexCount += uint64_t(m->geometry->cpuVertexArray.size());
    }
    // 48-byte vertices: the merged array must stay below 2 GiB.
    if (vertexCount * 48 >= (uint64_t(1) << 31)) return nullptr;
    mesh->cpuIndexArray.reserve(indexCount);
    auto& verts = geometry->cpuVertexArray.vertex;
    verts.resize(size_t(vertexCount));

    // Positions move by the part's frame within the whole model, and the
    // bounds are taken around the moved positions, so they stay true for
    // parts that are not at the origin.
    geometry->boxBounds = G3D::AABox::empty();
    mesh->boxBounds = G3D::AABox::empty();
    size_t offset = 0;
    for (const auto& m : meshes) {
        // Must skip the same meshes as the counting pass, or the offsets would no longer fit the
        // size given to verts.
        if (!m || !m->geometry) continue;
        const auto& src = m->geometry->cpuVertexArray.vertex;
        // The frame comes from the source model, because logicalPart refers to its parts and not
        // to the single part of merged.
        const G3D::CoordinateFrame F = model->partWorldFrame(m->logicalPart);
        for (int i : m->cpuIndexArray)
            if (i >= 0 && i < src.size()) mesh->cpuIndexArray.append(int(offset) + i);
        for (size_t i = 0; i < size_t(src.size()); ++i) {
            auto& v = verts[offset + i];
            v.position = F.pointToWorldSpace(src[i].position);
            v.normal = F.normalToWorldSpace(src[i].normal);
            v.tangent = src[i].tangent;
            v.texCoord0 = src[i].texCoord0;
        }
        // Moves by all source vertices, used or not. After a mesh of 100 vertices, index 7 of the
        // next one becomes 107.
        offset += size_t(src.size());
    }
    geometry->computeBounds();
    mesh->computeBounds();
    return merged;
}
