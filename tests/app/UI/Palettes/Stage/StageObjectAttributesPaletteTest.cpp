// The "Stage Object Attributes" palette on the fixture stage with real
// widgets: its page and minimum height per entry type, and the transform
// rows' typed values as undo steps that give the stage record back.
#include <QSettings>
#include "ServiceNetwork.h"
#include "StageEntryCamera.h"
#include "StagePaletteFixture.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "UI/Palettes/Stage/QStageObjectAttributesCameraWidgets.h"
#include "UI/Palettes/Stage/QStageObjectAttributesGeometryWidget.h"
#include "UI/Palettes/Stage/QStageObjectAttributesLightWidget.h"
#include "UI/Palettes/Stage/QStageObjectAttributesNullDecalWidgets.h"
#include "UI/Palettes/Stage/QStageObjectAttributesPaletteWidget.h"
#include "UI/Palettes/Stage/QStageObjectTransformsWidget.h"
#include "UI/Palettes/Stage/StageAngleRules.h"
#include "UI/QAssetSelectMenu.h"
#include "UI/QAssetUtils.h"
#include "AssetEntry.h"
#include "Project.h"
#include <QAction>
#include <filesystem>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <functional>

using namespace commandtest;
using T = QStageObjectTransformsWidget;

namespace {

// The palette is created once per test and shown at a set size, because the tests ask whether its
// child widgets are visible and Qt reports false for children of a window that was not shown.
class ObjectAttributesTest : public StagePaletteTest {
protected:
    ObjectAttributesTest() {
        // The tips link to the documentation only where it has an address.
        QSettings().setValue(ServiceNetwork::documentationUrlKey, "https://docs.example.org/");
        palette = new QStageObjectAttributesPaletteWidget(nullptr, context);
        show(palette, QSize(300, 640));
    }
    // Runs before the base fixture is torn down, so the palette goes while the context it was
    // built on still exists. Removing the key keeps the address from reaching later tests through
    // the stored settings.
    ~ObjectAttributesTest() override {
        delete palette;
        QSettings().remove(ServiceNetwork::documentationUrlKey);
    }
    // Changes the selection and then announces it, which makes the palette load the entry. Tests
    // that call f.select alone change the selection without this announcement.
    void select(const std::vector<std::string>& labels) {
        f.select(labels);
        app.updateStageSelection();
    }
    T& transforms() { return *palette->transformsWidget; }
    // The row is one of the transform widget's row constants such as T::Position, and the axis is
    // 0, 1 or 2 for x, y or z.
    QDoubleSpinBox* box(int row, int axis) { return transforms().rows[row].boxes[axis]; }

    QStageObjectAttributesPaletteWidget* palette = nullptr;
};

// Walks one palette through its page changes: nothing selected, an entry, an identifier that
// matches nothing, a stage camera, and a viewport in which the palette is disabled. With several
// labels selected, the first decides what is shown.
TEST_F(ObjectAttributesTest, ShowsNothingSelectedUntilAnEntryOrStageCameraIsFirstInTheSelection) {
    EXPECT_TRUE(palette->isEnabled());
    EXPECT_TRUE(palette->emptyWidget->isVisible());
    EXPECT_FALSE(palette->mainWidget->isVisible());
    EXPECT_EQ(palette->emptyWidget->findChild<QLabel*>("label_17")->text(), "Nothing Selected");

    select({"Marker", "Chair"});
    EXPECT_FALSE(palette->emptyWidget->isVisible());
    EXPECT_TRUE(palette->mainWidget->isVisible());
    EXPECT_EQ(palette->labelLineEdit->text(), "Marker");

    // The selection is not empty here, but its first identifier belongs to no entry, so the
    // palette has to fall back to the empty page instead of keeping Marker's values.
    stage().stageEntriesSelected() = {"no such uuid"};
    app.updateStageSelection();
    EXPECT_TRUE(palette->emptyWidget->isVisible());

    select({"topCamera"});
    EXPECT_EQ(palette->labelLineEdit->text(), "topCamera");
    EXPECT_TRUE(palette->mainWidget->isVisible());

    // Outside the stage viewport the palette is disabled and keeps its page.
    workspace.viewport = 1;
    select({"Chair"});
    // Chair is selected now, yet the label field still says topCamera: a disabled palette does not
    // load the new selection.
    EXPECT_FALSE(palette->isEnabled());
    EXPECT_EQ(palette->labelLineEdit->text(), "topCamera");
    // Changing the viewport number alone does not tell the palette anything. The selection update
    // that follows enables it and loads Chair, which was selected in the meantime.
    workspace.viewport = 2;
    app.updateStageSelection();
    EXPECT_TRUE(palette->isEnabled());
    EXPECT_EQ(palette->labelLineEdit->text(), "Chair");
}

// The General rows' label and control each say what the row does, two
// breaks, then the link to the stage tools' object-space page.
TEST_F(ObjectAttributesTest, GeneralWhatsThisTextsLinkToTheObjectSpacePage) {
    const struct {
        const char* label;
        QWidget* field;
        const char* sentence;
    } rows[] = {
        {"labelLabel", palette->labelLineEdit, "Label: Object Identifier Name in Stage."},
        {"visibilityLabel", palette->visibilityCheckBox, "Visibility: Show or Hide object in the Stage Viewport."},
        {"lockedLabel", palette->lockedCheckBox, "Locked: Restrict editability of Object."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        auto* label = palette->findChild<QLabel*>(row.label);
        ASSERT_NE(label, nullptr);
        // The row's label and its control are both checked, so the help text is the same in form
        // whichever of the two the user points at.
        for (const QString& text : {label->whatsThis(), row.field->whatsThis()}) {
            EXPECT_TRUE(text.startsWith(QString(row.sentence) + "<br><br><a href=\"")) << text.toStdString();
            EXPECT_TRUE(text.endsWith("Stage_Tools#Object_Space\">More Info</a>")) << text.toStdString();
        }
    }
}

// The expected heights add up from parts. An empty palette needs 75, the open transform section
// adds 110 and its pivots add 90 more, while the general and object sections together add an
// amount that depends on the entry type.
TEST_F(ObjectAttributesTest, MinimumHeightFollowsTheEntryTypeAndTheOpenSections) {
    struct Row {
        std::string selected;
        bool general, transform, pivots, object;
        int height;
    };
    // For Key Light, general and object give 430, and 430 + 110 + 90 = 630 with transform and
    // pivots open. Transform alone gives 75 + 110 = 185. Open pivots inside a folded transform
    // section add nothing, so the second Marker row stays at 75, and with no selection the flags
    // do not matter.
    const std::vector<Row> rows = {
        {"", true, true, true, true, 75},
        {"Key Light", true, false, false, true, 430},
        {"Key Light", true, true, true, true, 630},
        {"Key Light", false, true, false, false, 185},
        {"panelCamera", true, false, false, true, 370},
        {"topCamera", true, false, false, true, 260},
        {"Chair", true, false, false, true, 275},
        {"Poster", true, false, false, true, 250},
        {"Marker", true, false, false, true, 195},
        {"Marker", false, false, true, false, 75},
        {"Set", true, true, false, true, 305},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.selected);
        if (row.selected.empty())
            stage().stageEntriesSelected().clear();
        else
            f.select({row.selected});
        // The flags are set directly and the selection was not announced, so the minimum size has
        // to be worked out from the current flags and selection at the time of the call.
        palette->showGeneral = row.general;
        palette->showTransform = row.transform;
        palette->showObject = row.object;
        transforms().setShowPivots(row.pivots);
        EXPECT_EQ(palette->minimumPaletteSize(), QSize(220, row.height));
    }
    // Folding a section through its button changes the height at once.
    select({"Key Light"});
    // Puts the palette back to the 430 state, since the last row left the transform section open
    // and the click below would otherwise fold it. The two clicks then give 430 + 110 = 540 and
    // 540 + 90 = 630.
    palette->showGeneral = true, palette->showTransform = false, palette->showObject = true;
    transforms().setShowPivots(false);
    palette->transformVisibilityToolButton->click();
    EXPECT_EQ(palette->minimumPaletteSize().height(), 540);
    EXPECT_TRUE(palette->transformFrame->isVisible());
    transforms().pivotsVisibilityToolButton->click();
    EXPECT_EQ(palette->minimumPaletteSize().height(), 630);
    EXPECT_TRUE(transforms().pivotsFrame->isVisible());
}

// For one field of each entry, this checks the typed value, the merging of quick edits, the
// refresh from the stage, and then undo and redo while a different entry is on show.
TEST_F(ObjectAttributesTest, TypedTransformValuesAreOneUndoStepEachAndUndoGivesTheRecordBack) {
    // Both sections start folded, so they are opened through their buttons before values go into
    // their boxes.
    palette->transformVisibilityToolButton->click();
    transforms().pivotsVisibilityToolButton->click();
    struct Row {
        const char* what;
        std::string entry;
        int row, axis;
        double typed;
        // Reads the edited component straight from the entry, so that the check does not depend on
        // what the palette displays.
        std::function<float(const StageEntry&)> stored;
        float expected;
    };
    // Boxes hold degrees for rotation while the entry stores radians, so typing 90 must store
    // about 1.5708. The other rows store the typed number as it is.
    const std::vector<Row> rows = {
        {"position x", "Chair", T::Position, 0, 7.25, [](const StageEntry& e) { return e.translation().x; }, 7.25f},
        {"rotation x in degrees", "Marker", T::Rotation, 0, 90, [](const StageEntry& e) { return e.rotation().x; },
         float(stageDegreesToRadians(90))},
        {"scale z", "Poster", T::Scale, 2, 0.5, [](const StageEntry& e) { return e.scale().z; }, 0.5f},
        {"rotate pivot y", "Key Light", T::RotatePivot, 1, -3,
         [](const StageEntry& e) { return e.rotationPivotPoint().y; }, -3.0f},
        {"scale pivot translation x", "Crate", T::ScalePivotTranslate, 0, 2,
         [](const StageEntry& e) { return e.scalePivotTranslation().x; }, 2.0f},
        {"camera position z", "panelCamera", T::Position, 2, 40, [](const StageEntry& e) { return e.translation().z; },
         40.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        select({row.entry});
        // This reference is used again after undo and redo, so the test relies on both writing
        // into the same entry object and not replacing it.
        const StageEntry& entry = *f.entry(row.entry);
        const float before = row.stored(entry);
        const std::string recordBefore = record();
        const size_t count = undoCount();
        workspace.viewRefreshes.clear();
        // The detour over typed + 1 makes real changes, because a spin box sends no signal when it
        // is set to the value it already has. For position x the box goes 7.25, 8.25, 7.25, and
        // the three changes must merge into one undo step.
        box(row.row, row.axis)->setValue(row.typed);
        box(row.row, row.axis)->setValue(row.typed + 1);
        box(row.row, row.axis)->setValue(row.typed);
        // The views take each value without a repaint of their own.
        EXPECT_EQ(workspace.viewRefreshes, std::vector<bool>(3, false));
        EXPECT_EQ(undoCount(), count + 1);
        EXPECT_EQ(newestUndoName(), "Set Stage Entry Transform");
        EXPECT_EQ(row.stored(entry), row.expected);
        const std::string recordAfter = record();
        EXPECT_TRUE(recordAfter != recordBefore);
        // Loads the boxes from the stage again. For the rotation row the stored float comes back
        // as roughly 90.0000025 degrees, and the spin box's rounding to its decimals makes that 90
        // again.
        app.updateStage();
        EXPECT_DOUBLE_EQ(box(row.row, row.axis)->value(), row.typed);

        select({"Stool"}); // another entry is shown when undo comes
        workspace.undoCommand();
        EXPECT_EQ(row.stored(entry), before);
        // The undone entry is not the one on show, so the boxes must hold Stool's values and not
        // the ones that undo has just restored.
        EXPECT_EQ(box(T::Position, 0)->value(), f.entry("Stool")->translation().x);
        // Both records were taken with this entry selected, so the selection is put back before
        // they are compared.
        f.select({row.entry});
        EXPECT_TRUE(record() == recordBefore);
        workspace.redoCommand();
        EXPECT_TRUE(record() == recordAfter);
        // Leaves the entry as it was found, so the next row starts from an unedited stage.
        workspace.undoCommand();
    }
}

// A zero in a scale box is dropped without an undo step, while the reset buttons write 1 for scale
// and 0 for rotation, with one undo step per click.
TEST_F(ObjectAttributesTest, AZeroScaleIsRefusedAndResetsWriteTheirValues) {
    palette->transformVisibilityToolButton->click();
    select({"Set"});
    const std::string before = record();
    const size_t count = undoCount();
    box(T::Scale, 1)->setValue(0);
    EXPECT_EQ(undoCount(), count);
    EXPECT_TRUE(record() == before);
    EXPECT_EQ(box(T::Scale, 1)->value(), 0.0) << "the box shows the 0 until the next refresh";
    // The stored y scale is still the 2 it had before, although the box above shows 0.
    EXPECT_EQ(f.entry("Set")->scale().y, 2.0f);

    transforms().rows[T::Scale].reset->click();
    EXPECT_EQ(f.entry("Set")->scale(), G3D::Vector3(1, 1, 1));
    EXPECT_EQ(box(T::Scale, 0)->value(), 1.0);
    transforms().rows[T::Rotation].reset->click();
    EXPECT_EQ(f.entry("Set")->rotation(), G3D::Vector3(0, 0, 0));
    EXPECT_EQ(undoCount(), count + 2);
    // Two undos are enough to reach the first record, because the refused zero left no step
    // behind.
    workspace.undoCommand();
    workspace.undoCommand();
    EXPECT_TRUE(record() == before);
}

// Every choice of order takes the "RotationOrder" transform undo point
// first; only another order runs the order command after it.
TEST_F(ObjectAttributesTest, ARotationOrderChoiceTakesAnUndoPointAndOnlyAnotherOrderTheCommand) {
    palette->transformVisibilityToolButton->click();
    select({"Stool"});
    const std::string before = record();
    const size_t count = undoCount();
    QComboBox* combo = transforms().rotationOrderComboBox;
    // Sends the signal by hand, since choosing the index that is already current would send none.
    // The combo's index is taken to equal the numeric value of the rotation order.
    emit combo->currentIndexChanged(int(f.entry("Stool")->rotationOrder()));
    EXPECT_EQ(undoCount(), count + 1);
    EXPECT_EQ(newestUndoName(), "Set Stage Entry Transform");
    EXPECT_TRUE(record() == before);
    // The newest entry carries the key already: only the command adds one.
    combo->setCurrentIndex(5);
    EXPECT_EQ(undoCount(), count + 2);
    EXPECT_EQ(newestUndoName(), "Set Stage Entry Rotation Order");
    // Index 5 stands for the ZYX order, and the entry must hold it after the command has run.
    EXPECT_EQ(f.entry("Stool")->rotationOrder(), TransformRotationOrderZYX);
    workspace.undoCommand();
    workspace.undoCommand();
    EXPECT_TRUE(record() == before);
}

// Covers the label, locked and visibility controls: a label equal to the present one runs nothing,
// and the three real edits add one undo step apiece.
TEST_F(ObjectAttributesTest, GeneralEditsRunCommandsOnlyForChanges) {
    select({"Marker"});
    const size_t count = undoCount();
    palette->labelLineEdit->setText("Marker");
    // Setting the text from code does not send editingFinished, so the test sends it in place of
    // the user pressing Enter or leaving the field.
    emit palette->labelLineEdit->editingFinished();
    EXPECT_EQ(undoCount(), count);
    // Another entry already has the label Chair, and the rename is still accepted: labels need not
    // be unique.
    palette->labelLineEdit->setText("Chair");
    emit palette->labelLineEdit->editingFinished();
    EXPECT_EQ(newestUndoName(), "Set Stage Entry Label");
    palette->lockedCheckBox->click();
    EXPECT_EQ(newestUndoName(), "Set Stage Entry Locked");
    palette->visibilityCheckBox->click();
    EXPECT_EQ(newestUndoName(), "Set Stage Entry Visibility");
    EXPECT_EQ(undoCount(), count + 3);
}

// Saves the folded state under a layout name from one palette and loads it into a second one. The
// pivots state inside the transform widget travels with it.
TEST_F(ObjectAttributesTest, SectionStatesAreStoredPerWorkspaceLayout) {
    palette->showGeneral = false;
    transforms().setShowPivots(true);
    palette->saveUISettings("Stage");
    auto* other = new QStageObjectAttributesPaletteWidget(nullptr, context);
    // Checked before loading, so the false that follows is known to come from the stored settings
    // and not from state the two palettes share.
    EXPECT_TRUE(other->showGeneral);
    other->loadUISettings("Stage");
    EXPECT_FALSE(other->showGeneral);
    // Transform and object were not touched before saving, so they come back with their starting
    // states, folded and open.
    EXPECT_FALSE(other->showTransform);
    EXPECT_TRUE(other->showObject);
    EXPECT_TRUE(other->transformsWidget->showPivots());
    delete other;
}

} // namespace

namespace {

// Starts with panelCamera selected, so the perspective section is filled before the test body
// runs. The base constructor has already created the palette that the section pointer is taken
// from.
class CameraSectionTest : public ObjectAttributesTest {
protected:
    CameraSectionTest() {
        select({"panelCamera"});
        section = palette->cameraPerspectiveWidget;
    }
    // The cast is unchecked, so the label must name a camera entry. The entry is looked up on
    // every call, which means no reference is held across an undo.
    StageEntryCamera& camera(const std::string& label = "panelCamera") {
        return static_cast<StageEntryCamera&>(*f.entry(label));
    }
    // Selecting the old text first makes the keys replace it. The keys arrive one at a time, so
    // typing 50 passes through the text 5, and the palette reacts to that too.
    void typeFocalLength(const QString& text) {
        QLineEdit* edit = section->cameraFocalLengthComboBox->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    QStageObjectAttributesCameraPerspectiveWidget* section = nullptr;
};

TEST_F(CameraSectionTest, ShowsTheInitialCameraAndTheSectionOfItsType) {
    EXPECT_TRUE(section->isVisible());
    EXPECT_FALSE(palette->cameraOrthographicWidget->isVisible());
    EXPECT_EQ(section->cameraFocalLengthComboBox->currentText(), "35 mm");
    EXPECT_EQ(section->cameraAngleOfViewDoubleSpinBox->text(), "54.42\u00b0");
    EXPECT_EQ(section->cameraApertureInchXDoubleSpinBox->text(), "1.417''");
    EXPECT_EQ(section->cameraApertureInchYDoubleSpinBox->text(), "0.797''");
    EXPECT_EQ(section->cameraAspectRatioDoubleSpinBox->text(), "1.78");
    EXPECT_EQ(section->cameraNearClipDoubleSpinBox->text(), "1.00");
    EXPECT_EQ(section->cameraFarClipDoubleSpinBox->text(), "10000.00");
    EXPECT_EQ(section->displayScaleDoubleSpinBox->text(), "1.0");
    EXPECT_FALSE(section->cameraFilmGateComboBox->isEnabled());

    select({"topCamera"});
    EXPECT_FALSE(section->isVisible());
    EXPECT_TRUE(palette->cameraOrthographicWidget->isVisible());
    select({"Key Light"});
    EXPECT_FALSE(palette->cameraOrthographicWidget->isVisible());
}

// Focal length and angle are two views of one stored value, linked through half the aperture width
// of 17.9959 mm. For 50 mm the angle is 2 * atan(17.9959 / 50) = 39.59 degrees.
TEST_F(CameraSectionTest, FocalLengthAndAngleOfViewFollowEachOtherAndThePanelCamera) {
    const size_t count = undoCount();
    typeFocalLength("50");
    EXPECT_EQ(camera().cameraFocalLength(), 50.0f);
    EXPECT_EQ(section->cameraAngleOfViewDoubleSpinBox->text(), "39.59\u00b0");
    EXPECT_EQ(f.panel("A")->stageCameraFocalLength(), 50.0f);
    EXPECT_EQ(undoCount(), count + 1); // "5" is below 14 and changes nothing

    // At 90 degrees the half angle is 45 and its tangent 1, so the focal length equals half the
    // aperture width, 17.9959 mm.
    section->cameraAngleOfViewDoubleSpinBox->setValue(90);
    EXPECT_EQ(section->cameraFocalLengthComboBox->currentText(), "17.9959 mm");
    EXPECT_NEAR(camera().cameraFocalLength(), 17.9959, 1e-4);
    EXPECT_NEAR(f.panel("A")->stageCameraFocalLength(), 17.9959, 1e-4);
    EXPECT_EQ(undoCount(), count + 2);

    // Refused: the old value stays.
    for (double degrees : {0.0, 180.0, -5.0}) section->cameraAngleOfViewDoubleSpinBox->setValue(degrees);
    section->cameraAspectRatioDoubleSpinBox->setValue(0);
    section->cameraApertureInchXDoubleSpinBox->setValue(0);
    section->cameraApertureInchYDoubleSpinBox->setValue(-1);
    EXPECT_NEAR(camera().cameraFocalLength(), 17.9959, 1e-4);
    EXPECT_NEAR(camera().cameraAperture().x, 35.9918, 1e-4);
    EXPECT_NEAR(camera().cameraAperture().y, 20.2438, 1e-4);
    EXPECT_EQ(undoCount(), count + 2);
    // The boxes show the old values without a stage update in between, unlike a refused zero
    // scale, which stays in its box until the next refresh.
    EXPECT_EQ(section->cameraAngleOfViewDoubleSpinBox->text(), "90.00\u00b0");
    EXPECT_EQ(section->cameraAspectRatioDoubleSpinBox->text(), "1.78");
    EXPECT_EQ(section->cameraApertureInchXDoubleSpinBox->text(), "1.417''");

    workspace.undoCommand();
    EXPECT_EQ(camera().cameraFocalLength(), 50.0f);
    EXPECT_EQ(section->cameraFocalLengthComboBox->currentText(), "50 mm");

    // Another camera leaves the panel's focal length alone.
    select({"editCamera"});
    typeFocalLength("85");
    EXPECT_EQ(camera("editCamera").cameraFocalLength(), 85.0f);
    // The panel still has the value that the 90 degree edit gave it. The undo above returned the
    // camera to 50 mm and did not write to the panel, and editCamera is not the panel's camera.
    EXPECT_NEAR(f.panel("A")->stageCameraFocalLength(), 17.9959, 1e-4);
}

// An editable combo box can complete typed text to a matching item. Here that would turn 50 into
// "50 mm", which is not a bare number, so the text has to stay exactly as typed.
TEST_F(CameraSectionTest, ATypedLengthWithTheFocusIsNotCompletedToAPresetsText) {
    palette->activateWindow();
    QLineEdit* edit = section->cameraFocalLengthComboBox->lineEdit();
    edit->setFocus();
    // Focus arrives through the event loop and needs an active window. The wait ends as soon as
    // the field has focus, so the long limit matters only on a slow machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 60000));
    edit->selectAll();
    QTest::keyClicks(edit, "50");
    EXPECT_EQ(edit->text().toStdString(), "50");
    EXPECT_EQ(camera().cameraFocalLength(), 50.0f);
}

// Moving through the open list previews the highlighted preset on the camera, and a run of such
// previews is one undo step that leads back to the initial 35 mm.
TEST_F(CameraSectionTest, HighlightedPresetsAreOneStepAndTextsThatAreNoBareNumberChangeNothing) {
    const size_t count = undoCount();
    QComboBox* combo = section->cameraFocalLengthComboBox;
    for (int index : {3, 7, 11}) emit combo->highlighted(index);
    EXPECT_EQ(camera().cameraFocalLength(), 85.0f);
    EXPECT_EQ(undoCount(), count + 1);
    combo->setCurrentIndex(11); // the text "85 mm" that follows is no number
    // Every text on the way, 7, 7. and 7.5, then 1 and 13, lies below the smallest accepted length
    // of 14, so the camera keeps its 85 mm.
    typeFocalLength("7.5");
    typeFocalLength("13");
    EXPECT_EQ(camera().cameraFocalLength(), 85.0f);
    EXPECT_EQ(undoCount(), count + 1);
    workspace.undoCommand();
    EXPECT_EQ(camera().cameraFocalLength(), 35.0f);
}

// The ratio edit keeps the aperture width and changes the height: 35.9918 / 2.35 = 15.3157 mm,
// shown as 15.3157 / 25.4 = 0.603 inches.
TEST_F(CameraSectionTest, AspectRatioAndApertureInInchesSetTheFilmGate) {
    const size_t count = undoCount();
    section->cameraAspectRatioDoubleSpinBox->setValue(2.35);
    EXPECT_NEAR(camera().cameraAperture().y, 15.3157, 1e-4);
    app.updateStage();
    EXPECT_EQ(section->cameraApertureInchYDoubleSpinBox->text(), "0.603''");
    EXPECT_EQ(section->cameraAspectRatioDoubleSpinBox->text(), "2.35");

    // One inch is stored as 25.4 mm. The height stays at 15.3157, so a width edit changes the
    // aspect ratio instead of holding it at 2.35.
    section->cameraApertureInchXDoubleSpinBox->setValue(1.0);
    EXPECT_NEAR(camera().cameraAperture().x, 25.4, 1e-5);
    EXPECT_NEAR(camera().cameraAperture().y, 15.3157, 1e-4);
    EXPECT_EQ(undoCount(), count + 2);
    workspace.undoCommand();
    workspace.undoCommand();
    EXPECT_NEAR(camera().cameraAperture().x, 35.9918, 1e-4);
    EXPECT_NEAR(camera().cameraAperture().y, 20.2438, 1e-4);
}

} // namespace

namespace {

// Adds a second light next to the fixture's Key Light, so that tests can tell the merging of edits
// on one light from edits on two.
class LightSectionTest : public ObjectAttributesTest {
protected:
    LightSectionTest() {
        auto fill = Stage::newEntry(StageEntryTypeLight);
        fill->setLabel("Fill Light");
        stage().addEntryToRoot(fill);
        select({"Key Light"});
        section = palette->lightWidget;
    }
    // The cast is unchecked, so the label must name a light entry.
    StageEntryLight& light(const std::string& label = "Key Light") {
        return static_cast<StageEntryLight&>(*f.entry(label));
    }
    QStageObjectAttributesLightWidget* section = nullptr;
};

// Each row's label and control say what it does, then link to the stage
// tools' object-space page.
TEST_F(LightSectionTest, WhatsThisTextsLinkToTheObjectSpacePage) {
    section->initTooltips();
    // The casts give the braced list a single element type. Without them the loop would not
    // compile, because the controls have different classes.
    for (QWidget* w : {static_cast<QWidget*>(section->lightIntensityDoubleSpinBox),
                       static_cast<QWidget*>(section->lightAngleDoubleSpinBox),
                       static_cast<QWidget*>(section->lightShadowResolutionComboBox)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        const QString text = w->whatsThis();
        EXPECT_TRUE(text.contains("<br><br><a href=\"")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("Stage_Tools#Object_Space\">More Info</a>")) << text.toStdString();
    }
}

// Steps on the same field of the same light merge, here from 1.1 up to 2.0. The same field on
// another light has to begin a new undo step, or one undo would change both lights.
TEST_F(LightSectionTest, SpinStepsOnOneLightAreOneEntryAndOnTwoLightsTwo) {
    EXPECT_TRUE(section->isVisible());
    const size_t count = undoCount();
    for (int step = 1; step <= 10; ++step) section->lightIntensityDoubleSpinBox->setValue(1.0 + 0.1 * step);
    EXPECT_EQ(undoCount(), count + 1);
    EXPECT_EQ(newestUndoName(), "Set Stage Light Value");
    EXPECT_FLOAT_EQ(light().lightIntensity(), 2.0f);

    select({"Fill Light"});
    for (int step = 1; step <= 10; ++step) section->lightIntensityDoubleSpinBox->setValue(3.0 + 0.1 * step);
    EXPECT_EQ(undoCount(), count + 2);
    workspace.undoCommand();
    // The first undo takes back the whole run on Fill Light, from 4.0 to 1.0, and leaves Key Light
    // at its edited 2.0.
    EXPECT_FLOAT_EQ(light("Fill Light").lightIntensity(), 1.0f);
    EXPECT_FLOAT_EQ(light().lightIntensity(), 2.0f);
    workspace.undoCommand();
    EXPECT_FLOAT_EQ(light().lightIntensity(), 1.0f);
}

// The angle is stored in radians and the penumbra as a fraction, while the boxes show degrees and
// percent: 60 degrees is stored as about 1.0472, and 25 percent as 0.25.
TEST_F(LightSectionTest, ConeAngleAndPenumbraConvertAndAnUnchangedValueTakesNoUndoPoint) {
    EXPECT_EQ(section->lightAngleDoubleSpinBox->text(), "45.0\u00b0");
    const size_t count = undoCount();
    section->lightAngleDoubleSpinBox->setValue(45.0);
    EXPECT_EQ(undoCount(), count);
    for (double d : {50.0, 55.0, 60.0}) section->lightAngleDoubleSpinBox->setValue(d);
    EXPECT_EQ(undoCount(), count + 1);
    EXPECT_EQ(light().lightAngle(), float(stageDegreesToRadians(60)));
    section->lightPrenumbraDoubleSpinBox->setValue(25);
    EXPECT_EQ(light().lightPenumbra(), 0.25f);
    section->lightShadowResolutionComboBox->setCurrentIndex(1);
    EXPECT_EQ(light().lightShadowResolution(), 256);
    // The three angle values merged into one step. Penumbra and shadow resolution are other fields
    // of the same light, so they do not join it and add one step each.
    EXPECT_EQ(undoCount(), count + 3);
    workspace.undoCommand();
    workspace.undoCommand();
    workspace.undoCommand();
    EXPECT_FLOAT_EQ(light().lightAngle(), 0.7853982f);
    EXPECT_EQ(section->lightAngleDoubleSpinBox->text(), "45.0\u00b0");

    // Writes to the entry behind the palette's back, so the box shows 33.3% only after the stage
    // update.
    light().setLightPenumbra(0.333f);
    app.updateStage();
    EXPECT_EQ(section->lightPrenumbraDoubleSpinBox->text(), "33.3%");
}

// The four shadow settings load the stage's references again (which
// rebuilds every light's shadow map); the other edits load nothing.
TEST_F(LightSectionTest, ShadowEditsLoadTheStagesReferences) {
    struct Case {
        const char* what;
        std::function<void()> edit;
        int loads;
    } cases[] = {
        {"intensity", [&] { section->lightIntensityDoubleSpinBox->setValue(4.0); }, 0},
        {"shadow", [&] { section->lightShadowCheckBox->click(); }, 1},
        {"resolution",
         [&] {
             // Moves to the next item and wraps around at the end, because choosing the current
             // one would send no signal and load nothing.
             QComboBox* combo = section->lightShadowResolutionComboBox;
             combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
         },
         1},
        {"near clip", [&] { section->lightNearClipDoubleSpinBox->setValue(0.5); }, 1},
        {"far clip", [&] { section->lightFarClipDoubleSpinBox->setValue(90.0); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read anew for each case, since the cases run one after another on the same light and the
        // counter keeps growing.
        const int before = workspace.textureLoads;
        c.edit();
        EXPECT_EQ(workspace.textureLoads, before + c.loads);
    }
}

// The colour dialog is replaced by a function, so no window opens. An empty answer stands for a
// cancelled dialog and must leave both the light and the undo list alone.
TEST_F(LightSectionTest, TheColourComesFromTheInjectedProvider) {
    std::optional<QColor> answer;
    QColor offered;
    // Captures by reference, so the answer can be changed between the clicks and the colour
    // offered to the dialog can be read afterwards.
    section->runColorDialog = [&](QWidget*, const QColor& initial) {
        offered = initial;
        return answer;
    };
    const size_t count = undoCount();
    section->lightColorToolButton->click();
    EXPECT_EQ(offered, QColor(255, 255, 255));
    EXPECT_EQ(undoCount(), count);
    answer = QColor(255, 0, 51);
    section->lightColorToolButton->click();
    // Channels are divided by 255, so 51 becomes 0.2. The button's style shows the same colour in
    // hexadecimal, where 51 is 33.
    EXPECT_EQ(light().lightColor(), G3D::Color3(1.0f, 0.0f, 0.2f));
    EXPECT_TRUE(section->lightColorToolButton->styleSheet().contains("#ff0033"));
    EXPECT_EQ(undoCount(), count + 1);
    workspace.undoCommand();
    EXPECT_EQ(light().lightColor(), G3D::Color3(1, 1, 1));
}

// The camera, null and decal rows say what they do, then link to the stage
// tools' object-space page right after the two line breaks; the transform
// rows carry the bold title and text of the shared tooltip form.
TEST_F(ObjectAttributesTest, SectionWhatsThisTextsLinkToTheirHelpPages) {
    palette->cameraPerspectiveWidget->initTooltips();
    palette->nullWidget->initTooltips();
    palette->decalWidget->initTooltips();
    palette->transformsWidget->initTooltips();
    for (QWidget* w : {static_cast<QWidget*>(palette->cameraPerspectiveWidget->cameraFocalLengthComboBox),
                       static_cast<QWidget*>(palette->nullWidget->nullTypeComboBox),
                       static_cast<QWidget*>(palette->decalWidget->materialComboBox)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        const QString text = w->whatsThis();
        EXPECT_TRUE(text.contains("<br><br><a href=\"")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("Stage_Tools#Object_Space\">More Info</a>")) << text.toStdString();
    }
    const QString order = palette->transformsWidget->rotationOrderComboBox->whatsThis();
    EXPECT_TRUE(order.startsWith("<b>Rotation Order</b><br><br>Axis order used for Euler rotation."))
        << order.toStdString();
}

// Takes the three remaining entry types in turn. The entry references are held across the undos,
// so undo has to restore these same objects in place.
TEST_F(ObjectAttributesTest, NullDecalAndModelSectionsEditTheirEntry) {
    // Null: one entry per field run; undo shows the old type again.
    select({"Marker"});
    QStageObjectAttributesNullWidget* null = palette->nullWidget;
    EXPECT_TRUE(null->isVisible());
    auto& marker = static_cast<StageEntryNull&>(*f.entry("Marker"));
    size_t count = undoCount();
    // Item 0 is the group type. This step and the run of three display sizes after it are separate
    // undo steps, because they edit different fields.
    null->nullTypeComboBox->setCurrentIndex(0);
    EXPECT_EQ(marker.nullType(), StageEntryNullTypeGroup);
    for (double size : {1.5, 2.0, 3.0}) null->nullDisplaySizeDoubleSpinBox->setValue(size);
    EXPECT_EQ(undoCount(), count + 2);
    EXPECT_EQ(newestUndoName(), "Set Stage Null Value");
    workspace.undoCommand();
    workspace.undoCommand();
    EXPECT_EQ(marker.nullType(), StageEntryNullTypeLocator);
    EXPECT_EQ(null->nullTypeComboBox->currentText(), "Locator");

    // Decal: the UV window is an undo step that marks the panel changed.
    select({"Poster"});
    QStageObjectAttributesDecalWidget* decal = palette->decalWidget;
    // The material row sits in its own container, found by its name.
    QWidget* materialRow = decal->findChild<QWidget*>("materialWidget");
    ASSERT_NE(materialRow, nullptr);
    EXPECT_EQ(decal->materialComboBox->parentWidget(), materialRow);
    EXPECT_NE(materialRow->findChild<QLabel*>("materialLabel"), nullptr);
    auto& poster = static_cast<StageEntryDecal&>(*f.entry("Poster"));
    // Clears the changed mark first, so that finding it set further down proves that the UV edit
    // set it.
    f.panel("A")->setChangedSinceSave(false);
    count = undoCount();
    // The box already holds 0, so this must not take an undo step.
    decal->uvOffsetStartXDoubleSpinBox->setValue(0);
    EXPECT_EQ(undoCount(), count);
    decal->uvOffsetStartXDoubleSpinBox->setValue(0.25);
    EXPECT_EQ(poster.uvOffsetStart(), G3D::Vector2(0.25f, 0));
    EXPECT_EQ(undoCount(), count + 1);
    EXPECT_TRUE(f.panel("A")->changedSinceSave());
    workspace.undoCommand();
    EXPECT_EQ(poster.uvOffsetStart(), G3D::Vector2(0, 0));

    // Model: the material is a command, the export metadata an undo step.
    giveMaterial(f, "Chair", "Wood");
    // The material is assigned before the selection is announced, so the combo box can show Wood
    // when the section loads.
    select({"Chair"});
    QStageObjectAttributesGeometryWidget* geometry = palette->geometryWidget;
    EXPECT_TRUE(geometry->isVisible());
    EXPECT_EQ(geometry->materialComboBox->currentText(), "Wood");
    EXPECT_EQ(geometry->referenceSourceOrderComboBox->itemText(4), "Local");
    auto& chair = static_cast<StageEntryModel&>(*f.entry("Chair"));
    geometry->materialComboBox->setCurrentIndex(geometry->materialComboBox->findText("Default Material"));
    // The combo box shows "Default Material" while the entry stores the identifier "default".
    EXPECT_EQ(chair.material(), "default");
    EXPECT_EQ(newestUndoName(), "Assign Stage Material");
    // Cleared again after the material command, so the mark checked below comes from the export
    // label.
    f.panel("A")->setChangedSinceSave(false);
    geometry->exportObjectLineEdit->setText("chair_hi");
    emit geometry->exportObjectLineEdit->editingFinished();
    EXPECT_EQ(chair.exportObjectLabel(), "chair_hi");
    EXPECT_TRUE(f.panel("A")->changedSinceSave());
    // The steps come back newest first: this undo clears the export label, and the next one
    // returns the material.
    workspace.undoCommand();
    EXPECT_EQ(chair.exportObjectLabel(), "");
    workspace.undoCommand();
    EXPECT_NE(chair.material(), "default");
}

// Builds a small local library on disk, lets the application scan it, and picks the file from the
// palette's menu as a user would.
TEST_F(ObjectAttributesTest, TheAssetPathMenuListsTheModelsLibraryAndAPickIsOnePathCommand) {
    const std::string local = f.project.folder() + "/" + f.project.project().localAssetsFilePath();
    std::filesystem::create_directories(local + "/props");
    std::filesystem::copy_file(f.objPath, local + "/props/crate.obj");
    // The asset list and its root are emptied before the scan, so the library is read afresh and
    // includes the file copied just above.
    app.assets().clear();
    app.setAssetRoot(std::make_shared<AssetEntry>());
    QAssetUtils::updateAllLibraryPaths(app);
    auto& chair = static_cast<StageEntryModel&>(*f.entry("Chair"));
    // Has to be set before the selection is announced, because the palette decides then whether
    // the path button is enabled.
    chair.setReferenceLibrary("local");
    select({"Chair"});
    QStageObjectAttributesGeometryWidget* geometry = palette->geometryWidget;
    ASSERT_TRUE(geometry->referencePathToolButton->isEnabled());
    QMenu* menu = geometry->referencePathToolButton->menu();
    ASSERT_NE(menu, nullptr);
    // The menu is filled when it is about to open. Sending the signal fills it without showing a
    // popup.
    emit menu->aboutToShow();
    QAction* crate = nullptr;
    // Files sit in one submenu per folder and are listed without their extension, so
    // props/crate.obj is found as "crate" one level down.
    for (QAction* folder : menu->actions())
        if (folder->menu())
            for (QAction* a : folder->menu()->actions())
                if (a->text() == "crate") crate = a;
    ASSERT_NE(crate, nullptr) << "the local library's geometry is offered";
    const size_t count = undoCount();
    crate->trigger();
    // The stored path is relative to the library's folder, not the full path on disk.
    EXPECT_EQ(chair.referenceFilename(), "props/crate.obj");
    EXPECT_EQ(undoCount(), count + 1);
    EXPECT_EQ(newestUndoName(), "Set Stage Entry Reference Path");
    crate->trigger();
    EXPECT_EQ(undoCount(), count + 1) << "the file it already references runs nothing";

    // With no library set, reopening the same menu replaces the folders with a single disabled
    // line. The crate action found earlier is no longer in the menu and must not be used after
    // this.
    chair.setReferenceLibrary("");
    select({"Chair"});
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Absolute Paths Only");
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
}

} // namespace
