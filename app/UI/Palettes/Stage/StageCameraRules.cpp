/*
 * Formats and checks camera input as stateless functions, beside one preset table that is built on
 * first use and then shared by reference.
 */
#include "UI/Palettes/Stage/StageCameraRules.h"

namespace StageCameraRules {

const std::vector<FocalLengthPreset>& focalLengthPresets() {
    static const std::vector<FocalLengthPreset> presets = {
        {"14 mm (Extreme Wide)", 14},
        {"20 mm", 20},
        {"22 mm", 22},
        {"24 mm", 24},
        {"28 mm", 28},
        {"35 mm (Default)", 35},
        {"40 mm", 40},
        {"50 mm (Standard)", 50},
        {"65 mm", 65},
        {"70 mm", 70},
        {"80 mm", 80},
        {"85 mm", 85},
        {"100 mm", 100},
        {"135 mm", 135},
        {"200 mm", 200},
        {"300 mm", 300},
        {"400 mm", 400},
        {"600 mm (Telephoto)", 600},
    };
    return presets;
}

// Trailing zeros are dropped, so 35 gives "35 mm" and 17.99588 gives "17.9959 mm".
QString focalLengthText(float length) { return QString::number(length, 'g', 6) + " mm"; }

std::optional<float> typedFocalLength(const QString& text) {
    bool ok = false;
    const float length = text.toFloat(&ok);
    // The range test is negated as a whole so that NaN, which fails each comparison, is refused
    // too. "35 mm" does not parse, because the unit is not part of a number.
    if (!ok || !(length >= minimumFocalLength && length <= maximumFocalLength)) return std::nullopt;
    return length;
}

bool acceptsAngleOfView(double degrees) { return degrees > 0 && degrees < 180; }
bool acceptsAspectRatio(double ratio) { return ratio > 0; }
bool acceptsApertureSide(double inches) { return inches > 0; }
bool acceptsScale(double scale) { return scale != 0; }

} // namespace StageCameraRules
