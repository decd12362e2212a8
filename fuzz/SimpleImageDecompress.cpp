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
    // First four bytes: the stored uncompressed count that decompressZ trusts.
    uint32_t declared;
    std::memcpy(&declared, bytes, 4);
    const unsigned char mode = bytes[4];
    bytes += 5;
    n -= 5;
    SimpleImage img(bytes, n, 1, 1);
    if (mode & 1) {
        if (img.decompressJPEG() && img.size != G3D::uint64(img.width) * img.height * 4) __builtin_trap();
    } else {
        const G3D::uint64 before = img.size;
        if (img.decompressZ(declared)) {
            if (img.size > declared) __builtin_trap();
        } else if (img.size != before) {
            __builtin_trap();
        }
    }
    return 0;
}
