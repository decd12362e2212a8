#include "StageOverlayRules.h"

namespace StageOverlayRules {

namespace {

int px(double v) { return int(v); }

bool between(int p, double lo, double hi) { return px(lo) < p && p < px(hi); }

} // namespace

int navigationItem(double x, double y, double R, double s) {
    const int X = px(x), Y = px(y);
    const double xL = R - 63.0 * s, v = 15.0 * s;
    if (!between(X, xL, R - 15.0 * s)) return 0;
    const bool right = X > px(xL + 24.0 * s);
    struct Band {
        double a, b;
        int left, right;
    };
    static const Band bands[] = {{3, 53, 2, 2},    {53, 100, 1, 1}, {100, 146, 3, 3}, {146, 171, 4, FocalLengthMenu},
                                 {171, 196, 5, 6}, {196, 222, 7, 8}};
    for (const Band& band : bands)
        if (between(Y, v + band.a * s, v + band.b * s)) return right ? band.right : band.left;
    return 0;
}

bool overNavigationOverlay(double x, double y, double R, double s) {
    const int u = px(20.0 * s);
    return between(px(x), R - 68.0 * s, R - 20.0 * s) && between(px(y), u + s, u + 197.0 * s);
}

Release overlayRelease(double d, bool latched, bool hotkeyMode) {
    if (d > 4.0) return latched ? Release{hotkeyMode, true} : Release{true, false};
    return latched ? Release{true, false} : Release{hotkeyMode, true};
}

Part transformOverlayPart(double x, double y, double R, double s) {
    const int X = px(x), Y = px(y);
    const double left = R - 51.0 * s;
    if (!between(X, left, R - 15.0 * s)) return {};
    struct Row {
        double top, bottom, height;
    };
    static const Row rows[] = {{1, 40, 40}, {40, 75, 35}, {75, 114, 39}};
    const double tops[] = {225.0 * s, 350.0 * s};
    for (int o = 0; o < 2; ++o)
        for (int r = 0; r < 3; ++r) {
            const double upper = tops[o] + rows[r].top * s;
            if (!between(Y, upper, tops[o] + rows[r].bottom * s)) continue;
            const double u = (X - left) / (36.0 * s), v = (Y - upper) / (rows[r].height * s);
            return {o == 0 ? Part::Translate : Part::Rotate, r, v > u};
        }
    return {};
}

bool overTranslateOverlay(double x, double y, double R, double s) {
    const int U = px(235.0 * s);
    return between(px(x), R - 56.0 * s, R - 20.0 * s) && between(px(y), U + s, U + 112.0 * s);
}

bool overRotateOverlay(double x, double y, double R, double s) {
    const int U = px(365.0 * s);
    return between(px(x), R - 56.0 * s, R - 20.0 * s) && between(px(y), U + s, U + 112.0 * s);
}

} // namespace StageOverlayRules
