/*
 * Paints and reads layer pixels and finds what a command keeps for undo. Both counting loops go
 * through the single-pixel read, so places without a tile count as transparent black.
 */
#include "PixelTestSupport.h"
#include "Layer.h"
#include <gtest/gtest.h>
#include <cstring>

namespace pixeltest {

void paint(Layer& layer, int x, int y, int w, int h, RGBA colour) {
    layer.fillColorLayer(x, y, x + w, y + h, colour[0], colour[1], colour[2], colour[3]);
}

RGBA pixel(const Layer& layer, int x, int y) {
    RGBA p{0, 0, 0, 0};
    if (const unsigned char* q = layer.getPixel(x, y)) std::memcpy(p.data(), q, 4);
    return p;
}

int count(const Layer& layer, int x, int y, int w, int h, RGBA colour) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) n += pixel(layer, i, j) == colour;
    return n;
}

// Opaque here means any alpha above zero, so a pixel with alpha 1 counts.
int countAlpha(const Layer& layer, int x, int y, int w, int h, bool opaque) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) n += (pixel(layer, i, j)[3] != 0) == opaque;
    return n;
}

UndoFootprint footprint(Command& command) {
    Command* c = &command;
    // The wrapper itself is no PixelUndoData, so the cast below must be made on the inner command.
    // One level is unwrapped.
    if (auto* then = dynamic_cast<ThenEdit*>(c)) c = &then->inner();
    auto* data = dynamic_cast<PixelUndoData*>(c);
    EXPECT_NE(data, nullptr) << "the command reports no undo data";
    // EXPECT_NE does not stop the function, so the null case still needs a value to return.
    return data ? data->undoFootprint() : UndoFootprint();
}

} // namespace pixeltest
