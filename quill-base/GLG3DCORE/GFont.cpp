/*
 * Loads bitmap fonts, turns strings into textured quads and draws them, and holds tools that build
 * the font data. Loading runs from fromFile or fromMemory through the constructor to readContents,
 * whose byte layout convertIniImageToFont has to match. Drawing has two stages: the append methods
 * fill vertex and index arrays without touching GL, then renderGlyphQuads uploads and draws them.
 * The 3D methods only set a transform and end up in draw2D. Text height is 1.5 times the given
 * size throughout, and measuring, wrapping and layout share advance, so their widths agree.
 */
#include "GLG3DCORE/GFont.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/FileSystem.h"
#include "G3D/Image.h"
#include "G3D/Matrix4.h"
#include "G3D/Table.h"
#include "GLG3D/FileSystemLock.h"
#include "GLG3DCORE/Args.h"
#include "GLG3DCORE/RenderDevice.h"
#include "GLG3DCORE/Shader.h"
#include "GLG3DCORE/Texture.h"
#include "GLG3DCORE/VertexBuffer.h"
#include <glad/gl.h>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>

namespace G3D::Core {

namespace {

// Holds weak pointers, so the cache never keeps a font alive by itself; an expired entry stays
// until the same key is loaded again. The mutex guards the table.
struct FontCache {
    std::mutex mutex;
    Table<std::string, std::weak_ptr<GFont>> table;
};
FontCache& fontCache() {
    static FontCache c;
    return c;
}

// Strips the folder, so "fonts/a.fnt" and "a.fnt" both give "a.fnt". A colon counts as a separator
// only when there is no slash, as in "C:a.fnt".
std::string cacheKey(const std::string& filename) {
    size_t cut = filename.find_last_of("/\\");
    if (cut == std::string::npos) cut = filename.rfind(':');
    return cut == std::string::npos ? filename : filename.substr(cut + 1);
}

// Text made only of whitespace gives an empty string, because a stops at b. The casts matter:
// isspace is undefined for negative char values.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Reads "[Char Widths]" followed by "index=width" lines.
Array<int> readIniWidths(const std::string& filename, int count) {
    std::vector<uint8> bytes;
    if (!FileSystem::readWholeFile(filename, bytes)) throw "File could not be opened";
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    // Characters without a line keep width 0, and a negative count gives an empty array. Lines
    // without "=", such as the heading, are skipped, out-of-range indices are ignored, and the
    // last line for an index wins.
    Array<int> widths(size_t(std::max(count, 0)), 0);
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const int index = std::atoi(line.substr(0, eq).c_str());
        if (index >= 0 && index < widths.size()) widths[size_t(index)] = std::atoi(line.c_str() + eq + 1);
    }
    return widths;
}

} // namespace

// Copies the highest set bit of v - 1 into all lower bits, then adds one. For 48: 47 is 101111 in
// binary, fills to 63, and gives 64. The initial decrement keeps exact powers unchanged, so 64
// stays 64.
uint32 GFont::ceilPow2(uint32 v) {
    --v;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return v + 1;
}

GFont::FileContents GFont::readContents(BinaryInput& b) {
    FileContents f;
    const int32 version = b.readInt32();
    // Version 1 data stores no character count and means 128; the widths then follow the version
    // directly.
    f.charsetSize = version == 1 ? 128 : b.readInt32();
    // Checked before anything is allocated for it.
    if (f.charsetSize < 16 || int64(f.charsetSize) * 2 > b.remaining()) throw "Bad font: character count";
    f.advanceWidths.resize(size_t(f.charsetSize));
    for (int& w : f.advanceWidths) w = b.readUInt16();
    f.baseline = b.readUInt16();
    f.imageWidth = b.readUInt16();
    const uint32 cell = uint32(f.imageWidth / 16);
    if (cell == 0) throw "Bad font: glyph image narrower than 16 texels";
    // The stored pixels have power-of-two dimensions. An image width of 256 with 128 characters
    // gives 16-texel cells, a 256 texel wide texture and 8 rows, so 128 texels of height.
    f.textureWidth = int(ceilPow2(16 * cell));
    f.textureHeight = int(ceilPow2(cell * uint32(f.charsetSize / 16)));
    if (int64(f.textureWidth) * int64(f.textureHeight) > b.remaining()) throw "Read past end of data";
    // Points into the stream's own buffer, so it is valid only while b lives. The length check
    // above must come first, since nothing later bounds the read.
    f.glyphs = b.getCArray() + b.getPosition();
    return f;
}

// Needs the whole stream in one block, because the glyph pixels are handed to the texture by
// pointer instead of being read out first.
GFont::GFont(const std::string& filename, BinaryInput& b) {
    if (!b.getCArray()) throw "Cannot getCArray for a huge file";
    const FileContents f = readContents(b);
    m_charsetSize = f.charsetSize;
    m_advanceWidths = f.advanceWidths;
    m_baseline = f.baseline;
    m_cellWidth = m_cellHeight = f.imageWidth / 16;
    m_texture = Texture::fromMemory("G3D::GFont " + filename, f.glyphs, ImageFormat::R8(), f.textureWidth,
                                    f.textureHeight, 1, 1, Texture::Encoding(ImageFormat::R8()), Texture::DIM_2D, true,
                                    Texture::Preprocess::defaults());
    // A pure scale from texels to the 0..1 texture range, since CharVertex stores its texture
    // coordinates in texels.
    m_textureMatrix[0] = 1.0f / float(m_texture->width());
    m_textureMatrix[5] = 1.0f / float(m_texture->height());
    m_textureMatrix[10] = 1.0f;
    m_textureMatrix[15] = 1.0f;
    m_name = filename;
}

// Checks the disk before the cache, so a font whose file has vanished gives null even if it is
// still loaded. A damaged file throws from the constructor, before anything is cached.
std::shared_ptr<GFont> GFont::fromFile(const std::string& filename) {
    std::string path;
    {
        // This lock ends with the block, so it is never held together with the cache mutex and the
        // two cannot deadlock here.
        GMutexLock lock(&engineFileSystemMutex());
        if (!FileSystem::exists(filename, false, false)) return nullptr;
        path = FileSystem::resolveCase(filename);
        if (path.empty()) path = filename;
    }
    const std::string key = cacheKey(filename);
    FontCache& c = fontCache();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        std::weak_ptr<GFont> weak;
        if (c.table.get(key, weak)) {
            // lock() both tests the entry and takes ownership, so the font cannot expire between
            // the check and the return.
            if (auto live = weak.lock()) return live;
        }
    }
    // Read without holding the cache mutex, so lookups of other fonts need not wait for the disk.
    BinaryInput b(path, G3D_LITTLE_ENDIAN, true);
    std::shared_ptr<GFont> font(new GFont(filename, b));
    std::lock_guard<std::mutex> lock(c.mutex);
    c.table.set(key, font);
    return font;
}

std::shared_ptr<GFont> GFont::fromMemory(const std::string& name, const uint8* bytes, int64 size) {
    BinaryInput b(bytes, size, G3D_LITTLE_ENDIAN, true, false);
    return std::shared_ptr<GFont>(new GFont(name, b));
}

// Gives the pen movement for one character. The mask keeps the index below m_charsetSize; when
// that is a power of two it wraps codes, so with 128 characters code 200 uses entry 72. Fixed
// spacing uses 85% of the width of "M" for every character.
float GFont::advance(unsigned char c, float scale, Spacing spacing) const {
    const int mask = m_charsetSize - 1;
    if (spacing == FIXED_SPACING) return float(m_advanceWidths[size_t('M' & mask)]) * 0.85f * scale;
    return float(m_advanceWidths[size_t(c & mask)]) * scale;
}

// Size 12 gives a height of 18; with 32-texel cells the scale is 18 / 32 = 0.5625, so an advance
// of 20 texels becomes 11.25. An empty string has zero width but full height.
Vector2 GFont::bounds(const std::string& s, float size, Spacing spacing) const {
    const float h = 1.5f * size;
    const float scale = h / float(m_cellHeight);
    if (spacing == FIXED_SPACING) {
        return Vector2(float(s.size()) * float(m_advanceWidths[size_t('M' & (m_charsetSize - 1))]) * 0.85f * scale, h);
    }
    float w = 0;
    for (unsigned char c : s) w += advance(c, scale, spacing);
    return Vector2(w, h);
}

// Moves pos to the top left corner of the text according to the alignment, then lets
// appendGlyphQuads emit the quads. New geometry goes after what the arrays already hold.
Vector2 GFont::appendText(Array<CharVertex>& vertices, Array<int>& indices, const std::string& s, const Vector2& pos,
                          float size, const Color4& color, const Color4& border, XAlign xalign, YAlign yalign,
                          Spacing spacing) const {
    const float h = 1.5f * size;
    const float w = float(m_cellWidth) * h / float(m_cellHeight);
    int visible = 0;
    for (unsigned char c : s) visible += (c & (m_charsetSize - 1)) != 32;
    // Text with nothing to draw adds no quads but still reports a line height, which lets a blank
    // line take up room in wrapped text.
    if (visible == 0) return Vector2(0, h);
    float x = pos.x, y = pos.y;
    if (xalign == XALIGN_RIGHT) {
        x -= bounds(s, size, spacing).x;
    } else if (xalign == XALIGN_CENTER) {
        x -= 0.5f * bounds(s, size, spacing).x;
    }
    switch (yalign) {
        // Here y grows downwards, so the text moves up by the scaled distance from cell top to
        // baseline. A baseline of 24 in a 32-texel cell at height 18 lifts it by 13.5.
        case YALIGN_BASELINE: y -= float(m_baseline) * h / float(m_cellHeight); break;
        case YALIGN_CENTER: y -= 0.5f * h; break;
        case YALIGN_BOTTOM: y -= h; break;
        default: break;
    }
    return appendGlyphQuads(s, x, y, w, h, spacing, color, border, vertices, indices);
}

// Walks a pen from x and adds four vertices and six indices for each character that is not a
// space; a space only moves the pen. p and sy are the drawn width and height of one texel.
Vector2 GFont::appendGlyphQuads(const std::string& s, float x, float y, float w, float h, Spacing spacing,
                                const Color4& color, const Color4& border, Array<CharVertex>& vertices,
                                Array<int>& indices) const {
    const float p = w / float(m_cellWidth);
    const float sy = h / float(m_cellHeight);
    vertices.reserve(vertices.size() + 4 * s.size());
    indices.reserve(indices.size() + 6 * s.size());
    const float x0 = x;
    const float cw = float(m_cellWidth), ch = float(m_cellHeight);
    for (unsigned char code : s) {
        const int c = code & (m_charsetSize - 1);
        if (c != 32) {
            // Shifts the quad left by half the unused cell width, so a glyph centred in its cell
            // begins at the pen. An advance of 20 in a 32-texel cell shifts it by 6 texels. Fixed
            // spacing leaves the cell where it is.
            const float sx = spacing == FIXED_SPACING ? 0.0f : (cw - float(m_advanceWidths[size_t(c)])) * p * 0.5f;
            // The low four bits select the column and the rest the row: "A" is 65, so column 1,
            // row 4.
            const float col = float(c & 15), row = float(c >> 4);
            // Must be taken before the vertices are appended, as the indices count from the first
            // corner. The two triangles share the diagonal from corner 0 to corner 2.
            const int v = vertices.size();
            for (int i : {v, v + 1, v + 2, v, v + 2, v + 3}) indices.append(i);
            // The texture rectangle stops short of the cell's top, bottom and right edges, which
            // helps keep filtering from picking up neighbouring glyphs.
            vertices.append(CharVertex{{col * cw, row * ch + 1}, {x - sx, y + sy}, color, border});
            vertices.append(CharVertex{{col * cw, (row + 1) * ch - 2}, {x - sx, y + h - sy}, color, border});
            vertices.append(
                CharVertex{{(col + 1) * cw - 1, (row + 1) * ch - 2}, {x - sx + w, y + h - sy}, color, border});
            vertices.append(CharVertex{{(col + 1) * cw - 1, row * ch + 1}, {x - sx + w, y + sy}, color, border});
        }
        x += advance(code, p, spacing);
    }
    return Vector2(x - x0, h);
}

void GFont::renderGlyphQuads(RenderDevice* rd, const Array<CharVertex>& vertices, const Array<int>& indices) const {
    // Loaded on the first draw and kept through a pointer that is not deleted, so no shader
    // destructor runs during static teardown.
    static std::shared_ptr<Shader>* shader =
        new std::shared_ptr<Shader>(Shader::getShaderFromPattern("GFont_render.*"));
    rd->setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD, RenderDevice::BlendFunc::SAME_AS_RGB,
                     RenderDevice::BlendFunc::SAME_AS_RGB, RenderDevice::BlendEq::SAME_AS_RGB);
    // The flip in draw3D reverses the winding of the quads, so culling either side would hide text
    // in one of the two modes.
    rd->setCullFace(RenderDevice::CullFace::NONE);
    if (vertices.size() == 0) return;

    const size_t vertexBytes = size_t(vertices.size()) * sizeof(CharVertex);
    // Each vertex takes 12 floats and each index 4 bytes, plus 8 bytes over. One glyph needs (4 *
    // 12 + 6) * 4 + 8 = 224 bytes.
    auto buffer = VertexBuffer::create((size_t(vertices.size()) * 12 + size_t(indices.size())) * 4 + 8,
                                       VertexBuffer::STREAM_CONTENT);
    const IndexStream indexStream(indices.getCArray(), indices.size(), buffer);
    AttributeArray area(int(vertexBytes), buffer);
    area.upload(vertices.getCArray(), 0, vertexBytes);
    const int n = vertices.size();
    // The offsets 0, 8, 16 and 32 follow the field order of CharVertex; reordering its fields
    // would break them without tripping the size assertion.
    const AttributeArray texCoord(area, 0, GL_FLOAT, 8, n, sizeof(CharVertex), false);
    const AttributeArray position(area, 8, GL_FLOAT, 8, n, sizeof(CharVertex), false);
    const AttributeArray color(area, 16, GL_FLOAT, 16, n, sizeof(CharVertex), false);
    const AttributeArray borderColor(area, 32, GL_FLOAT, 16, n, sizeof(CharVertex), false);

    Args args;
    args.setAttributeArray("g3d_Vertex", position);
    args.setAttributeArray("g3d_TexCoord0", texCoord);
    args.setAttributeArray("borderColor", borderColor);
    args.setAttributeArray("color", color);
    args.setIndexStream(indexStream);
    args.setPrimitiveType(GL_TRIANGLES);
    RenderDevice* device = RenderDevice::current ? RenderDevice::current : rd;
    args.setUniform("g3d_ObjectToScreenMatrixTranspose", device->objectToScreenMatrix().transpose());
    const float* m = m_textureMatrix;
    args.setUniform("textureMatrix", Matrix4(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11],
                                             m[12], m[13], m[14], m[15]));
    // One texel in each direction, expressed in 0..1 texture coordinates.
    args.setUniform("borderWidth", Vector2(m[0], m[5]));
    args.setUniform("textureLODBias", -0.6f);
    args.setUniform("fontTexture", m_texture, Sampler::defaults());
    args.setUniform("alphaThreshold", 1.0f / 255.0f);
    args.setUniform("translation", Vector2(0, 0));
    device->apply(*shader, args);
}

Vector2 GFont::draw2D(RenderDevice* rd, const std::string& s, const Vector2& pos, float size, const Color4& color,
                      const Color4& border, XAlign xalign, YAlign yalign, Spacing spacing) const {
    // Static so that the storage is reused from call to call. All fonts share these arrays, so two
    // draws must not overlap in time.
    static Array<CharVertex> vertices;
    static Array<int> indices;
    rd->pushState();
    vertices.fastClear();
    indices.fastClear();
    const Vector2 extent = appendText(vertices, indices, s, pos, size, color, border, xalign, yalign, spacing);
    renderGlyphQuads(rd, vertices, indices);
    rd->popState();
    return extent;
}

Vector2 GFont::draw2DWordWrap(RenderDevice* rd, float maxWidth, const std::string& s, const Vector2& pos, float size,
                              const Color4& color, const Color4& border, XAlign xalign, YAlign yalign,
                              Spacing spacing) const {
    static Array<CharVertex> vertices;
    static Array<int> indices;
    rd->pushState();
    vertices.fastClear();
    indices.fastClear();
    const Vector2 extent =
        appendWrappedText(maxWidth, vertices, indices, s, pos, size, color, border, xalign, yalign, spacing);
    renderGlyphQuads(rd, vertices, indices);
    rd->popState();
    return extent;
}

// Moves the first line of s into firstPart, leaves the trimmed remainder in s and returns how many
// characters were cut before trimming. With advances of 10 and a maxWidth of 75, "hello world"
// overflows at index 7, walks back to the space at 5 and splits into "hello" and "world".
int GFont::wordWrapCut(float maxWidth, std::string& s, std::string& firstPart, float size, Spacing spacing) const {
    const float scale = 1.5f * size / float(m_cellHeight);
    const int n = int(s.size());
    float sum = 0;
    int i = 0;
    if (maxWidth >= 0) {
        while (sum <= maxWidth && i < n) {
            sum += advance(static_cast<unsigned char>(s[size_t(i)]), scale, spacing);
            if (s[size_t(i)] == '\n') break;
            ++i;
        }
    }
    if (i == n) {
        firstPart = s;
        s.clear();
        return n;
    }
    int j = i - 1;
    // Looks backwards for whitespace, but gives up once the line has shrunk to a quarter of
    // maxWidth, so a long unbroken word is split inside.
    while (j > 1 && !std::isspace(static_cast<unsigned char>(s[size_t(j)])) && sum > 0.25f * maxWidth) {
        sum -= advance(static_cast<unsigned char>(s[size_t(j)]), scale, spacing);
        --j;
    }
    // Every cut takes something, so wrapping always ends: a line break
    // near the start or a width below one glyph would otherwise cut nothing.
    if (j < 1) j = 1;
    firstPart = s.substr(0, size_t(j));
    // A lone line break becomes an empty line, for which appendText still returns a height.
    if (firstPart == "\n") firstPart.clear();
    s = trim(s.substr(size_t(j)));
    return j;
}

// Lays out one line per cut and aligns each of them separately against posIn.x. An infinite
// maxWidth skips wrapping altogether.
Vector2 GFont::appendWrappedText(float maxWidth, Array<CharVertex>& vertices, Array<int>& indices,
                                 const std::string& text, const Vector2& posIn, float size, const Color4& color,
                                 const Color4& border, XAlign xalign, YAlign yalign, Spacing spacing) const {
    if (std::isinf(maxWidth)) {
        return appendText(vertices, indices, text, posIn, size, color, border, xalign, yalign, spacing);
    }
    Vector2 pos = posIn, extent(0, 0);
    std::string rest = text, line;
    while (!rest.empty()) {
        wordWrapCut(maxWidth, rest, line, size, spacing);
        const Vector2 e = appendText(vertices, indices, line, pos, size, color, border, xalign, yalign, spacing);
        extent.x = std::max(extent.x, e.x);
        extent.y += e.y;
        // Lines are stepped by 80% of their height, rounded up to a whole unit: 18 gives 14.4, so
        // 15. The returned extent adds the full 18 per line.
        pos.y += float(int(std::ceil(0.8f * e.y)));
    }
    return extent;
}

// Repeats the cuts and the height sum of appendWrappedText without producing geometry; a change to
// one loop belongs in the other too.
Vector2 GFont::boundsWordWrap(float maxWidth, const std::string& text, float size, Spacing spacing) const {
    if (std::isinf(maxWidth)) return bounds(text, size, spacing);
    Vector2 extent(0, 0);
    std::string rest = text, line;
    while (!rest.empty()) {
        wordWrapCut(maxWidth, rest, line, size, spacing);
        const Vector2 e = bounds(line, size, spacing);
        extent.x = std::max(extent.x, e.x);
        extent.y += e.y;
    }
    return extent;
}

// x is measured from the left edge of the text. With advances of 10, x = 25 gives index 2. Past
// the end, or past a line break, the result is the last character before it; an empty string gives
// -1.
int GFont::characterIndexAt(float x, const std::string& s, float size, Spacing spacing) const {
    if (x < 0) return -1;
    const float scale = 1.5f * size / float(m_cellHeight);
    float sum = 0;
    int count = 0;
    for (char c : s) {
        if (c == '\n') break;
        ++count;
        sum += advance(static_cast<unsigned char>(c), scale, spacing);
        if (x < sum) return count - 1;
    }
    return count - 1;
}

Vector2 GFont::draw3D(RenderDevice* rd, const std::string& s, const CoordinateFrame& frame, float size,
                      const Color4& color, const Color4& border, XAlign xalign, YAlign yalign, Spacing spacing) const {
    rd->pushState();
    CoordinateFrame flipY;
    // Layout has y pointing down, so the glyphs are mirrored first and then placed by frame;
    // otherwise the text would stand upside down.
    flipY.rotation[1][1] = -1.0f;
    rd->setObjectToWorldMatrix(frame * flipY);
    const Vector2 extent = draw2D(rd, s, Vector2(0, 0), size, color, border, xalign, yalign, spacing);
    rd->popState();
    return extent;
}

Vector2 GFont::draw3DBillboard(RenderDevice* rd, const std::string& s, const Vector3& pos, float size,
                               const Color4& color, const Color4& border, XAlign xalign, YAlign yalign,
                               Spacing spacing) const {
    CoordinateFrame frame;
    // The transpose of a rotation is its inverse. When the current object rotation is the
    // identity, the text simply takes the camera's axes and faces the viewer.
    frame.rotation = rd->cameraToWorldMatrix().rotation * rd->objectToWorldMatrix().rotation.transpose();
    frame.translation = pos;
    return draw3D(rd, s, frame, size, color, border, xalign, yalign, spacing);
}

// Writes the version 2 layout in the order readContents consumes it: version, count, widths,
// baseline, image width, pixels. The image height is not stored, so it must equal the one derived
// there; a 256-wide image with 128 characters has to be 128 high.
void GFont::convertIniImageToFont(int charsetSize, const std::string& infileBase, std::string outfile) {
    if (outfile.empty()) outfile = infileBase + ".fnt";
    const Array<int> widths = readIniWidths(infileBase + ".ini", charsetSize);
    BinaryOutput out("<memory>", G3D_LITTLE_ENDIAN);
    out.writeInt32(2);
    out.writeInt32(charsetSize);
    for (int w : widths) out.writeUInt16(uint16(w));

    auto image = Image::fromFile(infileBase + ".tga");
    const int width = image->width(), height = image->height();
    const int channels = image->format()->numComponents;
    std::vector<uint8> grey(size_t(width) * size_t(height));
    const uint8* src = static_cast<const uint8*>(image->pixels()->buffer());
    for (size_t i = 0; i < grey.size(); ++i) {
        const uint8* px = src + i * size_t(channels);
        // The weights add up to 1000 and the 500 rounds to nearest, so white stays 255. Images
        // with fewer than three channels use their first one.
        grey[i] = channels < 3 ? px[0] : uint8((px[0] * 299 + px[1] * 587 + px[2] * 114 + 500) / 1000);
    }
    const int cell = width / 16;
    // The baseline is the lowest inked row of "E".
    int baseline = cell * 2 / 3;
    // "E" is code 69, which is 4 * 16 + 5, hence column 5 and row 4. If its cell is blank, the
    // baseline stays at two thirds of the cell.
    const int ex = 5 * cell, ey = 4 * cell;
    for (int row = cell - 1; row >= 0; --row) {
        bool inked = false;
        for (int x = 0; x < cell && ey + row < height && ex + x < width; ++x) {
            inked |= grey[size_t(ey + row) * size_t(width) + size_t(ex + x)] != 0;
        }
        if (inked) {
            baseline = row + 1;
            break;
        }
    }
    out.writeUInt16(uint16(baseline));
    out.writeUInt16(uint16(width));
    out.writeBytes(grey.data(), int64(grey.size()));
    // Compression covers the whole buffer, so it has to follow the last write.
    out.compress(6);
    std::ofstream file(outfile, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.getCArray()), std::streamsize(out.size()));
}

void GFont::adjustIniWidths(const std::string& srcFile, const std::string& dstFile, float scale) {
    // The source is read completely before the destination is opened, so both may name the same
    // file. Adding 0.5 rounds non-negative widths: 13 scaled by 1.5 gives 20.
    const Array<int> widths = readIniWidths(srcFile, 256);
    std::ofstream out(dstFile);
    out << "[Char Widths]\n";
    for (int i = 0; i < 256; ++i) out << i << "=" << int(float(widths[size_t(i)]) * scale + 0.5f) << "\n";
}

// Copies a 16 by 16 grid of glyphs into the middle of the matching cells of dst. Going from 16 to
// 32-texel cells offsets each glyph by 8. The dst cells must be no smaller than those of src, or
// the offsets turn negative.
void GFont::recenterGlyphs(const std::shared_ptr<Image>& src, const std::shared_ptr<Image>& dst) {
    const int sw = src->width() / 16, sh = src->height() / 16;
    const int dw = dst->width() / 16, dh = dst->height() / 16;
    auto cell = CPUPixelTransferBuffer::create(sw, sh, src->format());
    const size_t bpp = size_t(src->format()->bytesPerPixel());
    for (int row = 0; row < 16; ++row) {
        for (int col = 0; col < 16; ++col) {
            for (int y = 0; y < sh; ++y) {
                std::memcpy(cell->row(y),
                            static_cast<const uint8*>(src->pixels()->row(row * sh + y)) + size_t(col * sw) * bpp,
                            size_t(sw) * bpp);
            }
            dst->set(*cell, col * dw + (dw - sw) / 2, row * dh + (dh - sh) / 2);
        }
    }
}

} // namespace G3D::Core
