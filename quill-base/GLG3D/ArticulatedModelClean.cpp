#include "GLG3D/ArticulatedModel.h"
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace G3D {

namespace {

using Vertex = CPUVertexArray::Vertex;

uint64_t mixBits(uint64_t h, const void* p, size_t n) {
    // FNV-1a over the exact bits: merging only ever joins bit-equal keys.
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

bool usable(const Vector3& n) { return n.isFinite() && n.squaredLength() > 1e-12f; }

// Open addressing over int payloads, probed linearly from a 64-bit hash.
// Callers walk the probe chain and decide what matches: one hash may hold
// several entries (vertices at one position with different normals).
class FlatIndex {
public:
    explicit FlatIndex(size_t n) {
        size_t cap = 16;
        while (cap < 2 * n) cap <<= 1;
        m_slots.assign(cap, -1);
        m_hashes.resize(cap);
        m_mask = cap - 1;
    }
    // Calls match(payload) for each entry with this hash until it returns
    // true (the payload is returned) or the chain ends (-1; slot is where an
    // insert goes).
    template <class Match>
    int find(uint64_t h, Match match, size_t& slot) const {
        for (size_t i = size_t(h) & m_mask;; i = (i + 1) & m_mask) {
            if (m_slots[i] < 0) {
                slot = i;
                return -1;
            }
            if (m_hashes[i] == h && match(m_slots[i])) return m_slots[i];
        }
    }
    void insert(size_t slot, uint64_t h, int payload) {
        m_slots[slot] = payload;
        m_hashes[slot] = h;
    }

private:
    std::vector<int> m_slots;
    std::vector<uint64_t> m_hashes;
    size_t m_mask = 0;
};

// A candidate output vertex: the source vertex it copies and its normal.
struct Candidate {
    int source;
    Vector3 normal;
};

class Cleaner {
public:
    Cleaner(ArticulatedModel::Geometry& g, std::vector<ArticulatedModel::Mesh*> meshes,
            const ArticulatedModel::CleanGeometrySettings& s)
        : m_geometry(g), m_settings(s), m_meshes(std::move(meshes)) {}

    void run() {
        CPUVertexArray& va = m_geometry.cpuVertexArray;
        dropBadIndices();
        // Only triangle lists are rebuilt; other primitives keep their vertices.
        bool trianglesOnly = true;
        for (auto* m : m_meshes) trianglesOnly = trianglesOnly && isTriangles(m);
        bool needNormals = m_settings.forceComputeNormals;
        for (int i = 0; i < va.size() && !needNormals; ++i)
            if (!usable(va.vertex[size_t(i)].normal)) needNormals = true;

        if (!trianglesOnly) {
        } else if (needNormals) {
            smoothNormals();
            merge();
        } else if (m_settings.forceVertexMerging) {
            m_candidates.resize(size_t(va.size()));
            for (int i = 0; i < va.size(); ++i) m_candidates[size_t(i)] = {i, va.vertex[size_t(i)].normal};
            m_cornerCandidate.clear();
            for (auto* m : m_meshes)
                for (int i : m->cpuIndexArray) m_cornerCandidate.push_back(i);
            merge();
        }
        if (m_settings.forceComputeTangents || (!va.hasTangent && va.hasTexCoord0)) computeTangents();

        m_geometry.computeBounds();
        for (auto* m : m_meshes) m->computeBounds();
    }

private:
    bool isTriangles(const ArticulatedModel::Mesh* m) const { return m->primitive == PrimitiveType::TRIANGLES; }

    // Indices outside the vertex array (and a dangling partial triangle)
    // would send every later step out of bounds.
    void dropBadIndices() {
        const int n = m_geometry.cpuVertexArray.size();
        for (auto* m : m_meshes) {
            if (!isTriangles(m)) continue;
            Array<int>& idx = m->cpuIndexArray;
            size_t out = 0;
            for (size_t t = 0; t + 2 < size_t(idx.size()); t += 3) {
                const int a = idx[t], b = idx[t + 1], c = idx[t + 2];
                if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
                idx[out++] = a;
                idx[out++] = b;
                idx[out++] = c;
            }
            idx.resize(out);
        }
    }

    // Per corner: the sum of the (area-weighted) normals of the faces around
    // its position that meet its own face at less than the smoothing angle.
    void smoothNormals() {
        const auto& v = m_geometry.cpuVertexArray.vertex;
        // Group vertices by exact position.
        std::vector<int> group(v.size());
        int groups = 0;
        {
            FlatIndex byPosition(size_t(v.size()));
            std::vector<Vector3> groupPos;
            for (size_t i = 0; i < size_t(v.size()); ++i) {
                const uint64_t h = mixBits(1469598103934665603ull, &v[i].position, sizeof(Vector3));
                size_t slot = 0;
                int found = byPosition.find(
                    h, [&](int gi) { return groupPos[size_t(gi)] == v[i].position; }, slot);
                if (found < 0) {
                    found = groups++;
                    groupPos.push_back(v[i].position);
                    byPosition.insert(slot, h, found);
                }
                group[i] = found;
            }
        }

        std::vector<Vector3> faceNormal; // not unit: its length weighs by area
        std::vector<int> faceCorner;     // first corner of each face
        for (auto* m : m_meshes) {
            if (!isTriangles(m)) continue;
            const Array<int>& idx = m->cpuIndexArray;
            for (size_t t = 0; t + 2 < size_t(idx.size()); t += 3) {
                const Vector3& a = v[size_t(idx[t])].position;
                const Vector3& b = v[size_t(idx[t + 1])].position;
                const Vector3& c = v[size_t(idx[t + 2])].position;
                faceNormal.push_back((b - a).cross(c - a));
                faceCorner.push_back(int(m_cornerCandidate.size()));
                for (int k = 0; k < 3; ++k) m_cornerCandidate.push_back(idx[t + size_t(k)]);
            }
        }

        // Faces around each position group (compressed rows).
        const size_t faces = faceNormal.size();
        std::vector<int> start(size_t(groups) + 1, 0);
        for (size_t f = 0; f < faces; ++f)
            for (int k = 0; k < 3; ++k)
                ++start[size_t(group[size_t(m_cornerCandidate[size_t(faceCorner[f] + k)])]) + 1];
        for (size_t gi = 0; gi < size_t(groups); ++gi) start[gi + 1] += start[gi];
        std::vector<int> fill(start.begin(), start.end() - 1);
        std::vector<int> around(size_t(start.back()));
        for (size_t f = 0; f < faces; ++f)
            for (int k = 0; k < 3; ++k)
                around[size_t(fill[size_t(group[size_t(m_cornerCandidate[size_t(faceCorner[f] + k)])])]++)] = int(f);

        const float cosSmooth = std::cos(m_settings.maxSmoothAngle);
        std::vector<Vector3> unitFace(faces);
        for (size_t f = 0; f < faces; ++f) unitFace[f] = faceNormal[f].direction();

        // Faces around one position whose unit normals are bit-equal smooth
        // alike: each group keeps them as one direction with their summed
        // normal, so copies of one face, or a flat polygon's triangles, cost
        // a step each instead of a step for every pair.
        struct Direction {
            Vector3 unit, sum;
        };
        std::vector<Direction> directions;
        std::vector<int> directionStart(size_t(groups) + 1, 0);
        std::vector<int> faceDirection(around.size()); // for each entry of `around`
        {
            FlatIndex byDirection(around.size());
            for (size_t gi = 0; gi < size_t(groups); ++gi) {
                directionStart[gi] = int(directions.size());
                for (int j = start[gi]; j < start[gi + 1]; ++j) {
                    const size_t u = size_t(around[size_t(j)]);
                    const uint64_t h =
                        mixBits(mixBits(1469598103934665603ull, &gi, sizeof gi), &unitFace[u], sizeof(Vector3));
                    size_t slot = 0;
                    int d = byDirection.find(
                        h,
                        [&](int e) {
                            return e >= directionStart[gi] &&
                                   std::memcmp(&directions[size_t(e)].unit, &unitFace[u], sizeof(Vector3)) == 0;
                        },
                        slot);
                    if (d < 0) {
                        d = int(directions.size());
                        directions.push_back({unitFace[u], Vector3()});
                        byDirection.insert(slot, h, d);
                    }
                    directions[size_t(d)].sum += faceNormal[u];
                    faceDirection[size_t(j)] = d;
                }
            }
            directionStart[size_t(groups)] = int(directions.size());
        }
        // The smoothed normal of a face of direction d in its group, with
        // the face itself always counted.
        std::vector<Vector3> smoothed(directions.size());
        std::vector<bool> done(directions.size(), false);
        const auto smooth = [&](int gi, int d, size_t f) {
            Vector3 n = faceNormal[f];
            const Direction& own = directions[size_t(d)];
            if (own.unit.dot(own.unit) > cosSmooth) n = own.sum;
            for (int e = directionStart[size_t(gi)]; e < directionStart[size_t(gi) + 1]; ++e)
                if (e != d && own.unit.dot(directions[size_t(e)].unit) > cosSmooth) n += directions[size_t(e)].sum;
            return n.direction();
        };
        // Where each face sits in each of its corners' groups.
        std::vector<int> entryOf(3 * faces, -1);
        for (size_t gi = 0; gi < size_t(groups); ++gi) {
            for (int j = start[gi]; j < start[gi + 1]; ++j) {
                const size_t f = size_t(around[size_t(j)]);
                for (int k = 0; k < 3; ++k) {
                    const size_t corner = size_t(faceCorner[f] + k);
                    if (entryOf[3 * f + size_t(k)] < 0 && size_t(group[size_t(m_cornerCandidate[corner])]) == gi) {
                        entryOf[3 * f + size_t(k)] = j;
                        break;
                    }
                }
            }
        }

        m_candidates.resize(m_cornerCandidate.size());
        for (size_t f = 0; f < faces; ++f) {
            for (int k = 0; k < 3; ++k) {
                const size_t corner = size_t(faceCorner[f] + k);
                const int src = m_cornerCandidate[corner];
                const int gi = group[size_t(src)];
                const int d = faceDirection[size_t(entryOf[3 * f + size_t(k)])];
                Vector3 n;
                if (directions[size_t(d)].unit.dot(directions[size_t(d)].unit) > cosSmooth) {
                    // The same for every face of the direction.
                    if (!done[size_t(d)]) smoothed[size_t(d)] = smooth(gi, d, f);
                    done[size_t(d)] = true;
                    n = smoothed[size_t(d)];
                } else {
                    n = smooth(gi, d, f);
                }
                m_candidates[corner] = {src, n};
                m_cornerCandidate[corner] = int(corner);
            }
        }
    }

    // Joins candidates with bit-equal attributes whose normals differ by
    // less than the weld angle, then rebuilds the arrays and index lists.
    void merge() {
        CPUVertexArray& va = m_geometry.cpuVertexArray;
        const bool allow = m_settings.allowVertexMerging || m_settings.forceVertexMerging;
        const float cosWeld = std::cos(m_settings.maxNormalWeldAngle);
        std::vector<int> remap(m_candidates.size());
        std::vector<int> kept;
        kept.reserve(m_candidates.size());
        FlatIndex byKey(allow ? m_candidates.size() : 0);
        for (size_t i = 0; i < m_candidates.size(); ++i) {
            const Candidate& c = m_candidates[i];
            int found = -1;
            size_t slot = 0;
            const uint64_t h = allow ? key(c.source) : 0;
            if (allow) {
                found = byKey.find(
                    h,
                    [&](int k) {
                        const Candidate& o = m_candidates[size_t(kept[size_t(k)])];
                        return sameAttributes(o.source, c.source) &&
                               (o.normal == c.normal || o.normal.direction().dot(c.normal.direction()) >= cosWeld);
                    },
                    slot);
            }
            if (found < 0) {
                found = int(kept.size());
                kept.push_back(int(i));
                if (allow) byKey.insert(slot, h, found);
            }
            remap[i] = found;
        }

        CPUVertexArray out;
        out.hasTangent = va.hasTangent;
        out.hasTexCoord0 = va.hasTexCoord0;
        out.hasTexCoord1 = va.hasTexCoord1;
        out.hasBones = va.hasBones;
        out.vertex.resize(kept.size());
        const bool t1 = va.texCoord1.size() == va.size(), bi = va.boneIndices.size() == va.size(),
                   bw = va.boneWeights.size() == va.size(), pp = va.prevPosition.size() == va.size();
        for (size_t k = 0; k < kept.size(); ++k) {
            const Candidate& c = m_candidates[size_t(kept[k])];
            const size_t s = size_t(c.source);
            out.vertex[k] = va.vertex[s];
            out.vertex[k].normal = c.normal;
            if (t1) out.texCoord1.append(va.texCoord1[s]);
            if (bi) out.boneIndices.append(va.boneIndices[s]);
            if (bw) out.boneWeights.append(va.boneWeights[s]);
            if (pp) out.prevPosition.append(va.prevPosition[s]);
        }
        size_t corner = 0;
        for (auto* m : m_meshes)
            for (int& i : m->cpuIndexArray) i = remap[size_t(m_cornerCandidate[corner++])];
        va = std::move(out);
    }

    uint64_t key(int s) const {
        const CPUVertexArray& va = m_geometry.cpuVertexArray;
        const Vertex& v = va.vertex[size_t(s)];
        uint64_t h = mixBits(1469598103934665603ull, &v.position, sizeof(Vector3));
        return mixBits(h, &v.texCoord0, sizeof(Vector2));
    }

    bool sameAttributes(int a, int b) const {
        if (a == b) return true;
        const CPUVertexArray& va = m_geometry.cpuVertexArray;
        const Vertex& x = va.vertex[size_t(a)];
        const Vertex& y = va.vertex[size_t(b)];
        if (std::memcmp(&x.position, &y.position, sizeof(Vector3)) != 0) return false;
        if (std::memcmp(&x.texCoord0, &y.texCoord0, sizeof(Vector2)) != 0) return false;
        if (va.hasTangent && std::memcmp(&x.tangent, &y.tangent, sizeof(Vector4)) != 0) return false;
        auto same = [&](const auto& arr) {
            return arr.size() != va.size() || std::memcmp(&arr[size_t(a)], &arr[size_t(b)], sizeof(arr[0])) == 0;
        };
        return same(va.texCoord1) && same(va.boneIndices) && same(va.boneWeights) && same(va.prevPosition);
    }

    void computeTangents() {
        CPUVertexArray& va = m_geometry.cpuVertexArray;
        auto& v = va.vertex;
        std::vector<Vector3> tan1(v.size()), tan2(v.size());
        if (va.hasTexCoord0) {
            for (auto* m : m_meshes) {
                if (!isTriangles(m)) continue;
                const Array<int>& idx = m->cpuIndexArray;
                for (size_t t = 0; t + 2 < size_t(idx.size()); t += 3) {
                    const size_t a = size_t(idx[t]), b = size_t(idx[t + 1]), c = size_t(idx[t + 2]);
                    const Vector3 e1 = v[b].position - v[a].position, e2 = v[c].position - v[a].position;
                    const Vector2 d1 = v[b].texCoord0 - v[a].texCoord0, d2 = v[c].texCoord0 - v[a].texCoord0;
                    const float det = d1.x * d2.y - d2.x * d1.y;
                    if (!(std::fabs(det) > 1e-20f)) continue;
                    const float r = 1.0f / det;
                    const Vector3 s = (e1 * d2.y - e2 * d1.y) * r;
                    const Vector3 tt = (e2 * d1.x - e1 * d2.x) * r;
                    for (size_t k : {a, b, c}) {
                        tan1[k] += s;
                        tan2[k] += tt;
                    }
                }
            }
        }
        for (size_t i = 0; i < size_t(v.size()); ++i) {
            const Vector3 n = v[i].normal;
            Vector3 t = tan1[i] - n * n.dot(tan1[i]);
            if (!usable(t)) {
                // No texture direction: any direction across the normal will do.
                const Vector3 axis = std::fabs(n.x) < 0.9f ? Vector3::unitX() : Vector3::unitY();
                t = axis - n * n.dot(axis);
                if (!usable(t)) t = Vector3::unitX();
            }
            t = t.direction();
            const float w = n.cross(t).dot(tan2[i]) < 0.0f ? -1.0f : 1.0f;
            v[i].tangent = Vector4(t.x, t.y, t.z, w);
        }
        va.hasTangent = true;
    }

    ArticulatedModel::Geometry& m_geometry;
    const ArticulatedModel::CleanGeometrySettings& m_settings;
    std::vector<ArticulatedModel::Mesh*> m_meshes;
    std::vector<Candidate> m_candidates;
    // Corner (in mesh order) -> candidate it uses.
    std::vector<int> m_cornerCandidate;
};

} // namespace

void ArticulatedModel::cleanGeometry(Geometry& geometry, const Array<std::shared_ptr<Mesh>>& meshes,
                                     const CleanGeometrySettings& settings) {
    std::vector<Mesh*> own;
    for (const auto& m : meshes)
        if (m && m->geometry.get() == &geometry) own.push_back(m.get());
    cleanGeometry(geometry, own, settings);
}

void ArticulatedModel::cleanGeometry(Geometry& geometry, const std::vector<Mesh*>& meshesOfGeometry,
                                     const CleanGeometrySettings& settings) {
    Cleaner(geometry, meshesOfGeometry, settings).run();
}

std::vector<std::vector<ArticulatedModel::Mesh*>>
ArticulatedModel::meshesOfEachGeometry(const Array<std::shared_ptr<Geometry>>& geometries,
                                       const Array<std::shared_ptr<Mesh>>& meshes) {
    std::unordered_map<const Geometry*, size_t> index;
    for (size_t i = 0; i < size_t(geometries.size()); ++i)
        if (geometries[i]) index.emplace(geometries[i].get(), i);
    std::vector<std::vector<Mesh*>> out(size_t(geometries.size()));
    for (const auto& m : meshes) {
        if (!m) continue;
        const auto it = index.find(m->geometry.get());
        if (it != index.end()) out[it->second].push_back(m.get());
    }
    return out;
}

void ArticulatedModel::cleanGeometry(const CleanGeometrySettings& settings) {
    const auto meshes = meshesOfEachGeometry(m_geometryArray, m_meshArray);
    for (size_t i = 0; i < size_t(m_geometryArray.size()); ++i)
        if (m_geometryArray[i]) cleanGeometry(*m_geometryArray[i], meshes[i], settings);
}

} // namespace G3D
