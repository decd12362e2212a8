// The brush palettes' rules without widgets: the drag payload, where a drop
// on the list lands, and what drops and buttons do to the brush library and
// the favourites.
#include "BrushPaletteFixture.h"
#include "CanvasToolsSettings.h"
#include "DrawSkiaBrushPresets.h"
#include "UI/Palettes/BrushDropTarget.h"
#include "UI/Palettes/BrushLibraryEdits.h"
#include "UI/Palettes/BrushesDragPayload.h"
#include "UI/Palettes/QCanvasBrushEditorWidget.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "TempDir.h"
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

using namespace brushtest;

namespace {

// Loading and saving do nothing, so the tests can change the current tool and brush without
// settings files.
class Tools : public CanvasToolsSettings {
public:
    void load(const std::string&) override {}
    void save(const std::string&) override {}
};

// Builds the string byte by byte because payloads contain zeros: a plain literal converted to
// std::string would end at the first one. Values such as 0xff are narrowed to a single byte.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(char(v));
    return s;
}

} // namespace

TEST(BrushesDragPayloadTest, WhatTheSourcesWriteReadsBack) {
    const std::string current = BrushesDragPayload::write(BrushesDragPayload::currentBrush);
    // Pins the byte layout: a four-byte count with the low byte first, then for each entry the
    // uuid, a zero byte to end it and one flag byte. Here that is 4 + 7 + 1 + 1 = 13 bytes.
    EXPECT_EQ(current, bytes({1, 0, 0, 0}) + "CURRENT" + bytes({0, 1}));
    std::map<std::string, bool> entries;
    std::string error;
    ASSERT_TRUE(BrushesDragPayload::read(current, entries, error)) << error;
    EXPECT_EQ(entries, (std::map<std::string, bool>{{"CURRENT", true}}));

    // Several entries come back by uuid; a repeated uuid keeps its last flag.
    ASSERT_TRUE(
        BrushesDragPayload::read(BrushesDragPayload::write({{"b", true}, {"a", false}, {"b", false}}), entries, error));
    EXPECT_EQ(entries, (std::map<std::string, bool>{{"a", false}, {"b", false}}));
}

TEST(BrushesDragPayloadTest, DamagedPayloadsAreRefusedWithAReason) {
    struct Case {
        const char* what;
        std::string payload;
    };
    // Most rows break one step of the reading. The count of 9 is followed by a single complete
    // entry, "ab"; "abcdef" runs to the end without a terminator; "abc" is terminated but has no
    // flag after it. The last row is a valid payload with one byte too many, so reading all
    // announced entries is not enough: the payload must also be used up.
    const Case cases[] = {
        {"empty", ""},
        {"shorter than the count", bytes({1, 0})},
        {"negative count", bytes({0xff, 0xff, 0xff, 0xff})},
        {"count beyond the bytes", bytes({9, 0, 0, 0}) + "ab" + bytes({0, 1})},
        {"uuid without its zero byte", bytes({1, 0, 0, 0}) + "abcdef"},
        {"flag missing", bytes({1, 0, 0, 0}) + "abc" + bytes({0})},
        {"empty uuid", bytes({1, 0, 0, 0, 0, 1, 0})},
        {"bytes after the last entry", BrushesDragPayload::write("abc") + "x"},
    };
    for (const Case& c : cases) {
        // The map starts with an entry so that the check below proves a refused payload clears it.
        // A caller that reuses its map is then not left with the uuids of an earlier drag.
        std::map<std::string, bool> entries{{"stale", true}};
        std::string error;
        EXPECT_FALSE(BrushesDragPayload::read(c.payload, entries, error)) << c.what;
        EXPECT_TRUE(entries.empty()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// The library of the fixture laid out 200 wide in the tip-and-stroke mode:
// folders 26 high, brushes 56, 20 pixels of indent per level.
//   Inks (0..25), Pen (26..81, x 20), Marker (82..137, x 20),
//   Pencil (138..193), Empty (194..219), Charcoal (220..275).
TEST(BrushDropTargetTest, DropPlacesFollowTheRows) {
    BrushPresets library(std::make_shared<BrushTextures>());
    fill(library);
    // layout takes a shared_ptr but the library lives on the stack, so the deleter does nothing;
    // the default one would delete an object that was not allocated with new.
    auto presets = std::shared_ptr<BrushPresets>(&library, [](BrushPresets*) {});
    std::vector<DrawSkiaBrushPresets::Row> rows;
    DrawSkiaBrushPresets::layout(presets, BrushPresetsDrawStyle::List, BrushPresetsStyle::StrokeTip, 200, rows);
    ASSERT_EQ(rows.size(), 6u);
    // The last row depends on the height of all rows above it: 26 + 3 x 56 + 26 = 220. If the row
    // heights change, this fails before the drop cases become confusing.
    ASSERT_EQ(rows[5].rect, QRect(0, 220, 200, 56));

    // at is a point in the visible list, and scroll is how far the content has moved up. The row
    // is found at at.y + scroll, while overlay is again in visible coordinates. An index counts
    // the children of folder, not the rows.
    struct Case {
        QPoint at;
        int scroll;
        const char* folder;
        int index;
        QRect overlay;
    };
    // An insertion mark is half a row high and centred on the boundary: above Pen it starts at 26
    // - 14 = 12, below Marker at 138 - 14 = 124. Folder edges use 13 pixels, so the mark over Inks
    // starts at -6. Scrolled by 100, the point at y 30 is content y 130, in Marker's lower half
    // (110 and on), and the mark moves from 124 to 24. The lower edge of Inks means root index 1,
    // which is behind Pen and Marker although the mark is drawn right under the folder's own row.
    const Case cases[] = {
        {{50, 10}, 0, "Inks", 0, {0, 0, 200, 26}},      // a folder's middle band: into it
        {{50, 3}, 0, "root", 0, {0, -6, 200, 13}},      // its upper edge: before it
        {{50, 22}, 0, "root", 1, {0, 20, 200, 13}},     // its lower edge: after it
        {{50, 30}, 0, "Inks", 0, {20, 12, 200, 28}},    // upper half of Pen
        {{50, 100}, 0, "Inks", 1, {20, 68, 200, 28}},   // upper half of Marker
        {{50, 120}, 0, "Inks", 2, {20, 124, 200, 28}},  // lower half of Marker
        {{10, 100}, 0, "root", 4, {0, 262, 200, 28}},   // left of Marker's indent: the end
        {{50, 205}, 0, "Empty", 0, {0, 194, 200, 26}},  // an empty folder takes drops
        {{50, 300}, 0, "root", 4, {0, 262, 200, 28}},   // below every row
        {{50, 30}, 100, "Inks", 2, {20, 24, 200, 28}},  // scrolled: Marker's lower half
        {{50, 260}, 100, "root", 4, {0, 162, 200, 28}}, // scrolled past the end
    };
    for (const Case& c : cases) {
        const BrushDropTarget target =
            BrushDropTarget::find(rows, library.rootFolder(), c.scroll, QSize(200, 400), c.at);
        // The root is recognised by identity, so the cases do not depend on whatever label it has.
        const std::string folder = target.folder == library.rootFolder() ? "root" : target.folder->label();
        EXPECT_EQ(folder, c.folder) << c.at.x() << "," << c.at.y() << " scrolled " << c.scroll;
        EXPECT_EQ(target.index, c.index) << c.at.x() << "," << c.at.y() << " scrolled " << c.scroll;
        EXPECT_EQ(target.overlay, c.overlay) << c.at.x() << "," << c.at.y() << " scrolled " << c.scroll;
    }

    // An empty library: a drop anywhere goes to the end of the root, and the
    // indicator covers the whole list.
    library.clear();
    // The vector still holds the six old rows, so this relies on layout replacing them. If they
    // stayed, the point {5, 5} would land on the row of Inks.
    DrawSkiaBrushPresets::layout(presets, BrushPresetsDrawStyle::List, BrushPresetsStyle::StrokeTip, 200, rows);
    const BrushDropTarget end = BrushDropTarget::find(rows, library.rootFolder(), 0, QSize(200, 400), {5, 5});
    EXPECT_EQ(end.folder, library.rootFolder());
    EXPECT_EQ(end.index, 0);
    EXPECT_EQ(end.overlay, QRect(0, 0, 200, 400));
}

// Gives each test its own empty library and tool settings, since GoogleTest constructs the fixture
// anew for every test. Tests that need nodes call fill first, then name them by label through
// move, which keeps the case tables readable.
class BrushLibraryEditsTest : public ::testing::Test {
protected:
    // "root" is handled apart because find does not return the root folder. The node is passed as
    // coming from the library, so it is moved and not copied, and the null callback is enough
    // because the nodes moved here already have names.
    static bool move(BrushPresets& library, const std::string& label, const std::string& into, int index) {
        auto target =
            into == "root" ? library.rootFolder() : std::dynamic_pointer_cast<BrushFolder>(find(library, into));
        return BrushLibraryEdits::moveInto(library, find(library, label), true, target, index, nullptr);
    }

    BrushPresets library{std::make_shared<BrushTextures>()};
    Tools tools;
};

TEST_F(BrushLibraryEditsTest, LibraryNodesMoveWithoutCopiesOrCycles) {
    struct Case {
        const char* node;
        const char* into;
        int index;
        bool changes;
        const char* tree;
    };
    // The index refers to the list before the node is taken out. Pen into Inks at 2 becomes 1 once
    // Pen has left position 0, giving Marker, Pen. At 1 it becomes 0, so the order stays the same
    // and yet the move counts as a change. Charcoal to root 0 needs no adjustment, as it comes
    // from further down. An index beyond the end, such as 99, appends.
    const Case cases[] = {
        {"Pencil", "Inks", 0, true, "Inks{Pencil,Pen,Marker},Empty{},Charcoal"},
        // Before the row that follows it: the index drops for its removal.
        {"Pen", "Inks", 1, true, "Inks{Pen,Marker},Pencil,Empty{},Charcoal"},
        {"Pen", "Inks", 2, true, "Inks{Marker,Pen},Pencil,Empty{},Charcoal"},
        {"Inks", "Empty", 0, true, "Pencil,Empty{Inks{Pen,Marker}},Charcoal"},
        {"Charcoal", "root", 0, true, "Charcoal,Inks{Pen,Marker},Pencil,Empty{}"},
        {"Pencil", "root", 99, true, "Inks{Pen,Marker},Empty{},Charcoal,Pencil"},
        {"Inks", "Inks", 0, false, "Inks{Pen,Marker},Pencil,Empty{},Charcoal"},
    };
    for (const Case& c : cases) {
        // A fresh library per case keeps each expected tree independent of the moves before it.
        BrushPresets fresh(std::make_shared<BrushTextures>());
        fill(fresh);
        EXPECT_EQ(move(fresh, c.node, c.into, c.index), c.changes) << c.node << " into " << c.into;
        EXPECT_EQ(tree(*fresh.rootFolder()), c.tree) << c.node << " into " << c.into;
        // The refused move must leave the flag false, which also relies on fill not setting it.
        EXPECT_EQ(fresh.needSave(), c.changes) << c.node << " into " << c.into;
        EXPECT_EQ(fresh.brushes().size(), 4u) << "every brush stays registered once";
    }

    // A folder never goes into a folder it holds, at any depth.
    fill(library);
    // Puts Empty inside Inks so that the next move would close a loop. Inks would then hang below
    // its own child, and both would be cut off from the root with the brushes in them. The refusal
    // has to come before anything is detached, which the unchanged tree confirms.
    ASSERT_TRUE(move(library, "Empty", "Inks", 0));
    EXPECT_FALSE(move(library, "Inks", "Empty", 0));
    EXPECT_EQ(tree(*library.rootFolder()), "Inks{Empty{},Pen,Marker},Pencil,Charcoal");
}

TEST_F(BrushLibraryEditsTest, FavouritesAndToolBrushesGoInAsCopiesInPlaceOfTheirPreset) {
    fill(library);
    BrushPresets favourites(library.textures());
    auto pencil = std::dynamic_pointer_cast<BrushPreset>(find(library, "Pencil"));
    // The copy keeps Pencil's uuid, so the same uuid now names a node in both the library and the
    // favourites. The different radius set next tells the two apart.
    auto favourite = std::make_shared<BrushPreset>(*pencil, true);
    favourite->setRadius(42.0f);
    favourites.append(favourite);

    // Starts as true so that the false expected below must have been written by findDropped.
    bool fromLibrary = true;
    auto node = BrushLibraryEdits::findDropped(pencil->uuid(), library, &favourites, tools, fromLibrary);
    // The uuid exists in both places, and the favourite wins over the library's brush.
    ASSERT_EQ(node, favourite);
    EXPECT_FALSE(fromLibrary);
    auto empty = std::dynamic_pointer_cast<BrushFolder>(find(library, "Empty"));
    // As the node is not the library's own, a copy goes into Empty, and the Pencil with the same
    // uuid leaves the root. Without that removal the tree would show Pencil twice under one uuid.
    ASSERT_TRUE(BrushLibraryEdits::moveInto(library, node, fromLibrary, empty, 0, nullptr));
    EXPECT_EQ(tree(*library.rootFolder()), "Inks{Pen,Marker},Empty{Pencil},Charcoal");
    auto placed = std::dynamic_pointer_cast<BrushPreset>(find(library, "Pencil"));
    EXPECT_NE(placed, favourite) << "the favourite stays the favourites' own";
    // 42 comes from the favourite; the library's Pencil had the default 3. So the settings of the
    // dropped brush replace those of the old preset.
    EXPECT_EQ(placed->radius(), 42.0f);
    // The table must point to the new node as well, or a lookup by uuid would still reach the
    // brush that has left the tree.
    EXPECT_EQ(library.brushes().at(pencil->uuid()), placed);

    // "CURRENT": the tool brush, only while a brush tool is current.
    tools.setCurrentTool(CanvasToolMode::Fill);
    tools.setPaintBrush(brush(""));
    EXPECT_EQ(BrushLibraryEdits::findDropped("CURRENT", library, &favourites, tools, fromLibrary), nullptr);
    tools.setCurrentTool(CanvasToolMode::Paint);
    node = BrushLibraryEdits::findDropped("CURRENT", library, &favourites, tools, fromLibrary);
    ASSERT_EQ(node, tools.paintBrush());
    int asked = 0;
    // The callback supplies the name for the unnamed brush and counts its calls. The name must be
    // given before copying, because both the tool brush and the library's copy are expected to
    // carry it.
    ASSERT_TRUE(BrushLibraryEdits::moveInto(library, node, false, library.rootFolder(), 0, [&] {
        ++asked;
        return std::string("Wet Ink");
    }));
    EXPECT_EQ(asked, 1) << "a brush without a name is named first";
    EXPECT_EQ(tools.paintBrush()->label(), "Wet Ink") << "the tool brush itself takes the name";
    EXPECT_EQ(tree(*library.rootFolder()), "Wet Ink,Inks{Pen,Marker},Empty{Pencil},Charcoal");
    // The library's copy was made with radius 3. Seeing 99 there would mean that the tool and the
    // library share one object.
    tools.paintBrush()->setRadius(99.0f);
    EXPECT_NE(std::dynamic_pointer_cast<BrushPreset>(find(library, "Wet Ink"))->radius(), 99.0f)
        << "editing the tool brush leaves the library alone";
}

TEST_F(BrushLibraryEditsTest, RemoveAndDuplicateButtons) {
    fill(library);
    // The uuids are taken now because find returns null for a node once it has left the tree, and
    // Pen's uuid is still needed after its folder is removed.
    const std::string inks = find(library, "Inks")->uuid();
    const std::string pen = find(library, "Pen")->uuid();
    const std::string pencil = find(library, "Pencil")->uuid();
    const std::string charcoal = find(library, "Charcoal")->uuid();

    // Folders are not brushes: duplicating one copies nothing.
    EXPECT_TRUE(BrushLibraryEdits::selectedBrushes(library, {{inks, true}}).empty());
    // The flag says whether the entry is selected, so Pen with false is skipped and two brushes
    // remain.
    auto chosen = BrushLibraryEdits::selectedBrushes(library, {{pencil, true}, {charcoal, true}, {pen, false}});
    ASSERT_EQ(chosen.size(), 2u);
    BrushLibraryEdits::duplicate(library, chosen);
    // The labels are read from chosen and not written out, so the test does not depend on the
    // order in which selectedBrushes returns them.
    const std::string first = chosen[0]->label(), second = chosen[1]->label();
    EXPECT_EQ(tree(*library.rootFolder()), "Inks{Pen,Marker},Pencil,Empty{},Charcoal," + second + "," + first)
        << "copies land at the end, last chosen first";
    EXPECT_EQ(library.brushes().size(), 6u);
    // With the last chosen copied first, the final child is the copy of chosen[0]. It needs a uuid
    // of its own; with the same one, the table could not have grown from four to six.
    auto copy = library.rootFolder()->children().back();
    EXPECT_NE(copy->uuid(), chosen[0]->uuid());

    // A removed folder takes its brushes out of the uuid table too, so they
    // are not saved on as orphans.
    BrushLibraryEdits::removeSelected(library, {{inks, true}, {pencil, false}});
    EXPECT_EQ(tree(*library.rootFolder()), "Pencil,Empty{},Charcoal," + second + "," + first);
    EXPECT_EQ(library.brushes().count(pen), 0u);
    // Of the six brushes, Pen and Marker went with their folder. Pencil was listed with false and
    // therefore stays.
    EXPECT_EQ(library.brushes().size(), 4u);
}

// Covers the two outcomes of a drop on a favourite tile. When the dropped brush already has a
// tile, the two tiles trade places and no name is asked for. Otherwise a named copy replaces the
// tile at that index, so the number of favourites stays at three throughout.
TEST_F(BrushLibraryEditsTest, DropsOnFavouriteTilesSwapOrCopy) {
    fill(library);
    BrushPresets favourites(library.textures());
    for (const char* label : {"A", "B", "C"}) {
        auto b = brush(label);
        b->setAbbreviatedLabel(label);
        favourites.append(b);
    }
    // Joins the short labels in tile order, so the starting state reads "ABC" and a swap shows as
    // a changed letter order.
    auto labels = [&] {
        std::string text;
        for (const auto& child : favourites.rootFolder()->children())
            text += std::dynamic_pointer_cast<BrushPreset>(child)->abbreviatedLabel();
        return text;
    };
    // Makes a naming callback: a null text acts as a cancelled question, while "" is an answer
    // that was given but is empty. Passing null to a drop that should swap also proves that no
    // name was needed, as a cancel would have stopped it.
    auto answer = [](const char* text) {
        return [text](std::string& name) {
            if (!text) return false;
            name = text;
            return true;
        };
    };
    std::ostringstream log;
    // out is a stream pointer shared with the code under test, so the old value is kept and put
    // back once the messages have been read.
    std::ostream* saved = out;
    out = &log;
    // Empties the log after reading it, so each check sees just what was written since the last
    // call.
    auto logged = [&] {
        std::string text = log.str();
        log.str("");
        return text;
    };
    const std::string a = favourites.rootFolder()->getBrushPresetBase(0)->uuid();
    EXPECT_TRUE(BrushLibraryEdits::dropOnFavourite(favourites, &library, tools, a, 2, answer(nullptr)));
    EXPECT_EQ(labels(), "CBA") << "a favourite swaps without a question";
    // rfind from position 0 can match only at the very start, so this tests a prefix and lets more
    // text follow the first line.
    EXPECT_EQ(logged().rfind("Switch existing quick Favourite position.\n", 0), 0u);

    const std::string pencil = find(library, "Pencil")->uuid();
    EXPECT_FALSE(BrushLibraryEdits::dropOnFavourite(favourites, &library, tools, pencil, 1, answer(nullptr)));
    EXPECT_FALSE(BrushLibraryEdits::dropOnFavourite(favourites, &library, tools, pencil, 1, answer("")));
    EXPECT_EQ(labels(), "CBA") << "a cancelled or empty name changes nothing";
    // Discards whatever the two refused drops logged, so the next message is at the start of the
    // log.
    logged();
    const bool copied = BrushLibraryEdits::dropOnFavourite(favourites, &library, tools, pencil, 1, answer("P"));
    EXPECT_EQ(logged().rfind("Copy Brush from current/main brush library.\n", 0), 0u);
    // Restored before the ASSERT, because a failing ASSERT leaves the test at once and log is a
    // local that ends with it.
    out = saved;
    ASSERT_TRUE(copied);
    EXPECT_EQ(labels(), "CPA");
    // B was replaced at index 1: three tiles, minus B, plus the copy of Pencil. A table that kept
    // B would hold four.
    EXPECT_EQ(favourites.brushes().size(), 3u) << "the replaced favourite left the table";
    // Both tables have an entry under Pencil's uuid, but for different objects. It is this shared
    // uuid that lets the next drop recognise the existing tile.
    EXPECT_NE(favourites.brushes().at(pencil), library.brushes().at(pencil)) << "a copy, not the library's";

    // The library brush now has a favourite copy: dropping it again swaps.
    ASSERT_TRUE(BrushLibraryEdits::dropOnFavourite(favourites, &library, tools, pencil, 0, answer(nullptr)));
    EXPECT_EQ(labels(), "PCA");

    // The current brush chosen from a favourite, dropped on another tile:
    // the new tile has a uuid of its own, and dragging it moves it, not the
    // favourite it came from.
    tools.setCurrentTool(CanvasToolMode::Paint);
    auto chosen = std::dynamic_pointer_cast<BrushPreset>(favourites.rootFolder()->getBrushPresetBase(1));
    ASSERT_TRUE(chosen);
    // The tool brush is copied from tile C together with its uuid. If the new tile took over that
    // uuid, two tiles would share one.
    tools.setPaintBrush(std::make_shared<BrushPreset>(*chosen, true));
    out = &log;
    ASSERT_TRUE(BrushLibraryEdits::dropOnFavourite(favourites, &library, tools, "CURRENT", 2, answer("K")));
    out = saved;
    EXPECT_EQ(labels(), "PCK");
    std::set<std::string> uuids;
    for (const auto& child : favourites.rootFolder()->children()) uuids.insert(child->uuid());
    EXPECT_EQ(uuids.size(), 3u) << "every favourite has a uuid of its own";
    EXPECT_EQ(favourites.brushes().size(), 3u);
    const std::string copy = favourites.rootFolder()->getBrushPresetBase(2)->uuid();
    // K moves from index 2 to 0 and trades places with P, giving "KCP". Had K kept C's uuid, the
    // lookup could have found C first and moved that tile, giving "CPK".
    ASSERT_TRUE(BrushLibraryEdits::dropOnFavourite(favourites, &library, tools, copy, 0, answer(nullptr)));
    EXPECT_EQ(labels(), "KCP");

    // Both drops get a usable name, so the refusals come from the source: no brush tool is current
    // for "CURRENT", and "nowhere" matches no brush.
    tools.setCurrentTool(CanvasToolMode::Fill);
    EXPECT_FALSE(BrushLibraryEdits::dropOnFavourite(favourites, &library, tools, "CURRENT", 0, answer("X")));
    EXPECT_FALSE(BrushLibraryEdits::dropOnFavourite(favourites, &library, tools, "nowhere", 0, answer("X")));
}

TEST(BrushEditorRulesTest, ControlsWriteTheBrushAndTheirPartner) {
    // The kinds are passed on as plain integers, so their order here must match the numbering that
    // editFromControl uses.
    enum { Percent, Spacing, Radius, Hardness, Angle };
    // One edit of a control: slider tells which of the pair was moved, stored is the value
    // expected in the brush, and partner is what the other control should then show. Without a
    // partner the last value is just a filler.
    struct Case {
        int kind;
        bool slider;
        double input;
        float stored;
        bool hasPartner;
        double partner;
    };
    // Percentages are divided by 100, and spacing is held at 0.01 or more, while its partner still
    // follows the input: 0.5 stores 0.01 but shows 0. The radius spin box holds the diameter, so
    // 40 stores 20 and puts the slider at 16; slider 20 stores 25.786, and twice that, 51.57, is
    // cut to 51. Hardness is stored inverted, 100 as 0. Angles go from degrees to radians, and the
    // partner is cut towards zero, so -12.7 shows -12 and not -13.
    const Case cases[] = {
        {Percent, false, 55.5, 0.555f, true, 55},      {Percent, true, 64, 0.64f, true, 64},
        {Spacing, false, 0.5, 0.01f, true, 0},         {Spacing, true, 0, 0.01f, true, 0},
        {Spacing, false, 20, 0.2f, true, 20},          {Radius, true, 100, 350.0f, true, 700},
        {Radius, false, 40, 20.0f, true, 16},          {Radius, true, 20, 25.786f, true, 51},
        {Hardness, false, 100, 0.0f, false, 0},        {Hardness, true, 0, 1.0f, false, 0},
        {Angle, false, 90, 1.5707964f, true, 90},      {Angle, true, -45, -0.7853982f, true, -45},
        {Angle, false, -12.7, -0.2216568f, true, -12},
    };
    for (const Case& c : cases) {
        const auto edit = QCanvasBrushEditorWidget::editFromControl(c.kind, c.slider, c.input);
        // The stored value is compared with a tolerance because the table holds rounded decimals;
        // partners are whole numbers and must match exactly.
        EXPECT_NEAR(edit.stored, c.stored, 1e-3) << c.kind << (c.slider ? " slider " : " spin box ") << c.input;
        EXPECT_EQ(edit.hasPartner, c.hasPartner) << c.kind << " " << c.input;
        if (c.hasPartner) {
            EXPECT_EQ(edit.partner, c.partner) << c.kind << " " << c.input;
        }
    }
}

// The expected numbers fit radius = 50 x (8^(position / 100) - 1). Position 100 gives 50 x 7 =
// 350, and radius 50 gives 33.3, cut to 33. Radius 1 works out at about 0.95 and is also cut, not
// rounded, so it lands on 0. One step changes the radius by about 1 at the low end and about 8 at
// the high end, which leaves finer control over small brushes.
TEST(BrushEditorRulesTest, RadiusSliderIsLogarithmic) {
    struct Case {
        double radius;
        int position;
    };
    for (const Case& c : {Case{50, 33}, Case{350, 100}, Case{20, 16}, Case{1, 0}, Case{25.8, 20}})
        EXPECT_EQ(QCanvasBrushEditorWidget::radiusSliderPosition(c.radius), c.position) << c.radius;
    EXPECT_NEAR(QCanvasBrushEditorWidget::sliderRadius(100), 350.0, 1e-9);
    EXPECT_NEAR(QCanvasBrushEditorWidget::sliderRadius(20), 25.786, 0.001);
}

// The kinds the Open dialog offers that Qt's readers do not all take: an
// uncompressed TARGA file, upright; an 8-bit palette picture, whose indices
// are the grey values.
TEST(BrushEditorRulesTest, TextureFilesOfEveryOfferedKindAreRead) {
    quilltest::TempDir dir("quill-brush-texture");
    // Uses EXPECT because ASSERT returns without a value and cannot be used in a lambda that
    // returns a path. The QFile closes when it goes out of scope, so the data is written out
    // before the path is read.
    auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = QString::fromStdString(dir.file(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    // 2 x 2, 24 bits, top-left origin; rows: white black / grey(100) red.
    QByteArray tga(18, '\0');
    // Fills in the fixed 18-byte TARGA header: type 2 is uncompressed true colour, and bytes 12
    // and 14 are the low halves of width and height. The 0x20 in the last byte marks the rows as
    // running from top to bottom; without it the picture would be stored bottom row first and the
    // expected rows would be exchanged.
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 2;
    tga[16] = 24;
    tga[17] = 0x20;
    // TARGA stores blue, green, red, so the red pixel ends in ff.
    tga += QByteArray::fromHex("ffffff000000646464"
                               "0000ff");
    // The optional footer is 26 bytes: two empty four-byte offsets, the signature and a closing
    // zero, which has to be added by hand because QByteArray leaves out the literal's own.
    tga += QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.") + QByteArray(1, '\0');
    QImage indexed(2, 1, QImage::Format_Indexed8);
    // More than 16 colours keep 8 bits a pixel in the file.
    QList<QRgb> colours(20, qRgb(0, 0, 0));
    colours[0] = qRgb(255, 0, 0);
    colours[1] = qRgb(255, 255, 255);
    indexed.setColorTable(colours);
    // The pixels are white and then red by colour, but 1 and 0 by index. The expected {1, 0}
    // therefore shows that the indices are read and the colour table is ignored.
    indexed.setPixel(0, 0, 1);
    indexed.setPixel(1, 0, 0);
    const QString palette = QString::fromStdString(dir.file("palette.png"));
    ASSERT_TRUE(indexed.save(palette));
    struct Case {
        QString path;
        int width, height;
        std::vector<int> grey;
    };
    // Red becomes 54, about 0.21 of 255, so the channels are weighted; a plain average would give
    // 85.
    const Case cases[] = {
        {write("tip.tga", tga), 2, 2, {255, 0, 100, 54}},
        {palette, 2, 1, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString error;
        auto texture = QCanvasBrushEditorWidget::readTextureImage(c.path, error);
        ASSERT_TRUE(texture) << error.toStdString();
        // The sizes are asserted before the pixels are read, since the vector below takes width x
        // height bytes from the texture and a smaller one would be read past its end.
        ASSERT_EQ(texture->width, c.width);
        ASSERT_EQ(texture->height, c.height);
        std::vector<int> grey(texture->data, texture->data + c.width * c.height);
        EXPECT_EQ(grey, c.grey);
    }
}

TEST(BrushEditorRulesTest, TextureFilesBecomeGreyWithTransparentPixelsBlack) {
    quilltest::TempDir dir("quill-brush-texture");
    QImage image(3, 1, QImage::Format_ARGB32);
    // Transparent white separates the colour from the alpha: ignoring alpha would turn this
    // invisible pixel into the strongest part of the tip.
    image.setPixel(0, 0, qRgba(255, 255, 255, 0));
    image.setPixel(1, 0, qRgba(255, 255, 255, 255));
    image.setPixel(2, 0, qRgba(255, 0, 0, 255));
    const QString path = QString::fromStdString(dir.file("tip.png"));
    ASSERT_TRUE(image.save(path));
    QString error;
    auto texture = QCanvasBrushEditorWidget::readTextureImage(path, error);
    ASSERT_TRUE(texture) << error.toStdString();
    ASSERT_EQ(texture->width, 3);
    ASSERT_EQ(texture->height, 1);
    EXPECT_EQ(texture->data[0], 0) << "transparent white is black";
    // Fully opaque white loses one step: 255 x 255 = 65025, and shifting right by 8 gives 254.
    EXPECT_EQ(texture->data[1], 254) << "premultiplied as (value x alpha) >> 8";
    EXPECT_EQ(texture->data[2], 54);

    const QString written = QString::fromStdString(dir.file("out.png"));
    ASSERT_TRUE(QCanvasBrushEditorWidget::writeTextureImage(*texture, written));
    auto again = QCanvasBrushEditorWidget::readTextureImage(written, error);
    ASSERT_TRUE(again);
    // The bytes must survive writing and reading unchanged. If the alpha step were applied again,
    // 254 would drop to 253. The length is given because the first pixel is 0 and would end a C
    // string.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(again->data), 3),
              std::string(reinterpret_cast<char*>(texture->data), 3));

    // The name ends in .png although the content is no picture, so the refusal must come from the
    // content. The file is closed before reading so that the text is really in it.
    const QString junk = QString::fromStdString(dir.file("junk.png"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    EXPECT_FALSE(QCanvasBrushEditorWidget::readTextureImage(junk, error));
    // The message carries the full path, so the user can tell which file was refused.
    EXPECT_EQ(error, "Image not in recognisable format: " + junk);
}
