#pragma once
#include <QSize>

// Sizes of the canvas toolbar's buttons and strips at one compact level
// (0 normal, 1 and 2 narrower; other levels are taken as the nearest).
struct CanvasToolbarSizes {
    int buttonWidth = 0;
    // One tile of the favourite brushes.
    int brushItem = 0;
    // The current colour swatch is built around it.
    int colourBase = 0;
    // One quick colour swatch, square.
    int quickSwatch = 0;

    // Six brush tiles and a margin.
    QSize brushStrip() const { return {6 * brushItem + 12, brushItem}; }
    QSize colourContainer() const { return {colourBase + 3, colourBase - 1}; }
    QSize colourSwatch() const { return {colourBase + 1, colourBase - 3}; }
    // Eight quick swatches.
    QSize quickContainer() const { return {8 * quickSwatch + 2, quickSwatch + 1}; }
};

CanvasToolbarSizes canvasToolbarSizes(int compactLevel);
