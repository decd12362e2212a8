#include "GLG3D/ArticulatedModel.h"
#include "HangGuard.h"
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <vector>

using namespace G3D;

namespace {

using Vertex = CPUVertexArray::Vertex;
constexpr double kPi = 3.141592653589793;

struct Built {
    ArticulatedModel::Geometry geometry;
    ArticulatedModel::Mesh mesh;
};

// One geometry of `positions` (normals when given) drawn by `indices`.
void fill(Built& b, const std::vector<Vector3>& positions, const std::vector<Vector3>& normals,
          const std::vector<int>& indices) {
    CPUVertexArray& va = b.geometry.cpuVertexArray;
    va.vertex.resize(int(positions.size()));
    for (size_t i = 0; i < positions.size(); ++i) {
        va.vertex[i].position = positions[i];
        va.vertex[i].normal = normals.empty() ? Vector3() : normals[i];
    }
    for (int i : indices) b.mesh.cpuIndexArray.append(i);
}

void clean(Built& b, const ArticulatedModel::CleanGeometrySettings& s = {}) {
    std::vector<ArticulatedModel::Mesh*> meshes{&b.mesh};
    ArticulatedModel::cleanGeometry(b.geometry, meshes, s);
}

// The rules walked pair by pair: a corner's normal sums the (area-weighted)
// normals of the faces around its position that meet its face at less than
// the smoothing angle; then, in order, each vertex joins the first one kept
// at the same place whose normal is within the weld angle.
struct Reference {
    std::vector<Vector3> cornerNormal;
    int vertices = 0;
};

Reference weld(const std::vector<Vector3>& position, const std::vector<Vector3>& normal,
               const std::vector<int>& cornerCandidate, float weldAngle) {
    const float cosWeld = std::cos(weldAngle);
    std::vector<int> kept, remap(position.size());
    for (size_t i = 0; i < position.size(); ++i) {
        int found = -1;
        for (size_t k = 0; k < kept.size() && found < 0; ++k) {
            const int o = kept[k];
            if (position[size_t(o)] == position[i] &&
                (normal[size_t(o)] == normal[i] || normal[size_t(o)].direction().dot(normal[i].direction()) >= cosWeld))
                found = int(k);
        }
        if (found < 0) {
            found = int(kept.size());
            kept.push_back(int(i));
        }
        remap[i] = found;
    }
    Reference r;
    r.vertices = int(kept.size());
    for (int c : cornerCandidate) r.cornerNormal.push_back(normal[size_t(kept[size_t(remap[size_t(c)])])]);
    return r;
}

Reference smoothedAndWelded(const std::vector<Vector3>& p, const std::vector<int>& idx,
                            const ArticulatedModel::CleanGeometrySettings& s) {
    const float cosSmooth = std::cos(s.maxSmoothAngle);
    const size_t faces = idx.size() / 3;
    std::vector<Vector3> area(faces), unit(faces);
    for (size_t f = 0; f < faces; ++f) {
        const Vector3 &a = p[size_t(idx[3 * f])], &b = p[size_t(idx[3 * f + 1])], &c = p[size_t(idx[3 * f + 2])];
        area[f] = (b - a).cross(c - a);
        unit[f] = area[f].direction();
    }
    std::vector<Vector3> position, normal;
    std::vector<int> corners;
    for (size_t f = 0; f < faces; ++f) {
        for (int k = 0; k < 3; ++k) {
            const Vector3& at = p[size_t(idx[3 * f + size_t(k)])];
            Vector3 n;
            for (size_t g = 0; g < faces; ++g) {
                bool around = false;
                for (int j = 0; j < 3; ++j) around = around || p[size_t(idx[3 * g + size_t(j)])] == at;
                if (around && (g == f || unit[f].dot(unit[g]) > cosSmooth)) n += area[g];
            }
            corners.push_back(int(position.size()));
            position.push_back(at);
            normal.push_back(n.direction());
        }
    }
    return weld(position, normal, corners, s.maxNormalWeldAngle);
}

void expectMatches(const Built& b, const Reference& want) {
    const auto& v = b.geometry.cpuVertexArray.vertex;
    EXPECT_EQ(int(v.size()), want.vertices);
    ASSERT_EQ(size_t(b.mesh.cpuIndexArray.size()), want.cornerNormal.size());
    int wrong = 0;
    for (size_t c = 0; c < want.cornerNormal.size(); ++c) {
        const Vector3& got = v[size_t(b.mesh.cpuIndexArray[c])].normal;
        if ((got - want.cornerNormal[c]).length() > 1e-5f) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace

// Hundreds of faces around one position, each facing its own way (some
// copies, some of no area), smoothed and welded as the pair by pair walk
// smooths and welds them; and vertices given their normals, welded so.
TEST(ModelCleanUp, ManyNormalsAtOnePositionCleanAsPairByPair) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coord(-1.0f, 1.0f);
    const Vector3 shared(0.25f, -0.5f, 1.0f);
    std::vector<Vector3> positions{shared};
    std::vector<int> indices;
    for (int f = 0; f < 600; ++f) {
        const int a = int(positions.size());
        positions.push_back(shared + Vector3(coord(random), coord(random), coord(random)));
        positions.push_back(shared + Vector3(coord(random), coord(random), coord(random)));
        // Every seventh face has no area: two of its corners are one vertex.
        indices.insert(indices.end(), {0, a, f % 7 == 0 ? a : a + 1});
        // Every fifth face again, as a copy.
        if (f % 5 == 0) indices.insert(indices.end(), {0, a, a + 1});
    }
    const ArticulatedModel::CleanGeometrySettings settings;
    {
        SCOPED_TRACE("normals smoothed");
        Built b;
        fill(b, positions, {}, indices);
        clean(b, settings);
        expectMatches(b, smoothedAndWelded(positions, indices, settings));
    }
    {
        SCOPED_TRACE("normals given");
        // As many vertices at one place, each with its own normal.
        std::vector<Vector3> at, normals;
        std::vector<int> corners;
        for (int i = 0; i < 3000; ++i) {
            at.push_back(i % 3 == 0 ? shared : Vector3(float(i), 0, 0));
            Vector3 n(coord(random), coord(random), coord(random));
            normals.push_back(i % 11 == 0 && i > 0 ? normals[size_t(i - 1)] : n.direction());
            corners.push_back(i);
        }
        Built b;
        fill(b, at, normals, corners);
        clean(b, settings);
        expectMatches(b, weld(at, normals, corners, settings.maxNormalWeldAngle));
    }
}

// A crown of 200000 triangles around one point, each leaning out along its
// own azimuth: each faces its own way, and smooths with the faces within
// the smoothing angle of it (the pair by pair walk took minutes). The limit
// only catches that.
TEST(ModelCleanUp, ManyNormalsAtOnePositionTakeTimeInProportion) {
    constexpr int faces = 200000;
    const Vector3 top(0, 0, 1);
    std::vector<Vector3> positions{top};
    std::vector<int> indices;
    for (int i = 0; i < faces; ++i) {
        const double a = 2 * kPi * i / faces, c = std::cos(a), s = std::sin(a);
        // Two far corners either side of the azimuth, below the top.
        for (const double w : {-0.5, 0.5})
            positions.push_back(top + Vector3(float(c - w * s), float(s + w * c), -1.0f));
        indices.insert(indices.end(), {0, 2 * i + 1, 2 * i + 2});
    }
    Built b;
    fill(b, positions, {}, indices);
    {
        quilltest::HangGuard guard("cleaning 200000 faces around a point", std::chrono::seconds(30));
        clean(b);
    }
    // By symmetry each corner's smoothed normal at the top is the first
    // face's turned by the face's azimuth; a welded corner takes the first
    // kept normal within the weld angle of its own.
    const auto& v = b.geometry.cpuVertexArray.vertex;
    const Vector3 first = v[size_t(b.mesh.cpuIndexArray[0])].normal;
    EXPECT_GT(first.x, 0.1f);
    EXPECT_GT(first.z, 0.1f);
    EXPECT_NEAR(first.y, 0.0f, 1e-5f);
    const float cosWeld = std::cos(ArticulatedModel::CleanGeometrySettings().maxNormalWeldAngle) - 1e-5f;
    int wrong = 0;
    for (int f = 0; f < faces; ++f) {
        const Vertex& corner = v[size_t(b.mesh.cpuIndexArray[3 * f])];
        ASSERT_EQ(corner.position, top);
        const double a = 2 * kPi * f / faces;
        const Vector3 own(float(first.x * std::cos(a)), float(first.x * std::sin(a)), first.z);
        if (!(corner.normal.dot(own) >= cosWeld)) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    int atTop = 0;
    for (const Vertex& x : v) atTop += x.position == top;
    EXPECT_GE(atTop, 10);
    EXPECT_LE(atTop, 100);
}
