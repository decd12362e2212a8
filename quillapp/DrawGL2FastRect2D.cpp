/*
 * Draws small textured or plain shapes with a shader, from points packed as x, y, u, v. The fill
 * and outline methods only build four such points and hand them to draw(), which uploads them,
 * picks the shader variant and sets the blending. The device state is pushed and popped around the
 * drawing.
 */
#include "DrawGL2FastRect2D.h"
#include "GLG3D/Args.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Shader.h"
#include "GLG3D/Texture.h"
#include "GLG3D/VertexBuffer.h"
#include <vector>

// Keeps only the pattern; the shader is loaded at the first draw and reused after that.
DrawGL2FastRect2D::DrawGL2FastRect2D(const std::string& shaderPattern) : m_pattern(shaderPattern) {}

void DrawGL2FastRect2D::draw(G3D::RenderDevice* device, const float* xyuv, int count, int primitive, int mode,
                             const G3D::Color4& color, const std::shared_ptr<G3D::Texture>& texture, float width,
                             float gamma) {
    if (!device) return;
    if (!m_shader) m_shader = G3D::Shader::getShaderFromPattern(m_pattern);
    std::vector<G3D::Vector3> positions;
    std::vector<G3D::Vector2> texCoords;
    // Each point takes four floats, so xyuv must hold 4 * count of them; point 2 reads indices 8
    // to 11.
    for (int i = 0; i < count; ++i) {
        positions.emplace_back(xyuv[4 * i], xyuv[4 * i + 1], 0.0f);
        texCoords.emplace_back(xyuv[4 * i + 2], xyuv[4 * i + 3]);
    }
    // Both arrays share one buffer, sized for a position and a texture coordinate per point. It is
    // created anew for each call.
    auto buffer = G3D::VertexBuffer::create(size_t(count) * (sizeof(G3D::Vector3) + sizeof(G3D::Vector2)),
                                            G3D::VertexBuffer::WRITE_EVERY_FRAME);
    G3D::Args args;
    args.setAttributeArray("positions", G3D::AttributeArray(positions, buffer));
    args.setAttributeArray("texCoords", G3D::AttributeArray(texCoords, buffer));
    args.setPrimitiveType(G3D::PrimitiveType(unsigned(primitive)));
    args.setNumIndices(count);
    args.setUniform("color", color);
    // The macro and its uniform go together: the texture is bound only for the variant that is
    // told it has one.
    args.setMacro("HAS_TEXTURE", texture ? 1 : 0);
    if (texture) args.setUniform("textureMap", texture);
    // Gamma counts only with a texture, and 1 selects the variant without it.
    args.setMacro("HAS_GAMMA", texture && gamma != 1.0f ? 1 : 0);
    if (texture && gamma != 1.0f) args.setUniform("gamma", gamma);

    device->pushState();
    device->setColor(color);
    device->setLineWidth(width);
    // Mode 0 blends by the source alpha; other modes overwrite the target, alpha included.
    if (mode == 0)
        device->setBlendFunc(G3D::RenderDevice::BLEND_SRC_ALPHA, G3D::RenderDevice::BLEND_ONE_MINUS_SRC_ALPHA);
    else
        device->setBlendFunc(G3D::RenderDevice::BLEND_ONE, G3D::RenderDevice::BLEND_ZERO);
    device->apply(m_shader, args);
    device->popState();
}

void DrawGL2FastRect2D::drawFill(G3D::RenderDevice* device, const G3D::Rect2D& r, int mode, const G3D::Color4& color,
                                 const std::shared_ptr<G3D::Texture>& texture, bool flipY, float gamma) {
    if (r.isEmpty()) return;
    // Texture v runs up the image as GL stores it; a rectangle's top shows
    // the texture's top row unless flipped.
    const float top = flipY ? 0.0f : 1.0f, bottom = 1.0f - top;
    // The corners run around the rectangle, as a triangle fan needs: (x0, y0), (x0, y1), (x1, y1),
    // (x1, y0). Unflipped, y0 gets v 1 and y1 gets v 0.
    const float xyuv[] = {r.x0(), r.y0(), 0, top,    r.x0(), r.y1(), 0, bottom,
                          r.x1(), r.y1(), 1, bottom, r.x1(), r.y0(), 1, top};
    draw(device, xyuv, 4, 0x0006 /* triangle fan */, mode, color, texture, 1.0f, gamma);
}

void DrawGL2FastRect2D::drawFill(G3D::RenderDevice* device, const G3D::Rect2D& rect, int mode, const G3D::Color4& color,
                                 unsigned glTexture, int width, int height, bool flipY, float gamma) {
    // A texture name of 0 means none, and the rectangle is filled with the plain colour.
    drawFill(device, rect, mode, color,
             glTexture ? G3D::Texture::fromGLTexture("DrawGL2FastRect2D", glTexture, width, height) : nullptr, flipY,
             gamma);
}

void DrawGL2FastRect2D::drawPoly(G3D::RenderDevice* device, const G3D::Rect2D& r, int mode, const G3D::Color4& color,
                                 float width) {
    if (r.isEmpty()) return;
    // Through the centres of the edge pixels, so a one-pixel line lands on them.
    const float x0 = r.x0() + 0.5f, y0 = r.y0() + 0.5f, x1 = r.x1() - 0.5f, y1 = r.y1() - 0.5f;
    // A rectangle from 10 to 20 is outlined from 10.5 to 19.5. The texture coordinates stay 0
    // because no texture is passed, and the loop closes the fourth side itself.
    const float xyuv[] = {x0, y0, 0, 0, x0, y1, 0, 0, x1, y1, 0, 0, x1, y0, 0, 0};
    draw(device, xyuv, 4, 0x0002 /* line loop */, mode, color, nullptr, width, 1.0f);
}
