#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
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

// Read-back buffers handed on from finished frames to the next renders, so
// the thread every render waits for neither maps fresh pages nor clears
// them (10 MB a 1920 x 1080 panel). Any thread; keeps at most `most`.
class FramePool {
public:
    explicit FramePool(size_t most) : m_most(most) {}
    // An empty frame (width and height 0) with the buffers of one given back.
    Frame take();
    void give(Frame&& frame);

private:
    std::mutex m_mutex;
    std::vector<Frame> m_spare;
    size_t m_most;
};

// `pixels`: width x height RGBA rows from the top; `coverage`: one byte a
// pixel, 255 where the stage drew. True when the layer's pixels changed
// (its bounding box is then made again).
bool finish(std::vector<std::uint8_t>& pixels, const std::vector<std::uint8_t>& coverage, int width, int height,
            Layer& layer);

} // namespace StageLayerPixels
