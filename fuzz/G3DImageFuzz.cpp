// G3D::Image decoding (FreeImage from memory, rows turned top-down, channels
// swapped to RGB order): the path of texture files and cube-map faces.
#include "G3D/Image.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto image = G3D::Image::fromMemory(data, size, "fuzz");
        const auto& pixels = image->pixels();
        if (pixels->size() !=
            size_t(image->width()) * size_t(image->height()) * size_t(image->format()->bytesPerPixel())) {
            std::abort();
        }
        image->flipHorizontal();
        image->rotate90CW();
    } catch (const G3D::Image::Error&) {}
    return 0;
}
