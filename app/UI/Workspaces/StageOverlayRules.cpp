/*
 * Finds the overlay control under a pointer position, decides what a release does, and lists the
 * overlay parts as drawn, with their rectangles. The hit tests measure x back from R, scale their
 * layout numbers by s and compare whole pixels. drawnParts takes its rectangles from
 * StageViewOverlayRules instead, so the hit areas and the listed rectangles rest on separate
 * numbers and a layout change has to reach both.
 */
#include "StageOverlayRules.h"

namespace StageOverlayRules {

namespace {

int px(double v) { return int(v); }

// Both bounds are truncated, then excluded: for 10.9 to 12.5 pixel 10 fails and pixel 11 passes.
bool between(int p, double lo, double hi) { return px(lo) < p && p < px(hi); }

} // namespace

int navigationItem(double x, double y, double R, double s) {
    const int X = px(x), Y = px(y);
    const double xL = R - 63.0 * s, v = 15.0 * s;
    if (!between(X, xL, R - 15.0 * s)) return 0;
    // The middle pixel itself belongs to the left column.
    const bool right = X > px(xL + 24.0 * s);
    struct Band {
        double a, b;
        int left, right;
    };
    // Equal left and right values make a band span both columns. At s = 1 a y of 170 lies between
    // 161 and 186, giving 4 on the left and FocalLengthMenu on the right; y = 161, the border of
    // two bands, hits neither and gives 0.
    static const Band bands[] = {{3, 53, 2, 2},    {53, 100, 1, 1}, {100, 146, 3, 3}, {146, 171, 4, FocalLengthMenu},
                                 {171, 196, 5, 6}, {196, 222, 7, 8}};
    for (const Band& band : bands)
        if (between(Y, v + band.a * s, v + band.b * s)) return right ? band.right : band.left;
    return 0;
}

bool overNavigationOverlay(double x, double y, double R, double s) {
    // Truncated before the offsets are added, so at fractional scales the bounds can differ by a
    // pixel from scaling the sum.
    const int u = px(20.0 * s);
    return between(px(x), R - 68.0 * s, R - 20.0 * s) && between(px(y), u + s, u + 197.0 * s);
}

// The two outcomes trade places at the threshold: latched with d above 4 equals unlatched with d
// up to and including 4, and that is the outcome that carries hotkeyMode.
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
    // Both overlays share the row table and differ just in their top offset.
    const double tops[] = {225.0 * s, 350.0 * s};
    for (int o = 0; o < 2; ++o)
        for (int r = 0; r < 3; ++r) {
            const double upper = tops[o] + rows[r].top * s;
            if (!between(Y, upper, tops[o] + rows[r].bottom * s)) continue;
            // u and v run from 0 to 1 across the cell, so v > u picks the half below the diagonal
            // from its top left corner. In a 36 by 40 cell the point (9, 30) has u = 0.25 and v =
            // 0.75, which gives true.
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

namespace StageOverlayRules {

std::vector<LayoutAudit::DrawnPart> drawnParts(const StageViewOverlayRules::Column& column, float R, float H,
                                               const QRectF& pane, int group) {
    using namespace StageViewOverlayRules;
    using Mode = StageNavigationOverlayMode;
    std::vector<LayoutAudit::DrawnPart> parts;
    if (!column.any() || R <= 0 || H <= 0) return parts;
    // Factors from render pixels to pane units: with R = 1000 and a pane 500 wide, x = 200 lands
    // 100 from the pane's left edge. The early return above keeps both divisors positive.
    const qreal kx = pane.width() / qreal(R), ky = pane.height() / qreal(H);
    const auto place = [&](const G3D::Rect2D& r) {
        // An empty rectangle stays empty instead of being moved to a place in the pane.
        if (r.isEmpty()) return QRectF();
        return QRectF(pane.x() + r.x0() * kx, pane.y() + r.y0() * ky, r.width() * kx, r.height() * ky);
    };
    const float s = column.scale;
    const QString prefix = QStringLiteral("pane %1 ").arg(group);
    if (column.navigation) {
        const float clip = navigationClip(column);
        const struct {
            Mode item;
            const char* name;
        } items[] = {{Mode::Pan, "pan"},
                     {Mode::Move, "move"},
                     {Mode::Dolly, "dolly"},
                     {Mode::Roll, "roll"},
                     {Mode::None, "focal length"},
                     {Mode::Turn, "turn"},
                     {Mode::Tilt, "tilt"},
                     {Mode::MoveHorizontal, "move across"},
                     {Mode::MoveVertical, "move up and down"}};
        // Mode::None marks the focal length cell, which has its own rectangle function.
        for (const auto& item : items) {
            const G3D::Rect2D cell =
                clipped(item.item == Mode::None ? focalLengthItem(R, s)
                                                : StageViewOverlayRules::navigationItem(item.item, R, s),
                        clip);
            // A cell clipped away entirely yields neither its own part nor a glyph part.
            if (cell.isEmpty()) continue;
            const QString name = prefix + QString::fromLatin1(item.name);
            parts.push_back({name, place(cell), pane, group});
            // The glyph is paired with its placed cell, not the pane, and carries 0 in place of
            // the group.
            parts.push_back({name + QStringLiteral(" glyph"), place(glyphBox(item.item, R, s, clip)), place(cell), 0});
        }
    }
    const char* axes[] = {"X", "Y", "Z"};
    // 0 is translate and 1 is rotate; transformRow receives the same index, so the two must agree.
    for (int overlay = 0; overlay < 2; ++overlay) {
        if (!(overlay == 0 ? column.translate : column.rotate)) continue;
        for (int row = 0; row < 3; ++row)
            parts.push_back(
                {prefix + QString::fromLatin1(overlay == 0 ? "translate " : "rotate ") + QString::fromLatin1(axes[row]),
                 place(transformRow(overlay, row, R, s)), pane, group});
    }
    return parts;
}

} // namespace StageOverlayRules
