/*
 * Works out what the option menus store and which entry they check, as functions without state:
 * each result depends on nothing but the arguments and the constant tables.
 */
#include "OptionMenuRules.h"
#include <cmath>

GridKinds toggleSubdivisionGrid(GridKinds kinds) {
    // With only subdivisions on, measured comes on here before the flip below: {true, false} ends
    // as {false, true}. From {false, false} just the chosen grid comes on.
    if (kinds.subdivisions && !kinds.measured) kinds.measured = true;
    kinds.subdivisions = !kinds.subdivisions;
    return kinds;
}

GridKinds toggleMeasuredGrid(GridKinds kinds) {
    if (kinds.measured && !kinds.subdivisions) kinds.subdivisions = true;
    kinds.measured = !kinds.measured;
    return kinds;
}

int lightBoxLevelIndex(float value) {
    for (int i = 0; i < int(lightBoxLevels.size()); ++i)
        if (value == lightBoxLevels[size_t(i)]) return i;
    return -1;
}

int lightBoxPercent(float value) {
    // Converting a NaN or an out-of-range float to int is undefined.
    if (!std::isfinite(value)) return 0;
    // 0.555 gives 55. Both bounds are tested before the cast, so even a product that overflowed to
    // infinity returns 100.
    const float percent = value * 100.0f;
    if (percent <= 0.0f) return 0;
    if (percent >= 100.0f) return 100;
    return int(percent);
}

// 75 gives exactly 0.75, so an offered percentage typed by hand still matches its entry in
// lightBoxLevelIndex().
float lightBoxValue(int percent) { return float(percent) / 100.0f; }

// Level 2 needs 5 panels: two before, the current one and two after.
bool onionLevelAllowed(int level, int maximumOpenPanels) { return maximumOpenPanels >= 2 * level + 1; }

int toggledOnionFilter(int current, int chosen) { return current == chosen ? 0 : chosen; }

int renamingWarningIndex(int threshold) {
    for (int i = 0; i < int(renamingWarningThresholds.size()); ++i)
        if (threshold == renamingWarningThresholds[size_t(i)]) return i;
    return -1;
}
