#pragma once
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
    std::shared_ptr<Texture> m_bloom[2];
    std::shared_ptr<Framebuffer> m_bloomFramebuffer[2];
};

} // namespace G3D
