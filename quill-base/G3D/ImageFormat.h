#pragma once
#include "G3D/platform.h"
#include <string>

namespace G3D {

// Pixel formats by their GL names. The GL enum values are the Khronos ones,
// spelled out so nothing here needs a GL header.
class G3D_API ImageFormat {
public:
    enum Code {
        CODE_R8,
        CODE_RG16,
        CODE_RGB8,
        CODE_RGBA8,
        CODE_SRGB8,
        CODE_SRGBA8,
        CODE_R32F,
        CODE_RGB32F,
        CODE_RGBA32F,
        CODE_R32I,
        CODE_R32UI,
        CODE_RGB_DXT1,
        CODE_DEPTH32,
        CODE_DEPTH32F,
        CODE_RGB16F,
        CODE_RGBA16F,
        CODE_R11G11B10F,
        CODE_NUM
    };
    enum NumberFormat { FLOATING_POINT_FORMAT, NORMALIZED_FIXED_POINT_FORMAT, INTEGER_FORMAT, OTHER };

    Code code;
    int numComponents;
    // Bits per texel in memory; for block-compressed formats, per 4 x 4 block.
    int cpuBitsPerPixel;
    bool floatingPoint;
    bool isDepth;
    int openGLFormat; // internal format
    int openGLBaseFormat;
    int openGLDataFormat; // component type
    const char* nameText;
    bool compressed;
    bool sRGB;
    // No alpha channel: the texture shows no transparency.
    bool opaque;
    int openGLBitsPerPixel;
    NumberFormat numberFormat;

    std::string name() const { return nameText; }
    int bytesPerPixel() const { return cpuBitsPerPixel / 8; }

    static const ImageFormat* R8();
    static const ImageFormat* RG16();
    static const ImageFormat* RGB8();
    static const ImageFormat* RGBA8();
    static const ImageFormat* SRGB8();
    static const ImageFormat* SRGBA8();
    static const ImageFormat* R32F();
    static const ImageFormat* RGB32F();
    static const ImageFormat* RGBA32F();
    static const ImageFormat* R32I();
    static const ImageFormat* R32UI();
    static const ImageFormat* RGB_DXT1();
    static const ImageFormat* DEPTH32();
    static const ImageFormat* DEPTH32F();
    // Half floats and packed floats: the stage's HDR colour and G-buffer.
    static const ImageFormat* RGB16F();
    static const ImageFormat* RGBA16F();
    static const ImageFormat* R11G11B10F();
    // The placeholder for "choose when the data arrives": null.
    static const ImageFormat* AUTO() { return nullptr; }

    static const ImageFormat* fromCode(Code c);
    // By name ("RGBA8"); null for an unknown name or "AUTO".
    static const ImageFormat* fromString(const std::string& s);
    // The sRGB form of RGB8 and RGBA8; any other format is returned as is.
    static const ImageFormat* getSRGBFormat(const ImageFormat* f);
};

} // namespace G3D
