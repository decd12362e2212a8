/*
 * Turns entry ids into colours and back, lets read-back pixels decide what was picked, and
 * computes where a magic transform puts an entry. Ids pass through encodeId into the render, and
 * clickWinner or rectangleIds decode the pixels that return. Separately, targetFrame builds a
 * point and axes that placeEntry applies to an entry's local values and previewMatrix to its
 * display. Nothing is stored between calls: the caller hands the last target back in.
 */
#include "StagePickRules.h"
#include "G3D/CoordinateFrame.h"
#include <cmath>

namespace StagePickRules {

// Lowest byte first: 70000 becomes {112, 17, 1}, and 112 + 256 * 17 + 65536 * 1 gives it back.
// Bits above the 24th are lost.
std::array<std::uint8_t, 3> encodeId(std::uint32_t id) {
    return {std::uint8_t(id & 255), std::uint8_t((id >> 8) & 255), std::uint8_t((id >> 16) & 255)};
}

std::uint32_t decodeId(const std::uint8_t* p) { return std::uint32_t(p[0]) + 256u * p[1] + 65536u * p[2]; }

int clickWinner(const std::uint8_t* rgba, int idCount) {
    std::vector<int> counts(std::size_t(std::max(idCount, 0)), 0);
    // Rows and columns 7 to 12 leave 7 pixels on each side of the 20.
    for (int row = 7; row <= 12; ++row)
        for (int col = 7; col <= 12; ++col) {
            const std::uint32_t id = decodeId(rgba + 4 * (row * ClickSide + col));
            // Drops the background and stray colours. The max keeps a negative count from wrapping
            // to a huge unsigned limit.
            if (id < std::uint32_t(std::max(idCount, 0))) ++counts[id];
        }
    int winner = -1, best = 0;
    // Ids rise and the test is strict, so 12 pixels each for ids 2 and 5 pick 2.
    for (int id = 0; id < int(counts.size()); ++id)
        if (counts[id] > best) {
            best = counts[id];
            winner = id;
        }
    return winner;
}

std::vector<int> rectangleIds(const std::uint8_t* rgba, int pixelCount, int idCount) {
    // One flag per id gives sorted, unique results: pixels 5, 2, 5 return {2, 5}.
    std::vector<char> seen(std::size_t(std::max(idCount, 0)), 0);
    for (int i = 0; i < pixelCount; ++i) {
        const std::uint32_t id = decodeId(rgba + 4 * i);
        if (id < std::uint32_t(std::max(idCount, 0))) seen[id] = 1;
    }
    std::vector<int> ids;
    for (int id = 0; id < int(seen.size()); ++id)
        if (seen[id]) ids.push_back(id);
    return ids;
}

namespace {

bool finite(const G3D::Vector3& v) { return v.isFinite(); }

// A unit vector, or none when `v` has no direction.
bool unitOf(const G3D::Vector3& v, G3D::Vector3& out) {
    const float l = v.length();
    if (!(l > 1e-6f) || !std::isfinite(l)) return false;
    out = v / l;
    return finite(out);
}

} // namespace

TargetFrame targetFrame(const G3D::Vector4& pickedPosition, const G3D::Vector4& pickedNormal, bool rotate,
                        const G3D::Matrix4& entryWorld, const TargetFrame& previous) {
    TargetFrame t = previous;
    const float length = std::sqrt(pickedPosition.dot(pickedPosition));
    t.picked = false;
    // The length includes w, so a point at the world origin with w 1 is still a hit.
    if (!(length > 0.001f) || !pickedPosition.xyz().isFinite()) return t;
    const G3D::Vector3 c0 = entryWorld.column(0).xyz(), c1 = entryWorld.column(1).xyz(),
                       c2 = entryWorld.column(2).xyz();

    // The entry's own axes, or the world's when the entry has none.
    G3D::Vector3 ex, ey, ez;
    // One unusable axis replaces all three, so entry and world axes are never mixed.
    if (!unitOf(c0, ex) || !unitOf(c1, ey) || !unitOf(c2, ez)) {
        ex = G3D::Vector3(1, 0, 0);
        ey = G3D::Vector3(0, 1, 0);
        ez = G3D::Vector3(0, 0, 1);
    }
    t.x = ex;
    t.y = ey;
    t.z = ez;
    // A NaN w counts as the "no normal" marker, as 0.5 does.
    const bool normalRead = !(std::isnan(pickedNormal.w) || pickedNormal.w == 0.5f);
    G3D::Vector3 n;
    // With normal (0, 1, 0) and entry Z (0, 0, 1), X becomes (1, 0, 0) and Z (0, 0, 1).
    if (rotate && normalRead && unitOf(pickedNormal.xyz(), n)) {
        G3D::Vector3 x;
        if (!unitOf(n.cross(ez), x)) {
            // The normal lies along the entry's Z axis: its X axis, made
            // perpendicular to the normal, is the second axis.
            if (!unitOf(ex - n * ex.dot(n), x)) x = ex;
        }
        G3D::Vector3 z;
        if (unitOf(x.cross(n), z)) {
            t.y = n;
            t.x = x;
            t.z = z;
        }
    }
    t.position = pickedPosition.xyz();
    t.picked = true;
    return t;
}

EntryPlacement placeEntry(const TargetFrame& target, bool translate, const G3D::Matrix4& world,
                          const G3D::Matrix4* parentWorld, const G3D::Vector3& translation,
                          const G3D::Matrix3& rotation, const G3D::Vector3& pivot) {
    const G3D::Vector3 pos = world.column(3).xyz();
    const G3D::Matrix3 W3 = world.upper3x3();
    const G3D::Vector3 D = translate ? target.position - W3 * pivot : pos;
    G3D::Vector3 E = D - pos;
    // The stored translation is local: under a parent scaled by 2, a world offset of 10 becomes 5.
    if (parentWorld) E = parentWorld->upper3x3().inverse(1e-6f) * E;

    G3D::Matrix4 unscaled = world;
    G3D::Vector3 scale, shear;
    // Scale and shear must go first, or the inverse below would carry them into the rotation.
    unscaled.extractAndRemoveScalingAndShear(scale, shear);
    G3D::Matrix3 L = target.rotation() * unscaled.upper3x3().inverse(1e-6f);
    if (parentWorld) {
        G3D::Matrix4 p = *parentWorld;
        p.extractAndRemoveScalingAndShear(scale, shear);
        const G3D::Matrix3 P3 = p.upper3x3();
        // L turns the entry in world space; this restates the same turn in the parent's axes,
        // since the result multiplies a local rotation.
        L = P3.inverse(1e-6f) * L * P3;
    }
    return {translation + E, L * rotation};
}

G3D::Matrix4 previewMatrix(const TargetFrame& target, bool translate, const G3D::Matrix4& world,
                           const G3D::Vector3& pivot) {
    const G3D::Matrix3 R = target.rotation();
    const G3D::CoordinateFrame F = world.approxCoordinateFrame();
    // Solves T + R * pivot = wanted point. With no rotation, pivot (0, 1, 0) and target (5, 0, 0)
    // give T = (5, -1, 0).
    const G3D::Vector3 T =
        translate ? target.position - R * pivot : world.column(3).xyz() + F.rotation * pivot - R * pivot;
    return G3D::Matrix4(R, T) * G3D::Matrix4::scale(F.scale);
}

} // namespace StagePickRules
