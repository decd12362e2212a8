// The tween and track dialogs on the program's workspace in the stage
// view, shown for real: their object lists and enabling rules, the
// question before a run, the run behind a progress dialog that writes
// every changed panel file at once outside the history, and the refusals.
#include "MenuTestSupport.h"
#include "QProjectPanelManager.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryNull.h"
#include "TestProject.h"
#include "UI/Dialogs/QStageObjectTrackDialog.h"
#include "UI/Dialogs/QStageObjectTweenDialog.h"
#include "UI/Dialogs/StageAcrossPanelsDialogSupport.h"
#include <QApplication>
#if __has_include("UI/Workspaces/QWorkspaceStageMenu.h")
#include "UI/Workspaces/QWorkspaceStageMenu.h"
#endif
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include "StageAcrossPanelsTestSupport.h"
#include "ModalWatch.h"
#include <fstream>
#include <iterator>
#include <map>

namespace {

using menutest::MenuWorkspace;

using acrosstest::sameFiles;

// A point on a check or radio button's indicator, which takes the click
// however wide its layout makes the widget.
QPoint onButton(QWidget* button) { return QPoint(8, button->height() / 2); }

struct StageDialogsTest : ::testing::Test {
    // A saved story of `count` panels, each stage holding "Chair" (at x = 0
    // in the first panel, x = 2 (count - 1) in the last, far off in between)
    // and "Lamp" only in the first, open in the stage view with every panel
    // selected.
    void open(int count) {
        story = std::make_unique<TestProject>(64, 48);
        for (int i = 0; i < count; ++i) {
            auto panel = story->addPanel("P" + std::to_string(i + 1), false);
            Stage* stage = panel->stage(false);
            ASSERT_NE(stage, nullptr);
            auto chair = std::make_shared<StageEntryNull>("Chair");
            const bool key = i == 0 || i == count - 1;
            chair->setTranslation(G3D::Vector3(key ? 2.0f * float(i) : 100.0f + float(i), 0, 0));
            stage->addEntryToRoot(chair);
            if (i == 0) stage->addEntryToRoot(std::make_shared<StageEntryNull>("Lamp"));
            std::string error;
            ASSERT_TRUE(panel->save(error, false, false)) << error;
        }
        story->save();
        ASSERT_TRUE(w.workspace->openProject(story->path(), false));
        w.window.resize(1200, 760);
        w.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window, 60000));
        w.workspace->setViewportMode(2, true);
        auto& selected = project().currentSelectedPanelsUuids();
        std::vector<std::shared_ptr<Panel>> all;
        for (const auto& p : project().panels()) {
            selected[p->uuid()] = true;
            all.push_back(p);
        }
        // The files hold the stage layers their stages render to, as a
        // stage view keeps them.
        w.workspace->generateStageLayers(all, true);
        w.boxes->shown.clear();
    }
    Project& project() { return *w.app.project(); }
    std::map<std::string, std::string> files() { return acrosstest::panelFiles(project().panels()); }
    float chairX(int index) {
        auto panel = project().panels()[size_t(index)];
        return panel->stage(true)->stageEntryFromlabel("Chair", false)->translation().x;
    }
    std::vector<std::string> items(QComboBox* combo) {
        std::vector<std::string> list;
        for (int i = 0; i < combo->count(); ++i) list.push_back(combo->itemText(i).toStdString());
        return list;
    }

    // Before the workspace, so the story outlives it: closing the
    // project writes into the story's folder.
    std::unique_ptr<TestProject> story;
    MenuWorkspace w;
};

TEST_F(StageDialogsTest, TweenDialogSavesEveryPanelFileOutsideTheHistory) {
    open(4);
    const auto before = files();
    const size_t history = w.workspace->undoQueue().size();
    bool shown = false, opened = false;
    const bool changed = tweenStageObject(
        w.workspace, [&] { opened = true; },
        [&](QStageObjectTweenDialog& dialog) {
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
            shown = true;
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Quillmere: Tween Object");
            EXPECT_EQ(dialog.targetPanels.size(), 4u);
            const auto list = items(dialog.objectComboBox);
            EXPECT_EQ(std::count(list.begin(), list.end(), "Chair"), 1);
            EXPECT_EQ(std::count(list.begin(), list.end(), "Lamp"), 0) << "Lamp is in one panel only";
            // Opens on the panel camera: the camera boxes are live and the
            // roll is taken out.
            EXPECT_EQ(dialog.objectComboBox->currentText(), "panelCamera");
            EXPECT_TRUE(dialog.cameraAttributesCheckBox->isEnabled());
            EXPECT_TRUE(dialog.removeRollCheckBox->isChecked());
            dialog.objectComboBox->setCurrentIndex(dialog.objectComboBox->findText("Chair"));
            EXPECT_FALSE(dialog.cameraAttributesCheckBox->isEnabled());
            EXPECT_FALSE(dialog.cameraRetainLookAtOffsetCheckBox->isEnabled());
            EXPECT_FALSE(dialog.removeRollCheckBox->isChecked());
            QTest::mouseClick(dialog.rotateCheckBox, Qt::LeftButton, {}, onButton(dialog.rotateCheckBox));
            EXPECT_FALSE(dialog.rotationModeComboBox->isEnabled());
            EXPECT_FALSE(dialog.removeRollCheckBox->isEnabled());
            QTest::mouseClick(dialog.rotateCheckBox, Qt::LeftButton, {}, onButton(dialog.rotateCheckBox));
            dialog.rotationModeComboBox->setCurrentIndex(1);
            EXPECT_FALSE(dialog.removeRollCheckBox->isEnabled()) << "Legacy";
            dialog.rotationModeComboBox->setCurrentIndex(0);
            EXPECT_TRUE(dialog.removeRollCheckBox->isEnabled());
            QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
            return dialog.result() == QDialog::Accepted;
        });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(shown);
    ASSERT_TRUE(changed);
    ASSERT_FALSE(w.boxes->shown.empty());
    EXPECT_EQ(w.boxes->shown.front().title.toStdString(), "Quillmere: Tween Objects:");
    // The two key panels are not counted.
    EXPECT_EQ(w.boxes->shown.front().text.toStdString(),
              "Tween will modify 2 Panels permanently.\nDo you wish to continue.");
    EXPECT_EQ(w.boxes->shown.front().informative.toStdString(), "These actions are not undoable.\n");
    // Chair from x = 0 in P1 to x = 6 in P4, so the middle panels get 2 and 4.
    EXPECT_FLOAT_EQ(chairX(1), 2.0f);
    EXPECT_FLOAT_EQ(chairX(2), 4.0f);
    // Written at once, and no history entry to take it back.
    const auto after = files();
    EXPECT_FALSE(after.at("P2") == before.at("P2"));
    EXPECT_FALSE(after.at("P3") == before.at("P3"));
    EXPECT_EQ(w.workspace->undoQueue().size(), history);
}

TEST_F(StageDialogsTest, TrackDialogModesAndItsRefusalNameThePanel) {
    open(3);
    const auto before = files();
    const bool changed = trackStageObject(w.workspace, {}, [&](QStageObjectTrackDialog& dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Quillmere: Track Object");
        EXPECT_EQ(items(dialog.objectComboBox), items(dialog.targetObjectComboBox));
        EXPECT_EQ(dialog.objectComboBox->currentText(), "panelCamera");
        EXPECT_EQ(dialog.targetObjectComboBox->currentIndex(), 0);
        EXPECT_TRUE(dialog.rotateRadioButton->isChecked());
        EXPECT_TRUE(dialog.removeRollCheckBox->isChecked());
        QTest::mouseClick(dialog.translateRadioButton, Qt::LeftButton, {}, onButton(dialog.translateRadioButton));
        EXPECT_FALSE(dialog.removeRollCheckBox->isEnabled());
        QTest::mouseClick(dialog.rotateRadioButton, Qt::LeftButton, {}, onButton(dialog.rotateRadioButton));
        EXPECT_TRUE(dialog.removeRollCheckBox->isEnabled());
        // Chair tracks itself: refused with the reason, nothing changes.
        dialog.objectComboBox->setCurrentIndex(dialog.objectComboBox->findText("Chair"));
        EXPECT_FALSE(dialog.removeRollCheckBox->isChecked());
        dialog.targetObjectComboBox->setCurrentIndex(dialog.targetObjectComboBox->findText("Chair"));
        QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        return dialog.result() == QDialog::Accepted;
    });
    EXPECT_FALSE(changed);
    ASSERT_EQ(w.boxes->shown.size(), 2u);
    EXPECT_EQ(w.boxes->shown[0].title.toStdString(), "Quillmere: Track Objects:");
    // Every panel after the reference one is counted.
    EXPECT_EQ(w.boxes->shown[0].text.toStdString(),
              "Track will modify 2 Panels permanently.\nDo you wish to continue.");
    EXPECT_EQ(w.boxes->shown[0].informative.toStdString(), "These actions are not undoable.\n");
    EXPECT_EQ(w.boxes->shown[1].title.toStdString(), "Quillmere: Track Object");
    EXPECT_NE(w.boxes->shown[1].text.toStdString().find("cannot track itself"), std::string::npos);
    EXPECT_TRUE(sameFiles(before, files()));
    EXPECT_TRUE(w.workspace->undoQueue().empty());

    // Translate the panel camera with the chair's moves: every later panel.
    w.boxes->shown.clear();
    const bool moved = trackStageObject(w.workspace, {}, [&](QStageObjectTrackDialog& dialog) {
        dialog.targetObjectComboBox->setCurrentIndex(dialog.targetObjectComboBox->findText("Chair"));
        dialog.translateRadioButton->setChecked(true);
        return true;
    });
    ASSERT_TRUE(moved);
    auto camera = [&](int i) { return project().panels()[size_t(i)]->stage(true)->panelCamera()->translation(); };
    const G3D::Vector3 first = camera(0);
    EXPECT_NEAR(camera(2).x - first.x, 4.0f, 1e-4f);
    // Saved at once, outside the history.
    EXPECT_FALSE(files().at("P3") == before.at("P3"));
    EXPECT_TRUE(w.workspace->undoQueue().empty());
}

TEST_F(StageDialogsTest, TooFewPanelsThatExistGiveAnErrorAndNoDialog) {
    open(3);
    auto& selected = project().currentSelectedPanelsUuids();
    selected.clear();
    selected[project().panels()[0]->uuid()] = true;
    selected[project().panels()[1]->uuid()] = false;
    selected["no such panel"] = true;
    bool opened = false;
    EXPECT_FALSE(tweenStageObject(
        w.workspace, [&] { opened = true; }, [](QStageObjectTweenDialog&) { return true; }));
    EXPECT_FALSE(trackStageObject(
        w.workspace, [&] { opened = true; }, [](QStageObjectTrackDialog&) { return true; }));
    EXPECT_FALSE(opened) << "three uuids are selected, but one panel exists";
    ASSERT_EQ(w.boxes->shown.size(), 2u);
    EXPECT_EQ(w.boxes->shown[0].title.toStdString(), "Error");
    EXPECT_EQ(w.boxes->shown[0].text.toStdString(), "At least three Panels are required to be selected.");
    EXPECT_EQ(w.boxes->shown[1].text.toStdString(), "At least two Panels are required to be selected.");

    // Outside the stage view nothing happens at all.
    w.boxes->shown.clear();
    w.workspace->setViewportMode(1, true);
    EXPECT_FALSE(tweenStageObject(
        w.workspace, [&] { opened = true; }, [](QStageObjectTweenDialog&) { return true; }));
    EXPECT_TRUE(w.boxes->shown.empty());
}

// Runs `open` while answering the modal dialog it shows with Cancel, as a
// person would; the dialog's object name.
QString cancelModalDialog(const std::function<void()>& open) {
    QString seen;
    quilltest::whenModal<QDialog>([&](QDialog& dialog) {
        seen = dialog.objectName();
        auto* box = dialog.findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(box, nullptr) << seen.toStdString();
        QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    open();
    return seen;
}

// The Stage menu's hook opens the dialog modally, as a person sees it,
// and records the menu's event; the test answers the dialog with Cancel.
TEST_F(StageDialogsTest, TheMenuHookOpensTheDialogAndRecordsItsEvent) {
    open(3);
    std::function<void(QWorkspaceWidget*, bool)> hook;
    stageacross::installTweenTrackHook(hook);
    ASSERT_TRUE(hook);
    for (const bool track : {false, true}) {
        SCOPED_TRACE(track ? "track" : "tween");
        w.takeEvents();
        const QString seen = cancelModalDialog([&] { hook(w.workspace, track); });
        EXPECT_EQ(seen.toStdString(), track ? "StageObjectTrackDialog" : "StageObjectTweenDialog");
        EXPECT_EQ(w.takeEvents(),
                  (std::vector<std::string>{track ? "MenuStage:StageObject=Track" : "MenuStage:StageObject=Tween"}));
        EXPECT_TRUE(w.workspace->undoQueue().empty()) << "cancelled";
    }
}

#if __has_include("UI/Workspaces/QWorkspaceStageMenu.h")
// Stage > Tween Object... and Track Object... clicked in the menu bar's
// Stage menu open their dialogs.
TEST_F(StageDialogsTest, StageMenuEntriesOpenTheDialogs) {
    open(3);
    const auto saved = QWorkspaceStageMenu::tweenTrackHook();
    stageacross::installTweenTrackHook(QWorkspaceStageMenu::tweenTrackHook());
    auto& menu = w.menu<QWorkspaceStageMenu>(QWorkspaceMenuBar::MenuId::Stage);
    for (const bool track : {false, true}) {
        SCOPED_TRACE(track ? "track" : "tween");
        bool clicked = false;
        const QString seen = cancelModalDialog(
            [&] { clicked = MenuWorkspace::click(&menu, {track ? "Track Object..." : "Tween Object..."}); });
        EXPECT_TRUE(clicked);
        EXPECT_EQ(seen.toStdString(), track ? "StageObjectTrackDialog" : "StageObjectTweenDialog");
    }
    QWorkspaceStageMenu::tweenTrackHook() = saved;
}
#endif

} // namespace
