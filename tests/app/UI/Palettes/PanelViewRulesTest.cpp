// The panel views' geometry and selection rules: edge scrolling, the glide,
// hit tests and drop zones over a laid-out grid, the grid layout with
// groups, and what clicks and rubber bands do to the selection.
#include "UI/Palettes/PanelViewRules.h"
#include <gtest/gtest.h>
#include <sstream>

using namespace PanelViewRules;

namespace {

// Names "episode.scene.shot.panel" read as their four numbers.
void dottedNumbering(const std::string& name, int& episode, int& scene, int& shot, int& panel) {
    // Extraction stops at the first part that does not fit. For "A" the first read fails and sets
    // episode to 0, and the other three numbers keep what the caller passed in.
    std::istringstream in(name);
    char dot = 0;
    in >> episode >> dot >> scene >> dot >> shot >> dot >> panel;
}

// Three columns of 100 x 80 cells, the third entry without a panel.
struct GridFixture {
    // Cells repeat every 110 pixels across and 90 down, a 10 pixel gap after each. Entries 0, 1
    // and 3 fill the row at y 10, entries 4 and 5 the row at y 100. Entry 2 keeps its index but
    // has -1 for both coordinates.
    std::vector<int> cellX{10, 120, -1, 230, 10, 120};
    std::vector<int> cellY{10, 10, -1, 10, 100, 100};
    CellView view(int offsetY = 0) const {
        CellView v;
        // The view points into the fixture's vectors, so the fixture has to outlive it.
        v.cellX = &cellX;
        v.cellY = &cellY;
        v.panelCount = int(cellX.size());
        v.firstVisible = 0;
        // The visible range includes its last index.
        v.lastVisible = int(cellX.size()) - 1;
        v.offsetY = offsetY;
        v.cellWidth = 100;
        v.cellHeight = 80;
        return v;
    }
};

} // namespace

TEST(PanelViewRules, EdgeScrollStepOverTheOuterSixtyPixels) {
    // The expected steps fit a quarter of the depth into the strip, truncated and capped at 15. At
    // 56 the depth is 4, giving 1; at 10 it is 50, giving 12; at -40 it is 100, and 25 is cut to
    // 15. Depth 1, at 59 or 441, truncates to no step. Position 0 and a length of 0 also expect no
    // step.
    const struct {
        int position, length, step;
    } cases[] = {{59, 500, 0},   {56, 500, -1}, {10, 500, -12}, {0, 500, 0}, {-40, 500, -15}, {250, 500, 0},
                 {490, 500, 12}, {441, 500, 0}, {520, 500, 15}, {300, 0, 0}, {-1, 500, -15}};
    for (const auto& c : cases)
        EXPECT_EQ(edgeScrollStep(c.position, c.length), c.step) << "at " << c.position << " of " << c.length;
}

// The band's start follows the content: by the scroll's change, or on a
// strip that snaps, by the change in whole cell steps it shows.
TEST(PanelViewRules, TheBandStartMovesAsFarAsTheContentShown) {
    // Without snapping the shift is before minus after. With it, the offsets are first divided
    // into whole steps of 140: 130 to 145 goes from step 0 to step 1 and shifts by -140, while 140
    // to 155 stays in step 1 and shifts by nothing.
    const struct {
        int before, after;
        bool snap;
        int cellStep, shift;
    } cases[] = {{100, 115, false, 140, -15}, {115, 100, false, 140, 15}, {130, 145, true, 140, -140},
                 {140, 155, true, 140, 0},    {150, 135, true, 140, 140}, {0, 0, true, 140, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(bandStartShift(c.before, c.after, c.snap, c.cellStep), c.shift)
            << c.before << " to " << c.after << (c.snap ? " snapped" : "");
}

TEST(PanelViewRules, GlideSlowsByHalfAPixelAndStopsWhenTheViewMovesElsewhere) {
    // The exact position is kept as a float beside the whole scroll value, so fractions add up
    // over the ticks. The speed drops before the move: 100 becomes 109.5 and shows 109, then 118.5
    // shows 118. The moves from 9.5 down to 0.5 add up to 95.
    float position = 100.0f, velocity = 10.0f;
    std::vector<int> values;
    int value = 100;
    while (auto next = glideStep(value, position, velocity)) values.push_back(value = *next);
    // Stops the test here if the glide ended early, since the next lines index three values.
    ASSERT_GE(values.size(), 3u);
    EXPECT_EQ(values[0], 109);
    EXPECT_EQ(values[1], 118);
    EXPECT_EQ(values[2], 127) << "steps of 9.5, 9, 8.5";
    EXPECT_EQ(values.back(), 195) << "10 pixels a move glide 95 pixels in all";

    // The scroll value of 60 does not match the remembered position of 50, which is how a foreign
    // scroll is noticed.
    position = 50.0f;
    velocity = -4.0f;
    EXPECT_FALSE(glideStep(60, position, velocity)) << "a scroll bar moved by something else ends the glide";

    // A slow glide stops instead of swinging back and forth around zero.
    position = 10.9f;
    velocity = 0.7f;
    int v = 10;
    int ticks = 0;
    while (auto next = glideStep(v, position, velocity)) {
        v = *next;
        // Bounds the loop, which would otherwise never end if the speed kept alternating between
        // 0.2 and -0.3.
        ASSERT_LT(++ticks, 5);
    }
    EXPECT_GE(velocity, 0.0f);
}

TEST(PanelViewRules, HitTestSkipsEmptyEntriesAndTheGapsAndFollowsTheScroll) {
    GridFixture grid;
    // Cell 0 covers x 10 to 109 and y 10 to 89, so (109, 89) is its last pixel and x 110 is
    // already gap. The point (-1, -1) equals the coordinates of the entry without a panel and must
    // still miss. With a scroll of 90, view y 20 is content y 110, inside cell 4.
    const struct {
        QPoint pos;
        int offsetY, index;
    } cases[] = {{{10, 10}, 0, 0},  {{109, 89}, 0, 0}, {{110, 50}, 0, -1}, {{125, 50}, 0, 1},  {{-1, -1}, 0, -1},
                 {{240, 20}, 0, 3}, {{20, 20}, 90, 4}, {{20, 95}, 0, -1},  {{130, 105}, 0, 5}, {{500, 50}, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(cellAt(grid.view(c.offsetY), c.pos), c.index) << c.pos.x() << "," << c.pos.y();

    CellView narrowed = grid.view();
    narrowed.firstVisible = 4;
    EXPECT_EQ(cellAt(narrowed, {20, 20}), -1) << "cells outside the painted range are not hit";
    // Entry 4 is still in the visible range and its cell lies under the point, so the panel count
    // alone has to rule it out.
    narrowed.panelCount = 4;
    EXPECT_EQ(cellAt(narrowed, {20, 110}), -1) << "layout entries beyond the project's panels are stale";
}

TEST(PanelViewRules, InsertionZonesBetweenNeighboursAndAfterTheRowEnd) {
    GridFixture grid;
    // The index is the entry to insert before, so 6 means behind the last one. The bar is 50 wide,
    // starts 32 left of the following cell's place, and reaches 3 pixels past the cell above and
    // below: 120 - 32 = 88 and 10 - 3 = 7. Behind entry 3 the next place would be x 340, giving
    // 308. Index 4 also opens the second row, yet the bar stays at the end of the row that was
    // pointed at.
    const struct {
        QPoint pos;
        int index;
        QRect indicator;
    } cases[] = {
        {{0, 40}, 0, {-22, 7, 50, 86}},     // before the first cell
        {{115, 40}, 1, {88, 7, 50, 86}},    // between two neighbours: before the later one
        {{335, 40}, 4, {308, 7, 50, 86}},   // after the row's last cell
        {{215, 100}, 6, {198, 97, 50, 86}}, // after the very last cell
    };
    for (const auto& c : cases) {
        const auto target = insertionTarget(grid.view(), c.pos);
        // An assertion rather than an expectation, because the optional is dereferenced right
        // after it.
        ASSERT_TRUE(target) << c.pos.x() << "," << c.pos.y();
        EXPECT_EQ(target->index, c.index) << c.pos.x() << "," << c.pos.y();
        EXPECT_EQ(target->indicator, c.indicator) << c.pos.x() << "," << c.pos.y();
    }
    EXPECT_FALSE(insertionTarget(grid.view(), {60, 40})) << "the middle of a cell is no gap";

    // Dropping onto a panel complements dropping between panels: the middle of a cell gives that
    // cell's own rectangle, and a point in the gap gives nothing.
    const auto onCell = panelTarget(grid.view(), {60, 40});
    ASSERT_TRUE(onCell);
    EXPECT_EQ(onCell->index, 0);
    EXPECT_EQ(onCell->indicator, QRect(10, 10, 100, 80));
    EXPECT_FALSE(panelTarget(grid.view(), {115, 40}));

    const auto empty = emptyProjectTarget({300, 200}, {150, 100});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->index, 0);
    EXPECT_EQ(empty->indicator, QRect(10, 6, 50, 176));
    // A view 300 wide ends at x 299, so x 300 lies outside.
    EXPECT_FALSE(emptyProjectTarget({300, 200}, {300, 100}));
}

TEST(PanelViewRules, GridLayoutGroupsOpenOnAFreshRowUnderAHeader) {
    const std::vector<std::optional<std::string>> names{"1.1.1.1", "1.1.1.2", "1.1.2.1", std::nullopt,
                                                        "1.1.2.2", "1.1.2.3", "1.2.1.1"};
    // The first row starts at 10 + 25 = 35. Shot 2 starts at 35 + 90 + 25 = 150, wraps to 240 for
    // its third panel, and the next group follows at 240 + 90 + 25 = 355. The entry without a
    // panel uses up no cell, so entry 4 takes the second column right after entry 2.
    const GridLayout byShot = layoutGrid(names, 2, 100, 80, ByShot, 2, dottedNumbering);
    EXPECT_EQ(byShot.cellX, (std::vector<int>{10, 120, 10, -1, 120, 10, 10}));
    EXPECT_EQ(byShot.cellY, (std::vector<int>{35, 35, 150, -1, 150, 240, 355}))
        << "each shot opens a new row 25 pixels lower; a group ending mid-row leaves the rest empty";
    // An entry that opens a group holds the group's index, the rest hold -1. The header position
    // is the y of the group's first row of cells, not of the header's own top edge.
    EXPECT_EQ(byShot.groupStart, (std::vector<int>{0, -1, 1, -1, -1, -1, 2}));
    EXPECT_EQ(byShot.groupHeaderY, (std::vector<int>{35, 150, 355}));
    ASSERT_EQ(byShot.groupHeaders.size(), 3u);
    EXPECT_EQ(byShot.groupHeaders[1], "Shot: '02' Scene: '01' Episode: '01'");

    // The sixth argument is the number of digits the header numbers are padded to.
    const GridLayout byScene = layoutGrid(names, 2, 100, 80, ByScene, 3, dottedNumbering);
    EXPECT_EQ(byScene.groupHeaders,
              (std::vector<std::string>{"Scene: '001' Episode: '001'", "Scene: '002' Episode: '001'"}));
    // Five panels of the first scene take three rows of two, so the second scene starts three
    // strides and one header lower.
    EXPECT_EQ(byScene.cellY.back(), 35 + 3 * 90 + 25);

    const GridLayout flat = layoutGrid(names, 3, 100, 80, NoGrouping, 3, dottedNumbering);
    // Without groups no header room is reserved, and the first row is back at 10.
    EXPECT_TRUE(flat.groupHeaders.empty());
    EXPECT_EQ(flat.cellX, (std::vector<int>{10, 120, 230, -1, 10, 120, 230}));
    EXPECT_EQ(flat.cellY, (std::vector<int>{10, 10, 10, -1, 100, 100, 100}));

    // Names without numbering still make one group when grouping is on.
    const GridLayout unnamed = layoutGrid({"A", "B"}, 4, 100, 80, ByEpisode, 3, dottedNumbering);
    // Neither name can be read, so both get the same numbers and the second entry opens no new
    // group.
    EXPECT_EQ(unnamed.groupStart, (std::vector<int>{0, -1}));
}

TEST(PanelViewRules, GridColumnsLeaveRoomForTheMiniMap) {
    // The stride is the cell width plus 10, and partly fitting cells do not count: 339 / 110 gives
    // 3, 329 / 110 gives 2. A minimap ratio of 0.2 takes 68 of 340 pixels and leaves room for 2. A
    // cell width of -10 makes the stride 0, which must give 0 columns instead of a division by
    // zero.
    const struct {
        int width;
        bool miniMap;
        float ratio;
        int cellWidth, columns;
    } cases[] = {{340, false, 0.0f, 100, 3}, {339, false, 0.0f, 100, 3}, {329, false, 0.0f, 100, 2},
                 {340, true, 0.2f, 100, 2},  {80, false, 0.0f, 100, 0},  {340, false, 0.0f, -10, 0}};
    for (const auto& c : cases) EXPECT_EQ(gridColumns(c.width, c.miniMap, c.ratio, c.cellWidth), c.columns) << c.width;
    // A view narrower than one stride gives one cell per row.
    const GridLayout one = layoutGrid({"a", "b", "c"}, 0, 100, 80, NoGrouping, 3, dottedNumbering);
    // Zero columns is a legal input here and lays out like one column.
    EXPECT_EQ(one.cellY, (std::vector<int>{10, 100, 190}));
    EXPECT_EQ(one.cellX, (std::vector<int>{10, 10, 10}));
}

TEST(PanelViewRules, VisibleRangeAndAnchor) {
    const std::vector<int> cellX{10, 120, -1, 10, 120, 10};
    const std::vector<int> cellY{10, 10, -1, 100, 100, 190};
    // The anchor is the first entry whose top is at or below the scroll offset. At scroll 50 the
    // row at 10 is still partly shown, so first is 0, but the anchor is entry 3 at y 100. At 195
    // no top is left and the anchor is -1. Past the end first is -1 while last stays 5, so first
    // is the value that tells whether anything shows.
    const struct {
        int scroll, height, first, last, anchor;
    } cases[] = {
        {0, 50, 0, 1, 0}, {50, 60, 0, 4, 3}, {100, 200, 3, 5, 3}, {195, 100, 5, 5, -1}, {1000, 100, -1, 5, -1}};
    for (const auto& c : cases) {
        const VisibleRange r = gridVisibleRange(cellX, cellY, c.scroll, 90, c.height);
        EXPECT_EQ(r.first, c.first) << c.scroll;
        EXPECT_EQ(r.last, c.last) << c.scroll;
        EXPECT_EQ(r.anchor, c.anchor) << c.scroll;
    }
}

TEST(PanelViewRules, ClickSelection) {
    const std::vector<std::string> order{"a", "b", "c", "d", "e"};
    using K = SelectionChange::Kind;
    // Shift appends the range between current and clicked panel to the existing selection, in
    // panel order whichever way it runs, and does not drop duplicates: "b" appears twice. Control
    // toggles, and a name stored with false counts as unselected. A plain click on the current
    // panel changes nothing while the selection is empty, but becomes SetCurrent once something is
    // selected. A clicked name that is not in the order is ignored.
    const struct {
        SelectedSet selected;
        std::string current, clicked;
        ClickModifier modifier;
        K kind;
        std::vector<std::string> list;
        std::string newCurrent;
    } cases[] = {
        {{}, "", "c", ClickModifier::Shift, K::None, {}, ""},
        {{{"b", true}}, "b", "d", ClickModifier::Shift, K::SetPanels, {"b", "b", "c", "d"}, "b"},
        {{{"e", true}}, "d", "b", ClickModifier::Shift, K::SetPanels, {"e", "b", "c", "d"}, "d"},
        {{{"a", true}, {"c", true}}, "a", "c", ClickModifier::Control, K::SetPanels, {"a"}, "a"},
        {{{"a", true}, {"c", false}}, "a", "c", ClickModifier::Control, K::SetPanels, {"a", "c"}, "a"},
        {{{"a", true}}, "a", "a", ClickModifier::Control, K::None, {}, ""},
        {{}, "b", "b", ClickModifier::None, K::None, {}, ""},
        {{{"b", true}}, "b", "b", ClickModifier::None, K::SetCurrent, {}, "b"},
        {{{"b", true}}, "b", "e", ClickModifier::None, K::SetCurrent, {}, "e"},
        {{}, "b", "gone", ClickModifier::None, K::None, {}, ""},
    };
    for (const auto& c : cases) {
        const SelectionChange change = clickSelection(order, c.selected, c.current, c.clicked, c.modifier);
        const std::string what = c.current + " -> " + c.clicked + " modifier " + std::to_string(int(c.modifier));
        EXPECT_EQ(change.kind, c.kind) << what;
        // The list is compared only where the change replaces it, and the current panel only where
        // there is a change at all.
        if (c.kind == K::SetPanels) {
            EXPECT_EQ(change.selected, c.list) << what;
        }
        if (c.kind != K::None) {
            EXPECT_EQ(change.current, c.newCurrent) << what;
        }
    }
}

TEST(PanelViewRules, RubberBandSelection) {
    const SelectedSet selected{{"a", true}, {"x", true}};
    SelectionChange keeps = bandSelection({"b", "c", "d"}, selected, "c", false);
    EXPECT_EQ(keeps.kind, SelectionChange::SetPanels);
    EXPECT_EQ(keeps.selected, (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(keeps.current, "c") << "a band touching the current panel keeps it current";

    SelectionChange moves = bandSelection({"b", "d"}, selected, "c", false);
    EXPECT_EQ(moves.current, "b") << "otherwise the first touched panel becomes current";

    // When adding, the band's panels come first and the earlier selection follows without repeats,
    // so "a" appears once. The current panel stays "c" although the band did not touch it.
    SelectionChange adds = bandSelection({"b", "a"}, selected, "c", true);
    EXPECT_EQ(adds.selected, (std::vector<std::string>{"b", "a", "x"}));
    EXPECT_EQ(adds.current, "c");

    EXPECT_EQ(bandSelection({}, selected, "c", false).kind, SelectionChange::None)
        << "a band over empty space leaves the selection";
}

TEST(PanelViewRules, DragCarriesTheSelectionOnlyFromASelectedPanel) {
    EXPECT_TRUE(dragCarriesSelection({{"a", true}, {"b", true}}, "b"));
    EXPECT_FALSE(dragCarriesSelection({{"a", true}, {"b", true}}, "c"));
    EXPECT_FALSE(dragCarriesSelection({{"a", true}, {"b", false}}, "b"));
    // A selection of one is not carried as a selection, even when the drag starts on it.
    EXPECT_FALSE(dragCarriesSelection({{"a", true}}, "a"));
}

TEST(PanelViewRules, InlineEditorsFollowTheShownStrips) {
    ShowFlags all{true, true, true, true, true, true, true};
    // The strips start at 20 + 68 = 88. Title takes 16 rows and the time strip 12, so the action
    // strip begins at 116 and its editor 2 lower, at 118. Three strips of 70 then put the notes at
    // 326 and their editor at 328. The time editor covers the right half of the cell.
    const EditorRects r = editorRects(10, 20, 120, 68, all);
    EXPECT_EQ(r.title, QRect(10, 90, 120, 25));
    EXPECT_EQ(r.time, QRect(70, 104, 60, 25));
    EXPECT_EQ(r.action, QRect(10, 118, 120, 80));
    EXPECT_EQ(r.notes, QRect(10, 328, 120, 80));
    // With the picture hidden too, its height of 68 is ignored and the notes editor sits at 20 +
    // 2.
    ShowFlags bare{false, false, false, false, false, false, true};
    EXPECT_EQ(editorRects(10, 20, 120, 68, bare).notes, QRect(10, 22, 120, 80)) << "hidden strips take no room";

    // 16:9 canvas, 120 wide cell: the picture takes trunc(trunc(120 - 14.2) * 0.5625) = 59 rows.
    const float ratio = 9.0f / 16.0f;
    // 59 picture rows and a margin of 8 make row 67 the first of the title. Kind 0 means no
    // editor. Rows 67 to 82 are the title, 83 to 94 the time, and from 95 four strips of 70 rows
    // run to 374.
    const struct {
        int y, kind;
    } rows[] = {{66, 0}, {67, 1}, {82, 1}, {83, 2}, {95, 3}, {164, 3}, {165, 4}, {374, 6}, {375, 0}};
    for (const auto& row : rows) EXPECT_EQ(editorAtRow(row.y, 120, ratio, all), row.kind) << row.y;
    EXPECT_EQ(editorAtRow(10, 120, ratio, bare), 6);
    EXPECT_EQ(editorAtRow(10, 120, 0.0f, all), 1) << "a canvas without a size has no picture";
}

TEST(PanelViewRules, GroupBandsRunFromHeaderToHeader) {
    // A band starts 25 pixels above its group's first row, so the second begins at 125 and 124
    // still belongs to the first. A scroll of 300 turns view y 10 into 310, inside the second
    // band. Above the first band, at y 5, there is no group.
    const std::vector<int> headers{35, 150, 355};
    const struct {
        int scroll;
        QPoint pos;
        int group;
    } cases[] = {{0, {5, 20}, 0},  {0, {5, 124}, 0},  {0, {5, 125}, 1},
                 {0, {5, 331}, 2}, {300, {5, 10}, 1}, {0, {5, 5}, -1}};
    for (const auto& c : cases) EXPECT_EQ(groupBandAt(headers, c.scroll, {300, 400}, c.pos), c.group) << c.pos.y();
}

TEST(PanelViewRules, OrganiserCellsStretchToFillTheWidth) {
    const ShowFlags standard;
    const float wide = 9.0f / 16.0f;
    // The picture is 15 narrower than the cell and its height is truncated: 235 gives 220, and 220
    // x 0.5625 = 123.75 gives 123. The cell adds 36 rows to that, which is what remains when the
    // canvas has no size.
    const struct {
        int viewWidth, size;
        bool miniMap;
        float ratio;
        int width, imageW, imageH, height;
    } cases[] = {
        {1000, 230, true, wide, 300, 285, 160, 196},  // three cells beside the minimap
        {1000, 230, false, wide, 235, 220, 123, 159}, // four without it
        {200, 230, true, wide, 230, 215, 120, 156},   // narrower than one cell: the chosen size
        {-1, 230, true, wide, 230, 215, 120, 156},    // no view yet
        {1000, 230, false, 0.0f, 235, 0, 0, 36},      // a canvas without a size
    };
    for (const auto& c : cases) {
        const CellGeometry cell = organiserCell(c.viewWidth, c.size, c.miniMap, 0.05f, c.ratio, standard);
        EXPECT_EQ(cell.panelWidth, c.width) << c.viewWidth;
        EXPECT_EQ(cell.imageWidth, c.imageW) << c.viewWidth;
        EXPECT_EQ(cell.imageHeight, c.imageH) << c.viewWidth;
        EXPECT_EQ(cell.panelHeight, c.height) << c.viewWidth;
    }
    const ShowFlags texts{false, true, false, true, false, false, true};
    EXPECT_EQ(cellHeightFor(160, texts), 8 + 16 + 70 + 70) << "a hidden picture and strips take no room";

    // A zoom step is 3 pixels, from 60 up to 360. For 232 that is 172 / 3 = 57 whole steps, hence
    // 60 + 171 = 231.
    EXPECT_EQ(panelSizeForZoom(0), 60);
    EXPECT_EQ(panelSizeForZoom(100), 360);
    EXPECT_EQ(zoomForPanelSize(230), 56);
    EXPECT_EQ(panelSizeForZoom(zoomForPanelSize(232)), 231) << "sizes between steps fall to the step below";
}

TEST(PanelViewRules, PanelDropsFollowTheNearestUnmovedPanelBeforeTheGap) {
    const std::vector<std::string> order{"a", "b", "", "c", "d", "e"};
    // The gap lies before the entry at the drop index, and the dragged panel at that index is left
    // out of the move. The anchor is the panel to insert behind, and an empty one stands for the
    // front. For {"b", "d"} at 4, "d" stays and "b" goes behind "c".
    const struct {
        std::vector<std::string> dragged;
        int dropIndex;
        std::string anchor;
        std::vector<std::string> moved;
    } cases[] = {
        {{"d", "e"}, 0, "", {"d", "e"}},            // to the front
        {{"a", "b"}, 6, "e", {"a", "b"}},           // to the end
        {{"b", "d"}, 4, "c", {"b"}},                // the panel at the gap stays
        {{"a", "c"}, 3, "b", {"a"}},                // an entry without a panel is no anchor
        {{"b", "c", "d"}, 4, "a", {"b", "c"}},      // moved panels are no anchor
        {{"e", "a"}, 1, "", {"e", "a"}},            // the anchor would be a moved panel: the front
        {{"c", "a", "e"}, 2, "b", {"c", "a", "e"}}, // payload order kept
    };
    for (const auto& c : cases) {
        const ReorderPlan plan = reorderForDrop(order, c.dragged, c.dropIndex);
        EXPECT_EQ(plan.anchor, c.anchor) << c.dropIndex;
        EXPECT_EQ(plan.moved, c.moved) << c.dropIndex;
    }
    // The restore goes before its target: the panel after the gap.
    EXPECT_EQ(restoreTargetForDrop(order, 3), "c");
    EXPECT_EQ(restoreTargetForDrop(order, 2), "") << "an entry without a panel: no target";
    EXPECT_EQ(restoreTargetForDrop(order, int(order.size())), "") << "behind the last panel: no target";
    EXPECT_EQ(restoreTargetForDrop(order, 0), order.front());
    // Indexes outside the order on either side give no target.
    EXPECT_EQ(restoreTargetForDrop(order, -1), "");
}
