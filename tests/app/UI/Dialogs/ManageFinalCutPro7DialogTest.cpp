// The clip matching dialog on screen: rows painted by how each clip found
// its panel, boxes that list the panels once opened, picks that repaint the
// row and change what applyTargets writes, and Cancel.
#include "../core/LogCapture.h"
#include "Panel.h"
#include "UI/Dialogs/QManageFinalCutPro7Dialog.h"
#include "UI/LayoutAudit.h"
#include "ModalWatch.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Sets the four fields the tests vary and leaves the rest at their defaults. The fixture uses
// kinds 0, 1, 2, 4 and 5; kind 3 turns up only after a panel is picked in a box.
std::shared_ptr<FinalCut7XMLClip> clip(const char* name, int kind, const std::string& panel, const char* path) {
    auto c = std::make_shared<FinalCut7XMLClip>();
    c->name = name;
    c->matchType = kind;
    c->panelUuid = panel;
    c->pathurl = path;
    return c;
}

// The clips are held by shared pointers, so what applyTargets writes through the dialog can be
// read back from this list.
struct ManageFinalCutPro7DialogTest : ::testing::Test {
    std::deque<std::shared_ptr<Panel>> panels;
    std::deque<std::shared_ptr<FinalCut7XMLClip>> clips;

    void SetUp() override {
        // Two panels share the name Twin, so only the uuid can tell which of them a clip points
        // at.
        for (const char* name : {"Shot 10", "Twin", "Twin"})
            panels.push_back(std::make_shared<Panel>(name, 8, 8, nullptr));
        // The null at index 2 makes clip indices and row numbers part: clips 3, 4 and 5 sit in
        // rows 2, 3 and 4. Each test has to keep the two apart.
        clips = {clip("by uuid", 0, panels[0]->uuid(), "file://localhost/e/a.png"),
                 clip("by name", 1, panels[1]->uuid(), ""),
                 nullptr,
                 clip("by file", 2, panels[2]->uuid(), "file://localhost/e/Twin.png"),
                 clip("new still.png", 4, "", "file://localhost/e/new still.png"),
                 clip("Blank Panel 1", 5, "", "")};
    }

    // The colour painted in a row's first cell, from the screen.
    static QColor painted(QManageFinalCutPro7Dialog& dialog, int row) {
        QTreeWidget* tree = dialog.ui.treeWidget;
        const QRect cell = tree->visualItemRect(tree->topLevelItem(row));
        // visualItemRect answers in viewport coordinates, so the viewport is what gets grabbed; a
        // grab of the whole tree would shift the rows by the header's height.
        const QImage shot = tree->viewport()->grab().toImage();
        // The sample lies 34 pixels into the first column at half the row's height. It has to hit
        // the background, since a pixel of the row number would give the text's colour.
        return shot.pixelColor(tree->header()->sectionPosition(0) + 34, cell.center().y());
    }
};

TEST_F(ManageFinalCutPro7DialogTest, RowsShowHowEachClipWasMatched) {
    QManageFinalCutPro7Dialog dialog(nullptr, clips, &panels);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
    QTreeWidget* tree = dialog.ui.treeWidget;
    ASSERT_EQ(tree->topLevelItemCount(), 5) << "the empty clip has no row";
    // This list goes by clip, not by row: it has six entries for five rows, with a null box where
    // the clip is null.
    ASSERT_EQ(dialog.targetBoxes.size(), clips.size());
    EXPECT_EQ(dialog.targetBoxes[2], nullptr);
    const struct {
        int row;
        QString number, name, source, box;
        QColor color;
    } rows[] = {
        {0, "0", "by uuid", "a.png", "Shot 10", QColor(114, 255, 109)},
        {1, "1", "by name", "", "Twin", QColor(255, 232, 109)},
        {2, "2", "by file", "Twin.png", "Twin", QColor(205, 255, 109)},
        {3, "3", "new still.png", "new still.png", "Import Clip Image", QColor(254, 178, 109)},
        {4, "4", "Blank Panel 1", "", "Blank Panel", QColor(253, 104, 109)},
    };
    for (const auto& r : rows) {
        QTreeWidgetItem* item = tree->topLevelItem(r.row);
        EXPECT_EQ(item->text(0), r.number);
        EXPECT_EQ(item->text(1), r.name);
        EXPECT_TRUE(item->font(1).bold());
        EXPECT_EQ(item->text(2), r.source);
        auto* box = qobject_cast<QTargetComboBox*>(tree->itemWidget(item, 3));
        ASSERT_NE(box, nullptr);
        // Closed, a box holds only its current choice.
        EXPECT_EQ(box->count(), 1) << r.row;
        EXPECT_EQ(box->currentText(), r.box) << r.row;
        EXPECT_EQ(painted(dialog, r.row), r.color) << r.row;
    }
    EXPECT_EQ(tree->headerItem()->text(3), "Sync Panel");
    // The dark strip across the top with the tile picture at its left.
    const QImage strip = dialog.ui.frame->grab().toImage();
    // Half the width and 10 down lies inside the 25 high strip and clear of the picture at its
    // left end.
    EXPECT_EQ(strip.pixelColor(strip.width() / 2, 10), QColor(0x32, 0x32, 0x32));
    EXPECT_EQ(dialog.ui.frame->height(), 25);
    EXPECT_FALSE(dialog.reincrementPanelNumbering());
    EXPECT_FALSE(dialog.skipUnknownMediaLocating());
    EXPECT_TRUE(LayoutAudit::audit({&dialog}, {QRect(0, 0, 1366, 768)}).empty());
}

TEST_F(ManageFinalCutPro7DialogTest, PicksRepaintTheRowAndBecomeTheClipsTargets) {
    QManageFinalCutPro7Dialog dialog(nullptr, clips, &panels);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
    // Picks with a real click in the opened list, because QComboBox sends its activated signal for
    // the user's choice and not for setCurrentIndex. It takes a clip index, not a row.
    auto pick = [&](size_t clipIndex, int item) {
        QTargetComboBox* box = dialog.targetBoxes[clipIndex];
        box->showPopup();
        QAbstractItemView* view = box->view();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view->window(), 60000));
        const QRect rect = view->visualRect(view->model()->index(item, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        // Runs the events the click leaves behind, so the list has closed and the pick has arrived
        // before the next step.
        QTest::qWait(50);
    };
    // Opened, the box lists the choices, a separator and every panel, the
    // current target chosen; the two Twins keep their own uuids.
    QTargetComboBox* second = dialog.targetBoxes[1];
    second->showPopup();
    // Two choices, one separator and three panels make 6. Panels therefore start at item 3, and
    // panels[1] is item 4.
    EXPECT_EQ(second->count(), 6);
    EXPECT_EQ(second->currentIndex(), 4);
    EXPECT_EQ(second->itemData(4).toString().toStdString(), panels[1]->uuid());
    EXPECT_EQ(second->itemData(5).toString().toStdString(), panels[2]->uuid());
    second->hidePopup();

    {
        // The capture covers this one pick only; the later picks are not looked at in the log.
        LogCapture log;
        pick(1, 3); // "by name" to Shot 10
        // The line names the index, the row, the target and the row's item.
        std::ostringstream line;
        line << "QTargetComboBox::setActivated 3 1 " << panels[0]->uuid() << " "
             << static_cast<const void*>(dialog.ui.treeWidget->topLevelItem(1)) << "\n";
        EXPECT_TRUE(log.has(line.str())) << log.text();
    }
    pick(3, 0); // "by file" to a blank panel
    // Picking the entry that is already current still counts as a pick, so this row changes colour
    // like the others.
    pick(4, 1); // the new still: picked as it already was
    pick(5, 5); // the blank to the second Twin
    // Rows 1 to 4 are clips 1, 3, 4 and 5, the ones picked above.
    for (int row : {1, 2, 3, 4}) EXPECT_EQ(painted(dialog, row), QColor(111, 203, 255)) << row;
    EXPECT_EQ(painted(dialog, 0), QColor(114, 255, 109));

    dialog.applyTargets();
    // A picked panel gives kind 3 and its uuid, a blank panel gives kind 5 and no uuid, and a new
    // still gives kind 4 with the clip's whole pathurl as its image.
    const struct {
        size_t clip;
        int kind;
        std::string panel, image;
    } want[] = {
        {0, 0, panels[0]->uuid(), ""}, // never opened: as it was
        {1, 3, panels[0]->uuid(), ""}, {3, 5, "", ""}, {4, 4, "", "file://localhost/e/new still.png"},
        {5, 3, panels[2]->uuid(), ""},
    };
    for (const auto& w : want) {
        EXPECT_EQ(clips[w.clip]->matchType, w.kind) << w.clip;
        EXPECT_EQ(clips[w.clip]->panelUuid, w.panel) << w.clip;
        EXPECT_EQ(clips[w.clip]->imagePath, w.image) << w.clip;
    }
}

TEST_F(ManageFinalCutPro7DialogTest, CancelAndAnEmptyListAreAnswersToo) {
    {
        QManageFinalCutPro7Dialog dialog(nullptr, {}, &panels);
        // Has to be set up before exec, which blocks until the dialog closes.
        quilltest::whenModal<QManageFinalCutPro7Dialog>(
            [](QManageFinalCutPro7Dialog& shown) { shown.ui.buttonBox->button(QDialogButtonBox::Ok)->click(); });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.ui.treeWidget->topLevelItemCount(), 0);
    }
    QManageFinalCutPro7Dialog dialog(nullptr, clips, &panels);
    quilltest::whenModal<QManageFinalCutPro7Dialog>([](QManageFinalCutPro7Dialog& shown) {
        // Opening fills the box with every panel, but closing it again is not a pick.
        shown.targetBoxes[0]->showPopup();
        shown.targetBoxes[0]->hidePopup();
        QTest::mouseClick(shown.ui.buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(clips[0]->matchType, 0);
}

} // namespace
