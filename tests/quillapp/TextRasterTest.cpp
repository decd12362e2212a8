// Rasterising text layers into tiles: pixels against QPainter's own drawing,
// transforms, selection highlight, and texts that must not crash or run away.
#include "DrawSkiaCanvasLayerText.h"
#include "Font.h"
#include "Matrix2D.h"
#include "TextLayerFixture.h"
#include "Tile.h"
#include "TileUtils.h"
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <limits>

using namespace textfixture;

namespace {

class TextRasterTest : public TextTest {
protected:
    std::shared_ptr<Layer> rasterize(const std::shared_ptr<LayerText>& text, int selectionStart = -1,
                                     int selectionEnd = -1) {
        auto layer = std::make_shared<Layer>("Text", LayerType::Text);
        const auto p = renderer.generateParagraphs(text, selectionStart, selectionEnd);
        EXPECT_TRUE(p);
        EXPECT_TRUE(renderer.rasterizeToLayer(text, p, layer));
        return layer;
    }

    DrawSkiaCanvasLayerText renderer;
};

QFont referenceFont(const char* family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The Must-show comparison: a paragraph in two styles (red DejaVu Sans, blue
// Liberation Serif) against the same words drawn by QPainter directly.
TEST_F(TextRasterTest, TwoStyleParagraphMatchesQPainter) {
    const G3D::Color4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
    auto text = makeText("Hello World", {{6, 40, "DejaVuSans", red}, {5, 40, "LiberationSerif-Regular", blue}});
    text->setTransform(G3D::Matrix2D::translation(20, 60));
    const auto layer = rasterize(text);
    const int w = 320, h = 90;
    const QImage ours = layerImage(*layer, 0, 0, w, h);

    QImage reference(w, h, QImage::Format_RGBA8888_Premultiplied);
    reference.fill(Qt::transparent);
    {
        QPainter painter(&reference);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const QFont first = referenceFont("DejaVu Sans", 40), second = referenceFont("Liberation Serif", 40);
        painter.setFont(first);
        painter.setPen(Qt::red);
        painter.drawText(QPointF(20, 60), "Hello ");
        painter.setFont(second);
        painter.setPen(Qt::blue);
        painter.drawText(QPointF(20 + QFontMetricsF(first).horizontalAdvance("Hello "), 60), "World");
    }
    reference = reference.convertToFormat(QImage::Format_RGBA8888);

    // Antialiased edges may differ where glyphs land a fraction of a pixel
    // apart; shapes, places and colours may not.
    long long alphaDifference = 0;
    int farApart = 0, redOurs = 0, redTheirs = 0, blueOurs = 0, blueTheirs = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb a = ours.pixel(x, y), b = reference.pixel(x, y);
            const int d = std::abs(qAlpha(a) - qAlpha(b));
            alphaDifference += d;
            farApart += d > 128;
            const auto isRed = [](QRgb p) { return qAlpha(p) > 128 && qRed(p) > 200 && qBlue(p) < 60; };
            const auto isBlue = [](QRgb p) { return qAlpha(p) > 128 && qBlue(p) > 200 && qRed(p) < 60; };
            redOurs += isRed(a), redTheirs += isRed(b), blueOurs += isBlue(a), blueTheirs += isBlue(b);
        }
    }
    ASSERT_GT(redTheirs, 500);
    ASSERT_GT(blueTheirs, 500);
    EXPECT_NEAR(redOurs, redTheirs, redTheirs * 0.03);
    EXPECT_NEAR(blueOurs, blueTheirs, blueTheirs * 0.03);
    EXPECT_LT(double(alphaDifference) / (w * h), 3.0);
    EXPECT_LT(farApart, (redTheirs + blueTheirs) / 50);
}

G3D::Rect2D box(const Layer& layer) { return layer.boundingBox(); }

TEST_F(TextRasterTest, TransformPlacesTheText) {
    auto text = makeText("Quill");
    text->setTransform(G3D::Matrix2D::translation(10, 60));
    const auto plain = rasterize(text);
    text->setTransform(G3D::Matrix2D::translation(10 + 37, 60 - 13));
    const auto moved = rasterize(text);
    EXPECT_EQ(layerImage(*moved, 37, -13, 200, 100), layerImage(*plain, 0, 0, 200, 100));
    EXPECT_GT(inkPixels(layerImage(*plain, 0, 0, 200, 100)), 300);

    const G3D::Rect2D b = box(*plain);
    text->setTransform(G3D::Matrix2D::translation(300, 300) * G3D::Matrix2D::rotate(float(M_PI / 2)));
    const G3D::Rect2D turned = box(*rasterize(text));
    EXPECT_NEAR(turned.width(), b.height(), 2.0f);
    EXPECT_NEAR(turned.height(), b.width(), 2.0f);
    text->setTransform(G3D::Matrix2D::translation(10, 60) * G3D::Matrix2D::scale(2, 3));
    const G3D::Rect2D scaled = box(*rasterize(text));
    EXPECT_NEAR(scaled.width(), 2 * b.width(), 3.0f);
    EXPECT_NEAR(scaled.height(), 3 * b.height(), 3.0f);
}

// The text's pixels replace whatever the layer held, and its box becomes
// the text's box, so that clicks between glyphs still find the layer.
TEST_F(TextRasterTest, RasterReplacesTheLayerContent) {
    auto text = makeText("a  b");
    text->setTransform(G3D::Matrix2D::translation(100, 100));
    auto layer = std::make_shared<Layer>("Text", LayerType::Text);
    layer->getPixel(50 * 128, 50 * 128, true, true)[3] = 255;
    layer->generateBoundingBox();
    const auto p = renderer.generateParagraphs(text, -1, -1);
    EXPECT_FALSE(renderer.rasterizeToLayer(text, nullptr, layer));
    EXPECT_TRUE(layer->getTile(50, 50)) << "no paragraphs: the layer is left alone";
    EXPECT_FALSE(renderer.rasterizeToLayer(text, p, nullptr));
    ASSERT_TRUE(renderer.rasterizeToLayer(text, p, layer));
    EXPECT_FALSE(layer->getTile(50, 50));
    for (const auto& [key, tile] : layer->tiles()) {
        EXPECT_LE(std::abs(TileUtils::keyX(key)), 2);
        EXPECT_LE(std::abs(TileUtils::keyY(key)), 2);
        EXPECT_FALSE(tile->empty);
    }
    float x, top, bottom;
    ASSERT_TRUE(renderer.cursorAtLocation(p, 2, x, top, bottom));
    const G3D::Rect2D b = box(*layer);
    EXPECT_TRUE(b.contains(G3D::Vector2(100 + x, 100 + (top + bottom) / 2)));
    EXPECT_LE(b.y0(), 100 + top);
    EXPECT_GE(b.y1(), 100 + bottom - 1);
    // Without a text the paragraphs are drawn where they were laid out.
    EXPECT_TRUE(renderer.rasterizeToLayer(nullptr, p, layer));
    EXPECT_LT(box(*layer).y0(), 0.0f);
}

// A layer transform only multiplies the text's frame and asks for a
// redraw; drawing again puts the text, and nothing else, in the new place.
TEST_F(TextRasterTest, TransformedTextLayerIsDrawnAgainInItsNewPlace) {
    auto text = makeText("Moved");
    text->setTransform(G3D::Matrix2D::translation(10, 60));
    auto layer = std::make_shared<Layer>("Text", LayerType::Text);
    layer->setLayerText(text);
    ASSERT_TRUE(renderer.rasterizeToLayer(text, renderer.generateParagraphs(text, -1, -1), layer));
    const QImage before = layerImage(*layer, 0, 0, 200, 100);

    layer->transform(G3D::Matrix2D::translation(300, 200), TransformFilterType::Bicubic);
    ASSERT_TRUE(text->needsRedraw());
    ASSERT_TRUE(renderer.rasterizeToLayer(text, renderer.generateParagraphs(text, -1, -1), layer));
    EXPECT_EQ(inkPixels(layerImage(*layer, 0, 0, 200, 100)), 0);
    EXPECT_EQ(layerImage(*layer, 300, 200, 200, 100), before);
}

TEST_F(TextRasterTest, SelectionIsHighlightedBehindTheText) {
    auto text = makeText("Hello");
    text->setTransform(G3D::Matrix2D::translation(10, 60));
    const auto p = renderer.generateParagraphs(text, 1, 3);
    float x1, x3, x4, top, bottom;
    ASSERT_TRUE(renderer.cursorAtLocation(p, 1, x1, top, bottom));
    ASSERT_TRUE(renderer.cursorAtLocation(p, 3, x3, top, bottom));
    ASSERT_TRUE(renderer.cursorAtLocation(p, 4, x4, top, bottom));
    // Below the baseline of "el": no glyph there, only the highlight.
    const int y = 60 + int(bottom) - 3;
    const auto selected = rasterize(text, 1, 3);
    const auto plain = rasterize(text);
    const QRgb inside = layerImage(*selected, 10 + int((x1 + x3) / 2), y, 1, 1).pixel(0, 0);
    EXPECT_NEAR(qAlpha(inside), 110, 2);
    EXPECT_GT(qBlue(inside), qRed(inside) + 100);
    EXPECT_EQ(qAlpha(layerImage(*selected, 10 + int((x3 + x4) / 2), y, 1, 1).pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(layerImage(*plain, 10 + int((x1 + x3) / 2), y, 1, 1).pixel(0, 0)), 0);
    // A right-to-left selection lights the glyphs where they are drawn:
    // the first Hebrew letter stands at the right end.
    auto hebrew = makeText("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
    hebrew->setTransform(G3D::Matrix2D::translation(10, 60));
    const auto hp = renderer.generateParagraphs(hebrew, 0, 1);
    float h0, h1, h3, h4;
    ASSERT_TRUE(renderer.cursorAtLocation(hp, 0, h0, top, bottom));
    ASSERT_TRUE(renderer.cursorAtLocation(hp, 1, h1, top, bottom));
    ASSERT_TRUE(renderer.cursorAtLocation(hp, 3, h3, top, bottom));
    ASSERT_TRUE(renderer.cursorAtLocation(hp, 4, h4, top, bottom));
    const auto hebrewSelected = rasterize(hebrew, 0, 1);
    EXPECT_NEAR(qAlpha(layerImage(*hebrewSelected, 10 + int((h0 + h1) / 2), y, 1, 1).pixel(0, 0)), 110, 2);
    EXPECT_EQ(qAlpha(layerImage(*hebrewSelected, 10 + int((h3 + h4) / 2), y, 1, 1).pixel(0, 0)), 0);
    // Ranges that are not selections draw none.
    for (const auto& [a, b] : std::vector<std::pair<int, int>>{{3, 1}, {2, 2}, {-1, 3}, {0, 9}}) {
        EXPECT_EQ(layerImage(*rasterize(text, a, b), 0, 0, 200, 100), layerImage(*plain, 0, 0, 200, 100))
            << a << "-" << b;
    }
}

TEST_F(TextRasterTest, MissingFontDrawsTheDefaultFamily) {
    auto named = makeText("Substitute", {{10, 40, "NoSuchFoundry-Regular"}});
    auto fallback = makeText("Substitute", {{10, 40, "DejaVuSans"}});
    named->setTransform(G3D::Matrix2D::translation(5, 50));
    fallback->setTransform(G3D::Matrix2D::translation(5, 50));
    const QImage a = layerImage(*rasterize(named), 0, 0, 260, 70);
    EXPECT_GT(inkPixels(a), 500);
    EXPECT_EQ(a, layerImage(*rasterize(fallback), 0, 0, 260, 70));
}

// Texts a file may hold that must neither crash nor allocate without bound.
TEST_F(TextRasterTest, OddTextsStayBounded) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::shared_ptr<LayerText> text;
        G3D::Matrix2D transform;
        bool drawn; // rasterizeToLayer's result
        bool inked; // some pixels written
    };
    const G3D::Matrix2D at = G3D::Matrix2D::translation(20, 80);
    auto shortRuns = makeText("Hello", {{2}});
    auto longRuns = makeText("Hello", {{50}});
    auto badIndex = makeText("Hello");
    {
        auto sheet = std::make_shared<LayerTextTypes::CharacterStyleSheet>(*badIndex->characterStyleSheets()[0]);
        sheet->setFontIndex(99);
        badIndex->setCharacterStyleSheet(0, sheet);
    }
    const Case cases[] = {
        {"empty text", makeText(""), at, true, false},
        {"zero size", makeText("Hello", {{5, 0}}), at, true, false},
        {"negative size", makeText("Hello", {{5, -12}}), at, true, false},
        {"size not a number", makeText("Hello", {{5, nan}}), at, true, false},
        {"huge size", makeText("W", {{1, 1e9f}}), at, true, true},
        {"runs shorter than the text", shortRuns, at, true, true},
        {"runs past the text", longRuns, at, true, true},
        {"font index outside the set", badIndex, at, true, true},
        {"damaged bytes",
         makeText("ÿþ"
                  "abÃ"),
         at, true, true},
        {"flattened transform", makeText("Hello"), G3D::Matrix2D::scale(0, 1), true, false},
        {"transform not finite", makeText("Hello"), G3D::Matrix2D::translation(nan, 0), false, false},
        {"far off the canvas", makeText("Hello"), G3D::Matrix2D::translation(1e7f, 0), true, false},
        {"larger than the canvas", makeText("WWWW\rWWWW", {{9, 2000}}), G3D::Matrix2D::scale(12), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.text->setTransform(c.transform);
        auto layer = std::make_shared<Layer>("Text", LayerType::Text);
        layer->getPixel(0, 0, true, true)[3] = 255;
        const auto p = renderer.generateParagraphs(c.text, -1, -1);
        ASSERT_TRUE(p);
        float x, top, bottom;
        EXPECT_TRUE(renderer.cursorAtLocation(p, 0, x, top, bottom));
        EXPECT_GE(renderer.cursorLocationClosestAtPos(p, 3, -3), 0);
        EXPECT_EQ(renderer.rasterizeToLayer(c.text, p, layer), c.drawn);
        EXPECT_EQ(layer->tileCount() > 0, c.inked);
        EXPECT_LE(layer->tileCount(), DrawSkiaCanvasLayerText::maxRasterTiles);
        for (const auto& [key, tile] : layer->tiles()) {
            EXPECT_LE(std::abs(TileUtils::keyX(key)) * TileUtils::tileSize, DrawSkiaCanvasLayerText::rasterLimit);
            EXPECT_LE(std::abs(TileUtils::keyY(key)) * TileUtils::tileSize, DrawSkiaCanvasLayerText::rasterLimit);
        }
    }
    EXPECT_TRUE(log.has("not finite"));
    EXPECT_TRUE(log.has("the rest is not drawn"));
}

} // namespace
