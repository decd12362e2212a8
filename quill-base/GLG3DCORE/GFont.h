#pragma once
#include "G3D/Array.h"
#include "G3D/Color4.h"
#include "G3D/ReferenceCountedObject.h"
#include "G3D/Vector2.h"
#include "G3D/platform.h"
#include <memory>
#include <string>

namespace G3D {
class BinaryInput;
class CoordinateFrame;
class Image;
class Vector3;
} // namespace G3D

namespace G3D::Core {

class RenderDevice;
class Texture;

// A bitmap font: 16 columns of square glyph cells in one R8 texture, read
// from a compressed ".fnt" file and drawn as textured quads with the
// "GFont_render.*" shader.
class GFont : public ReferenceCountedObject {
public:
    enum XAlign { XALIGN_RIGHT = 0, XALIGN_LEFT = 1, XALIGN_CENTER = 2 };
    enum YAlign { YALIGN_TOP = 0, YALIGN_BASELINE = 1, YALIGN_CENTER = 2, YALIGN_BOTTOM = 3 };
    enum Spacing { PROPORTIONAL_SPACING = 0, FIXED_SPACING = 1 };

    // One corner of a glyph quad.
    struct CharVertex {
        Vector2 texCoord; // texels of the glyph image
        Vector2 position;
        Color4 color;
        Color4 borderColor;
    };

    // The payload of a ".fnt" stream, read without any GL.
    struct FileContents {
        int charsetSize = 0;
        Array<int> advanceWidths;
        int baseline = 0;
        int imageWidth = 0;
        int textureWidth = 0;
        int textureHeight = 0;
        // textureWidth x textureHeight bytes inside the stream's buffer.
        const uint8* glyphs = nullptr;
    };
    // Reads the payload; damaged or short data throws a `const char*`.
    static FileContents readContents(BinaryInput& b);
    // Smallest power of two at or above v (0 for 0), on 32 bits.
    static uint32 ceilPow2(uint32 v);

    // Empty when the file does not exist. Shared by file name (folders
    // aside) while a holder keeps it.
    static std::shared_ptr<GFont> fromFile(const std::string& filename);
    // A compressed ".fnt" image in memory; not cached.
    static std::shared_ptr<GFont> fromMemory(const std::string& name, const uint8* bytes, int64 size);

    Vector2 draw2D(RenderDevice* rd, const std::string& s, const Vector2& pos, float size = 12,
                   const Color4& color = Color4(0, 0, 0, 1), const Color4& border = Color4::clear(),
                   XAlign xalign = XALIGN_LEFT, YAlign yalign = YALIGN_TOP,
                   Spacing spacing = PROPORTIONAL_SPACING) const;
    Vector2 draw2DWordWrap(RenderDevice* rd, float maxWidth, const std::string& s, const Vector2& pos, float size = 12,
                           const Color4& color = Color4(0, 0, 0, 1), const Color4& border = Color4::clear(),
                           XAlign xalign = XALIGN_LEFT, YAlign yalign = YALIGN_TOP,
                           Spacing spacing = PROPORTIONAL_SPACING) const;
    Vector2 draw3D(RenderDevice* rd, const std::string& s, const CoordinateFrame& pos, float size = 0.1f,
                   const Color4& color = Color4(0, 0, 0, 1), const Color4& border = Color4::clear(),
                   XAlign xalign = XALIGN_LEFT, YAlign yalign = YALIGN_TOP,
                   Spacing spacing = PROPORTIONAL_SPACING) const;
    Vector2 draw3DBillboard(RenderDevice* rd, const std::string& s, const Vector3& pos, float size = 0.1f,
                            const Color4& color = Color4(0, 0, 0, 1), const Color4& border = Color4::clear(),
                            XAlign xalign = XALIGN_LEFT, YAlign yalign = YALIGN_TOP,
                            Spacing spacing = PROPORTIONAL_SPACING) const;

    Vector2 bounds(const std::string& s, float size = 12, Spacing spacing = PROPORTIONAL_SPACING) const;
    Vector2 boundsWordWrap(float maxWidth, const std::string& s, float size = 12,
                           Spacing spacing = PROPORTIONAL_SPACING) const;
    int wordWrapCut(float maxWidth, std::string& s, std::string& firstPart, float size = 12,
                    Spacing spacing = PROPORTIONAL_SPACING) const;
    int characterIndexAt(float x, const std::string& s, float size = 12, Spacing spacing = PROPORTIONAL_SPACING) const;
    Vector2 cellSize() const { return Vector2(float(m_cellWidth), float(m_cellHeight)); }

    // Layout into vertex and index arrays; the extent of the text.
    Vector2 appendText(Array<CharVertex>& vertices, Array<int>& indices, const std::string& s, const Vector2& pos,
                       float size, const Color4& color, const Color4& border, XAlign xalign, YAlign yalign,
                       Spacing spacing) const;
    Vector2 appendWrappedText(float maxWidth, Array<CharVertex>& vertices, Array<int>& indices, const std::string& s,
                              const Vector2& pos, float size, const Color4& color, const Color4& border, XAlign xalign,
                              YAlign yalign, Spacing spacing) const;
    Vector2 appendGlyphQuads(const std::string& s, float x, float y, float w, float h, Spacing spacing,
                             const Color4& color, const Color4& border, Array<CharVertex>& vertices,
                             Array<int>& indices) const;
    void renderGlyphQuads(RenderDevice* rd, const Array<CharVertex>& vertices, const Array<int>& indices) const;

    // Tools for making fonts.
    static void convertIniImageToFont(int charsetSize, const std::string& infileBase, std::string outfile);
    static void adjustIniWidths(const std::string& srcFile, const std::string& dstFile, float scale);
    static void recenterGlyphs(const std::shared_ptr<Image>& src, const std::shared_ptr<Image>& dst);

    const std::string& name() const { return m_name; }
    int charsetSize() const { return m_charsetSize; }
    const Array<int>& advanceWidths() const { return m_advanceWidths; }
    int baseline() const { return m_baseline; }
    const std::shared_ptr<Texture>& texture() const { return m_texture; }
    const float* textureMatrix() const { return m_textureMatrix; }

private:
    GFont(const std::string& filename, BinaryInput& b);
    float advance(unsigned char c, float scale, Spacing spacing) const;

    int m_charsetSize = 128;
    Array<int> m_advanceWidths;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    int m_baseline = 0;
    std::shared_ptr<Texture> m_texture;
    std::string m_name;
    float m_textureMatrix[16] = {};
};

static_assert(sizeof(GFont::CharVertex) == 48);

} // namespace G3D::Core
