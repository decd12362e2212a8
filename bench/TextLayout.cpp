// The text renderer on what a keystroke in the text tool costs: laying out a
// three-paragraph caption in two styles and drawing it into a layer's tiles,
// beside QPainter drawing the same words straight into an image. Then caret
// hits and grapheme positions of long texts.
#include "CharacterStyleSheet.h"
#include "DrawSkiaCanvasLayerText.h"
#include "Layer.h"
#include "LayerText.h"
#include "Matrix2D.h"
#include "TextUnits.h"
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include "OffscreenGuiMain.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>

namespace {

const std::string kCaption = "INT. LIGHTHOUSE - NIGHT\r"
                             "The keeper climbs the stairs, lamp in hand; rain beats on the glass.\r"
                             "KEEPER: Not tonight. Not again.";

std::shared_ptr<LayerText> caption() {
    auto text = std::make_shared<LayerText>();
    const int units = TextUnits::utf16Length(kCaption);
    text->insertText(kCaption, 0, units, 0);
    const int split = 24;
    for (auto [from, to, size, font] :
         {std::tuple{0, split, 36.0f, "DejaVuSans-Bold"}, std::tuple{split, units, 24.0f, "LiberationSerif"}}) {
        const int index = text->characterStyleGetOrCreateAtSelection(from, to);
        auto sheet = std::make_shared<LayerTextTypes::CharacterStyleSheet>();
        sheet->setFontIndex(text->fontSetGetOrCreateFont(font));
        sheet->setFontSize(size);
        text->setCharacterStyleSheet(index, sheet);
    }
    text->setTransform(G3D::Matrix2D::translation(40, 80));
    return text;
}

void BM_GenerateParagraphs(benchmark::State& state) {
    const DrawSkiaCanvasLayerText renderer;
    const auto text = caption();
    for (auto _ : state) benchmark::DoNotOptimize(renderer.generateParagraphs(text, -1, -1));
}
BENCHMARK(BM_GenerateParagraphs)->Unit(benchmark::kMicrosecond);

// Layout and tiles, as the canvas view does after each edit; the argument
// is the rotation in degrees.
void BM_Keystroke(benchmark::State& state) {
    const DrawSkiaCanvasLayerText renderer;
    const auto text = caption();
    text->setTransform(G3D::Matrix2D::translation(40, 80) *
                       G3D::Matrix2D::rotate(float(state.range(0) * M_PI / 180.0)));
    auto layer = std::make_shared<Layer>("Caption", LayerType::Text);
    for (auto _ : state) {
        const auto paragraphs = renderer.generateParagraphs(text, 3, 12);
        renderer.rasterizeToLayer(text, paragraphs, layer);
    }
    state.counters["tiles"] = layer->tileCount();
}
BENCHMARK(BM_Keystroke)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

// QPainter drawing the same three lines into an image of the text's size.
void BM_QPainterDrawText(benchmark::State& state) {
    QFont head("DejaVu Sans");
    head.setPixelSize(36);
    head.setBold(true);
    QFont body("Liberation Serif");
    body.setPixelSize(24);
    QImage image(1024, 256, QImage::Format_RGBA8888_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.setFont(head);
        painter.drawText(QPointF(40, 80), "INT. LIGHTHOUSE - NIGHT");
        painter.setFont(body);
        painter.drawText(QPointF(40, 123), "The keeper climbs the stairs, lamp in hand; rain beats on the glass.");
        painter.drawText(QPointF(40, 152), "KEEPER: Not tonight. Not again.");
    }
}
BENCHMARK(BM_QPainterDrawText)->Unit(benchmark::kMicrosecond);

// A click or drag step on a laid-out caption (carets already measured).
void BM_CaretHit(benchmark::State& state) {
    const DrawSkiaCanvasLayerText renderer;
    const auto paragraphs = renderer.generateParagraphs(caption(), -1, -1);
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.cursorLocationClosestAtPos(paragraphs, x, 40));
        x = (x + 37) % 800;
    }
}
BENCHMARK(BM_CaretHit);

// Positions of a long mixed text (Latin, accents, emoji, Hebrew).
void BM_GraphemePositions(benchmark::State& state) {
    std::string text;
    while (text.size() < 10000) {
        text += "Caf\xC3\xA9 e\xCC\x81 \xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D ";
    }
    const DrawSkiaCanvasLayerText renderer;
    std::vector<int> positions;
    for (auto _ : state) renderer.generateGraphemePositions(text, positions);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_GraphemePositions)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runOffscreenGuiBenchmarks(argc, argv, [] {
        for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                 "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"})
            QFontDatabase::addApplicationFont(path);
    });
}
