#include "GLTestSupport.h"
#include "InflatedFields.h"
#include <glad/gl.h>
#include "G3D/BinaryOutput.h"
#include "GLG3DCORE/GFont.h"
#include "GLG3DCORE/RenderDevice.h"
#include "GLG3DCORE/Texture.h"
#include <cmath>
#include <fstream>
#include <map>
#include "G3D/CoordinateFrame.h"
#include "G3D/BinaryInput.h"

using G3D::Array;
using G3D::Color4;
using G3D::Vector2;
using G3D::Core::GFont;
using G3D::Core::RenderDevice;

namespace {

// A ".fnt" image: version, (count), widths, baseline, image width, glyphs.
struct FontSpec {
    int version = 1;
    int count = 128;
    int cell = 16;
    int baseline = 12;
    std::vector<int> inked; // glyphs whose cell is solid
    int defaultWidth = 10;
    std::map<int, int> widths;
};

std::vector<uint8_t> makeFont(const FontSpec& f, bool truncate = false) {
    G3D::BinaryOutput out;
    out.writeInt32(f.version);
    if (f.version != 1) out.writeInt32(f.count);
    for (int c = 0; c < f.count; ++c) out.writeUInt16(uint16_t(f.widths.count(c) ? f.widths.at(c) : f.defaultWidth));
    out.writeUInt16(uint16_t(f.baseline));
    out.writeUInt16(uint16_t(f.cell * 16));
    const int W = int(GFont::ceilPow2(uint32_t(16 * f.cell))),
              H = int(GFont::ceilPow2(uint32_t(f.cell * (f.count / 16))));
    // Noise in the other cells keeps the file from compressing 500:1,
    // which the reader refuses for files.
    std::vector<uint8_t> image(size_t(W) * size_t(H));
    uint32_t state = 12345;
    for (auto& px : image) px = uint8_t((state = state * 1103515245u + 12345u) >> 24);
    for (int y = 0; y < f.cell; ++y) {
        for (int x = 0; x < f.cell; ++x)
            image[size_t((32 / 16) * f.cell + y) * size_t(W) + size_t((32 % 16) * f.cell + x)] = 0;
    }
    for (int g : f.inked) {
        for (int y = 0; y < f.cell; ++y) {
            for (int x = 0; x < f.cell; ++x)
                image[size_t((g / 16) * f.cell + y) * size_t(W) + size_t((g % 16) * f.cell + x)] = 255;
        }
    }
    if (truncate) image.resize(image.size() / 2);
    out.writeBytes(image.data(), int64_t(image.size()));
    out.compress(6);
    return std::vector<uint8_t>(out.getCArray(), out.getCArray() + out.size());
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class GFontTest : public GLTest {
protected:
    std::shared_ptr<GFont> load(const FontSpec& spec) {
        const auto bytes = makeFont(spec);
        return GFont::fromMemory("test.fnt", bytes.data(), int64_t(bytes.size()));
    }
    quilltest::TempDir dir{"quill-glcore"};
};

TEST_F(GFontTest, AVersionOneFontHas128CellsOf16Texels) {
    auto f = load(FontSpec{});
    EXPECT_EQ(f->charsetSize(), 128);
    EXPECT_EQ(f->cellSize(), Vector2(16, 16));
    EXPECT_EQ(f->texture()->width(), 256);
    EXPECT_EQ(f->texture()->height(), 128);
    EXPECT_EQ(f->texture()->format(), G3D::ImageFormat::R8());
    EXPECT_TRUE(f->texture()->hasMipMaps());
    EXPECT_FLOAT_EQ(f->textureMatrix()[0], 1.0f / 256);
    EXPECT_FLOAT_EQ(f->textureMatrix()[5], 1.0f / 128);
    EXPECT_EQ(f->texture()->name(), "G3D::GFont test.fnt");
    // Statistics are gathered only for RGB(A) uploads: one-channel glyphs keep them unknown.
    EXPECT_TRUE(std::isnan(f->texture()->min().r) && std::isnan(f->texture()->max().r) &&
                std::isnan(f->texture()->mean().r));
    FontSpec v2;
    v2.version = 2;
    v2.count = 256;
    EXPECT_EQ(load(v2)->texture()->height(), 256);
}

TEST_F(GFontTest, FilesAreSharedByNameWhileAlive) {
    FontSpec a, b;
    a.baseline = 3;
    b.baseline = 9;
    writeFile(dir.file("one/small.fnt"), makeFont(a));
    writeFile(dir.file("two/small.fnt"), makeFont(b));
    std::weak_ptr<GFont> weak;
    {
        auto first = GFont::fromFile(dir.file("one/small.fnt"));
        ASSERT_TRUE(first);
        EXPECT_EQ(GFont::fromFile(dir.file("two/small.fnt")), first) << "the cache key is the bare name";
        EXPECT_EQ(first->baseline(), 3);
        weak = first;
    }
    EXPECT_TRUE(weak.expired());
    auto second = GFont::fromFile(dir.file("two/small.fnt"));
    EXPECT_EQ(second->baseline(), 9) << "the first let go: its own file";
    auto upper = GFont::fromFile(dir.path() + "/ONE/SMALL.FNT");
    ASSERT_TRUE(upper) << "found ignoring case";
    EXPECT_EQ(upper->baseline(), 3) << "another key: read from its own file";
    EXPECT_FALSE(GFont::fromFile(dir.file("missing.fnt")));
}

TEST_F(GFontTest, DamagedFilesThrowAndAreNotCached) {
    FontSpec spec;
    writeFile(dir.file("short.fnt"), makeFont(spec, true));
    EXPECT_THROW(GFont::fromFile(dir.file("short.fnt")), const char*);
    std::vector<uint8_t> junk = {9, 0, 0, 0, 1, 2, 3};
    writeFile(dir.file("junk.fnt"), junk);
    EXPECT_THROW(GFont::fromFile(dir.file("junk.fnt")), const char*);
    writeFile(dir.file("short.fnt"), makeFont(spec));
    EXPECT_TRUE(GFont::fromFile(dir.file("short.fnt"))) << "a good file of the same name loads afterwards";
}

// Every count and size of a font file in turn claiming far more than it
// holds, in the compressed file (its declared length) and in its contents:
// refused, in memory in proportion to the file.
TEST_F(GFontTest, FieldsClaimingHugeSizesCostWhatTheFileHolds) {
    FontSpec spec;
    spec.version = 2;
    spec.count = 64; // the helper clears the space glyph's cell, in the third row of cells
    const std::vector<uint8_t> file = makeFont(spec);
    const std::string compressed(file.begin(), file.end());
    EXPECT_GT(inflateEveryField(
                  "compressed font", compressed,
                  [](const std::string& b) {
                      G3D::BinaryInput in(reinterpret_cast<const uint8_t*>(b.data()), G3D::int64(b.size()),
                                          G3D::G3D_LITTLE_ENDIAN, true, false);
                      GFont::readContents(in);
                  },
                  0, 16, false, compressed.size()),
              0);
    G3D::BinaryInput whole(file.data(), G3D::int64(file.size()), G3D::G3D_LITTLE_ENDIAN, true, true);
    const std::string contents(reinterpret_cast<const char*>(whole.getCArray()), size_t(whole.getLength()));
    EXPECT_GT(inflateEveryField(
                  "font contents", contents,
                  [](const std::string& b) {
                      G3D::BinaryInput in(reinterpret_cast<const uint8_t*>(b.data()), G3D::int64(b.size()),
                                          G3D::G3D_LITTLE_ENDIAN, false, false);
                      GFont::readContents(in);
                  },
                  0, 80),
              0);
}

TEST_F(GFontTest, BoundsAndAlignment) {
    FontSpec spec;
    spec.widths = {{'M', 20}, {'i', 4}, {' ', 8}};
    auto f = load(spec);
    // h = 1.5 x size, and one texel is h / cell pixels.
    EXPECT_EQ(f->bounds("Mi ", 10), Vector2((20 + 4 + 8) * 15.0f / 16, 15));
    EXPECT_EQ(f->bounds("Mi ", 10, GFont::FIXED_SPACING), Vector2(3 * 20 * 0.85f * 15.0f / 16, 15));

    Array<GFont::CharVertex> v;
    Array<int> idx;
    EXPECT_EQ(f->appendText(v, idx, "   ", Vector2(5, 5), 10, Color4(1, 1, 1, 1), Color4::clear(), GFont::XALIGN_LEFT,
                            GFont::YALIGN_TOP, GFont::PROPORTIONAL_SPACING),
              Vector2(0, 15));
    EXPECT_EQ(v.size(), 0);

    const float width = f->bounds("Mi ", 10).x;
    f->appendText(v, idx, "Mi ", Vector2(100, 50), 10, Color4(1, 1, 1, 1), Color4::clear(), GFont::XALIGN_RIGHT,
                  GFont::YALIGN_BOTTOM, GFont::PROPORTIONAL_SPACING);
    ASSERT_EQ(v.size(), 8) << "two glyphs, the space draws nothing";
    EXPECT_EQ(idx.size(), 12);
    // M fills its cell less than fully: shifted left by half the gap.
    const float sx = (16 - 20) * (15.0f / 16) * 0.5f;
    EXPECT_FLOAT_EQ(v[0].position.x, 100 - width - sx);
    EXPECT_FLOAT_EQ(v[0].position.y, 50 - 15 + 15.0f / 16);
    EXPECT_EQ(v[0].texCoord, Vector2(('M' % 16) * 16, ('M' / 16) * 16 + 1));
    EXPECT_EQ(v[2].texCoord, Vector2(('M' % 16 + 1) * 16 - 1, ('M' / 16 + 1) * 16 - 2));
}

TEST_F(GFontTest, BaselineAlignmentMovesUpByTheScaledBaseline) {
    FontSpec spec;
    spec.cell = 32;
    spec.baseline = 24;
    auto f = load(spec);
    Array<GFont::CharVertex> top, base;
    Array<int> idx;
    f->appendText(top, idx, "E", Vector2(0, 100), 10, Color4(), Color4(), GFont::XALIGN_LEFT, GFont::YALIGN_TOP,
                  GFont::PROPORTIONAL_SPACING);
    f->appendText(base, idx, "E", Vector2(0, 100), 10, Color4(), Color4(), GFont::XALIGN_LEFT, GFont::YALIGN_BASELINE,
                  GFont::PROPORTIONAL_SPACING);
    EXPECT_FLOAT_EQ(top[0].position.y - base[0].position.y, 11.25f);
}

TEST_F(GFontTest, CodesWrapByTheCharacterMaskAndFixedSpacingDoesNotShift) {
    FontSpec spec;
    spec.widths = {{'M', 12}};
    auto f = load(spec);
    Array<GFont::CharVertex> v;
    Array<int> idx;
    const Vector2 extent = f->appendText(v, idx, std::string(1, char(200)) + "M", Vector2(0, 0), 10, Color4(), Color4(),
                                         GFont::XALIGN_LEFT, GFont::YALIGN_TOP, GFont::FIXED_SPACING);
    EXPECT_EQ(v[0].texCoord, Vector2((72 % 16) * 16, (72 / 16) * 16 + 1)) << "200 & 127 = 72";
    EXPECT_FLOAT_EQ(v[0].position.x, 0.0f);
    EXPECT_FLOAT_EQ(v[4].position.x, 12 * 0.85f * 15.0f / 16);
    EXPECT_FLOAT_EQ(extent.x, 2 * 12 * 0.85f * 15.0f / 16);
}

TEST_F(GFontTest, CharacterIndexAndWordWrap) {
    FontSpec spec;
    spec.defaultWidth = 16; // one pixel per texel at size 10 and cell 16: 15 px per character
    auto f = load(spec);
    EXPECT_EQ(f->characterIndexAt(-1, "abc", 10), -1);
    EXPECT_EQ(f->characterIndexAt(0, "abc", 10), 0);
    EXPECT_EQ(f->characterIndexAt(16, "abc", 10), 1);
    EXPECT_EQ(f->characterIndexAt(1000, "abc", 10), 2);
    EXPECT_EQ(f->characterIndexAt(1000, "ab\ncd", 10), 1) << "stops at a line break";

    struct Case {
        std::string text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"aaa bbb ccc", 200, {"aaa bbb ccc"}},
        {"aaa bbb ccc", 100, {"aaa", "bbb ccc"}},
        {"aaa bbb ccc", 80, {"aaa", "bbb", "ccc"}},
        {"a\nb", 1000, {"a", "b"}},
        {"\nb", 1000, {"", "b"}},
        {"abc", -5, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        std::string rest = c.text, line;
        std::vector<std::string> lines;
        for (int guard = 0; !rest.empty() && guard < 20; ++guard) {
            f->wordWrapCut(c.maxWidth, rest, line, 10);
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines) << c.text << " at " << c.maxWidth;
    }
    EXPECT_EQ(f->boundsWordWrap(80, "aaa bbb ccc", 10), Vector2(3 * 15, 3 * 15));
    EXPECT_EQ(f->boundsWordWrap(INFINITY, "aaa bbb ccc", 10), f->bounds("aaa bbb ccc", 10));
}

TEST_F(GFontTest, DrawnGlyphsLandWhereLaidOutAndTheStateComesBack) {
    FontSpec spec;
    spec.inked = {'A'};
    spec.widths = {{'A', 16}};
    auto f = load(spec);
    RenderDevice rd;
    rd.init(64, 64);
    rd.push2D();
    rd.setColorClearValue(Color4(0, 0, 0, 1));
    rd.clear();
    rd.setCullFace(GL_BACK);
    const auto before = rd.renderState();
    const Vector2 extent = f->draw2D(&rd, "A A", Vector2(10, 20), 10, Color4(1, 0, 0, 1));
    // A advances 16 texels, the space 10: 15 and 9.375 pixels.
    EXPECT_EQ(extent, Vector2(15 + 9.375f + 15, 15));
    EXPECT_EQ(rd.renderState().cullFace, before.cullFace);
    EXPECT_TRUE(rd.renderState().matrices == before.matrices);
    EXPECT_EQ(rd.renderState().viewport, before.viewport);
    rd.pop2D();

    // Two solid glyph quads 15 px wide at x 10 and 34.375, rows 21..33.
    EXPECT_EQ(gl().pixel(17, 27), rgba(255, 0, 0, 255));
    EXPECT_EQ(gl().pixel(41, 27), rgba(255, 0, 0, 255));
    EXPECT_EQ(gl().pixel(30, 27), rgba(0, 0, 0, 255)) << "the space draws nothing";
    EXPECT_EQ(gl().pixel(17, 15), rgba(0, 0, 0, 255)) << "above the text";
    EXPECT_EQ(gl().pixel(17, 40), rgba(0, 0, 0, 255)) << "below the text";
}

TEST(FontFile, PowersOfTwoAndContents) {
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 0}, {1, 1}, {16, 16}, {17, 32}, {255, 256}, {4096, 4096}};
    for (const auto& [v, p] : cases) EXPECT_EQ(GFont::ceilPow2(v), p) << v;
    FontSpec narrow;
    narrow.cell = 0;
    const auto bytes = makeFont(narrow);
    G3D::BinaryInput b(bytes.data(), int64_t(bytes.size()), G3D::G3D_LITTLE_ENDIAN, true);
    EXPECT_THROW(GFont::readContents(b), const char*);
}

} // namespace

#include "G3D/Image.h"
#include <sstream>

namespace {

TEST_F(GFontTest, TheConverterWritesWhatTheReaderReads) {
    // A 256 x 256 grey glyph sheet: cells of 16; "E" (row 4, column 5) inked
    // down to its 11th row.
    const int size = 256;
    std::vector<uint8_t> tga = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 8, 0x20};
    std::vector<uint8_t> grey(size * size);
    uint32_t state = 7;
    for (auto& g : grey) g = uint8_t((state = state * 1103515245u + 12345u) >> 24);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) grey[size_t((64 + y) * size + 80 + x)] = y < 11 ? 200 : 0;
    }
    tga.insert(tga.end(), grey.begin(), grey.end());
    writeFile(dir.file("sheet.tga"), tga);
    std::ofstream(dir.file("sheet.ini")) << "[Char Widths]\n65=12\n69=9\n";
    GFont::convertIniImageToFont(256, dir.file("sheet"), "");
    auto f = GFont::fromFile(dir.file("sheet.fnt"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->charsetSize(), 256);
    EXPECT_EQ(f->advanceWidths()[65], 12);
    EXPECT_EQ(f->advanceWidths()[69], 9);
    EXPECT_EQ(f->advanceWidths()[70], 0);
    EXPECT_EQ(f->baseline(), 11);
    EXPECT_EQ(f->cellSize(), Vector2(16, 16));

    GFont::adjustIniWidths(dir.file("sheet.ini"), dir.file("half.ini"), 0.5f);
    std::ifstream half(dir.file("half.ini"));
    std::stringstream text;
    text << half.rdbuf();
    EXPECT_EQ(text.str().substr(0, 14), "[Char Widths]\n");
    EXPECT_NE(text.str().find("\n65=6\n"), std::string::npos);
    EXPECT_NE(text.str().find("\n69=5\n"), std::string::npos) << "rounded half up";
    EXPECT_NE(text.str().find("\n255=0\n"), std::string::npos);
}

TEST(FontTools, RecenterGlyphsPlacesEachCellInTheMiddle) {
    auto src = G3D::Image::create(32, 32, G3D::ImageFormat::R8()); // cells of 2
    auto dst = G3D::Image::create(64, 64, G3D::ImageFormat::R8()); // cells of 4
    std::memset(src->pixels()->buffer(), 5, src->pixels()->size());
    GFont::recenterGlyphs(src, dst);
    const uint8_t* d = static_cast<const uint8_t*>(dst->pixels()->buffer());
    EXPECT_EQ(d[0], 0) << "cell border";
    EXPECT_EQ(d[1 * 64 + 1], 5) << "cell centre";
    EXPECT_EQ(d[2 * 64 + 2], 5);
    EXPECT_EQ(d[3 * 64 + 3], 0);
    EXPECT_EQ(d[(4 * 15 + 1) * 64 + 4 * 15 + 2], 5) << "the last cell too";
}

TEST_F(GFontTest, WrappedAnd3DTextReturnTheirExtents) {
    FontSpec spec;
    spec.defaultWidth = 16;
    auto f = load(spec);
    RenderDevice rd;
    rd.init(64, 64);
    rd.push2D();
    EXPECT_EQ(f->draw2DWordWrap(&rd, 80, "aaa bbb ccc", Vector2(0, 0), 10), Vector2(45, 45));
    EXPECT_EQ(f->draw3D(&rd, "ab", G3D::CoordinateFrame(), 10), Vector2(30, 15));
    EXPECT_EQ(f->draw3DBillboard(&rd, "ab", G3D::Vector3(1, 2, 3), 10), Vector2(30, 15));
    EXPECT_EQ(rd.stateStackSize(), 1);
    rd.pop2D();
}

} // namespace
