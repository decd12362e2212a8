// The ".fnt" bitmap font reader: a compressed stream (length, zlib) whose
// payload holds the character count, advance widths, baseline, image width
// and the glyph image. Only the reading; the texture needs a GL context.
#include "G3D/BinaryInput.h"
#include "GLG3DCORE/GFont.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        G3D::BinaryInput b(data, int64_t(size), G3D::G3D_LITTLE_ENDIAN, true, false);
        const G3D::Core::GFont::FileContents f = G3D::Core::GFont::readContents(b);
        // Accepted contents describe a glyph image that lies inside the stream.
        if (f.charsetSize < 16 || f.advanceWidths.size() != f.charsetSize) std::abort();
        const int64_t glyphBytes = int64_t(f.textureWidth) * int64_t(f.textureHeight);
        if (f.glyphs < b.getCArray() || f.glyphs + glyphBytes > b.getCArray() + b.getLength()) std::abort();
        volatile uint8_t sink = 0;
        for (int64_t i = 0; i < glyphBytes; i += 4096) sink = sink + f.glyphs[i];
        if (glyphBytes > 0) sink = sink + f.glyphs[glyphBytes - 1];
    } catch (const char*) {}
    return 0;
}
