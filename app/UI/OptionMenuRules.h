#pragma once
#include <array>

// Rules of the grids, light box, onion skin and auto-renaming option menus,
// apart from the menus so they can be checked on their own.

// The two grid kinds after one is toggled. Turning off the only active kind
// turns the other on, so once a grid was chosen one always stays.
struct GridKinds {
    bool subdivisions = false;
    bool measured = false;
    bool operator==(const GridKinds&) const = default;
};
GridKinds toggleSubdivisionGrid(GridKinds kinds);
GridKinds toggleMeasuredGrid(GridKinds kinds);

// The light box levels the menus offer, in menu order: 100%, 75%, 50%,
// 25%, 0%.
inline constexpr std::array<float, 5> lightBoxLevels{1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
// Index of the level that equals the value exactly, or -1 for any other
// value (a custom one, or not a number): then "Custom..." is checked.
int lightBoxLevelIndex(float value);
// The whole percentage a custom dialog starts from: the value times 100 in
// 32-bit floats, truncated, within 0 to 100 (0 for a value that is not a
// number).
int lightBoxPercent(float value);
// The value stored for a percentage entered by the user.
float lightBoxValue(int percent);

// Whether the onion skin may show `level` panels on a side: the current
// panel and that many on each side must fit into the panels kept loaded.
bool onionLevelAllowed(int level, int maximumOpenPanels);
// Choosing a shot (1) or scene (2) filter again clears it; otherwise the
// new filter replaces the old.
int toggledOnionFilter(int current, int chosen);

// The warning thresholds of the auto-renaming menu, in menu order; "Off"
// stores 1000.
inline constexpr std::array<int, 7> renamingWarningThresholds{1000, 2, 5, 10, 20, 50, 100};
// Index of the entry whose threshold equals the stored one, or -1.
int renamingWarningIndex(int threshold);
