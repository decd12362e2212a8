#pragma once
#include <QString>
#include <optional>
#include <vector>

// What the camera sections show and accept, apart from the widgets.
namespace StageCameraRules {

// Film sides are shown in inches and stored in millimetres.
constexpr double millimetresPerInch = 25.4;
constexpr float minimumFocalLength = 14, maximumFocalLength = 600;

struct FocalLengthPreset {
    const char* text;
    float length;
};
const std::vector<FocalLengthPreset>& focalLengthPresets();

// "17.9959 mm": six significant digits and the unit.
QString focalLengthText(float length);
// A typed focal length: a bare number from 14 to 600, both included.
std::optional<float> typedFocalLength(const QString& text);

// Values that leave the derived quantities meaningless are refused: an angle
// of view outside (0, 180) degrees, an aspect ratio or a film side of 0 or
// less, a scale component of 0.
bool acceptsAngleOfView(double degrees);
bool acceptsAspectRatio(double ratio);
bool acceptsApertureSide(double inches);
bool acceptsScale(double scale);

} // namespace StageCameraRules
