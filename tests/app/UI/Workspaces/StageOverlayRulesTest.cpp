#include "StageViewOverlayRules.h"
#include "UI/Workspaces/StageOverlayRules.h"
#include <QWidget>
#include <gtest/gtest.h>
#include <cmath>

using namespace StageOverlayRules;

// A pane 800 pixels wide: the navigation column runs from x = 737 to 785,
// split at 761; its bands start at y = 15.
TEST(StageOverlayRules, NavigationItemsByBand) {
    struct Case {
        double x, y, s;
        int expected;
        const char* why;
    } cases[] = {
        {740, 40, 1, 2, "first band: pan"},
        {780, 40, 1, 2, "pan on both sides"},
        {740, 100, 1, 1, "second band: move"},
        {740, 140, 1, 3, "third band: dolly"},
        {740, 175, 1, 4, "fourth band, left: roll"},
        {770, 175, 1, FocalLengthMenu, "fourth band, right: the focal-length menu"},
        {740, 200, 1, 5, "turn left and right"},
        {770, 200, 1, 6, "tilt"},
        {740, 225, 1, 7, "move horizontally"},
        {770, 225, 1, 8, "move vertically"},
        {737, 40, 1, 0, "on the left bound is outside"},
        {785, 40, 1, 0, "on the right bound is outside"},
        {737.9, 40, 1, 0, "the press is truncated onto the bound"},
        {740, 18, 1, 0, "on the upper bound of the first band"},
        {740, 68, 1, 0, "on the bound between pan and move"},
        {740, 237, 1, 0, "below the last band"},
        {761, 175, 1, 4, "on the split is the left item"},
        {762, 175, 1, FocalLengthMenu, "one right of the split"},
        // Pixel scale 2: column 674 to 770, bands from 30.
        {680, 50, 2, 2, "scaled pan"},
        {680, 160, 2, 1, "scaled move"},
        {740, 340, 2, FocalLengthMenu, "scaled menu"},
    };
    for (const Case& c : cases) EXPECT_EQ(navigationItem(c.x, c.y, 800, c.s), c.expected) << c.why;
}

TEST(StageOverlayRules, NavigationRolloverRectangle) {
    EXPECT_TRUE(overNavigationOverlay(750, 100, 800, 1));
    EXPECT_FALSE(overNavigationOverlay(732, 100, 800, 1)) << "the left bound";
    EXPECT_FALSE(overNavigationOverlay(750, 21, 800, 1)) << "the upper bound";
    EXPECT_TRUE(overNavigationOverlay(750, 22, 800, 1));
    EXPECT_FALSE(overNavigationOverlay(750, 217, 800, 1)) << "the lower bound";
}

TEST(StageOverlayRules, ReleaseLatchTable) {
    struct Case {
        double d;
        bool latched, hotkey;
        Release expected;
    } cases[] = {
        {5, false, false, {true, false}}, {5, true, false, {false, true}},  {5, true, true, {true, true}},
        {4, true, false, {true, false}},  {4, false, false, {false, true}}, {4, false, true, {true, true}},
        {0, true, true, {true, false}},
    };
    for (const Case& c : cases) {
        const Release r = overlayRelease(c.d, c.latched, c.hotkey);
        EXPECT_EQ(r.commit, c.expected.commit) << c.d << " " << c.latched << " " << c.hotkey;
        EXPECT_EQ(r.latched, c.expected.latched) << c.d << " " << c.latched << " " << c.hotkey;
    }
}

// The transform overlays' column runs from 749 to 785 in an 800-pixel pane;
// the translate rows start at 226, the rotate rows at 351.
TEST(StageOverlayRules, TransformOverlayPartsAndDiagonal) {
    struct Case {
        double x, y, s;
        Part expected;
        const char* why;
    } cases[] = {
        {752, 262, 1, {Part::Translate, 0, true}, "X row, lower left: along X"},
        {782, 229, 1, {Part::Translate, 0, false}, "X row, upper right: across the screen"},
        {767, 290, 1, {Part::Translate, 1, true}, "Y row below the diagonal"},
        {767, 305, 1, {Part::Translate, 2, false}, "Z row above the diagonal"},
        {767, 400, 1, {Part::Rotate, 1, false}, "rotate Y row, camera axis"},
        {752, 460, 1, {Part::Rotate, 2, true}, "rotate Z row, world axis"},
        {767, 226, 1, {}, "the X row's upper bound"},
        {767, 265, 1, {}, "the bound between X and Y"},
        {767, 339, 1, {}, "between the overlays"},
        {749, 250, 1, {}, "the column's left bound"},
        {785, 250, 1, {}, "the column's right bound"},
    };
    for (const Case& c : cases) {
        const Part p = transformOverlayPart(c.x, c.y, 800, c.s);
        EXPECT_EQ(p.overlay, c.expected.overlay) << c.why;
        EXPECT_EQ(p.row, c.expected.row) << c.why;
        EXPECT_EQ(p.axis, c.expected.axis) << c.why;
    }
}

TEST(StageOverlayRules, TransformOverlayHighlightRegions) {
    EXPECT_TRUE(overTranslateOverlay(760, 300, 800, 1));
    EXPECT_FALSE(overTranslateOverlay(760, 236, 800, 1));
    EXPECT_TRUE(overTranslateOverlay(760, 237, 800, 1));
    EXPECT_FALSE(overTranslateOverlay(744, 300, 800, 1));
    EXPECT_TRUE(overRotateOverlay(760, 400, 800, 1));
    EXPECT_FALSE(overRotateOverlay(760, 300, 800, 1));
}

// What the overlays draw is what a press hits: the centre of every drawn
// cell falls on its own item or part, at two pixel scales.
TEST(StageOverlayRules, PressesHitTheCellsTheOverlaysDraw) {
    for (float s : {1.0f, 2.0f}) {
        const float R = 900;
        for (int item = 1; item <= 8; ++item) {
            const G3D::Vector2 c =
                StageViewOverlayRules::navigationItem(StageNavigationOverlayMode(item), R, s).center();
            EXPECT_EQ(navigationItem(c.x, c.y, R, s), item) << "item " << item << " at scale " << s;
        }
        const G3D::Vector2 menu = StageViewOverlayRules::focalLengthItem(R, s).center();
        EXPECT_EQ(navigationItem(menu.x, menu.y, R, s), FocalLengthMenu);
        for (int overlay = 0; overlay < 2; ++overlay)
            for (int row = 0; row < 3; ++row) {
                const G3D::Rect2D r = StageViewOverlayRules::transformRow(overlay, row, R, s);
                // Near the lower left and the upper right corners.
                const G3D::Vector2 low(r.x0() + 3 * s, r.y1() - 3 * s), high(r.x1() - 3 * s, r.y0() + 3 * s);
                for (const auto& [p, axis] : {std::pair{low, true}, std::pair{high, false}}) {
                    const Part part = transformOverlayPart(p.x, p.y, R, s);
                    EXPECT_EQ(part.overlay, overlay + 1);
                    EXPECT_EQ(part.row, row);
                    EXPECT_EQ(part.axis, axis);
                    EXPECT_EQ(StageViewOverlayRules::transformAxisPart(overlay, row, p.x, p.y, R, s), axis);
                }
            }
        const G3D::Vector2 t = StageViewOverlayRules::transformHighlightArea(0, R, s).center();
        EXPECT_TRUE(overTranslateOverlay(t.x, t.y, R, s));
        const G3D::Vector2 n = StageViewOverlayRules::navigationRolloverArea(R, s).center();
        EXPECT_TRUE(overNavigationOverlay(n.x, n.y, R, s));
    }
}

// What a pane shows of the column: everything at its own scale while it
// fits, then smaller down to 0.45 s, then without the rotate overlay, the
// translate overlay and the navigation in turn. Panes as the stage view
// has them at 1366 x 768 and 1600 x 900 (single, stacked, quad).
TEST(StageOverlayRules, TheColumnFitsThePaneOrLeavesPartsOut) {
    using StageViewOverlayRules::column;
    struct Case {
        const char* what;
        float R, H, s;
        bool navigation, transform;
        float scale;
        bool n, t, r;
    } cases[] = {
        {"tall pane", 1017, 600, 1, true, true, 1, true, true, true},
        {"single pane at 1366", 1017, 354, 1, true, true, 354 / 474.0f, true, true, true},
        {"quad pane at 1600", 625, 227, 1, true, true, 227 / 474.0f, true, true, true},
        {"quad pane at 1366", 508, 176, 1, true, true, 176 / 349.0f, true, true, false},
        {"stacked pane at 1366", 1017, 160, 1, true, true, 160 / 349.0f, true, true, false},
        {"too short for the translate rows", 1017, 140, 1, true, true, 140 / 247.0f, true, false, false},
        {"too short for anything", 1017, 100, 1, true, true, 0, false, false, false},
        {"transform only keeps its place", 1017, 200, 1, false, true, 200 / 349.0f, false, true, false},
        {"navigation only", 1017, 240, 1, true, false, 240 / 247.0f, true, false, false},
        {"nothing asked", 1017, 600, 1, false, false, 0, false, false, false},
        {"narrow pane", 60, 600, 1, true, true, 60 / 78.0f, true, true, true},
        {"double density, tall", 2000, 1200, 2, true, true, 1200 / 474.0f, true, true, true},
        {"no size yet", 0, 0, 1, true, true, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StageViewOverlayRules::Column got = column(c.R, c.H, c.s, c.navigation, c.transform);
        EXPECT_EQ(got.navigation, c.n);
        EXPECT_EQ(got.translate, c.t);
        EXPECT_EQ(got.rotate, c.r);
        EXPECT_NEAR(got.scale, std::min(c.scale, c.s), 1e-4f);
    }
}

// The navigation's lowest band lies over the translate overlay's first row
// by 11s; where that row shows it takes those presses, and the navigation
// is drawn and pressed down to it only. Each glyph stays inside its cell.
TEST(StageOverlayRules, TheNavigationEndsWhereTheTranslateRowsBegin) {
    using namespace StageViewOverlayRules;
    using M = StageNavigationOverlayMode;
    const float R = 800;
    for (float s : {1.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(s);
        const Column both{s, true, true, true}, alone{s, true, false, false};
        const float clip = navigationClip(both);
        EXPECT_FLOAT_EQ(clip, transformRow(0, 0, R, s).y0());
        EXPECT_TRUE(std::isinf(navigationClip(alone)));
        // Before the cut the band does reach into the row.
        EXPECT_TRUE(navigationItem(M::MoveHorizontal, R, s).intersects(transformRow(0, 0, R, s)));
        for (M item :
             {M::Pan, M::Move, M::Dolly, M::Roll, M::None, M::Turn, M::Tilt, M::MoveHorizontal, M::MoveVertical}) {
            SCOPED_TRACE(int(item));
            const G3D::Rect2D cell =
                clipped(item == M::None ? focalLengthItem(R, s) : navigationItem(item, R, s), clip);
            const G3D::Rect2D glyph = glyphBox(item, R, s, clip);
            ASSERT_FALSE(cell.isEmpty());
            ASSERT_FALSE(glyph.isEmpty());
            EXPECT_LE(cell.y1(), clip);
            EXPECT_TRUE(cell.contains(glyph.x0y0()) && cell.contains(G3D::Vector2(glyph.x1(), glyph.y1())));
            for (int row = 0; row < 3; ++row) EXPECT_FALSE(cell.intersects(transformRow(0, row, R, s)));
        }
        // Uncut cells keep their glyphs' own sizes; the cut band's shrink.
        EXPECT_FLOAT_EQ(glyphBox(M::Pan, R, s, clip).width(), 32 * s);
        EXPECT_FLOAT_EQ(glyphBox(M::Turn, R, s, clip).width(), 18 * s);
        EXPECT_LT(glyphBox(M::MoveVertical, R, s, clip).width(), 18 * s);
        EXPECT_FLOAT_EQ(glyphBox(M::MoveVertical, R, s, navigationClip(alone)).width(), 18 * s);
    }
    // A cell entirely under the cut is not drawn.
    EXPECT_TRUE(clipped(navigationItem(M::MoveVertical, R, 1), 200).isEmpty());
    EXPECT_TRUE(glyphBox(M::MoveVertical, R, 1, 200).isEmpty());
}

// The column's parts for the layout audit: in the pane's place, scaled from
// render pixels, each cell and row in the pane's group and each glyph in
// its cell; the audit finds nothing in any column the rules give, and
// finds the cut and the overlap in the column as it was drawn before at
// full size in a quad pane of 1366 x 768.
TEST(StageOverlayRules, DrawnPartsOfTheColumnPassTheAudit) {
    QWidget view;
    view.resize(1017, 386);
    const QRectF pane(0, 210, 508, 176);
    for (const auto& [R, H] : {std::pair{508.0f, 176.0f}, {1017.0f, 354.0f}, {625.0f, 227.0f}, {1017.0f, 120.0f}}) {
        const QRectF place(0, 0, R, H);
        const auto column = StageViewOverlayRules::column(R, H, 1, true, true);
        const auto parts = drawnParts(column, R, H, place, 1);
        EXPECT_EQ(parts.empty(), !column.any());
        for (const auto& finding : LayoutAudit::auditDrawnParts(&view, parts))
            ADD_FAILURE() << R << " x " << H << ": " << LayoutAudit::describe(finding).toStdString();
    }
    // Render pixels twice the widget's: the parts come out at half.
    const auto halved =
        drawnParts(StageViewOverlayRules::Column{2, true, true, true}, 2034, 1200, QRectF(10, 20, 1017, 600), 3);
    ASSERT_FALSE(halved.empty());
    EXPECT_EQ(halved.front().name, QStringLiteral("pane 3 pan"));
    const G3D::Rect2D pan = StageViewOverlayRules::navigationItem(StageNavigationOverlayMode::Pan, 2034, 2);
    EXPECT_EQ(halved.front().rect, QRectF(10 + pan.x0() / 2, 20 + pan.y0() / 2, pan.width() / 2, pan.height() / 2));
    EXPECT_EQ(halved.front().group, 3);

    // Full size, everything shown, in the short pane.
    const auto before = drawnParts(StageViewOverlayRules::Column{1, true, true, true}, 508, 176, pane, 1);
    int hidden = 0, overlap = 0;
    for (const auto& finding : LayoutAudit::auditDrawnParts(&view, before))
        ++(finding.kind == LayoutAudit::Finding::Kind::Hidden ? hidden : overlap);
    // Roll to move up and down (6 cells) and the six rows are cut; the clip
    // keeps the lowest band off the rows even here.
    EXPECT_EQ(hidden, 12);
    EXPECT_EQ(overlap, 0);
}
