#pragma once
#include "G3D/Color4.h"
#include "G3D/Rect2D.h"
#include "QuillAppExport.h"
#include <memory>
#include <string>

namespace G3D {
class RenderDevice;
class Shader;
class Texture;
} // namespace G3D

// Rectangles on the stage's device, in its current (usually 2D) matrices,
// through a shader of the data folder: "unlit2.*" fills and textures,
// "selectionStipple.*" dashes outlines. `mode` 0 blends by alpha, 1
// replaces what is there. Made without a GL context.
class QUILLAPP_API DrawGL2FastRect2D {
public:
    explicit DrawGL2FastRect2D(const std::string& shaderPattern = "unlit2.*");

    // The colour, times the texture when there is one; `flipY` reads the
    // texture upside down (images drawn by GL into textures). The texture's
    // colour channels are raised to `gamma` first.
    void drawFill(G3D::RenderDevice* device, const G3D::Rect2D& rect, int mode, const G3D::Color4& color,
                  const std::shared_ptr<G3D::Texture>& texture = nullptr, bool flipY = false, float gamma = 1.0f);
    // A GL texture someone else owns, `width` x `height`.
    void drawFill(G3D::RenderDevice* device, const G3D::Rect2D& rect, int mode, const G3D::Color4& color,
                  unsigned glTexture, int width, int height, bool flipY = false, float gamma = 1.0f);
    // An outline `width` pixels wide on the rectangle's edge pixels.
    void drawPoly(G3D::RenderDevice* device, const G3D::Rect2D& rect, int mode, const G3D::Color4& color, float width);
    const std::string& shaderPattern() const { return m_pattern; }
    // Keeps no GL object of its own (the shader is the engine's, shared).
    void deleteGL() {}

private:
    void draw(G3D::RenderDevice* device, const float* xyuv, int count, int primitive, int mode,
              const G3D::Color4& color, const std::shared_ptr<G3D::Texture>& texture, float width, float gamma);

    std::string m_pattern;
    std::shared_ptr<G3D::Shader> m_shader;
};
