// The colour disc picker, the panel mini map and the brush rows and tiles:
// their geometry tables, and their drawings read back where the queries
// say things are.
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "BrushTextures.h"
#include "DrawSkiaBrushPresets.h"
#include "DrawSkiaColorDiscPicker.h"
#include "DrawSkiaStyle.h"
#include "DrawSkiaThumbnailsMap.h"
#include "TestProject.h"
#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A painter on a picture `scale` times the logical size, as the widgets
// draw.
QImage canvasFor(int width, int height, float scale, QColor fill) {
    // Sizes are cut to whole pixels, so 200 x 200 at scale 2 gives 400 x 400. Only the picture is
    // enlarged: a caller that passes 2 must also scale its painter by 2. The fill covers the whole
    // picture, so a pixel that still has it was not painted.
    QImage image(int(width * scale), int(height * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

} // namespace

// Each hue goes round a loop: `ringPoint` turns it into a place, `hueFromWheelPos` turns that
// place back into a hue, and the drawn pixel there must show it too.
TEST(ColorDiscPicker, TheRingGivesTheHueItShows) {
    DrawSkiaColorDiscPicker picker;
    const int w = 200, h = 200;
    const auto g = DrawSkiaColorDiscPicker::geometry(w, h);
    QImage image = canvasFor(w, h, 2, QColor(52, 52, 52));
    QPainter painter(&image);
    // From here on drawing uses logical units while the picture has twice as many pixels, which is
    // why the places read back below are multiplied by 2.
    painter.scale(2, 2);
    // Markers far from the sampled places.
    picker.draw(&painter, w, h, 0.9f, 0.05f, 0.05f, false, false);
    painter.end();

    for (float hue : {0.0f, 0.1f, 0.25f, 0.4f, 0.5f, 0.66f, 0.75f}) {
        const QPointF at = DrawSkiaColorDiscPicker::ringPoint(g, hue);
        float picked = -1;
        // The query takes whole pixels, so the point is rounded first; the tolerance of 0.01 takes
        // in that rounding.
        EXPECT_TRUE(picker.hueFromWheelPos(int(std::lround(at.x())), int(std::lround(at.y())), w, h, picked, false));
        EXPECT_NEAR(picked, hue, 0.01f) << hue;
        const QColor shown = QColor::fromRgb(image.pixel(int(at.x() * 2), int(at.y() * 2)));
        // `hueF` is -1 for a colour without a hue, which counts as 0 here. The saturation check
        // that follows keeps a plain grey from passing as hue 0.
        EXPECT_NEAR(shown.hueF() < 0 ? 0 : shown.hueF(), hue, 0.03f) << "the ring shows hue " << hue;
        EXPECT_GT(shown.saturationF(), 0.9f);
    }
    // Starting at -1, outside the range of hues, makes it visible below that a call which returned
    // false has still written a hue.
    float hue = -1;
    EXPECT_FALSE(picker.hueFromWheelPos(100, 100, w, h, hue, false)) << "the centre is the disc";
    EXPECT_FALSE(picker.hueFromWheelPos(199, 100, w, h, hue, true)) << "past the ring";
    EXPECT_NEAR(hue, 0.0f, 0.01f) << "still written while dragging";
    // y grows downwards in the widget, so (100, 2) is above the centre. Its 0.25 means that the
    // hue grows counterclockwise from the right-hand side.
    EXPECT_FALSE(picker.hueFromWheelPos(100, 2, w, h, hue, true));
    EXPECT_NEAR(hue, 0.25f, 0.01f) << "straight up is a quarter turn";
}

TEST(ColorDiscPicker, TheDiscGivesTheSaturationAndValueItShows) {
    DrawSkiaColorDiscPicker picker;
    const int w = 200, h = 200;
    const auto g = DrawSkiaColorDiscPicker::geometry(w, h);
    // The disc shows saturation and value for one hue, so the hue stays fixed while the other two
    // vary.
    const float hue = 0.6f;
    QImage image = canvasFor(w, h, 2, QColor(52, 52, 52));
    QPainter painter(&image);
    painter.scale(2, 2);
    // The marker stands at saturation 1 and value 1; the samples go no further than 0.9 and 0.85.
    picker.draw(&painter, w, h, hue, 1.0f, 1.0f, false, false);
    painter.end();

    for (float s : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f})
        for (float v : {0.1f, 0.35f, 0.6f, 0.85f}) {
            // The same loop as for the ring: a place from the two values, the values back from the
            // rounded place, then the drawn colour against Qt's own HSV conversion.
            const QPointF at = DrawSkiaColorDiscPicker::discPoint(g, s, v);
            float ps = -1, pv = -1;
            EXPECT_TRUE(
                picker.satValFromDiscPos(int(std::lround(at.x())), int(std::lround(at.y())), w, h, ps, pv, false));
            EXPECT_NEAR(ps, s, 0.04f) << s << "," << v;
            EXPECT_NEAR(pv, v, 0.04f) << s << "," << v;
            const QColor shown = QColor::fromRgb(image.pixel(int(at.x() * 2), int(at.y() * 2)));
            const QColor expected = QColor::fromHsvF(hue, s, v);
            EXPECT_NEAR(shown.redF(), expected.redF(), 0.04f) << s << "," << v;
            EXPECT_NEAR(shown.greenF(), expected.greenF(), 0.04f) << s << "," << v;
            EXPECT_NEAR(shown.blueF(), expected.blueF(), 0.04f) << s << "," << v;
        }
    // The corner colours lie on the disc's edge; off the disc the nearest
    // edge point answers.
    const QPointF white = DrawSkiaColorDiscPicker::discPoint(g, 0, 1);
    EXPECT_NEAR(std::hypot(white.x() - g.centre.x(), white.y() - g.centre.y()), g.disc, 0.01);
    float s = -1, v = -1;
    // Three pixels to the right of the disc, level with its centre: saturation is at its end of 1
    // and value halfway at 0.5, so saturation grows to the right. The call returns false and still
    // writes both numbers.
    EXPECT_FALSE(picker.satValFromDiscPos(int(g.centre.x() + g.disc + 3), int(g.centre.y()), w, h, s, v, true));
    EXPECT_NEAR(s, 1.0f, 0.02f);
    EXPECT_NEAR(v, 0.5f, 0.02f);
    // A widget too small for a picker answers without crashing.
    EXPECT_FALSE(picker.satValFromDiscPos(0, 0, 4, 4, s, v, false));
    // `s` only serves as a place for the hue to go.
    EXPECT_FALSE(picker.hueFromWheelPos(0, 0, 0, 0, s, false));
}

class ThumbnailsMapTest : public ::testing::Test {
protected:
    ThumbnailsMapTest() {
        // The numbers in the tests rest on exactly twenty panels: the last index is 19 and the
        // column is 20 * 51 + 4 = 1024 pixels high.
        for (int i = 0; i < 20; ++i) project.addPanel("Panel " + std::to_string(i), false);
    }
    // 64 x 48 is what makes the cells 4:3; another size would change the cell heights the tests
    // expect.
    TestProject project{64, 48};
    DrawSkiaThumbnailsMap map;
};

TEST_F(ThumbnailsMapTest, TheViewWindowSitsMidwayWhereTheEndsAllow) {
    const Project* p = &project.project();
    // 62 * 48 / 64 is 46.5, which rounds up to 47. With the gap of 4 a cell takes 51 pixels, the
    // step used in the sums below.
    EXPECT_EQ(DrawSkiaThumbnailsMap::cellHeight(p, 70), 47 + 4) << "62 wide at 4:3, and a gap";
    // In the centred case the middle of the window lies at 8 * 51 + 4 + 102 = 514 in the column,
    // so the column starts at 200 - 514 = -314. For panel 0 the same sum gives 94 and is held at
    // 0; for panel 18 it gives -824 and is held at 400 - 1024 = -624, so no empty space opens at
    // either end.
    struct Case {
        int first, count, height, top;
    } cases[] = {
        {8, 4, 400, 200 - (8 * 51 + 4 + 102)}, // centred
        {0, 4, 400, 0},                        // the start
        {18, 4, 400, 400 - (20 * 51 + 4)},     // the end
        {8, 4, 2000, 0},                       // everything fits
    };
    for (const Case& c : cases) EXPECT_EQ(DrawSkiaThumbnailsMap::columnTop(p, c.first, c.count, 70, c.height), c.top);

    const int top = DrawSkiaThumbnailsMap::columnTop(p, 8, 4, 70, 400);
    // -314 + 408 + 2 = 96: the window begins in the middle of the 4 pixel gap above panel 8.
    const int windowTop = top + 8 * 51 + 2;
    EXPECT_EQ(map.viewWindowSize(p, 8, 4, 70), 4 * 51);
    EXPECT_EQ(map.viewWindowSize(p, 18, 4, 70), 2 * 51) << "only the panels that exist";
    EXPECT_TRUE(map.insideViewWindow(p, 8, 4, 70, 400, 1, windowTop));
    // The window is half open: it takes rows 96 to 299, and row 300 is already outside.
    EXPECT_TRUE(map.insideViewWindow(p, 8, 4, 70, 400, 1, windowTop + 4 * 51 - 1));
    EXPECT_FALSE(map.insideViewWindow(p, 8, 4, 70, 400, 1, windowTop - 1));
    EXPECT_FALSE(map.insideViewWindow(p, 8, 4, 70, 400, 1, windowTop + 4 * 51));
    EXPECT_EQ(map.insidePanel(p, 8, 4, 70, 400, 1, windowTop), 8);
    // 153 + 50 = 203 is the last row of the fourth cell from panel 8, so the answer is still 11.
    EXPECT_EQ(map.insidePanel(p, 8, 4, 70, 400, 1, windowTop + 51 * 3 + 50), 11);
    EXPECT_EQ(map.insidePanel(p, 0, 4, 70, 2000, 1, 20 * 51 + 2), -1) << "under the last panel";
    EXPECT_EQ(map.insidePanel(p, 0, 4, 70, 2000, 1, 1), -1) << "in the top gap";
    // The last two arguments are where the drag began and where it is now. 102 pixels down are two
    // cells, so the start moves from 8 to 10.
    EXPECT_EQ(map.moveViewNewStartPanelIdx(p, 8, 4, 70, 400, 1, 150, 150 + 102), 10);
    // -30 / 51 is about -0.59 of a cell, which rounds to one panel back.
    EXPECT_EQ(map.moveViewNewStartPanelIdx(p, 8, 4, 70, 400, 1, 150, 150 - 30), 7) << "nearest whole panel";
    EXPECT_EQ(map.moveViewNewStartPanelIdx(p, 8, 4, 70, 400, 1, 150, -5000), 0);
    // The start is held at the last panel, 19, and not at 16, so a window of four may reach past
    // the end of the column.
    EXPECT_EQ(map.moveViewNewStartPanelIdx(p, 8, 4, 70, 400, 1, 150, 5000), 19);
    EXPECT_EQ(map.insidePanel(nullptr, 0, 4, 70, 400, 1, 10), -1);
}

TEST_F(ThumbnailsMapTest, TheViewWindowIsDrawnWhereItIsHit) {
    const Project* p = &project.project();
    QImage image = canvasFor(70, 400, 1, QColor(0x34, 0x34, 0x34));
    QPainter painter(&image);
    map.drawVerticalMap(&painter, p, 8, 4, 70, 400, 1);
    painter.end();
    int firstOrange = -1, lastOrange = -1;
    for (int y = 0; y < 400; ++y) {
        // Column 2 is read from top to bottom. Only the first and last orange rows are kept, so
        // the check works for a filled window as well as for an outline.
        const QColor c = QColor::fromRgb(image.pixel(2, y));
        if (c.red() > 200 && c.green() > 120 && c.blue() < 80) {
            if (firstOrange < 0) firstOrange = y;
            lastOrange = y;
        }
    }
    int y0 = 0;
    // Finds the first row that the hit test accepts, 96 with these numbers, so the drawing is held
    // against the query and not against a sum repeated here. Had no row been accepted, y0 would
    // end at 400.
    for (y0 = 0; y0 < 400 && !map.insideViewWindow(p, 8, 4, 70, 400, 1, y0); ++y0) {}
    EXPECT_NEAR(firstOrange, y0, 1);
    EXPECT_NEAR(lastOrange, y0 + map.viewWindowSize(p, 8, 4, 70) - 1, 1);
}

class BrushRowsTest : public ::testing::Test {
protected:
    // Clearing the root first makes the expected rows exact. The tree holds ten nodes, of which
    // nine get a row, as Hidden sits in a collapsed folder.
    BrushRowsTest() : library(std::make_shared<BrushPresets>(std::make_shared<BrushTextures>())) {
        // root: Pencil, Inks/ {Pen, Markers/ {Fat, Thin}, Brush}, Closed/ {Hidden}, Chalk
        library->rootFolder()->children().clear();
        add(library->rootFolder(), std::make_shared<BrushPreset>("Pencil"));
        inks = folder(library->rootFolder(), "Inks");
        add(inks, std::make_shared<BrushPreset>("Pen"));
        auto markers = folder(inks, "Markers");
        add(markers, std::make_shared<BrushPreset>("Fat"));
        add(markers, std::make_shared<BrushPreset>("Thin"));
        add(inks, std::make_shared<BrushPreset>("Brush"));
        auto closed = folder(library->rootFolder(), "Closed");
        add(closed, std::make_shared<BrushPreset>("Hidden"));
        closed->setCollapsed(true);
        add(library->rootFolder(), std::make_shared<BrushPreset>("Chalk"));
    }
    void add(const std::shared_ptr<BrushFolder>& where, std::shared_ptr<BrushPreset> brush) {
        // A brush goes both into the library and into its folder, whereas `folder` puts a new
        // folder into its parent only.
        library->add(brush);
        where->add(brush);
    }
    std::shared_ptr<BrushFolder> folder(const std::shared_ptr<BrushFolder>& where, const std::string& label) {
        auto f = std::make_shared<BrushFolder>(label);
        where->add(f);
        return f;
    }
    std::shared_ptr<BrushPresets> library;
    std::shared_ptr<BrushFolder> inks;
    DrawSkiaBrushPresets renderer;
    DrawSkiaStyle style;
};

TEST_F(BrushRowsTest, RowsGoDepthFirstWithoutTheClosedFoldersChildren) {
    for (auto mode :
         {BrushPresetsStyle::List, BrushPresetsStyle::Tip, BrushPresetsStyle::Stroke, BrushPresetsStyle::StrokeTip}) {
        std::vector<DrawSkiaBrushPresets::Row> rows;
        DrawSkiaBrushPresets::layout(library, BrushPresetsDrawStyle::List, mode, 200, rows);
        // The folder height does not depend on the mode; the brush height does, so both are asked
        // for anew in each round.
        const int f = DrawSkiaBrushPresets::folderWidgetHeight(BrushPresetsDrawStyle::List);
        const int b = DrawSkiaBrushPresets::brushWidgetHeight(BrushPresetsDrawStyle::List, mode);
        // Brush comes after Fat and Thin and returns to an indent of 20: a subfolder is finished
        // before its next sibling. Closed keeps its own row although its child has none.
        struct Expected {
            std::string label;
            int indent, height;
        } expected[] = {{"Pencil", 0, b}, {"Inks", 0, f},   {"Pen", 20, b},   {"Markers", 20, f}, {"Fat", 40, b},
                        {"Thin", 40, b},  {"Brush", 20, b}, {"Closed", 0, f}, {"Chalk", 0, b}};
        // Must stop the test on a mismatch, because the indexes below count on nine rows.
        ASSERT_EQ(rows.size(), std::size(expected));
        int y = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].node->label(), expected[i].label);
            // The width stays 200 whatever the indent, so Fat's row spans x = 40 to 239. Rows
            // follow each other without a gap, as y grows by the bare height.
            EXPECT_EQ(rows[i].rect, QRect(expected[i].indent, y, 200, expected[i].height)) << expected[i].label;
            y += expected[i].height;
        }
        EXPECT_EQ(rows[4].folder->label(), "Markers") << "each row knows the folder that holds it";
    }
    EXPECT_LT(DrawSkiaBrushPresets::brushWidgetHeight(BrushPresetsDrawStyle::List, BrushPresetsStyle::List),
              DrawSkiaBrushPresets::brushWidgetHeight(BrushPresetsDrawStyle::List, BrushPresetsStyle::StrokeTip));
}

TEST_F(BrushRowsTest, PicturesArriveOverAFewDrawingsAndRowsSitWhereLaidOut) {
    QImage image = canvasFor(200, 600, 1, Qt::magenta);
    int draws = 0;
    bool complete = false;
    // `drawBrushPresets` returns false while pictures are still to come, so it is called again on
    // the same image. The limit of ten ends the loop should it never finish.
    while (!complete && draws < 10) {
        QPainter painter(&image);
        complete = renderer.drawBrushPresets(style, &painter, BrushPresetsDrawStyle::List, BrushPresetsStyle::StrokeTip,
                                             library, 0, 200, 1.0f);
        ++draws;
    }
    EXPECT_TRUE(complete);
    EXPECT_GT(draws, 1) << "seven brushes, two pictures each, four per drawing";
    std::vector<DrawSkiaBrushPresets::Row> rows;
    DrawSkiaBrushPresets::layout(library, BrushPresetsDrawStyle::List, BrushPresetsStyle::StrokeTip, 200, rows);
    // `QRect::bottom` is the last row inside the rectangle, so bottom + 2 below lies clear of it.
    const int bottom = rows.back().rect.bottom();
    for (const auto& row : rows) {
        EXPECT_NE(image.pixel(row.rect.x() + 3, row.rect.y() + 3), QColor(Qt::magenta).rgb()) << row.node->label();
        // Rows without an indent are left out, since x - 1 would fall outside the picture.
        if (row.rect.x() > 0) {
            EXPECT_EQ(image.pixel(row.rect.x() - 1, row.rect.y() + 3), QColor(Qt::magenta).rgb())
                << "nothing left of the indent of " << row.node->label();
        }
    }
    EXPECT_EQ(image.pixel(100, bottom + 2), QColor(Qt::magenta).rgb()) << "nothing under the last row";

    // Scrolled: the same rows drawn from a negative top.
    QImage scrolled = canvasFor(200, 100, 1, Qt::magenta);
    QPainter painter(&scrolled);
    // The renderer finished its pictures in the loop above, so one drawing is enough here. With
    // the top at minus Fat's y, row 10 of this picture matches row y + 10 of the full one.
    renderer.drawBrushPresets(style, &painter, BrushPresetsDrawStyle::List, BrushPresetsStyle::StrokeTip, library,
                              -rows[4].rect.y(), 200, 1.0f);
    painter.end();
    EXPECT_EQ(scrolled.pixel(50, 10), image.pixel(50, rows[4].rect.y() + 10)) << "Fat's row at the top";
}

TEST_F(BrushRowsTest, FavouriteTilesSitSideBySide) {
    auto favourites = std::make_shared<BrushPresets>(std::make_shared<BrushTextures>());
    favourites->rootFolder()->children().clear();
    for (const char* label : {"One", "Two", "Three"}) {
        auto brush = std::make_shared<BrushPreset>(label);
        favourites->add(brush);
        favourites->rootFolder()->add(brush);
    }
    // 34 for the first tile and a gap of 2 put the second at 36. The third covers 72 to 105, and
    // the width of 120 below leaves room for the gap after it.
    EXPECT_EQ(DrawSkiaBrushPresets::favoriteRect(1, 34, 34), QRect(36, 0, 34, 34));
    QImage image = canvasFor(120, 34, 1, Qt::magenta);
    bool complete = false;
    for (int i = 0; i < 3 && !complete; ++i) {
        QPainter painter(&image);
        // The last argument is the index of the pressed tile.
        complete = renderer.drawBrushFavorites(style, &painter, favourites, 34, 34, 1.0f, 1);
    }
    EXPECT_TRUE(complete);
    for (int k = 0; k < 3; ++k) {
        const QRect tile = DrawSkiaBrushPresets::favoriteRect(k, 34, 34);
        EXPECT_NE(image.pixel(tile.center()), QColor(Qt::magenta).rgb()) << k;
        // `QRect::right` is the last column inside the tile, so one more is the first column of
        // the gap.
        EXPECT_EQ(image.pixel(tile.right() + 1, 17), QColor(Qt::magenta).rgb()) << "the gap after tile " << k;
    }
    // The same spot within tiles 1 and 0, so the pressed look is compared with a plain tile.
    EXPECT_NE(image.pixel(36 + 3, 5), image.pixel(3, 5)) << "the pressed tile looks pressed";
}
