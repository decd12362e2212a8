/*
 * Draws the edges of axis-aligned and oriented boxes through one template, restoring the device
 * state afterwards.
 */
#include "DrawGL2FastLineBox.h"
#include "GLG3D/Draw.h"
#include "GLG3D/RenderDevice.h"

namespace {
template <class B>
void drawEdges(G3D::RenderDevice* device, const B& box, const G3D::Color4& color, float width) {
    if (!device || box.isEmpty()) return;
    device->pushState();
    device->setLineWidth(width);
    // The fill colour has zero alpha, so the faces stay invisible and only the edges show in the
    // given colour.
    G3D::Draw::box(box, device, G3D::Color4(0, 0, 0, 0), color);
    device->popState();
}
} // namespace

void DrawGL2FastLineBox::draw(G3D::RenderDevice* device, const G3D::AABox& box, const G3D::Color4& color, float width) {
    drawEdges(device, box, color, width);
}

void DrawGL2FastLineBox::draw(G3D::RenderDevice* device, const G3D::Box& box, const G3D::Color4& color, float width) {
    drawEdges(device, box, color, width);
}
