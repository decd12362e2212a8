// G3D::Image decoding (FreeImage from memory, rows turned top-down, channels
// swapped to RGB order): the path of texture files and cube-map faces.
// The first byte picks the file's name among the texture extensions, so
// bytes FreeImage cannot place by content reach the extension fallback.
#include "G3D/Image.h"
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const names[] = {"t.jpg",  "t.ico", "t.dds",  "t.png", "t.tga", "t.bmp",  "t.ppm",
                                        "t.pgm",  "t.pbm", "t.tiff", "t.exr", "t.cut", "t.psd",  "t.xbm",
                                        "t.xpm",  "t.gif", "t.hdr",  "t.iff", "t.jng", "t.pict", "t.ras",
                                        "t.wbmp", "t.sgi", "t.pcd",  "t.jp2", "t.pcx", "t.pfm",  "fuzz"};
    if (size == 0) return 0;
    const std::string name = names[data[0] % (sizeof names / sizeof names[0])];
    try {
        auto image = G3D::Image::fromMemory(data + 1, size - 1, name);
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
