#include "GLG3D/ArticulatedModel.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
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

// The directions of one position's faces, each with the sum of its faces'
// normals, as a tree of boxes holding their sums: the sum of every direction
// within an angle of another takes whole boxes inside the angle at once and
// looks at single directions only near its edge, so a position with
// thousands of different normals costs far less than every pair. Which
// directions count is decided exactly as a pair by pair walk decides it.
class DirectionTree {
public:
    struct Item {
        Vector3 unit, sum;
    };

    explicit DirectionTree(std::vector<Item> items) : m_items(std::move(items)) {
        if (!m_items.empty()) build(0, int(m_items.size()));
    }

    // The sum of the items whose unit meets u at u.dot(unit) > cosAngle.
    Vector3 sumWithin(const Vector3& u, float cosAngle) const {
        // A float dot of vectors of length at most one is within a few units
        // of 1e-7 of the real one: boxes this close to the edge are opened.
        constexpr double slack = 1e-5;
        Vector3 n;
        if (m_nodes.empty()) return n;
        int stack[128];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = m_nodes[size_t(stack[--top])];
            double lo = 0, hi = 0;
            for (int a = 0; a < 3; ++a) {
                const double c = u[a], p = c * node.lo[a], q = c * node.hi[a];
                lo += std::min(p, q);
                hi += std::max(p, q);
            }
            if (lo > double(cosAngle) + slack) {
                n += node.sum;
            } else if (hi < double(cosAngle) - slack) {
            } else if (node.left < 0) {
                for (int i = node.begin; i < node.end; ++i)
                    if (u.dot(m_items[size_t(i)].unit) > cosAngle) n += m_items[size_t(i)].sum;
            } else {
                stack[top++] = node.left;
                stack[top++] = node.right;
            }
        }
        return n;
    }

private:
    struct Node {
        float lo[3], hi[3];
        Vector3 sum;
        int begin, end, left = -1, right = -1;
    };
    static constexpr int leafSize = 8;

    int build(int begin, int end) {
        Node node;
        node.begin = begin;
        node.end = end;
        for (int a = 0; a < 3; ++a) {
            node.lo[a] = m_items[size_t(begin)].unit[a];
            node.hi[a] = node.lo[a];
        }
        for (int i = begin; i < end; ++i) {
            const Item& it = m_items[size_t(i)];
            for (int a = 0; a < 3; ++a) {
                node.lo[a] = std::min(node.lo[a], it.unit[a]);
                node.hi[a] = std::max(node.hi[a], it.unit[a]);
            }
            node.sum += it.sum;
        }
        const int index = int(m_nodes.size());
        m_nodes.push_back(node);
        if (end - begin > leafSize) {
            int axis = 0;
            for (int a = 1; a < 3; ++a)
                if (node.hi[a] - node.lo[a] > node.hi[axis] - node.lo[axis]) axis = a;
            const int mid = begin + (end - begin) / 2;
            std::nth_element(m_items.begin() + begin, m_items.begin() + mid, m_items.begin() + end,
                             [axis](const Item& x, const Item& y) { return x.unit[axis] < y.unit[axis]; });
            const int left = build(begin, mid);
            const int right = build(mid, end);
            m_nodes[size_t(index)].left = left;
            m_nodes[size_t(index)].right = right;
        }
        return index;
    }

    std::vector<Item> m_items;
    std::vector<Node> m_nodes;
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
        // Positions with many directions ask a tree of them, built once.
        constexpr int treeFrom = 32;
        std::vector<std::unique_ptr<DirectionTree>> trees(static_cast<size_t>(groups));
        const auto smooth = [&](int gi, int d, size_t f) {
            Vector3 n = faceNormal[f];
            const Direction& own = directions[size_t(d)];
            const bool counted = own.unit.dot(own.unit) > cosSmooth;
            if (directionStart[size_t(gi) + 1] - directionStart[size_t(gi)] > treeFrom) {
                // A direction that is not finite meets none.
                if (!own.unit.isFinite()) return n.direction();
                auto& tree = trees[size_t(gi)];
                if (!tree) {
                    std::vector<DirectionTree::Item> items;
                    for (int e = directionStart[size_t(gi)]; e < directionStart[size_t(gi) + 1]; ++e)
                        if (directions[size_t(e)].unit.isFinite())
                            items.push_back({directions[size_t(e)].unit, directions[size_t(e)].sum});
                    tree = std::make_unique<DirectionTree>(std::move(items));
                }
                // The tree holds the face's own direction; it counts it just
                // when the walk below would.
                const Vector3 around = tree->sumWithin(own.unit, cosSmooth);
                return (counted ? around : n + around).direction();
            }
            if (counted) n = own.sum;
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
    // less than the weld angle (each to the first kept one it may join),
    // then rebuilds the arrays and index lists.
    void merge() {
        CPUVertexArray& va = m_geometry.cpuVertexArray;
        const bool allow = m_settings.allowVertexMerging || m_settings.forceVertexMerging;
        const float cosWeld = std::cos(m_settings.maxNormalWeldAngle);
        std::vector<int> remap(m_candidates.size());
        std::vector<int> kept;
        kept.reserve(m_candidates.size());
        Welder welder(*this, cosWeld, allow ? m_candidates.size() : 0);
        for (size_t i = 0; i < m_candidates.size(); ++i) {
            int found = allow ? welder.find(int(i)) : -1;
            if (found < 0) {
                found = int(kept.size());
                kept.push_back(int(i));
                if (allow) welder.keep(int(i), found);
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

    // Over every attribute sameAttributes compares.
    uint64_t key(int s) const {
        const CPUVertexArray& va = m_geometry.cpuVertexArray;
        const Vertex& v = va.vertex[size_t(s)];
        uint64_t h = mixBits(1469598103934665603ull, &v.position, sizeof(Vector3));
        h = mixBits(h, &v.texCoord0, sizeof(Vector2));
        if (va.hasTangent) h = mixBits(h, &v.tangent, sizeof(Vector4));
        auto add = [&](const auto& arr) {
            if (arr.size() == va.size()) h = mixBits(h, &arr[size_t(s)], sizeof(arr[0]));
        };
        add(va.texCoord1);
        add(va.boneIndices);
        add(va.boneWeights);
        add(va.prevPosition);
        return h;
    }

    // Finds the first kept candidate a candidate joins. Candidates of
    // bit-equal attributes form a class; a class's first few kept ones are
    // tried in turn, and past those its kept unit normals are filed in a
    // grid of cells as wide as the weld angle's chord, so a candidate tries
    // only the kept ones of its cell and the cells around it: a position
    // with thousands of normals apart from each other is not walked whole
    // for each of them.
    class Welder {
    public:
        Welder(const Cleaner& c, float cosWeld, size_t n)
            : m_cleaner(c), m_cosWeld(cosWeld), m_byAttributes(n), m_next(n, -1) {
            // Unit vectors whose dot is at least cosWeld are at most this
            // far apart, with room for the rounding of both.
            const double chord = std::sqrt(std::max(0.0, 2.0 - 2.0 * double(cosWeld)));
            m_cell = chord + 2e-3;
            // Past a right angle the normals a class keeps are few, and a
            // zero normal may join a unit one: every kept one is tried.
            m_useGrid = cosWeld > 0.0f;
        }

        int find(int i) {
            const Candidate& c = m_cleaner.m_candidates[size_t(i)];
            const uint64_t h = m_cleaner.key(c.source);
            size_t slot = 0;
            const int cls = m_byAttributes.find(
                h, [&](int k) { return m_cleaner.sameAttributes(m_classes[size_t(k)].source, c.source); }, slot);
            if (cls < 0) {
                m_pendingClass = int(m_classes.size());
                m_classes.push_back({c.source});
                m_byAttributes.insert(slot, h, m_pendingClass);
                return -1;
            }
            m_pendingClass = cls;
            const Class& k = m_classes[size_t(cls)];
            const Vector3 dir = c.normal.direction();
            if (!k.gridded) {
                for (int e = k.head; e >= 0; e = m_next[size_t(e)])
                    if (joins(e, c, dir)) return m_kept[size_t(e)].index;
                return -1;
            }
            if (!unit(dir)) {
                // A zero normal joins only an equal one, which is not filed
                // in the grid; any other is tried against every kept one.
                if (dir == Vector3()) {
                    for (int e : k.odd)
                        if (joins(e, c, dir)) return m_kept[size_t(e)].index;
                } else {
                    for (int e = k.head; e >= 0; e = m_next[size_t(e)])
                        if (joins(e, c, dir)) return m_kept[size_t(e)].index;
                }
                return -1;
            }
            // Among the cells around, the earliest kept one that joins.
            int best = -1;
            const auto at = cellOf(dir);
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dz = -1; dz <= 1; ++dz) {
                        const auto it = m_cells.find(cellKey(cls, at[0] + dx, at[1] + dy, at[2] + dz));
                        if (it == m_cells.end()) continue;
                        for (int e : m_cellLists[size_t(it->second)]) {
                            if (best >= 0 && m_kept[size_t(e)].index >= best) break;
                            if (joins(e, c, dir)) {
                                best = m_kept[size_t(e)].index;
                                break;
                            }
                        }
                    }
            for (int e : k.odd) {
                if (best >= 0 && m_kept[size_t(e)].index >= best) break;
                if (joins(e, c, dir)) return m_kept[size_t(e)].index;
            }
            return best;
        }

        // Files candidate i, just asked for, as kept vertex `index`.
        void keep(int i, int index) {
            const Candidate& c = m_cleaner.m_candidates[size_t(i)];
            const int e = int(m_kept.size());
            m_kept.push_back({i, index, c.normal.direction()});
            Class& k = m_classes[size_t(m_pendingClass)];
            if (k.tail >= 0)
                m_next[size_t(k.tail)] = e;
            else
                k.head = e;
            k.tail = e;
            if (k.gridded) {
                file(m_pendingClass, e);
            } else if (m_useGrid && ++k.count > gridFrom) {
                k.gridded = true;
                for (int f = k.head; f >= 0; f = m_next[size_t(f)]) file(m_pendingClass, f);
            }
        }

    private:
        static constexpr int gridFrom = 16;
        struct Class {
            int source;
            int head = -1, tail = -1, count = 0;
            bool gridded = false;
            std::vector<int> odd; // kept ones whose normal has no usable direction
        };
        struct Kept {
            int candidate, index;
            Vector3 dir;
        };

        static bool unit(const Vector3& d) {
            const double l = double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z;
            return l > 1.0 - 1e-6 && l < 1.0 + 1e-6;
        }

        bool joins(int e, const Candidate& c, const Vector3& dir) const {
            const Kept& k = m_kept[size_t(e)];
            const Vector3& n = m_cleaner.m_candidates[size_t(k.candidate)].normal;
            return n == c.normal || k.dir.dot(dir) >= m_cosWeld;
        }

        std::array<int, 3> cellOf(const Vector3& d) const {
            std::array<int, 3> at{};
            for (int a = 0; a < 3; ++a) at[size_t(a)] = int(std::floor((double(d[a]) + 1.01) / m_cell)) + 1;
            return at;
        }

        static uint64_t cellKey(int cls, int x, int y, int z) {
            return (uint64_t(uint32_t(cls)) << 33) | (uint64_t(uint32_t(x) & 0x7FF) << 22) |
                   (uint64_t(uint32_t(y) & 0x7FF) << 11) | uint64_t(uint32_t(z) & 0x7FF);
        }

        void file(int cls, int e) {
            const Kept& k = m_kept[size_t(e)];
            const Vector3& n = m_cleaner.m_candidates[size_t(k.candidate)].normal;
            if (!unit(k.dir)) {
                // One holding a NaN joins nothing; zero ones are tried in turn.
                if (n == n) m_classes[size_t(cls)].odd.push_back(e);
                return;
            }
            const auto at = cellOf(k.dir);
            const auto [it, added] = m_cells.emplace(cellKey(cls, at[0], at[1], at[2]), int(m_cellLists.size()));
            if (added) m_cellLists.emplace_back();
            m_cellLists[size_t(it->second)].push_back(e);
        }

        const Cleaner& m_cleaner;
        float m_cosWeld;
        double m_cell = 1;
        bool m_useGrid = false;
        FlatIndex m_byAttributes;
        std::vector<Class> m_classes;
        std::vector<int> m_next; // the next kept one of its class
        std::vector<Kept> m_kept;
        std::unordered_map<uint64_t, int> m_cells;
        std::vector<std::vector<int>> m_cellLists;
        int m_pendingClass = -1;
    };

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
