#pragma once
#include <QColor>
#include <QGradientStops>
#include <QImage>
#include <QString>

// The number rules of the colour pickers and the colour slider rows, kept
// apart from the widgets so they can be checked case by case.
namespace ColorPickerRules {

// A channel (0 to 1) as an 8-bit value, truncated as every field shows it.
int channel8(float channel);
// Upper-case hexadecimal without leading zeros ("0", "A", "FF").
QString hexText(int value);
// The unsigned hexadecimal number at the start of a field's text; 0 when
// the text does not begin with a hexadecimal digit (a sign included).
unsigned hexValue(const QString& text);

// The colour picker palette's minimum height for its picker and slider
// types; types outside their ranges add nothing.
int pickerPaletteMinimumHeight(int pickerType, int sliderType);

// The groove style of one slider of a colour row: a gradient from the
// colour with `channel` (0 red, 1 green, 2 blue) at 0 to it at 255.
QString sliderGrooveStyle(int channel, int red8, int green8, int blue8);

// Red, yellow, green, cyan, blue, magenta and red again, evenly spaced.
QGradientStops hueStops();

// The saturation/value square of a hue of `degrees`, `width` x `height`
// logical pixels at the pixel ratio: saturation grows to the right, value
// upward. 32-bit ARGB, opaque.
QImage saturationValueSquare(int degrees, float width, float height, float dpr);

// The classic wheel's hue (whole and fractional degrees, clamped to 0 to
// 359) of a point for a wheel whose centre is (k, k); counter-clockwise
// from three o'clock.
float wheelHueDegrees(int x, int y, int k);

} // namespace ColorPickerRules
