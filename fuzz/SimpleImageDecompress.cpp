// Feeds untrusted bytes to the zlib and JPEG decoders of SimpleImage, as
// panel previews and brush textures arrive from files.
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    static std::ostringstream sink;
    out = &sink;
    sink.str("");
    if (n < 5) return 0;
    // First four bytes: the stored uncompressed count that decompressZ
    // trusts, or for a JPEG the stored width and height (16 bits each) of
    // the preview.
    uint32_t declared;
    std::memcpy(&declared, bytes, 4);
    const unsigned char mode = bytes[4];
    bytes += 5;
    n -= 5;
    if (mode & 1) {
        const int w = int(declared & 0xFFFF), h = int(declared >> 16);
        SimpleImage img(bytes, n, w, h);
        if (img.decompressJPEG()) {
            if (img.size != G3D::uint64(img.width) * img.height * 4) __builtin_trap();
            // A preview decodes at its stored size, and only from bytes that could hold it.
            if ((w && h && (img.width != w || img.height != h)) || G3D::uint64(img.width) * img.height > n * 512)
                __builtin_trap();
        }
        return 0;
    }
    SimpleImage img(bytes, n, 1, 1);
    {
        const G3D::uint64 before = img.size;
        if (img.decompressZ(declared)) {
            if (img.size > declared) __builtin_trap();
        } else if (img.size != before) {
            __builtin_trap();
        }
    }
    return 0;
}
