/*
 * Keeps one constant row per pixel format and hands out pointers to those rows, so a format is
 * identified by its address. Callers reach a row by code, by name or through a named accessor, and
 * each of these routes ends in the same table. Code lookup and the accessors index the table
 * directly, while name lookup scans it. Nothing here allocates or changes a row, so the pointers
 * stay valid for the table's lifetime and must not be freed.
 */
#include "G3D/ImageFormat.h"

namespace G3D {

namespace {

// GL enum values used below.
constexpr int RED = 0x1903, RG = 0x8227, RGB = 0x1907, RGBA = 0x1908, DEPTH = 0x1902, RED_INTEGER = 0x8D94;
// The last type packs three channels into one 32-bit word (11 + 11 + 10 bits), which is why the
// R11G11B10F row gives 32 bits for 3 channels.
constexpr int UBYTE = 0x1401, USHORT = 0x1403, INT = 0x1404, UINT = 0x1405, FLOAT = 0x1406, HALF = 0x140B,
              UINT_10F_11F_11F_REV = 0x8C3B;

using F = ImageFormat;
// Rows must stand in the order of the Code enum, since lookups use the code as the index and never
// compare it with the row's first field. A row put in the wrong place would make fromCode and the
// accessors return another format without any error. Both bit counts are needed because they can
// differ: RGB8 has 24 in the third field and 32 near the end, RGB32F 96 and 128, yet RGB16F has 48
// in both.
const ImageFormat table[F::CODE_NUM] = {
    {F::CODE_R8, 1, 8, false, false, 0x8229, RED, UBYTE, "R8", false, false, true, 8, F::NORMALIZED_FIXED_POINT_FORMAT},
    {F::CODE_RG16, 2, 32, false, false, 0x822C, RG, USHORT, "RG16", false, false, true, 32,
     F::NORMALIZED_FIXED_POINT_FORMAT},
    {F::CODE_RGB8, 3, 24, false, false, 0x8051, RGB, UBYTE, "RGB8", false, false, true, 32,
     F::NORMALIZED_FIXED_POINT_FORMAT},
    {F::CODE_RGBA8, 4, 32, false, false, 0x8058, RGBA, UBYTE, "RGBA8", false, false, false, 32,
     F::NORMALIZED_FIXED_POINT_FORMAT},
    {F::CODE_SRGB8, 3, 24, false, false, 0x8C41, RGB, UBYTE, "SRGB8", false, true, true, 32,
     F::NORMALIZED_FIXED_POINT_FORMAT},
    {F::CODE_SRGBA8, 4, 32, false, false, 0x8C43, RGBA, UBYTE, "SRGBA8", false, true, false, 32,
     F::NORMALIZED_FIXED_POINT_FORMAT},
    {F::CODE_R32F, 1, 32, true, false, 0x822E, RED, FLOAT, "R32F", false, false, true, 32, F::FLOATING_POINT_FORMAT},
    {F::CODE_RGB32F, 3, 96, true, false, 0x8815, RGB, FLOAT, "RGB32F", false, false, true, 128,
     F::FLOATING_POINT_FORMAT},
    {F::CODE_RGBA32F, 4, 128, true, false, 0x8814, RGBA, FLOAT, "RGBA32F", false, false, false, 128,
     F::FLOATING_POINT_FORMAT},
    {F::CODE_R32I, 1, 32, false, false, 0x8235, RED_INTEGER, INT, "R32I", false, false, true, 32, F::INTEGER_FORMAT},
    {F::CODE_R32UI, 1, 32, false, false, 0x8236, RED_INTEGER, UINT, "R32UI", false, false, true, 32, F::INTEGER_FORMAT},
    // 64 bits per 4 x 4 block.
    {F::CODE_RGB_DXT1, 3, 64, false, false, 0x83F0, RGB, UBYTE, "RGB_DXT1", true, false, true, 64,
     F::NORMALIZED_FIXED_POINT_FORMAT},
    {F::CODE_DEPTH32, 1, 32, false, true, 0x81A7, DEPTH, UINT, "DEPTH32", false, false, true, 32,
     F::NORMALIZED_FIXED_POINT_FORMAT},
    {F::CODE_DEPTH32F, 1, 32, true, true, 0x8CAC, DEPTH, FLOAT, "DEPTH32F", false, false, true, 32,
     F::FLOATING_POINT_FORMAT},
    {F::CODE_RGB16F, 3, 48, true, false, 0x881B, RGB, HALF, "RGB16F", false, false, true, 48, F::FLOATING_POINT_FORMAT},
    {F::CODE_RGBA16F, 4, 64, true, false, 0x881A, RGBA, HALF, "RGBA16F", false, false, false, 64,
     F::FLOATING_POINT_FORMAT},
    {F::CODE_R11G11B10F, 3, 32, true, false, 0x8C3A, RGB, UINT_10F_11F_11F_REV, "R11G11B10F", false, false, true, 32,
     F::FLOATING_POINT_FORMAT},
};

} // namespace

// The range check keeps a negative code, or CODE_NUM itself, from indexing outside the table; such
// codes give null.
const ImageFormat* ImageFormat::fromCode(Code c) { return (c >= 0 && c < CODE_NUM) ? &table[c] : nullptr; }

const ImageFormat* ImageFormat::R8() { return &table[CODE_R8]; }
const ImageFormat* ImageFormat::RG16() { return &table[CODE_RG16]; }
const ImageFormat* ImageFormat::RGB8() { return &table[CODE_RGB8]; }
const ImageFormat* ImageFormat::RGBA8() { return &table[CODE_RGBA8]; }
const ImageFormat* ImageFormat::SRGB8() { return &table[CODE_SRGB8]; }
const ImageFormat* ImageFormat::SRGBA8() { return &table[CODE_SRGBA8]; }
const ImageFormat* ImageFormat::R32F() { return &table[CODE_R32F]; }
const ImageFormat* ImageFormat::RGB32F() { return &table[CODE_RGB32F]; }
const ImageFormat* ImageFormat::RGBA32F() { return &table[CODE_RGBA32F]; }
const ImageFormat* ImageFormat::R32I() { return &table[CODE_R32I]; }
const ImageFormat* ImageFormat::R32UI() { return &table[CODE_R32UI]; }
const ImageFormat* ImageFormat::RGB_DXT1() { return &table[CODE_RGB_DXT1]; }
const ImageFormat* ImageFormat::DEPTH32() { return &table[CODE_DEPTH32]; }
const ImageFormat* ImageFormat::DEPTH32F() { return &table[CODE_DEPTH32F]; }
const ImageFormat* ImageFormat::RGB16F() { return &table[CODE_RGB16F]; }
const ImageFormat* ImageFormat::RGBA16F() { return &table[CODE_RGBA16F]; }
const ImageFormat* ImageFormat::R11G11B10F() { return &table[CODE_R11G11B10F]; }

// The match is exact and case-sensitive: "RGB8" finds its row, "rgb8" gives null, so callers must
// check the result.
const ImageFormat* ImageFormat::fromString(const std::string& s) {
    for (const ImageFormat& f : table) {
        if (s == f.nameText) return &f;
    }
    return nullptr;
}

// Compares addresses, not contents, so a copy of the RGB8 row would come back unchanged. Formats
// other than RGB8 and RGBA8 are also returned as they came, including SRGB8, RGB_DXT1 and null; a
// non-null result therefore doesn't prove that the format is sRGB.
const ImageFormat* ImageFormat::getSRGBFormat(const ImageFormat* f) {
    if (f == RGB8()) return SRGB8();
    if (f == RGBA8()) return SRGBA8();
    return f;
}

} // namespace G3D
