// The stage views' focal-length menu over the fixture stage: hovering
// presets applies them, one undo step per run and camera, and undo puts the
// length back into that camera of that panel and the panel's own length.
#include "Palettes/Stage/StagePaletteFixture.h"
#include "StageEntryCamera.h"
#include "UI/Palettes/Stage/StageCameraRules.h"
#include "UI/QStageCameraFocalLengthMenu.h"
#include "PointerMove.h"
#include <QAction>

namespace {

// Google Test builds a new fixture object for each test, so the menu starts without a camera every
// time. The panels, the undo stack and the workspace come from the base class.
class FocalLengthMenuTest : public StagePaletteTest {
protected:
    // The cast is unchecked and the pointer is dereferenced, so the label must name an existing
    // camera entry.
    StageEntryCamera& camera(const std::string& label) { return static_cast<StageEntryCamera&>(*f.entry(label)); }
    std::shared_ptr<StageEntryCamera> cameraPointer(const std::string& label) {
        return std::static_pointer_cast<StageEntryCamera>(f.entry(label));
    }
    // The whole text must match, trailing blank included. A miss gives null, so the texts passed
    // by the tests have to follow the preset table exactly.
    QAction* preset(const QString& text) {
        for (QAction* a : menu.actions())
            if (a->text() == text) return a;
        return nullptr;
    }
    // Collecting all the checked texts lets a test tell no check mark, one and several apart.
    std::vector<QString> checked() {
        std::vector<QString> texts;
        for (QAction* a : menu.actions())
            if (a->isChecked()) texts.push_back(a->text());
        return texts;
    }
    QStageCameraFocalLengthMenu menu{nullptr, context};
};

TEST_F(FocalLengthMenuTest, OpeningChecksThePresetOfTheCamerasLength) {
    // The camera section's presets, texts and lengths alike, in their order.
    const auto& presets = StageCameraRules::focalLengthPresets();
    ASSERT_EQ(size_t(menu.actions().size()), presets.size());
    for (size_t i = 0; i < presets.size(); ++i) {
        const QString text = QString(presets[i].text) + (presets[i].length == 70.0f ? " " : "");
        EXPECT_EQ(menu.actions()[qsizetype(i)]->text(), text);
        // The length travels in the action's data, so the text is never parsed to get it.
        EXPECT_EQ(menu.actions()[qsizetype(i)]->data().toFloat(), presets[i].length);
    }
    EXPECT_TRUE(preset("70 mm ")) << "the menu's 70 mm text ends in a blank";
    menu.menuShow(); // no camera: nothing checkable yet
    EXPECT_FALSE(menu.actions().front()->isCheckable());
    menu.setCamera(cameraPointer("panelCamera"));
    menu.menuShow();
    EXPECT_EQ(checked(), std::vector<QString>{"35 mm (Default)"});
    // 37.5 is not the length of a preset. The check mark needs an equal length, so the nearest
    // preset is not marked.
    camera("panelCamera").setCameraFocalLength(37.5f);
    menu.menuShow();
    EXPECT_TRUE(checked().empty());
}

TEST_F(FocalLengthMenuTest, HoveredPresetsAreOneStepWhoseUndoGivesTheLengthBeforeTheMenuOpened) {
    menu.setCamera(cameraPointer("panelCamera"));
    const size_t count = undoCount();
    // Emitting the signal directly needs no window or pointer. The length goes from 35 through 24
    // and 50 to 85, yet the undo count rises by one only.
    for (const char* text : {"24 mm", "50 mm (Standard)", "85 mm"}) emit menu.hovered(preset(text));
    EXPECT_EQ(camera("panelCamera").cameraFocalLength(), 85.0f);
    EXPECT_EQ(f.panel("A")->stageCameraFocalLength(), 85.0f);
    EXPECT_EQ(undoCount(), count + 1);
    EXPECT_EQ(newestUndoName(), "Set Stage Camera Focal Length");
    // Opened again with no other step between: still the same step.
    menu.menuShow();
    // This hover joins the same step, now 35 to 28. Undo therefore gives 35, not the 85 that stood
    // when the menu was opened again.
    emit menu.hovered(preset("28 mm"));
    EXPECT_EQ(undoCount(), count + 1);

    // Undo lands in panel A's camera even with panel B current.
    workspace.panel() = f.panel("B");
    workspace.undoCommand();
    EXPECT_EQ(camera("panelCamera").cameraFocalLength(), 35.0f);
    EXPECT_EQ(f.panel("A")->stageCameraFocalLength(), 35.0f);
    workspace.redoCommand();
    EXPECT_EQ(camera("panelCamera").cameraFocalLength(), 28.0f);
    EXPECT_EQ(f.panel("A")->stageCameraFocalLength(), 28.0f);
}

TEST_F(FocalLengthMenuTest, AnotherCameraIsAStepOfItsOwnAndLeavesThePanelAlone) {
    menu.setCamera(cameraPointer("panelCamera"));
    const size_t count = undoCount();
    emit menu.hovered(preset("50 mm (Standard)"));
    menu.setCamera(cameraPointer("editCamera"));
    emit menu.hovered(preset("200 mm"));
    // The change of camera ends the first run, so two hovers make two steps here.
    EXPECT_EQ(undoCount(), count + 2);
    EXPECT_EQ(camera("editCamera").cameraFocalLength(), 200.0f);
    // Panel A keeps the 50 set through panelCamera; the 200 given to editCamera does not reach it.
    EXPECT_EQ(f.panel("A")->stageCameraFocalLength(), 50.0f);
    // Only the newest step is taken back: editCamera returns from 200 to 35 while panelCamera
    // stays at 50.
    workspace.undoCommand();
    EXPECT_EQ(camera("editCamera").cameraFocalLength(), 35.0f);
    EXPECT_EQ(camera("panelCamera").cameraFocalLength(), 50.0f);
}

TEST_F(FocalLengthMenuTest, ThePointerRestingOnAPresetAppliesIt) {
    menu.setCamera(cameraPointer("topCamera"));
    menu.popup(QPoint(20, 20));
    // The window must be on screen before the pointer is moved over it. The 60000 ms is an upper
    // limit, and the wait ends as soon as the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu, 60000));
    EXPECT_EQ(checked(), std::vector<QString>{"35 mm (Default)"});
    const QRect box = menu.actionGeometry(preset("135 mm"));
    quilltest::mouseMove(&menu, box.center());
    // Waiting runs the event loop, so the hover may arrive some time after the pointer move.
    EXPECT_TRUE(QTest::qWaitFor([&] { return camera("topCamera").cameraFocalLength() == 135.0f; }, 60000));
    // Escape closes the menu without choosing an entry, and the hovered length of 135 stays.
    QTest::keyClick(&menu, Qt::Key_Escape);
    EXPECT_EQ(camera("topCamera").cameraFocalLength(), 135.0f);
}

} // namespace
