// Text layers for the text renderer tests: fonts loaded from Debian's files so
// that layouts are the same on every machine, and a builder of styled texts.
#pragma once
#include "../core/LogCapture.h"
#include "Adjustments.h"
#include "CharacterStyleSheet.h"
#include "Layer.h"
#include "LayerText.h"
#include "ParagraphStyleSheet.h"
#include "TextUnits.h"
#include <QFontDatabase>
#include <QImage>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace textfixture {

inline const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* const kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline const char* const kLiberationSerif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
inline const char* const kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

inline void loadTestFonts() {
    for (const char* path : {kDejaVuSans, kDejaVuSansBold, kLiberationSerif, kLiberationSans}) {
        ASSERT_NE(QFontDatabase::addApplicationFont(path), -1) << path;
    }
}

// One character run: units of the text, size, font name and fill colour.
struct CharRun {
    int units;
    float size = 40.0f;
    std::string font = "DejaVuSans";
    G3D::Color4 color = G3D::Color4(0, 0, 0, 1);
};

// Builds a text whose character runs are given in order; the runs must
// cover the text's UTF-16 units.
inline std::shared_ptr<LayerText> makeText(const std::string& utf8, const std::vector<CharRun>& runs = {}) {
    auto text = std::make_shared<LayerText>();
    const int units = TextUnits::utf16Length(utf8);
    text->insertText(utf8, 0, units, 0);
    std::vector<CharRun> all = runs;
    if (all.empty()) all.push_back({units});
    int from = 0;
    for (const CharRun& run : all) {
        const int index = text->characterStyleGetOrCreateAtSelection(from, from + run.units);
        auto sheet = std::make_shared<LayerTextTypes::CharacterStyleSheet>();
        sheet->setFontIndex(text->fontSetGetOrCreateFont(run.font));
        sheet->setFontSize(run.size);
        sheet->setFillColor(run.color);
        text->setCharacterStyleSheet(index, sheet);
        from += run.units;
    }
    text->setNeedsRedraw(false);
    return text;
}

// Gives units [from, to) a paragraph sheet of their own.
inline void setParagraph(LayerText& text, int from, int to, const LayerTextTypes::ParagraphStyleSheet& sheet) {
    const int index = text.paragraphStyleGetOrCreateAtSelection(from, to);
    ASSERT_GE(index, 0);
    text.setParagraphStyleSheet(index, std::make_shared<LayerTextTypes::ParagraphStyleSheet>(sheet),
                                std::make_shared<LayerTextTypes::Adjustments>());
}

// The layer's pixels in a canvas rectangle as a straight-alpha RGBA image.
inline QImage layerImage(const Layer& layer, int x, int y, int w, int h) {
    QImage image(w, h, QImage::Format_RGBA8888);
    std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4);
    layer.getPixelRect(rgba.data(), x, y, w, h);
    for (int row = 0; row < h; ++row) {
        std::memcpy(image.scanLine(row), rgba.data() + size_t(row) * size_t(w) * 4, size_t(w) * 4);
    }
    return image;
}

inline int inkPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
    }
    return n;
}

// Fonts loaded once per suite; the core log captured per test.
class TextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { loadTestFonts(); }
    LogCapture log;
};

} // namespace textfixture
