// The "Stage Objects" outliner on the fixture stage with real widgets and
// synthesized mouse, key and drag events: its rows against the stage, the
// selection both ways, the toggle gesture, drops, the label edit, the entry
// menu, and every command it runs giving back the stage record on undo.
#include "StageEntryCamera.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageMaterial.h"
#include "StagePaletteFixture.h"
#include "StageSelectionCommands.h"
#include "UI/Palettes/Stage/QStageEntryContextMenu.h"
#include "UI/Palettes/Stage/QStageOutlinerPaletteWidget.h"
#include "UI/Palettes/Stage/QStageOutlinerTreeWidget.h"
#include "UI/Palettes/Stage/StageEntriesDragPayload.h"
#include "UI/Palettes/Stage/StageOutlinerRules.h"
#include "UI/QApplicationUIServices.h"
#include "PointerMove.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>
#include <QTreeWidget>

using namespace commandtest;

namespace {

// The palette is built late, by showOutliner, so a test can first add, hide or lock entries and
// then see what a new palette makes of them. The row and mouse helpers go through palette and
// tree, which are null until then, while payload and parentLabel need only the stage.
class OutlinerTest : public StagePaletteTest {
protected:
    void showOutliner() {
        // Built without a parent widget, so no other widget deletes it and the destructor has to.
        palette = new QStageOutlinerPaletteWidget(nullptr, context);
        show(palette);
        tree = palette->tree();
    }
    // Runs before the base fixture takes the application and workspace apart, so the palette dies
    // while what it was built on still exists. Deleting null is harmless when a test never showed
    // it.
    ~OutlinerTest() override { delete palette; }

    // The rows top down, two blanks per level, "[L]" for a lock mark, "[V]"
    // for a tick.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        // A std::function rather than auto, because the lambda calls itself by name. It follows
        // the item structure, not what is on screen, so the children of a collapsed group are
        // listed too.
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            std::string row = std::string(size_t(depth) * 2, ' ') + item->text(0).toStdString();
            // Only the presence of a picture counts here: a greyed mark inherited from a group
            // reads the same as the entry's own, which is why the rows test compares the icons
            // separately.
            if (!item->icon(1).isNull()) row += " [L]";
            if (!item->icon(2).isNull()) row += " [V]";
            out.push_back(row);
            for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0);
        return out;
    }
    QTreeWidgetItem* row(const std::string& label) { return palette->entryItem(f.entryUuid(label)); }
    // A viewport point in the middle of the row's height. In a tree 200 wide, zone 1 gives x = 150
    // and zone 2 gives x = 180, both inside the ranges toggleZone is tested for below; zone 0 is
    // 10 pixels into the label, past the indentation.
    QPoint zonePoint(const std::string& label, int zone) {
        const QRect r = tree->visualItemRect(row(label));
        const int x = zone == 2 ? tree->width() - 20 : zone == 1 ? tree->width() - 50 : r.left() + 10;
        return QPoint(x, r.center().y());
    }
    void clickRow(const std::string& label, Qt::KeyboardModifiers modifiers = {}) {
        // Item views receive their mouse events on the viewport, so that is the target, and the
        // points are in its coordinates.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, zonePoint(label, 0));
    }
    // Builds the data through the same writer a real drag uses. The caller owns the result and
    // must keep it alive until the drop is over, since the drag events hold only the pointer.
    QMimeData* payload(const std::vector<std::string>& labels) {
        std::vector<std::string> uuids;
        for (const std::string& label : labels) uuids.push_back(f.entryUuid(label));
        const std::string bytes = StageEntriesDragPayload::write(uuids);
        auto* data = new QMimeData;
        // The length is passed explicitly because the bytes start with a binary count that
        // contains zeros; a plain C string would end at the first of them.
        data->setData(StageEntriesDragPayload::mimeType, QByteArray(bytes.data(), qsizetype(bytes.size())));
        return data;
    }
    // Enter, move to the point and drop, as a drag over the tree does.
    void dragTo(QMimeData* data, QPoint at) {
        // Stops short of the drop so that a test can look at the indicator while the drag is still
        // over the tree.
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
    }
    // Expects dragTo with the same data and point to have run first, as no real drop comes without
    // an enter and a move.
    void drop(QMimeData* data, QPoint at) {
        QDropEvent dropEvent(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &dropEvent);
    }
    QPoint belowRows() {
        // Takes the last top-level row, so the point is really empty only while that row shows no
        // children. On the fixture stage it is Stool; an expanded group in last place would have a
        // child row under this point.
        QTreeWidgetItem* last = tree->topLevelItem(tree->topLevelItemCount() - 1);
        const QPoint p(30, tree->visualItemRect(last).bottom() + 6);
        // If the palette were too low for all its rows, the point would lie outside the viewport
        // and the drop or click would test something else.
        EXPECT_LT(p.y(), tree->viewport()->height());
        return p;
    }
    std::string parentLabel(const std::string& label) {
        // The root is recognised by identity and given a fixed name, so the result does not depend
        // on what label the root carries.
        auto parent = f.entry(label)->parent();
        return parent == stage().root() ? "<root>" : parent->label();
    }

    QStageOutlinerPaletteWidget* palette = nullptr;
    // Belongs to the palette and dies with it.
    QStageOutlinerTreeWidget* tree = nullptr;
};

} // namespace

// Needs neither palette nor application: the child order is a function of the entry, and
// toggleZone a static function of a width and an x.
TEST(StageOutlinerRules, ChildrenByLabelBytesAndTheMarksTheStateGives) {
    auto root = std::make_shared<StageEntryNull>("root");
    // The labels cover each step of the byte order: capitals (from 0x41), the underscore (0x5f),
    // small letters (from 0x61), then bytes above 0x7f. Compared as signed characters, the label
    // starting with 0xc3 would wrongly come first.
    for (const char* label : {"apple", "Banana", "Chair", "chair", "Chair", "_x", "Zed", "\xc3\xa9t\xc3\xa9"}) {
        auto child = std::make_shared<StageEntryNull>(label);
        root->children().push_back(child);
    }
    std::vector<std::string> labels;
    for (const auto& e : outlinerChildOrder(*root)) labels.push_back(e->label());
    // No case folding, so "Zed" precedes "apple" and "chair" is far from "Chair". The equal labels
    // are stored at indices 2 and 4 and sorted to 1 and 2; since their text cannot tell them
    // apart, the next check compares pointers.
    EXPECT_EQ(labels, (std::vector<std::string>{"Banana", "Chair", "Chair", "Zed", "_x", "apple", "chair",
                                                "\xc3\xa9t\xc3\xa9"}));
    // The two "Chair"s keep their stored order.
    EXPECT_EQ(outlinerChildOrder(*root)[1], root->children()[2]);

    // The arguments are the width and then x. Zones are measured from the right edge: with W =
    // 200, the Locked zone runs from W - 59 to W - 39 (141 to 161) and the Visibility zone from W
    // - 37 to W - 1 (163 to 199). x = 200 is already outside the tree.
    EXPECT_EQ(QStageOutlinerTreeWidget::toggleZone(200, 140), 0);
    EXPECT_EQ(QStageOutlinerTreeWidget::toggleZone(200, 141), 1);
    EXPECT_EQ(QStageOutlinerTreeWidget::toggleZone(200, 161), 1);
    EXPECT_EQ(QStageOutlinerTreeWidget::toggleZone(200, 162), 0); // W - 38 is in neither
    EXPECT_EQ(QStageOutlinerTreeWidget::toggleZone(200, 163), 2);
    EXPECT_EQ(QStageOutlinerTreeWidget::toggleZone(200, 199), 2);
    EXPECT_EQ(QStageOutlinerTreeWidget::toggleZone(200, 200), 0);
}

TEST(StageEntriesDragPayload, ReadsOnlyWholePayloads) {
    // The damaged cases are cut from or added to this valid payload, so each differs from it in
    // one respect only.
    const std::string two = StageEntriesDragPayload::write({"{a}", "{bc}"});
    // A payload opens with a four-byte count, low byte first. Sizes are given wherever a literal
    // holds zeros. The count ff ff ff 7f claims 2147483647 uuids with one byte behind it, and four
    // ff bytes are -1 when read as signed; both have to fail on the count against the bytes
    // present.
    const struct {
        const char* what;
        std::string bytes;
        bool reads;
        std::vector<std::string> uuids;
    } cases[] = {
        {"two uuids", two, true, {"{a}", "{bc}"}},
        {"none", StageEntriesDragPayload::write({}), true, {}},
        {"empty", "", false, {}},
        {"short count", std::string("\x01\x00\x00", 3), false, {}},
        {"last uuid cut", two.substr(0, two.size() - 1), false, {}},
        {"count beyond the bytes", std::string("\xff\xff\xff\x7f", 4) + "a", false, {}},
        {"negative count", std::string("\xff\xff\xff\xff", 4), false, {}},
        {"one more than written", std::string("\x03\x00\x00\x00", 4) + two.substr(4), false, {}},
        {"bytes after the last uuid", two + "x", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts filled so that a reader that leaves its output alone on failure, or appends to it
        // on success, is caught.
        std::vector<std::string> uuids{"stale"};
        std::string error;
        const bool reads = StageEntriesDragPayload::read(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                                         c.bytes.size(), uuids, error);
        EXPECT_EQ(reads, c.reads) << error;
        // Empty after every failure, even where a whole uuid came before the damage: with the last
        // uuid cut, "{a}" could be read but must not be handed out.
        EXPECT_EQ(uuids, c.uuids);
        // The error text is set exactly when the read fails.
        EXPECT_EQ(error.empty(), c.reads);
    }
}

// The tree's own rules as the form gives them; its frame is the tree's default with no line.
TEST_F(OutlinerTest, TheTreeKeepsItsStyleRulesAndDefaultFrame) {
    showOutliner();
    const QString sheet = tree->styleSheet();
    // The rules are looked for as exact text, spaces included, so reformatting the style sheet
    // alone is enough to fail this.
    for (const char* rule :
         {"QHeaderView::section { color: rgb(200, 200, 200); size: 6px; height: 8px; padding: 3px; padding-left: 8px; "
          "}",
          "QTreeWidget::item { border-bottom: 1px solid #303030; border-right: 1px solid #303030; size: 7px; height: "
          "20px; padding: 1px; padding-top: 2px; padding-bottom: 2px; }",
          "QTreeWidget::branch { border-bottom: 1px solid #303030; size: 7px; height: 20px; padding: 4px; padding-top: "
          "2px; padding-bottom: 2px; }"})
        EXPECT_TRUE(sheet.contains(QString::fromLatin1(rule))) << rule;
    EXPECT_EQ(tree->lineWidth(), 0);
    // Compared with a new QTreeWidget instead of a constant, so the expectation follows whatever
    // default the toolkit has.
    EXPECT_EQ(tree->frameShape(), QTreeWidget().frameShape());
}

TEST_F(OutlinerTest, RowsAreTheFiveCamerasThenTheTreeInByteOrderOfLabels) {
    // Returns the new entry so that the call can go on to change it, as for Banana.
    auto add = [&](const char* label) {
        auto e = std::make_shared<StageEntryNull>(label);
        stage().addEntryToRoot(e);
        return e;
    };
    add("apple");
    add("Banana")->setVisibility(false);
    // Set ends up hidden and locked, with one child of each kind beneath it: Crate unchanged,
    // Shelf hidden itself, Hook locked itself.
    f.entry("Set")->setVisibility(false);
    f.entry("Set")->setLocked(true);
    f.entry("Shelf")->setVisibility(false);
    f.entry("Hook")->setLocked(true);
    f.entry("editCamera")->setLocked(true);
    f.entry("editCamera")->setVisibility(false);
    f.entry("topCamera")->setVisibility(false);
    showOutliner();
    EXPECT_TRUE(palette->isEnabled());
    // Crate shows both marks though it is not locked itself: the lock comes from Set, and its own
    // tick stays although Set is hidden. Shelf has only the inherited lock, as it is hidden
    // itself. The cameras keep their fixed order and are not sorted in with the labels.
    EXPECT_EQ(rows(),
              (std::vector<std::string>{"panelCamera [V]", "editCamera [L]", "frontCamera", "topCamera", "leftCamera",
                                        "Banana", "Chair [V]", "Key Light [V]", "Marker [V]", "Poster [V]", "Set [L]",
                                        "  Crate [L] [V]", "  Hook [L] [V]", "  Shelf [L]", "Stool [V]", "apple [V]"}));
    // Marks inherited from the group are the greyed pictures.
    const QIcon greyTick = row("Crate")->icon(2), plainTick = row("Chair")->icon(2);
    // Copies of one QIcon share a cache key, so equal keys mean the same picture. Hook's own lock
    // must therefore equal Set's, while Crate's inherited lock and tick must each differ from the
    // plain ones.
    EXPECT_NE(greyTick.cacheKey(), plainTick.cacheKey());
    EXPECT_NE(row("Crate")->icon(1).cacheKey(), row("Set")->icon(1).cacheKey());
    EXPECT_EQ(row("Hook")->icon(1).cacheKey(), row("Set")->icon(1).cacheKey());
    // Cameras can be neither renamed nor dragged; entries can be both.
    const auto camera = palette->entryItem(stage().panelCamera()->uuid())->flags();
    // One test for both flags: the result is zero only if neither is set.
    EXPECT_FALSE(camera & (Qt::ItemIsEditable | Qt::ItemIsDragEnabled));
    EXPECT_TRUE(row("Chair")->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(row("Chair")->flags() & Qt::ItemIsDragEnabled);
    // Rows lack the drop flag although drops on them do reparent, as the drop test shows; the
    // target comes from the tree's own handling and not from Qt's item flags.
    EXPECT_FALSE(row("Chair")->flags() & Qt::ItemIsDropEnabled);

    // Outside the stage viewport, or with the stage unloaded: disabled, rows kept.
    workspace.viewport = 1;
    // Writing the fake's viewport field notifies nobody, so the palette has to be told to look
    // again.
    palette->updateUI();
    EXPECT_FALSE(palette->isEnabled());
    // Five cameras and eight entries in the root; the three children of Set are not top-level
    // items.
    EXPECT_EQ(tree->topLevelItemCount(), 13);
}

TEST_F(OutlinerTest, SelectionGoesBothWaysThroughTheSelectionCommand) {
    showOutliner();
    const size_t before = undoCount();
    clickRow("Chair");
    clickRow("Marker", Qt::ControlModifier);
    EXPECT_EQ(f.selectedLabels(), (std::vector<std::string>{"Chair", "Marker"}));
    // Each click is a history entry of its own; the second, with Control, extends the selection
    // instead of replacing it.
    EXPECT_EQ(undoCount(), before + 2);
    EXPECT_EQ(newestUndoName(), "Select Stage Entrys");
    // The palette's own command leaves its rows alone: the same items stay.
    QTreeWidgetItem* chair = row("Chair");
    EXPECT_TRUE(chair->isSelected());

    // The stage to the palette: a selection made elsewhere, then its undo.
    workspace.runCommand(
        std::make_shared<SelectStageEntryCommand>(f.uuid("A"), f.entryUuids({"Crate", "Poster"}), 0, false), "");
    // selectedItems promises no useful order, so the labels are sorted before comparing.
    std::vector<std::string> selected;
    for (QTreeWidgetItem* item : tree->selectedItems()) selected.push_back(item->text(0).toStdString());
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<std::string>{"Crate", "Poster"}));
    const std::string withTwo = record();
    // Undo restores the pair clicked earlier, and the rows have to follow although the change did
    // not start in the palette.
    workspace.undoCommand();
    EXPECT_TRUE(row("Chair")->isSelected());
    EXPECT_TRUE(row("Marker")->isSelected());
    EXPECT_FALSE(row("Crate")->isSelected());
    workspace.redoCommand();
    EXPECT_EQ(record(), withTwo);

    // A camera first in the selection: only New Group and Add stay usable.
    clickRow("Chair");
    // Checked first so that the disabled state below is known to come from selecting the camera.
    EXPECT_TRUE(palette->deleteToolButton->isEnabled());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(palette->entryItem(stage().editCamera()->uuid())).center());
    EXPECT_EQ(f.selectedLabels(), std::vector<std::string>{"editCamera"});
    for (QToolButton* b : {palette->addToGroupToolButton, palette->duplicateToolButton, palette->deleteToolButton})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(palette->newGroupToolButton->isEnabled());
    // A click below the rows clears the selection.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, belowRows());
    EXPECT_TRUE(f.selectedLabels().empty());
    // Clearing goes through the same command as selecting, so it can be undone too.
    EXPECT_EQ(newestUndoName(), "Select Stage Entrys");
}

TEST_F(OutlinerTest, ADragDownTheVisibilityZoneIsOneCompoundCommand) {
    // The one row that starts hidden; it shows whether the gesture flips each row or gives all of
    // them the first row's new value.
    f.entry("Marker")->setVisibility(false);
    showOutliner();
    // A selection outside the rows dragged over, to prove that the gesture leaves it alone.
    clickRow("Stool");
    const std::vector<std::string> selectedBefore = f.selectedLabels();
    const std::string before = record();
    const size_t undoBefore = undoCount();
    // Chair, Key Light, Marker, Poster, Set: five rows, then back up over two.
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, zonePoint("Chair", 2));
    // Poster and Marker are crossed twice but must change once. Marker goes from hidden to visible
    // and Poster from visible to hidden; a second flip would put both back to where they began.
    for (const char* label : {"Key Light", "Marker", "Poster", "Set", "Poster", "Marker"})
        quilltest::mouseMove(tree->viewport(), zonePoint(label, 2));
    // Into the Locked zone: a visibility gesture never flips locks.
    quilltest::mouseMove(tree->viewport(), zonePoint("Set", 1));
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, zonePoint("Set", 1));
    // Five rows changed, yet one history entry, so a single undo takes back the whole gesture.
    EXPECT_EQ(undoCount(), undoBefore + 1);
    EXPECT_EQ(newestUndoName(), "Set Stage Entry Visibility/Locked");
    for (const char* label : {"Chair", "Key Light", "Poster", "Set"}) EXPECT_FALSE(f.entry(label)->visibility());
    EXPECT_TRUE(f.entry("Marker")->visibility());
    EXPECT_FALSE(f.entry("Set")->locked());
    EXPECT_EQ(f.selectedLabels(), selectedBefore);
    // Must be in force again after the release, or Control and Shift clicks would stop extending
    // the selection.
    EXPECT_EQ(tree->selectionMode(), QAbstractItemView::ExtendedSelection);
    const std::string after = record();
    EXPECT_NE(after, before);
    workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, record()));
    // Index 5 is the first row after the five cameras, so this sees the tick return in the tree
    // and not only in the stage.
    EXPECT_EQ(rows()[5], "Chair [V]");
    workspace.redoCommand();
    EXPECT_TRUE(sameRecord(after, record()));

    // A click in the Locked zone of a camera locks it, one history entry.
    const std::string camera = stage().frontCamera()->uuid();
    const QPoint at(tree->width() - 50, tree->visualItemRect(palette->entryItem(camera)).center().y());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(stage().frontCamera()->locked());
    // One entry for the redone gesture and one for the camera's lock.
    EXPECT_EQ(undoCount(), undoBefore + 2);
    workspace.undoCommand();
    EXPECT_FALSE(stage().frontCamera()->locked());
    EXPECT_TRUE(sameRecord(after, record()));
}

TEST_F(OutlinerTest, DropsReparentIntoTheRowBesideItOrToTheRoot) {
    showOutliner();
    using P = std::pair<std::string, std::string>;
    // The point is a function, not a value, because row rectangles have to be taken when the case
    // runs, after the rows were refreshed from the undo before it.
    struct Case {
        const char* what;
        std::vector<std::string> dragged;
        std::function<QPoint()> at;
        bool wholeTree;
        std::vector<std::pair<std::string, std::string>> parents; // entry, parent after the drop
    };
    // Crate, listed together with its group Set, must stay in Set instead of landing beside it in
    // Poster. Dropping Set on Hook, which is inside Set, would make a loop in the tree, so nothing
    // may move.
    const std::vector<Case> cases = {
        {"onto a locator row: into it",
         {"Chair"},
         [&] { return zonePoint("Marker", 0); },
         false,
         {P{"Chair", "Marker"}}},
        {"onto the indentation of a row in a group: into the group",
         {"Chair", "Stool"},
         [&] {
             // A child row's rectangle starts after its indentation, so 4 pixels to the left still
             // lies on Shelf's line but means the group Set, not Shelf.
             const QRect r = tree->visualItemRect(row("Shelf"));
             return QPoint(r.left() - 4, r.center().y());
         },
         false,
         {P{"Chair", "Set"}, P{"Stool", "Set"}}},
        {"below the last row: to the root", {"Crate"}, [&] { return belowRows(); }, true, {P{"Crate", "<root>"}}},
        {"over a camera row: to the root",
         {"Hook"},
         [&] { return tree->visualItemRect(palette->entryItem(stage().topCamera()->uuid())).center(); },
         true,
         {P{"Hook", "<root>"}}},
        {"a group with its child: the child stays inside",
         {"Set", "Crate"},
         [&] { return zonePoint("Poster", 0); },
         false,
         {P{"Set", "Poster"}, P{"Crate", "Set"}}},
        {"onto its own descendant: nothing moves",
         {"Set"},
         [&] { return zonePoint("Hook", 0); },
         false,
         {P{"Set", "<root>"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = record();
        const size_t undoBefore = undoCount();
        // Held for the whole round, because the enter, move and drop events all point to it.
        std::unique_ptr<QMimeData> data(payload(c.dragged));
        const QPoint at = c.at();
        dragTo(data.get(), at);
        // An assertion that ends the test, since the lines below go through the pointer.
        ASSERT_TRUE(tree->dropIndicator());
        EXPECT_TRUE(tree->dropIndicator()->isVisible());
        EXPECT_EQ(tree->dropIndicator()->wholeTree, c.wholeTree);
        drop(data.get(), at);
        EXPECT_FALSE(tree->dropIndicator()->isVisible());
        // Holds for the last case as well: a drop that moves nothing still records one command.
        EXPECT_EQ(undoCount(), undoBefore + 1);
        EXPECT_EQ(newestUndoName(), "Reparent Stage objects");
        for (const auto& [entry, parent] : c.parents) EXPECT_EQ(parentLabel(entry), parent) << entry;
        workspace.undoCommand();
        EXPECT_TRUE(sameRecord(before, record()));
        // Brings the rows level with the undone stage before the next case measures them.
        palette->updateUI();
    }

    // What is not a whole stage-entries payload moves nothing and records nothing.
    const size_t undoBefore = undoCount();
    // In turn: fewer bytes than the count needs, a count of two with a single uuid's text behind
    // it, and nothing. All carry the right type, so it is the content that has to be turned down.
    for (const QByteArray& bad : {QByteArray("\x05\x00", 2), QByteArray("\x02\x00\x00\x00{a}", 7), QByteArray()}) {
        QMimeData data;
        data.setData(StageEntriesDragPayload::mimeType, bad);
        dragTo(&data, zonePoint("Marker", 0));
        drop(&data, zonePoint("Marker", 0));
    }
    EXPECT_EQ(undoCount(), undoBefore);
    // Other data is refused on entering.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/a.png")});
    // Sent by hand rather than through dragTo, because the answer is read from the event itself.
    QDragEnterEvent enter(zonePoint("Marker", 0), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(OutlinerTest, LabelEditsKeysAndButtonsRunTheirCommands) {
    showOutliner();
    // A label another entry has comes back unique; the same label runs nothing.
    const size_t undoBefore = undoCount();
    // Setting the item's text stands in for a finished edit.
    row("Chair")->setText(0, "Chair");
    EXPECT_EQ(undoCount(), undoBefore);
    // Stool is taken, so the entry becomes "Stool 1" and the two remain distinguishable by label.
    row("Chair")->setText(0, "Stool");
    EXPECT_EQ(newestUndoName(), "Set Stage Entry Label");
    EXPECT_TRUE(stage().stageEntryFromlabel("Stool 1", false));
    // The editor is 200 pixels wide whatever the column.
    tree->setColumnWidth(0, 90);
    tree->editItem(row("Marker"), 0);
    auto* editor = tree->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->width(), 200);
    tree->closePersistentEditor(row("Marker"), 0);
    // Expanding and collapsing is stored in the entry, with no history.
    const size_t beforeCollapse = undoCount();
    row("Set")->setExpanded(false);
    EXPECT_FALSE(f.entry("Set")->displayChildren());
    // A refresh takes the expanded state from the entry, so it must not open the group again.
    palette->updateUI();
    EXPECT_FALSE(row("Set")->isExpanded());
    EXPECT_EQ(undoCount(), beforeCollapse);

    // New Group twice: two groups with different labels, the newest selected.
    const std::string before = record();
    const size_t beforeGroups = undoCount();
    QTest::mouseClick(palette->newGroupToolButton, Qt::LeftButton);
    QTest::mouseClick(palette->newGroupToolButton, Qt::LeftButton);
    EXPECT_EQ(newestUndoName(), "New Stage Group");
    EXPECT_TRUE(stage().stageEntryFromlabel("Untitled Group", false));
    EXPECT_TRUE(stage().stageEntryFromlabel("Untitled Group 1", false));
    EXPECT_EQ(f.selectedLabels(), std::vector<std::string>{"Untitled Group 1"});
    EXPECT_TRUE(row("Untitled Group 1")->isSelected());
    EXPECT_EQ(undoCount(), beforeGroups + 2);
    // Two groups, two undos. The check against the earlier record also covers the selection that
    // each new group replaced.
    workspace.undoCommand();
    workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, record()));

    // Backspace deletes the selection like Delete; arrows do nothing.
    f.select({"Poster", "Marker"});
    // The fixture selects on the stage directly, so the rows are brought up to date before keys
    // are sent to the tree.
    palette->updateUI();
    const std::string selected = record();
    const size_t beforeKeys = undoCount();
    // A tree view would normally move its current row and selection on this key, which here would
    // show up as another selection command.
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(undoCount(), beforeKeys);
    QTest::keyClick(tree, Qt::Key_Backspace);
    EXPECT_EQ(newestUndoName(), "Delete Stage Entrys");
    EXPECT_FALSE(stage().stageEntryFromlabel("Poster", false));
    workspace.undoCommand();
    EXPECT_TRUE(sameRecord(selected, record()));
}

TEST_F(OutlinerTest, TheEntryMenuFollowsTheFirstSelectedEntry) {
    // Returns the uuid of the new material, which the end of the test expects Chair to have again
    // after the undo.
    const std::string wood = giveMaterial(f, "Chair", "Wood");
    showOutliner();
    QStageEntryContextMenu* menu = tree->contextMenu();
    // Order matters: a camera in front of Chair disables everything but New Group, while Chair in
    // front of other entries offers the materials. Poster alone is editable but offers none.
    const struct {
        std::vector<std::string> selection;
        bool editable, materials;
    } cases[] = {
        {{}, false, false},        {{"panelCamera", "Chair"}, false, false},
        {{"Set"}, true, false},    {{"Key Light"}, true, false},
        {{"Poster"}, true, false}, {{"Chair", "Poster", "Stool"}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection.empty() ? "nothing" : c.selection.front());
        f.select(c.selection);
        // The selection was changed without the menu hearing of it, so menuShow is what brings the
        // actions up to date.
        menu->menuShow();
        EXPECT_TRUE(menu->newGroupAction->isEnabled());
        EXPECT_EQ(menu->addToNewGroupAction->isEnabled(), c.editable);
        EXPECT_EQ(menu->duplicateAction->isEnabled(), c.editable);
        EXPECT_EQ(menu->deleteAction->isEnabled(), c.editable);
        EXPECT_EQ(menu->materialMenu->isEnabled(), c.materials);
        EXPECT_EQ(menu->materialMenu->actions().isEmpty(), !c.materials);
    }
    // Every material, the first model's own checked; choosing one gives it
    // to the models and decals selected.
    std::vector<std::string> listed;
    // Relies on the loop's last case, Chair first, still being selected and listed in the menu.
    // The action belongs to the menu and is only borrowed.
    QAction* defaultAction = nullptr;
    for (QAction* a : menu->materialMenu->actions()) {
        listed.push_back(a->text().toStdString() + (a->isChecked() ? "*" : ""));
        if (a->data().toString() == "default") defaultAction = a;
    }
    std::sort(listed.begin(), listed.end());
    ASSERT_EQ(listed.size(), stage().stageMaterials().size());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Wood*"), listed.end());
    ASSERT_TRUE(defaultAction);
    const std::string before = record();
    defaultAction->trigger();
    EXPECT_EQ(newestUndoName(), "Assign Stage Material");
    EXPECT_EQ(std::static_pointer_cast<StageEntryModel>(f.entry("Chair"))->material(), "default");
    workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, record()));
    EXPECT_EQ(std::static_pointer_cast<StageEntryModel>(f.entry("Chair"))->material(), wood);

    // Duplicate and Add To New Group from the menu, each one undo step.
    f.select({"Marker"});
    const std::string selected = record();
    // The menu is not refreshed for Marker. The action works because the last refresh left it
    // enabled; triggering a disabled action does nothing.
    menu->duplicateAction->trigger();
    EXPECT_EQ(newestUndoName(), "Duplicate Stage objects");
    workspace.undoCommand();
    EXPECT_TRUE(sameRecord(selected, record()));
    menu->addToNewGroupAction->trigger();
    EXPECT_EQ(newestUndoName(), "Group Stage objects");
    // The name is free because nothing else here made a group, so it comes without a number.
    EXPECT_EQ(parentLabel("Marker"), "Untitled Group");
    workspace.undoCommand();
    EXPECT_TRUE(sameRecord(selected, record()));
}

// The drop indicator as painted: a filled row over the target row, a frame
// round the whole tree (clear of the scroll bar) for a drop to the root.
TEST_F(OutlinerTest, TheDropIndicatorPaintsTheRowOrTheFrameInTheHighlightColour) {
    showOutliner();
    std::unique_ptr<QMimeData> data(payload({"Chair"}));
    // The application's highlight colour, which need not be the tree's.
    QApplicationUIServices* services = QApplicationUIServices::current();
    ASSERT_NE(services, nullptr);
    const QColor highlight = services->highlightColor();
    // Grabs the tree with its child widgets, so the indicator is in the picture and positions
    // count from the tree's corner, not the viewport's.
    auto grab = [&] {
        PaletteTest::settle(10);
        return tree->grab().toImage();
    };
    // Taken before any drag; later pictures are judged against it pixel by pixel.
    const QImage plain = grab();
    // The highlight at 170 of 255 over what the tree shows there.
    auto covered = [&](const QImage& shot, QPoint p) {
        const QColor under = plain.pixelColor(p), seen = shot.pixelColor(p);
        const double a = 170.0 / 255.0;
        // With a highlight channel of 90 over 30, 170/255 gives about 90 * 2/3 + 30 * 1/3 = 70. A
        // difference of up to 6 is allowed for rounding in the painting.
        auto near = [&](int h, int u, int s) { return std::abs(int(h * a + u * (1 - a)) - s) <= 6; };
        return near(highlight.red(), under.red(), seen.red()) && near(highlight.green(), under.green(), seen.green()) &&
               near(highlight.blue(), under.blue(), seen.blue());
    };

    // visualItemRect counts from the viewport, which the header pushes down, so the rectangle is
    // moved into the coordinates of the picture.
    const QRect marker = tree->visualItemRect(row("Marker")).translated(tree->viewport()->pos());
    dragTo(data.get(), zonePoint("Marker", 0));
    QImage shot = grab();
    EXPECT_TRUE(covered(shot, marker.center()));
    EXPECT_FALSE(covered(shot, QPoint(marker.center().x(), marker.bottom() + 12)));

    dragTo(data.get(), belowRows());
    shot = grab();
    EXPECT_TRUE(tree->dropIndicator()->wholeTree);
    // The frame is sought at the left, top and right edges. The right one is 17 pixels in, beside
    // the scroll bar, and the point 8 pixels in must be bare, as must the middle of the tree.
    EXPECT_TRUE(covered(shot, QPoint(1, tree->height() / 2)));
    EXPECT_TRUE(covered(shot, QPoint(tree->width() / 2, 1)));
    EXPECT_TRUE(covered(shot, QPoint(tree->width() - 17, tree->height() / 2)));
    EXPECT_FALSE(covered(shot, QPoint(tree->width() / 2, tree->height() / 2)));
    EXPECT_FALSE(covered(shot, QPoint(tree->width() - 8, tree->height() / 2)));

    // Leaving has to hide the indicator just as a drop does, since no drop will follow.
    QDragLeaveEvent leave;
    QApplication::sendEvent(tree->viewport(), &leave);
    EXPECT_FALSE(tree->dropIndicator()->isVisible());
}

TEST_F(OutlinerTest, TheAddMenuOffersDevelopmentItemsOnlyWhenAskedAndEachAddsOneEntry) {
    const struct {
        bool development;
        std::vector<std::string> items;
    } cases[] = {
        {false, {"New Locator", "", "New Spotlight", "New Directional Light"}},
        {true, {"New Locator", "", "New Spotlight", "New Point Light (off)", "New Directional Light", "", "New Decal"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.development);
        // Set before the palette is built, so it holds from the start of each round.
        app.preferences()->setShowDevelopmentFeatures(c.development);
        showOutliner();
        // Separators appear as empty texts, so their places are compared as well.
        std::vector<std::string> items;
        for (QAction* a : palette->addMenu()->actions())
            items.push_back(a->text().toStdString() + (a->isEnabled() ? "" : " (off)"));
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(palette->addToolButton->menu(), palette->addMenu());
        const std::string before = record();
        const size_t undoBefore = undoCount();
        const std::vector<std::pair<std::string, std::string>> made = {
            {"New Locator", "Untitled Locator"},
            {"New Spotlight", "Untitled Spot Light"},
            {"New Directional Light", "Untitled Directional Light"},
            {"New Decal", "Untitled Decal"}};
        for (const auto& [item, label] : made) {
            for (QAction* a : palette->addMenu()->actions())
                if (a->text().toStdString() == item) a->trigger();
            // Without the development items no action carries this text, so nothing was triggered
            // and there is nothing to check.
            if (item == "New Decal" && !c.development) continue;
            EXPECT_TRUE(stage().stageEntryFromlabel(label, false)) << label;
            EXPECT_EQ(f.selectedLabels(), std::vector<std::string>{label});
        }
        const size_t added = c.development ? 4 : 3;
        ASSERT_EQ(undoCount(), undoBefore + added);
        // Takes back everything this round added; otherwise the next one would find the labels in
        // use and its new entries would get numbered ones.
        for (size_t i = 0; i < added; ++i) workspace.undoCommand();
        EXPECT_TRUE(sameRecord(before, record()));
        delete palette;
        // Cleared so that the destructor does not delete the palette a second time; showOutliner
        // sets both pointers anew in the next round.
        palette = nullptr;
    }
}
