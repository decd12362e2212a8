/*
 * Builds geometry in view pixels and hands it to a line drawer and a textured-quad drawer.
 * drawOval takes one polygon from ovalOutline and strokes the same points twice, then may stroke a
 * smaller one for the soft edge. drawTexture turns a box about its centre and draws the picture as
 * a see-through black shape. Unusable sizes or positions end in an empty polygon or an early
 * return, so nothing reaches GL.
 */
#include "DrawGLCanvasBrush.h"
#include "GLG3DCORE/Texture.h"
#include <glad/gl.h>
#include <algorithm>
#include <cmath>
#include <numbers>

std::vector<G3D::Vector2> DrawGLCanvasBrush::ovalOutline(const G3D::Vector2& pos, float r, float shape,
                                                         float rotation) {
    std::vector<G3D::Vector2> out;
    // Written as a negated test so that a NaN radius fails it too, along with zero and negative
    // ones.
    if (!(r > 0.0f) || !std::isfinite(r) || !pos.isFinite()) return out;
    const float ry = r * std::clamp(std::isfinite(shape) ? shape : 1.0f, 0.01f, 1.0f);
    // Chord sag r (1 - cos(pi / n)) kept near 0.25 px.
    const float step = 2.0f * std::acos(std::max(0.0f, 1.0f - 0.25f / r));
    // At r = 100 the step is about 0.141 rad, which gives 45 points, rounded up to 48 below. Both
    // limits are multiples of four, so that rounding cannot pass 720.
    int n = std::clamp(int(std::ceil(2.0f * std::numbers::pi_v<float> / std::max(step, 1e-3f))), 8, 720);
    // A multiple of four puts the ends of both axes on the outline.
    n = (n + 3) / 4 * 4;
    const float c = std::cos(std::isfinite(rotation) ? rotation : 0.0f),
                s = std::sin(std::isfinite(rotation) ? rotation : 0.0f);
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * float(i) / float(n);
        const float x = r * std::cos(a), y = ry * std::sin(a);
        out.emplace_back(pos.x + x * c - y * s, pos.y + x * s + y * c);
    }
    return out;
}

void DrawGLCanvasBrush::drawOval(G3D::Core::RenderDevice* device, const G3D::Vector2& pos, float r, float fallOff,
                                 float shape, float rotation) {
    const std::vector<G3D::Vector2> outer = ovalOutline(pos, r, shape, rotation);
    if (outer.empty()) return;
    // A light ring under a dark one: visible on dark and light paint alike.
    m_line.draw(device, outer, 1, G3D::Color4(1, 1, 1, 0.6f), 3.0f);
    m_line.draw(device, outer, 1, G3D::Color4(0, 0, 0, 0.8f), 1.0f);
    // With r = 20, a fallOff of 0.5 adds an oval of radius 10; a fallOff of 0.95 would give radius
    // 1, too small to read, and is left out.
    if (fallOff > 0.0f && fallOff < 1.0f && r * (1.0f - fallOff) >= 2.0f)
        m_line.draw(device, ovalOutline(pos, r * (1.0f - fallOff), shape, rotation), 1, G3D::Color4(0, 0, 0, 0.35f),
                    1.0f);
}

void DrawGLCanvasBrush::drawTexture(G3D::Core::RenderDevice* /*device*/, const G3D::Rect2D& box, float rotation,
                                    float scale, const std::shared_ptr<G3D::Core::Texture>& sampleTexture) {
    if (!sampleTexture || box.isEmpty() || !box.isFinite()) return;
    const G3D::Vector2 c = box.center();
    const float cs = std::cos(rotation), sn = std::sin(rotation);
    std::vector<float> v;
    auto corner = [&](float x, float y, float u, float t) {
        const float dx = x - c.x, dy = y - c.y;
        v.insert(v.end(), {c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs, u, t});
    };
    // Triangle strip order: the second and third corners form the diagonal both triangles share,
    // so swapping corners would fold the quad.
    corner(box.x0(), box.y0(), 0, 0);
    corner(box.x1(), box.y0(), 1, 0);
    corner(box.x0(), box.y1(), 0, 1);
    corner(box.x1(), box.y1(), 1, 1);
    // At zoom 1 the scale is 10 and alpha is 0.5; at scale 5 it is 0.25, and from 2.5 down it
    // stays at 0.125.
    const float alpha = std::clamp(std::isfinite(scale) ? scale / 10.0f : 1.0f, 0.25f, 1.0f) * 0.5f;
    m_rect.drawVertices(v.data(), 4, GL_TRIANGLE_STRIP, 0, G3D::Color4(0, 0, 0, alpha), sampleTexture->openGLID());
}
