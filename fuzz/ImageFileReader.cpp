// Image files from users go through FreeImage into a SimpleImage; any bytes
// must give either a well-formed BGRA image or an empty one.
#include "SimpleImage.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    SimpleImage img;
    const bool ok = img.loadFromMemory(bytes, n);
    if (ok != (img.data != nullptr)) __builtin_trap();
    if (ok && img.size != G3D::uint64(img.width) * G3D::uint64(img.height) * 4) __builtin_trap();
    if (!ok && (img.size != 0 || img.width != 0 || img.height != 0)) __builtin_trap();
    if (ok) {
        // Touch every byte so a short buffer shows under ASan.
        unsigned sum = 0;
        for (G3D::uint64 i = 0; i < img.size; ++i) sum += img.data[i];
        (void)sum;
    }
    return 0;
}
