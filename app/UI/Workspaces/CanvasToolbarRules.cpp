/*
 * Picks the toolbar sizes from a fixed table, clamping levels outside 0 to 2.
 */
#include "CanvasToolbarRules.h"
#include <algorithm>

CanvasToolbarSizes canvasToolbarSizes(int compactLevel) {
    static constexpr CanvasToolbarSizes levels[] = {{32, 34, 40, 29}, {28, 30, 34, 25}, {26, 28, 32, 24}};
    return levels[std::clamp(compactLevel, 0, 2)];
}
