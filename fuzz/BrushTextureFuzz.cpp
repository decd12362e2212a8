// Bytes of an image file chosen as a brush texture: either a grey image of
// one byte a pixel, every byte readable, or nothing with a reason.
#include "BrushTextureImage.h"
#include "SimpleImage.h"
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    std::string error;
    const std::shared_ptr<SimpleImage> texture = greyTextureFromBytes(bytes, n, error);
    if (bool(texture) == !error.empty()) __builtin_trap();
    if (!texture) return 0;
    if (!texture->data || texture->width <= 0 || texture->height <= 0) __builtin_trap();
    const G3D::uint64 pixels = G3D::uint64(texture->width) * G3D::uint64(texture->height);
    if (texture->size < pixels) __builtin_trap();
    // No file may give more pixels than its bytes could hold.
    if (pixels > std::max<G3D::uint64>(1u << 20, 8448 * G3D::uint64(n))) __builtin_trap();
    unsigned sum = 0;
    for (G3D::uint64 i = 0; i < pixels; ++i) sum += texture->data[i];
    (void)sum;
    return 0;
}
