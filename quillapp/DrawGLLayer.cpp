/*
 * Places canvas-space pictures on screen by moving each corner through the view's transform and
 * drawing the resulting triangles in view pixels. drawTexture and drawTextureParts do this for a
 * texture the caller owns, while drawLayer uploads a layer's tiles one after another into a single
 * texture of its own and calls drawTexture for each. The static upload helpers create or refill
 * textures and put back the GL bindings and unpack settings they change.
 */
#include "DrawGLLayer.h"
#include "CanvasGLSettings.h"
#include "Layer.h"
#include "Tile.h"
#include "TileUtils.h"
#include <glad/gl.h>
#include <cmath>
#include <unordered_set>

// Measures how long the canvas's top edge is in the view, which rotation and pan do not alter: a
// 100-pixel edge covering 250 view pixels gives 2.5. An empty canvas or a degenerate transform
// gives 1, so the result can always be divided by.
float DrawGLLayer::viewScale(const CanvasGLSettings& settings, int w, int h) {
    if (w <= 0 || h <= 0) return 1.0f;
    G3D::Vector2 a(0.0f, 0.0f), b(float(w), 0.0f);
    settings.canvasSpaceToViewportSpace(w, h, a);
    settings.canvasSpaceToViewportSpace(w, h, b);
    const float s = (b - a).length() / float(w);
    return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

namespace {

// Makes `texture` (0: a new one) hold w x h pixels in `format`/`type`, top
// row first, stored as the driver picks for `internalFormat`.
void uploadPixels(unsigned& texture, const void* pixels, int w, int h, GLint internalFormat, GLenum format,
                  GLenum type) {
    GLint previous = 0, alignment = 4, unpackBuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
    // While an unpack buffer is bound, GL reads the pixel pointer as an offset into that buffer,
    // not as memory.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Filtering and wrapping belong to the texture object, so setting them at creation is enough.
    // The linear minifying filter needs no mipmaps, and clamping stops opposite edges bleeding
    // into each other.
    if (!texture) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    // Respecifies the whole image, so a reused texture may change size from one call to the next.
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, type, pixels);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(unpackBuffer));
}

} // namespace

void DrawGLLayer::uploadRGBA(unsigned& texture, const uint8_t* rgba, int w, int h) {
    uploadPixels(texture, rgba, w, h, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
}

void DrawGLLayer::uploadARGB32(unsigned& texture, const uint32_t* argb, int w, int h) {
    // The unsized format lets Mesa keep the words as they come (BGRA in
    // memory), the order its software rasteriser samples and copies fast.
    uploadPixels(texture, argb, w, h, GL_RGBA, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
}

// The texture must already exist, as the handle comes by value and 0 is ignored. The part is not
// clipped here: the caller keeps it inside both the picture and the texture.
void DrawGLLayer::uploadRGBAPart(unsigned texture, const uint8_t* rgba, int w, int x, int y, int pw, int ph) {
    if (!texture || pw <= 0 || ph <= 0) return;
    GLint previous = 0, alignment = 4, unpackBuffer = 0, rowLength = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Makes GL step a whole picture row between the part's rows; otherwise it would take the rows
    // as packed pw pixels apart.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Starts at the part's first pixel: with w = 100 and (x, y) = (10, 2) that is (200 + 10) * 4 =
    // 840 bytes in.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE,
                    rgba + (size_t(y) * size_t(w) + size_t(x)) * 4);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(unpackBuffer));
}

void DrawGLLayer::drawTexture(G3D::Core::RenderDevice* /*device*/, const CanvasGLSettings& settings, int w, int h,
                              const G3D::Rect2D& rect, unsigned texture, float opacity, bool opaque) {
    // The negated opacity test also turns away NaN.
    if (!texture || w <= 0 || h <= 0 || rect.isEmpty() || !rect.isFinite() || !(opacity > 0.0f)) return;
    std::vector<float> v;
    auto corner = [&](float x, float y, float u, float t) {
        G3D::Vector2 p(x, y);
        settings.canvasSpaceToViewportSpace(w, h, p);
        v.insert(v.end(), {p.x, p.y, u, t});
    };
    // The two triangles a strip of the four corners makes, given apart:
    // Mesa's software rasteriser takes an upright pair of triangles for a
    // rectangle, which it fills on its fast path, and never a strip.
    corner(rect.x0(), rect.y0(), 0, 0);
    corner(rect.x1(), rect.y0(), 1, 0);
    corner(rect.x0(), rect.y1(), 0, 1);
    corner(rect.x0(), rect.y1(), 0, 1);
    corner(rect.x1(), rect.y0(), 1, 0);
    corner(rect.x1(), rect.y1(), 1, 1);
    // Below full opacity the picture must mix with what is there, whatever the caller promised.
    // When it does replace, the tint is plain white, which is what lets drawVertices choose its
    // copy program.
    const bool replace = opaque && opacity >= 1.0f;
    m_rect.drawVertices(v.data(), 6, GL_TRIANGLES, replace ? 1 : 0, G3D::Color4(1, 1, 1, std::min(opacity, 1.0f)),
                        texture);
}

void DrawGLLayer::drawTextureParts(G3D::Core::RenderDevice* /*device*/, const CanvasGLSettings& settings, int w, int h,
                                   const G3D::Rect2D& rect, const std::vector<G3D::Rect2D>& parts, unsigned texture,
                                   float opacity) {
    if (!texture || w <= 0 || h <= 0 || rect.isEmpty() || !rect.isFinite() || !(opacity > 0.0f) || parts.empty())
        return;
    std::vector<float> v;
    // Six vertices of four floats for each part.
    v.reserve(parts.size() * 24);
    auto corner = [&](float u, float t) {
        // Position and texture coordinate come from the same fraction, so a part lands exactly
        // where the full picture would put it. With the rectangle at x 100 and 200 wide, u = 0.25
        // gives x = 150.
        G3D::Vector2 p(rect.x0() + u * rect.width(), rect.y0() + t * rect.height());
        settings.canvasSpaceToViewportSpace(w, h, p);
        v.insert(v.end(), {p.x, p.y, u, t});
    };
    for (const G3D::Rect2D& part : parts) {
        corner(part.x0(), part.y0());
        corner(part.x1(), part.y0());
        corner(part.x0(), part.y1());
        corner(part.x1(), part.y0());
        corner(part.x1(), part.y1());
        corner(part.x0(), part.y1());
    }
    // Parts are blended in one call, so overlapping ones would show twice where they are
    // translucent.
    m_rect.drawVertices(v.data(), int(v.size() / 4), GL_TRIANGLES, 0, G3D::Color4(1, 1, 1, std::min(opacity, 1.0f)),
                        texture);
}

void DrawGLLayer::drawLayer(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, int w, int h,
                            const Layer& layer, float opacity) {
    constexpr int T = TileUtils::tileSize;
    std::unordered_set<int> keys;
    layer.getTiles(keys);
    // The set has no order, which does no harm since tiles sit side by side on a grid and do not
    // cover each other.
    for (int key : keys) {
        const int tx = TileUtils::keyX(key), ty = TileUtils::keyY(key);
        std::shared_ptr<Tile> tile = layer.getTile(tx, ty);
        // The upload reads T x T pixels, so a tile without pixels or of another size must not
        // reach it.
        if (!tile || !tile->pixels || tile->size != T) continue;
        // Each upload overwrites the previous tile, so the draw has to follow before the next one.
        // Tile (2, 1) covers the canvas from (2T, T).
        uploadRGBA(m_tileTexture, tile->pixels, T, T);
        drawTexture(device, settings, w, h, G3D::Rect2D::xywh(float(tx * T), float(ty * T), float(T), float(T)),
                    m_tileTexture, opacity);
    }
}

// Frees only what this object made; textures filled through the static helpers stay with their
// callers.
void DrawGLLayer::deleteGL() {
    m_rect.deleteGL();
    if (m_tileTexture) glDeleteTextures(1, &m_tileTexture);
    m_tileTexture = 0;
}
