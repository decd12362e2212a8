#pragma once
#include "QuillCoreExport.h"
#include "G3D/Color3.h"
#include "G3D/Vector2.h"
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class BrushPreset;
class Layer;
class SimpleImage;
namespace G3D {
class Random;
}

// The painting kernel: stamps the dabs of one piece of a stroke into a
// layer's tiles, accumulating 16-bit fixed-point coverage that is dithered
// into the tiles' 8-bit alpha. Dab placement along the pen path belongs to
// the caller.
class QUILLCORE_API BrushRendering {
public:
    // Full value of the per-stroke 16-bit shares (flow, pressure, ...).
    static constexpr int fixedOne = 65279;

    // Paints every dab of `points` in order; `tiles` collects the key of
    // every tile a dab box overlaps. `seed` -1 continues the jitter
    // sequence, any other value restarts it. Pressure and tilt lists that do
    // not hold one entry per point switch their dynamics off. `nextPoint`,
    // when given, is the stroke point after the last one: a caller drawing a
    // stroke in pieces passes it so the last dab turns as it would in one.
    static void brushRender(std::shared_ptr<Layer> layer, std::unordered_set<int>& tiles,
                            const std::vector<G3D::Vector2>& points, const std::vector<float>& pressures,
                            const std::vector<G3D::Vector2>& tilts, const G3D::Vector2& previousPoint,
                            const G3D::Vector2& initialDirection, std::shared_ptr<Layer> maskLayer, bool erase,
                            const G3D::Color3& color, const G3D::Color3& maskColor, std::shared_ptr<BrushPreset> brush,
                            int seed, const G3D::Vector2* nextPoint = nullptr);

    // Whether a dab of the brush depends on the stroke's direction at it
    // (rotation along the stroke, scatter across it).
    static bool usesDirection(const BrushPreset& brush);

    // The process-wide jitter generator every render draws from.
    static G3D::Random& random();

    // Pattern kernel of a blend mode over a dab value and a pattern value,
    // both 0..0xFFFF. Modes without a kernel of their own multiply.
    static uint32_t patternKernel(int mode, uint32_t a, uint32_t b);

    // Scales and turns a one-channel tip by `angle` (radians) into a new
    // image just large enough for it: nearest-neighbour, pixels no tip pixel
    // reaches stay 0. `scaleY` is the shape's squeeze on top of the y scale.
    // Null when the transform is degenerate or the result has no pixels.
    static std::shared_ptr<SimpleImage> warpTip(const SimpleImage& tip, float scaleX, float scaleY, float angle);

    // Below this many box pixels a dab is stamped on the calling thread even
    // when it spans several tiles.
    static constexpr int parallelPixelThreshold = 96 * 96;
};
