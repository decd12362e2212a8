#pragma once
#include "G3D/Color3.h"
#include <QColor>
#include <QString>
#include <array>

// Arithmetic of the canvas and image dialogs, apart from their widgets.
namespace canvasdialog {

// The largest side the size boxes offer; images stop earlier, at
// Workspace::maxImageSide.
constexpr int sizeBoxMaximum = 99999;

// The side that follows `value` when the ratio is linked: trunc(other0 /
// this0 * value) in single precision, the ratio taken first. A degenerate
// initial size gives `value` back.
int linkedSide(int initial, int otherInitial, int value);

// The anchor 0-8 (reading order over 3 x 3) of the checked buttons, given
// in that same order; the centre when none of the outer eight is checked.
int anchorOf(const std::array<bool, 9>& checked);

// G3D colour channels to Qt: trunc(c x 255), clamped; and back: n / 255.
QColor toQColor(const G3D::Color3& c);
G3D::Color3 fromQColor(const QColor& c);

// Entries of the fill colour combo box.
enum FillColourEntry { CurrentColour = 0, White = 2, Grey = 3, Black = 4, Custom = 6, FillColourEntries = 7 };
// The colour a fill colour entry gives.
G3D::Color3 fillColour(int index, const G3D::Color3& current, const G3D::Color3& custom);

// A stored combo box index: -1 (no entry) when it names none of `count`.
int storedIndex(int stored, int count);

// The gap limit a quick matte fill gets: the Classic mode (1) halves it.
int smartFillGapLimit(int value, int mode);

} // namespace canvasdialog
