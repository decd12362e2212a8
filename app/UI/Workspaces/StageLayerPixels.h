#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class Layer;

// The CPU half of a stage-layer render: the read-back picture gets the
// softened coverage as its alpha and goes into the layer when it differs
// from what the layer holds. No GL: runs on any thread, one layer per thread.
namespace StageLayerPixels {

// One render's read-back: RGBA rows from the top and one coverage byte a pixel.
struct Frame {
    std::vector<std::uint8_t> pixels, coverage;
    int width = 0, height = 0;
};

// `pixels`: width x height RGBA rows from the top; `coverage`: one byte a
// pixel, 255 where the stage drew. True when the layer's pixels changed
// (its bounding box is then made again).
bool finish(std::vector<std::uint8_t>& pixels, const std::vector<std::uint8_t>& coverage, int width, int height,
            Layer& layer);

} // namespace StageLayerPixels
