/*
 * Converts between brush values and control positions with pure functions that keep no state.
 */
#include "UI/Palettes/CanvasTools/BrushToolPageRules.h"
#include <algorithm>
#include <cmath>
#include <iterator>

namespace BrushToolPageRules {

namespace {
constexpr double kSizeScale = 33.333333333333336;
constexpr double kSizeBase = 50.0;
constexpr int kStabilisationLevels[] = {0, 10, 20, 50};
} // namespace

// A radius of 50 gives log2(2) * 33.33, truncated to 33; a radius of 0 gives 0.
int sizeSliderForRadius(float radius) { return int(std::trunc(std::log2(radius / kSizeBase + 1.0) * kSizeScale)); }

// The inverse curve before truncation: position 0 is radius 0, and 33 is about 49.3, not the 50
// that mapped to it.
float radiusForSizeSlider(int position) { return float((std::pow(2.0, position / kSizeScale) - 1.0) * kSizeBase); }

int percentSliderForFraction(float fraction) { return int(std::trunc(fraction * 100.0f)); }

// 25 percent becomes 0.25, while 0 is raised to 1 percent and becomes 0.01.
float spacingForPercent(double percent) { return float(std::max(1.0, percent) / 100.0); }

int stabilisationLevelForIndex(int index) {
    if (index < 0 || index >= int(std::size(kStabilisationLevels))) return -1;
    return kStabilisationLevels[index];
}

// Matches exactly: level 20 is entry 2, and 15 gives -1.
int stabilisationIndexForLevel(int level) {
    const auto* end = std::end(kStabilisationLevels);
    const auto* found = std::find(std::begin(kStabilisationLevels), end, level);
    return found == end ? -1 : int(found - std::begin(kStabilisationLevels));
}

int pageHeight(bool paintOnlyProduct, bool targetPanelsExpanded) {
    if (paintOnlyProduct) return 266;
    return targetPanelsExpanded ? 347 : 288;
}

} // namespace BrushToolPageRules
