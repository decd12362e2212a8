/*
 * Draws boxes and arrows through a RenderDevice in immediate mode, between a state push and pop.
 * Both public box overloads turn their shape into eight corners and pass them to the private
 * overload, which relies on them for the null and empty checks. The short arrow only works out a
 * head size for the long one.
 */
#include "GLG3D/Draw.h"
#include "GLG3D/RenderDevice.h"
#include <algorithm>
#include <cmath>

namespace G3D {

namespace {
// Corner bits: 1 = +x, 2 = +y, 4 = +z.
const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
// The two corners of an edge differ in a single bit: the first four pairs run along x, the next
// four along y and the last four along z.
const int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                           {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
} // namespace

void Draw::box(const Vector3 corner[8], RenderDevice* rd, const Color4& solid, const Color4& wire) {
    rd->pushState();
    rd->setBlendFunc(RenderDevice::BLEND_SRC_ALPHA, RenderDevice::BLEND_ONE_MINUS_SRC_ALPHA);
    if (solid.a > 0.0f) {
        rd->setColor(solid);
        rd->beginPrimitive(PrimitiveType::QUADS);
        // Corners are looked up by their bit number, so the array passed in must follow the same
        // bit order as the tables.
        for (const auto& face : kFaces)
            for (int c : face) rd->sendVertex(corner[c]);
        rd->endPrimitive();
    }
    if (wire.a > 0.0f) {
        rd->setColor(wire);
        rd->beginPrimitive(PrimitiveType::LINES);
        for (const auto& edge : kEdges) {
            rd->sendVertex(corner[edge[0]]);
            rd->sendVertex(corner[edge[1]]);
        }
        rd->endPrimitive();
    }
    rd->popState();
}

void Draw::box(const AABox& b, RenderDevice* rd, const Color4& solid, const Color4& wire) {
    if (!rd || b.isEmpty()) return;
    Vector3 corner[8];
    for (int i = 0; i < 8; ++i) corner[i] = b.corner(i);
    box(corner, rd, solid, wire);
}

void Draw::box(const Box& b, RenderDevice* rd, const Color4& solid, const Color4& wire) {
    if (!rd || b.isEmpty()) return;
    Vector3 corner[8];
    for (int i = 0; i < 8; ++i) corner[i] = b.corner(i);
    box(corner, rd, solid, wire);
}

void Draw::arrow(const Vector3& start, const Vector3& direction, RenderDevice* rd, const Color4& color, float scale) {
    // Half the length, times the 0.4 used for the cone, gives a fifth: a direction of length 10
    // gets a head 2 long at scale 1. The final zero leaves the line width alone.
    arrow(start, direction, rd, color, direction.length() * 0.5f, scale, 0.0f);
}

void Draw::arrow(const Vector3& start, const Vector3& direction, RenderDevice* rd, const Color4& color, float headSize,
                 float scale, float pixelScale) {
    const float length = direction.length();
    // A zero direction has no axis, and the division below would produce non-finite vertices.
    if (!rd || length <= 0.0f) return;
    const Vector3 axis = direction / length;
    // The cross product with a nearly parallel vector is close to zero, so an axis close to
    // vertical uses x as its helper instead of y.
    const Vector3 helper = std::fabs(axis.y) > 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    const Vector3 u = axis.cross(helper).direction(), v = axis.cross(u);
    const Vector3 tip = start + direction;
    // The head never exceeds the arrow itself, so its base cannot fall behind the start point.
    const float headLength = std::min(length, 0.4f * headSize * scale);
    const Vector3 base = tip - axis * headLength;
    const float radius = headLength * 0.4f;
    constexpr int sides = 12;

    rd->pushState();
    rd->setColor(color);
    // No pixel scale keeps the line width the caller set.
    if (pixelScale > 0.0f) rd->setLineWidth(std::max(1.0f, std::floor(pixelScale)));
    rd->beginPrimitive(PrimitiveType::LINES);
    rd->sendVertex(start);
    rd->sendVertex(base);
    rd->endPrimitive();
    rd->beginPrimitive(PrimitiveType::TRIANGLE_FAN);
    rd->sendVertex(tip);
    // Runs to sides inclusive: the 13th rim vertex repeats the first angle and closes the cone.
    for (int i = 0; i <= sides; ++i) {
        const float a = 6.2831853f * float(i) / float(sides);
        rd->sendVertex(base + (u * std::cos(a) + v * std::sin(a)) * radius);
    }
    rd->endPrimitive();
    rd->popState();
}

} // namespace G3D
