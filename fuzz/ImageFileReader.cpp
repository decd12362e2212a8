// Image files from users go through FreeImage into a SimpleImage; any bytes
// must give either a well-formed BGRA image or an empty one with a reason.
#include "SimpleImage.h"
#include <FreeImage.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    SimpleImage img;
    std::string error;
    const bool ok = img.loadFromMemory(bytes, n, error);
    if (ok != (img.data != nullptr) || ok == !error.empty()) __builtin_trap();
    if (ok && img.size != G3D::uint64(img.width) * G3D::uint64(img.height) * 4) __builtin_trap();
    if (!ok && (img.size != 0 || img.width != 0 || img.height != 0)) __builtin_trap();
    // No file may give more pixels than its bytes could hold (1-bit PNG rows
    // inflate the furthest), nor a small one more than a megapixel; TIFF and
    // WebP are bounded by the image their decoders allocate, a canvas's most.
    FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(bytes), DWORD(n));
    const FREE_IMAGE_FORMAT fif = memory ? FreeImage_GetFileTypeFromMemory(memory, int(n)) : FIF_UNKNOWN;
    if (memory) FreeImage_CloseMemory(memory);
    const G3D::uint64 most = fif == FIF_TIFF || fif == FIF_WEBP
                                 ? SimpleImage::maxBufferBytes / 4
                                 : std::max<G3D::uint64>(1u << 20, 8448 * G3D::uint64(n));
    if (ok && G3D::uint64(img.width) * G3D::uint64(img.height) > most) __builtin_trap();
    if (ok) {
        // Touch every byte so a short buffer shows under ASan.
        unsigned sum = 0;
        for (G3D::uint64 i = 0; i < img.size; ++i) sum += img.data[i];
        (void)sum;
    }
    return 0;
}
