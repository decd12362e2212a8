#pragma once
#include "G3D/platform.h"
#include <string>

namespace G3D {

// Pixel formats by their GL names. The GL enum values are the Khronos ones,
// spelled out so nothing here needs a GL header.
class ImageFormat {
public:
    enum Code { CODE_R8, CODE_RGB8, CODE_RGBA8, CODE_R32F, CODE_RGB32F, CODE_RGBA32F, CODE_DEPTH32, CODE_DEPTH32F };

    Code code;
    int numComponents;
    int cpuBitsPerPixel;
    bool floatingPoint;
    bool isDepth;
    int openGLFormat; // internal format
    int openGLBaseFormat;
    int openGLDataFormat; // component type
    const char* nameText;

    std::string name() const { return nameText; }
    int bytesPerPixel() const { return cpuBitsPerPixel / 8; }

    static const ImageFormat* R8() {
        static const ImageFormat f{CODE_R8, 1, 8, false, false, 0x8229, 0x1903, 0x1401, "R8"};
        return &f;
    }
    static const ImageFormat* RGB8() {
        static const ImageFormat f{CODE_RGB8, 3, 24, false, false, 0x8051, 0x1907, 0x1401, "RGB8"};
        return &f;
    }
    static const ImageFormat* RGBA8() {
        static const ImageFormat f{CODE_RGBA8, 4, 32, false, false, 0x8058, 0x1908, 0x1401, "RGBA8"};
        return &f;
    }
    static const ImageFormat* R32F() {
        static const ImageFormat f{CODE_R32F, 1, 32, true, false, 0x822E, 0x1903, 0x1406, "R32F"};
        return &f;
    }
    static const ImageFormat* RGB32F() {
        static const ImageFormat f{CODE_RGB32F, 3, 96, true, false, 0x8815, 0x1907, 0x1406, "RGB32F"};
        return &f;
    }
    static const ImageFormat* RGBA32F() {
        static const ImageFormat f{CODE_RGBA32F, 4, 128, true, false, 0x8814, 0x1908, 0x1406, "RGBA32F"};
        return &f;
    }
    static const ImageFormat* DEPTH32() {
        static const ImageFormat f{CODE_DEPTH32, 1, 32, false, true, 0x81A7, 0x1902, 0x1405, "DEPTH32"};
        return &f;
    }
    static const ImageFormat* DEPTH32F() {
        static const ImageFormat f{CODE_DEPTH32F, 1, 32, true, true, 0x8CAC, 0x1902, 0x1406, "DEPTH32F"};
        return &f;
    }
};

} // namespace G3D
