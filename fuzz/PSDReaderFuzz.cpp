// Reads PSD files from arbitrary bytes the way the layer import does: the
// header, the resources, every layer record with its blocks (type-tool text
// included) and the channel data of all compressions, and draws small ones.
#include "Canvas.h"
#include "Layer.h"
#include "PSD.h"
#include "QuillCoreStreams.h"
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream sink;
    out = &sink;
    // The layers of one input may take at most this much once loaded, well
    // within the fuzzer's memory limit.
    PSD::setMemoryLimit(uint64_t(512) << 20);
    sink.str("");
    std::string error;
    PSD psd;
    std::unique_ptr<Canvas> canvas(psd.loadFromMemory(data, int64_t(size), error));
    // A refused file always says why.
    if (!canvas && error.empty()) std::abort();
    if (canvas) {
        if (canvas->width() < 1 || canvas->height() < 1 || canvas->width() > int(PSD::maxSize) ||
            canvas->height() > int(PSD::maxSize)) {
            std::abort();
        }
        // Touch every loaded layer's pixels.
        for (const auto& layer : canvas->getLayers()) {
            const G3D::Rect2D& box = layer->boundingBox();
            if (box.isEmpty()) continue;
            unsigned char rgba[4];
            layer->getPixelRect(rgba, int(box.x1()) - 1, int(box.y1()) - 1, 1, 1);
        }
        // Small documents are drawn too: the layers' modes, opacities and
        // fills come from the file.
        if (int64_t(canvas->width()) * canvas->height() <= (int64_t(1) << 16))
            canvas->compositedImage(true, G3D::Color3(1, 1, 1), false, false, true);
    }
    return 0;
}
