/*
 * Draws 2D and 3D point lists as lines through one shared template, which sends the vertices one
 * by one. Width, colour and blending are set between a push and a pop of the device state, so they
 * don't leak into later drawing.
 */
#include "DrawGL2FastLine.h"
#include "GLG3D/RenderDevice.h"
#include <algorithm>

namespace {

// Types other than 1 and 2 fall back to separate segments.
G3D::PrimitiveType primitiveOf(int type) {
    switch (type) {
        case 1: return G3D::PrimitiveType(0x0002); // GL_LINE_LOOP
        case 2: return G3D::PrimitiveType::LINE_STRIP;
        default: return G3D::PrimitiveType::LINES;
    }
}

template <class V>
void drawLines(G3D::RenderDevice* device, const std::vector<V>& points, int type, const G3D::Color4& color, float width,
               int count) {
    // A count beyond the list is cut to its size: 10 with 4 points draws 4.
    const size_t n = count < 0 ? points.size() : std::min(points.size(), size_t(count));
    // Returns before the push, so the state stack stays balanced.
    if (!device || n < 2) return;
    device->pushState();
    device->setLineWidth(width);
    device->setColor(color);
    device->setBlendFunc(G3D::RenderDevice::BLEND_SRC_ALPHA, G3D::RenderDevice::BLEND_ONE_MINUS_SRC_ALPHA);
    device->beginPrimitive(primitiveOf(type));
    for (size_t i = 0; i < n; ++i) device->sendVertex(points[i]);
    device->endPrimitive();
    device->popState();
}

} // namespace

void DrawGL2FastLine::draw(G3D::RenderDevice* device, const std::vector<G3D::Vector3>& points, int type,
                           const G3D::Color4& color, float width, int count) {
    drawLines(device, points, type, color, width, count);
}

void DrawGL2FastLine::draw(G3D::RenderDevice* device, const std::vector<G3D::Vector2>& points, int type,
                           const G3D::Color4& color, float width, int count) {
    drawLines(device, points, type, color, width, count);
}
