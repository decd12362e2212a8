// A text layer's JSON (as panel files hold it) laid out, queried and drawn
// by the text renderer: texts, runs, sheets, fonts and transforms of any
// shape must neither crash nor put a caret inside a grapheme.
#include "DrawSkiaCanvasLayerText.h"
#include "Layer.h"
#include "LayerText.h"
#include <QGuiApplication>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    // Bytes 0-1: selection; 2-5: a point for the hit tests; the rest: JSON.
    const int selectionStart = int(data[0]) - 8, selectionEnd = int(data[1]) - 8;
    const int px = (int(data[2]) << 8 | data[3]) - 32768, py = (int(data[4]) << 8 | data[5]) - 32768;
    auto text = std::make_shared<LayerText>();
    text->streamIn(std::string(reinterpret_cast<const char*>(data) + 6, size - 6));

    const DrawSkiaCanvasLayerText renderer;
    std::vector<int> positions;
    renderer.generateGraphemePositions(text->text(), positions);
    if (positions.size() < 2 || positions.front() != 0 || positions.back() != -1) std::abort();
    for (size_t i = 1; i + 1 < positions.size(); ++i) {
        if (positions[i] <= positions[i - 1] || positions[i] > int(text->text().size())) std::abort();
    }

    const auto paragraphs = renderer.generateParagraphs(text, selectionStart, selectionEnd);
    if (!paragraphs || paragraphs->graphemeCount() != int(positions.size()) - 2) std::abort();
    const int n = paragraphs->graphemeCount();
    for (int location : {0, n / 2, n}) {
        float x, top, bottom;
        if (!renderer.cursorAtLocation(paragraphs, location, x, top, bottom)) std::abort();
    }
    const int closest = renderer.cursorLocationClosestAtPos(paragraphs, px, py);
    const int at = renderer.cursorLocationAtPos(paragraphs, px, py);
    if (closest < 0 || closest > n || at < -1 || at > n) std::abort();

    std::deque<std::string> missing;
    renderer.missingFontsCheck(text, missing);

    // Drawing is bounded by the renderer, but a text drawn at the largest
    // sizes over thousands of tiles is a slow unit, not a find: only texts
    // of a moderate drawn area are rasterised.
    const G3D::Rect2D box = paragraphs->bounds();
    const G3D::Matrix2D& m = text->transform();
    const double scale = std::abs(double(m[0][0]) * m[1][1] - double(m[0][1]) * m[1][0]);
    if (std::isfinite(scale) && double(box.area()) * scale < 4.0e6) {
        auto layer = std::make_shared<Layer>("Text", LayerType::Text);
        renderer.rasterizeToLayer(text, paragraphs, layer);
        if (layer->tileCount() > DrawSkiaCanvasLayerText::maxRasterTiles) std::abort();
    }
    return 0;
}

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
