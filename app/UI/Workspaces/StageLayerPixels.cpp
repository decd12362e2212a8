/*
 * Finishes a rendered picture in two steps: softened coverage overwrites the alpha in the caller's
 * own buffer, then a comparison decides whether the layer is written.
 */
#include "StageLayerPixels.h"
#include "Layer.h"
#include "StageViewRules.h"

namespace StageLayerPixels {

bool finish(std::vector<std::uint8_t>& pixels, const std::vector<std::uint8_t>& coverage, int width, int height,
            Layer& layer) {
    const size_t count = size_t(width) * size_t(height);
    if (width <= 0 || height <= 0 || pixels.size() != count * 4 || coverage.size() != count) return false;
    // Offset 3 and step 4 address the alpha byte of each RGBA pixel.
    StageViewRules::smoothCoverage(coverage.data(), width, width, height, pixels.data() + 3, width * 4, 4);
    std::vector<std::uint8_t> old(pixels.size());
    layer.getPixelRect(old.data(), 0, 0, width, height);
    if (old == pixels) return false;
    layer.setPixels(pixels.data(), width, height);
    layer.generateBoundingBox();
    return true;
}

} // namespace StageLayerPixels
