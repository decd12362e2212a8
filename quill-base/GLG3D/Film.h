#pragma once
#include "G3D/Color3.h"
#include "G3D/Color4.h"
#include "G3D/ImageFormat.h"
#include "G3D/Spline.h"
#include "GLG3D/glg3dExport.h"
#include <memory>

namespace G3D {

class FilmSettings;
class Framebuffer;
class RenderDevice;
class Texture;

// Turns the renderer's HDR colour into a displayable picture. Per channel
//   v   = clamp(sensitivity * colour + bloomStrength * bloom, 0, 1)
//   out = toneCurve(v) ^ (1 / gamma)
// where bloom is the part of sensitivity * colour above 1, blurred at half
// size (nothing with bloom strength 0). Alpha comes out 1. Vignettes are
// not drawn: the stage sets both strengths to 0.
class GLG3D_API Film {
public:
    static constexpr int toneCurveSamples = 256;

    // The bloom buffers use `intermediateFormat`; the second format is
    // the engine's (the picture's own) and kept for callers.
    static std::shared_ptr<Film> create(const ImageFormat* intermediateFormat = ImageFormat::RGB16F(),
                                        const ImageFormat* targetFormat = ImageFormat::RGBA8());

    const ImageFormat* intermediateFormat() const { return m_intermediate; }
    const ImageFormat* targetFormat() const { return m_target; }
    // The blurred light above white of the last exposure with bloom, at
    // half size; null before the first.
    const std::shared_ptr<Texture>& bloomTexture() const { return m_bloom[0]; }

    // Draws the exposed input over the device's viewport (into `target`
    // when given, over its whole size).
    void exposeAndRender(RenderDevice* rd, const FilmSettings& settings, const std::shared_ptr<Texture>& input,
                         const std::shared_ptr<Texture>& target = nullptr);

    // What exposeAndRender writes, without bloom, for a pixel of an input
    // of `inputFormat` cleared to `colour`, as 8-bit channels over 255:
    // exposed on the GPU through the same formats, so a target cleared to
    // it matches the exposure to the bit. Worked out again only when the
    // colour, format or settings change.
    Color4 exposedClearColor(RenderDevice* rd, const FilmSettings& settings, const Color3& colour,
                             const ImageFormat* inputFormat);

    // The curve at toneCurveSamples evenly spaced inputs over 0..1, as the
    // shader reads it (linearly between samples). Control points whose
    // times do not increase are taken in time order.
    static void toneCurveTable(const Spline<float>& curve, float out[toneCurveSamples]);
    // What the shader computes for one channel, on the CPU.
    static float expose(float colour, float bloom, const FilmSettings& settings);

private:
    Film() = default;
    void bloom(RenderDevice* rd, const FilmSettings& settings, const std::shared_ptr<Texture>& input);

    const ImageFormat* m_intermediate = nullptr;
    const ImageFormat* m_target = nullptr;
    std::shared_ptr<Texture> m_toneCurve;
    // The table last uploaded, so an unchanged curve is not sent again.
    float m_toneCurveTable[toneCurveSamples] = {};
    bool m_toneCurveUploaded = false;
    // The one-pixel input and picture of exposedClearColor and what it gave last.
    std::shared_ptr<Texture> m_clearInput, m_clearOutput;
    std::shared_ptr<Framebuffer> m_clearInputFramebuffer, m_clearOutputFramebuffer;
    struct ClearKey {
        Color3 colour;
        const ImageFormat* format = nullptr;
        float sensitivity = 0, gamma = 0;
        float table[toneCurveSamples] = {};
    } m_clearKey;
    bool m_clearKnown = false;
    Color4 m_clearExposed;
    std::shared_ptr<Texture> m_bloom[2];
    std::shared_ptr<Framebuffer> m_bloomFramebuffer[2];
};

} // namespace G3D
