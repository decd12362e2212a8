/*
 * Stateless conversions between what the dialogs' controls hold and the numbers and colours the
 * program works with.
 */
#include "UI/Dialogs/CanvasDialogRules.h"
#include <algorithm>
#include <cmath>

namespace canvasdialog {

int linkedSide(int initial, int otherInitial, int value) {
    if (initial <= 0 || otherInitial <= 0) return value;
    // With 1920 x 1080 linked, a width of 1280 gives 0.5625 * 1280 = 720.
    const float ratio = float(otherInitial) / float(initial);
    const float side = ratio * float(value);
    // Capping comes before the cast, since converting a float beyond int's range is undefined.
    if (!(side < float(sizeBoxMaximum))) return sizeBoxMaximum;
    return int(std::trunc(side));
}

int anchorOf(const std::array<bool, 9>& checked) {
    // The centre, 4, is left out because it is the fallback; the lowest checked index wins.
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8})
        if (checked[size_t(i)]) return i;
    return 4;
}

namespace {
int channelToQt(float c) {
    const float scaled = c * 255.0f;
    // Written as a negation so that NaN gives 0 as well.
    if (!(scaled > 0.0f)) return 0;
    return std::min(255, int(scaled));
}
} // namespace

QColor toQColor(const G3D::Color3& c) { return QColor(channelToQt(c.r), channelToQt(c.g), channelToQt(c.b), 255); }

G3D::Color3 fromQColor(const QColor& c) {
    return G3D::Color3(float(c.red() / 255.0), float(c.green() / 255.0), float(c.blue() / 255.0));
}

G3D::Color3 fillColour(int index, const G3D::Color3& current, const G3D::Color3& custom) {
    switch (index) {
        case White: return G3D::Color3::white();
        case Grey: return G3D::Color3::gray();
        case Black: return G3D::Color3::black();
        case Custom: return custom;
        // Besides 0, this takes the unnamed indices 1 and 5 and the -1 of storedIndex.
        default: return current;
    }
}

int storedIndex(int stored, int count) {
    // Outside the entries the box shows none.
    return stored < 0 || stored >= count ? -1 : stored;
}

int smartFillGapLimit(int value, int mode) { return mode == 1 ? value / 2 : value; }

} // namespace canvasdialog
