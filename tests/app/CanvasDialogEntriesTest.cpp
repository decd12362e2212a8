// The canvas and image dialogs opened from the entries that offer them, as
// the program installs them, answered by keys on the modal dialog.
#include "ApplicationPreferences.h"
#include "CanvasMenusFixture.h"
#include "CanvasPreferences.h"
#include "UI/Colors/ColorSwatchDialogs.h"
#include "UI/Dialogs/CanvasDialogHooks.h"
#include "UI/Dialogs/CanvasDialogSupport.h"
#include "UI/Dialogs/QCanvasSizeDialog.h"
#include "UI/Dialogs/QFillDialog.h"
#include "UI/Dialogs/QImageSizeDialog.h"
#include "UI/Dialogs/QNewImageDialog.h"
#include "UI/Dialogs/QViewSettingsDialogs.h"
#include "UI/MessagePresenter.h"
#include "UI/OptionMenuDialogs.h"
#include "UI/QGridsOptionsMenu.h"
#include "UI/QOnionSkinOptionsMenu.h"
#include "UI/Workspaces/CanvasViewChromeHooks.h"
#include "UI/Workspaces/QWorkspaceCanvasMenu.h"
#include "UI/Workspaces/QWorkspaceViewportCanvasMenu.h"
#include "ViewGridsPreferences.h"
#include "ModalWatch.h"
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

// Takes the place of the message boxes for the canvas dialogs. It keeps each text and answers at
// once, so a refused size does not wait for somebody to close a box.
class NoBoxes : public MessagePresenter {
public:
    MessageAnswer show(const MessageNotice& notice) override {
        shown.push_back(notice.text);
        return {true, false};
    }
    std::vector<QString> shown;
};

using quilltest::whenModal;

// A left click delivered to the widget itself, not through the window.
void clickOn(QWidget* widget) {
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A release event lists the buttons still held after it, hence none here, while the press
    // above lists the left one.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent() delivers synchronously, so the button's slots have run when this returns, and
    // both events can live on the stack.
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// Replaces the number by key strokes, so the value passes through the box's own validation as it
// would for a user. Without selectAll() the digits would be added to the old number.
void typeInto(QSpinBox* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Sets up the dialogs as the program installs them, with the message boxes and the colour picker
// answered by the fixture. The services and hooks are shared by the whole process, so whatever the
// constructor replaces or installs the destructor has to take back.
struct Entries : CanvasMenusTest {
    explicit Entries(ApplicationProduct product = ApplicationProduct::Quillmere) : CanvasMenusTest(product) {
        // Copied before anything is replaced, as the destructor puts this copy back.
        saved = CanvasDialogServices::shared();
        CanvasDialogServices::shared().messages = notices;
        // The lambda reads picked when the dialog asks, not now, so a test can change the answer
        // between two dialogs. It holds this, so it must not outlive the fixture.
        CanvasDialogServices::shared().pickColour = [this](QWidget*, const QColor&) { return picked; };
        installCanvasDialogs();
        // Drops options stored by earlier dialogs. Without it a dialog could open with the entries
        // of a previous test instead of its defaults.
        QSettings().remove("UI");
        menu = new QWorkspaceCanvasMenu(&window, workspace);
        menu->updateMenuShow();
    }
    ~Entries() override {
        delete menu;
        // The hooks from here on are static. They are emptied so that a later test in the same
        // process does not find dialogs it did not install.
        QWorkspaceCanvasMenu::dialogs() = CanvasMenuDialogs();
        canvasViewChromeHooks().quickMaskSettingsDialog = nullptr;
        QWorkspaceViewportCanvasMenu::hooks().editQuickMaskViewSettings = nullptr;
        OptionMenuDialogs::shared().editGrids = nullptr;
        OptionMenuDialogs::shared().editOnionSkin = nullptr;
        // Also drops the picker lambda, which refers to this fixture.
        CanvasDialogServices::shared() = saved;
    }
    // Triggers the entry, expects it to run one command, and checks that
    // its undo gives the canvas back byte for byte.
    void runsOnceAndUndoes(const char* entry, const char* history) {
        const std::string before = canvasState();
        const size_t commands = historySize();
        QAction* action = menu->item(entry);
        // A failed ASSERT leaves only this helper, not the calling test, but it does keep the null
        // action from being triggered.
        ASSERT_TRUE(action && action->isEnabled()) << entry;
        // The dialog is modal and runs inside trigger(), so the caller must have set up its answer
        // with whenModal beforehand. By the time trigger() returns the command is in the history.
        action->trigger();
        EXPECT_EQ(historySize(), commands + 1) << entry;
        EXPECT_EQ(newestHistory(), history);
        // Without this check the comparison after undo() would also pass for a command that did
        // nothing.
        EXPECT_NE(canvasState(), before) << entry;
        undo();
        EXPECT_EQ(canvasState(), before) << entry;
    }
    // Triggers the entry and expects nothing to change.
    void changesNothing(const char* entry) {
        const std::string before = canvasState();
        const size_t commands = historySize();
        menu->item(entry)->trigger();
        EXPECT_EQ(historySize(), commands) << entry;
        EXPECT_EQ(canvasState(), before) << entry;
    }

    CanvasDialogServices saved;
    std::shared_ptr<NoBoxes> notices = std::make_shared<NoBoxes>();
    // The answer of the colour picker. Empty counts as a cancelled pick.
    std::optional<QColor> picked;
    QWorkspaceCanvasMenu* menu = nullptr;
};

// The canvas size, image size and new image entries are tested under the other product, and the
// rest of the set-up is shared.
struct ImageEntries : Entries {
    ImageEntries() : Entries(ApplicationProduct::Daubmere) {}
};

} // namespace

TEST_F(Entries, FillRunsOnceOnOkAndNothingOnCancelEscapeOrClose) {
    select({1});
    // Registered before the entry is triggered, because trigger() does not return until the dialog
    // has been answered.
    whenModal<QFillDialog>([](QFillDialog& d) {
        d.colourComboBox->setCurrentIndex(4);
        QTest::keyClick(&d, Qt::Key_Return);
    });
    runsOnceAndUndoes("Fill...", "Fill");
    // Each round opens a new dialog and leaves it another way: 0 clicks Cancel, 1 presses Escape,
    // 2 closes the window.
    for (int way = 0; way < 3; ++way) {
        whenModal<QFillDialog>([way](QFillDialog& d) {
            if (way == 0) clickOn(d.buttonBox->button(QDialogButtonBox::Cancel));
            if (way == 1) QTest::keyClick(&d, Qt::Key_Escape);
            if (way == 2) d.close();
        });
        changesNothing("Fill...");
    }
    // The entry chosen in the accepted round is still stored after three cancelled ones, each of
    // which showed it again and wrote it back.
    EXPECT_EQ(QSettings().value("UI/Fill/colourComboBox").toInt(), 4);
}

TEST_F(Entries, QuickMatteFillAcceptsClassicFortyAndRefusesFortyTwo) {
    select({1});
    // The fill makes a new layer by default, so the layer count shows that the refusal leaves no
    // empty layer behind.
    const int layersBefore = layers();
    whenModal<QSmartFillDialog>([](QSmartFillDialog& d) {
        typeInto(d.gapSpinBox, "42");
        // Mode 1 halves the gap: 42 becomes 21 and is refused, while the 40 typed further down
        // becomes 20 and is accepted.
        d.modeComboBox->setCurrentIndex(1);
        QTest::keyClick(&d, Qt::Key_Return);
    });
    changesNothing("Quick Matte Fill...");
    EXPECT_EQ(layers(), layersBefore);
    // The refusal is the workspace's own message box.
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].text.contains("Classic")) << boxes->shown[0].text.toStdString();
    // The dialog itself was accepted and only the fill was refused, so the options are stored,
    // with the gap as typed and not halved.
    EXPECT_EQ(QSettings().value("UI/SmartFill/gapSpinBox").toInt(), 42);

    whenModal<QSmartFillDialog>([](QSmartFillDialog& d) {
        EXPECT_EQ(d.gapSpinBox->value(), 42) << "the options come back";
        // The mode is not chosen again. It comes back from the settings with the gap, so 40 is
        // tried in the same mode.
        typeInto(d.gapSpinBox, "40");
        QTest::keyClick(&d, Qt::Key_Return);
    });
    const size_t commands = historySize();
    menu->item("Quick Matte Fill...")->trigger();
    EXPECT_EQ(historySize(), commands + 1);
}

TEST_F(ImageEntries, CanvasAndImageSizeResizeOnceAndRefuseTooLargeASide) {
    whenModal<QCanvasSizeDialog>([](QCanvasSizeDialog& d) {
        EXPECT_EQ(d.canvasWidth(), 64);
        typeInto(d.widthSpinBox, "80");
        // Button 8 is the last in reading order, the bottom right. Going from 64 to 80 wide
        // therefore adds the 16 new columns on the left.
        clickOn(d.anchorButtons[8]);
        QTest::keyClick(&d, Qt::Key_Return);
    });
    runsOnceAndUndoes("Canvas Size...", "Resize Canvas");
    whenModal<QImageSizeDialog>([](QImageSizeDialog& d) {
        typeInto(d.widthSpinBox, "32");
        // The image size dialog starts linked, so the height follows the width: 48 / 64 = 0.75,
        // and 0.75 x 32 = 24.
        EXPECT_EQ(d.imageHeight(), 24);
        QTest::keyClick(&d, Qt::Key_Return);
    });
    // Resizing the image goes into the history under the same name as resizing the canvas.
    runsOnceAndUndoes("Image Size...", "Resize Canvas");

    whenModal<QImageSizeDialog>([this](QImageSizeDialog& d) {
        // The linked width grows to 53333 along with it, so both sides are too large, yet a single
        // box is expected.
        typeInto(d.heightSpinBox, "40000");
        QTest::keyClick(&d, Qt::Key_Return);
        // Checked inside the handler, since the dialog lives only while trigger() runs.
        EXPECT_TRUE(d.isVisible()) << "a refused size keeps the dialog open";
        EXPECT_EQ(notices->shown.size(), 1u);
        // The refused dialog is still open, and without this key trigger() would not return.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    changesNothing("Image Size...");
    // Still the starting size, because both earlier resizes were undone by runsOnceAndUndoes().
    EXPECT_EQ(canvas()->width(), 64);
    EXPECT_EQ(canvas()->height(), 48);
}

TEST_F(ImageEntries, FileNewMakesAnImageOfTheChosenPreset) {
    // newImage() gets its size through this function, which is set here to the real dialog.
    workspace->askNewImage = [] { return QNewImageDialog::ask(); };
    whenModal<QNewImageDialog>([](QNewImageDialog& d) {
        typeInto(d.resolutionXSpinBox, "300");
        typeInto(d.resolutionYSpinBox, "200");
        QTest::keyClick(&d, Qt::Key_Return);
    });
    ASSERT_TRUE(workspace->newImage());
    EXPECT_EQ(canvas()->width(), 300);
    EXPECT_EQ(canvas()->height(), 200);
    // Taken after the new image was made, so the cancelled second dialog is compared with the 300
    // x 200 image.
    const std::string before = canvasState();
    whenModal<QNewImageDialog>([](QNewImageDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_FALSE(workspace->newImage());
    EXPECT_EQ(canvasState(), before);
}

TEST_F(Entries, QuickMaskGridsAndOnionSkinChangeThePreferencesOnlyOnOk) {
    CanvasPreferences& canvasPrefs = *app.preferences()->canvas();
    const auto& quickMask = canvasViewChromeHooks().quickMaskSettingsDialog;
    ASSERT_TRUE(quickMask);
    ASSERT_TRUE(QWorkspaceViewportCanvasMenu::hooks().editQuickMaskViewSettings);
    // Blue, unlike the red the preferences start with, so a colour that slips through on Escape is
    // noticed.
    picked = QColor(0, 0, 255);
    whenModal<QQuickMaskViewSettings>([](QQuickMaskViewSettings& d) {
        clickOn(d.toolButton);
        d.doubleSpinBox->setFocus();
        d.doubleSpinBox->selectAll();
        QTest::keyClicks(d.doubleSpinBox, "25");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // The same edits are made twice. Escape must return false and leave the colour alone, Return
    // must return true and write both colour and opacity.
    EXPECT_FALSE(quickMask(canvasPrefs));
    EXPECT_EQ(canvasPrefs.quickMaskColor(), G3D::Color3(1, 0, 0));
    whenModal<QQuickMaskViewSettings>([](QQuickMaskViewSettings& d) {
        clickOn(d.toolButton);
        d.doubleSpinBox->setFocus();
        d.doubleSpinBox->selectAll();
        QTest::keyClicks(d.doubleSpinBox, "25");
        QTest::keyClick(&d, Qt::Key_Return);
    });
    EXPECT_TRUE(quickMask(canvasPrefs));
    EXPECT_EQ(canvasPrefs.quickMaskColor(), G3D::Color3(0, 0, 1));
    // The box works in percent and the preference in fractions, so 25 becomes 0.25.
    EXPECT_FLOAT_EQ(canvasPrefs.quickMaskOpacity(), 0.25f);

    // The menu is handed no preferences, yet the edits below are expected in those of the program.
    QGridsOptionsMenu grids(0, nullptr);
    // A copy, not a reference, as otherwise the comparison below would hold the record against
    // itself.
    const ViewGridsPreferences gridsBefore = canvasPrefs.grids();
    whenModal<QProjectGridsDialog>([](QProjectGridsDialog& d) {
        typeInto(d.measuredSpinBox, "37");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    grids.gridsSettingsAction()->trigger();
    EXPECT_EQ(canvasPrefs.grids(), gridsBefore);
    whenModal<QProjectGridsDialog>([](QProjectGridsDialog& d) {
        typeInto(d.measuredSpinBox, "37");
        QTest::keyClick(&d, Qt::Key_Return);
    });
    grids.gridsSettingsAction()->trigger();
    EXPECT_EQ(canvasPrefs.grids().measuredSpacing, 37);

    QOnionSkinOptionsMenu onion(nullptr);
    const CanvasOnionskinPreferences next = canvasPrefs.onionskinNext();
    picked = QColor(0, 255, 0);
    whenModal<QOnionSkinSettingsDialog>([](QOnionSkinSettingsDialog& d) {
        // Side 1 is the one written to onionskinNext().
        clickOn(d.sides[1].colorToolButton);
        // Closing the window must discard the picked colour just as Escape does.
        d.close();
    });
    onion.onionskinSettingsAction()->trigger();
    EXPECT_EQ(canvasPrefs.onionskinNext(), next);
    whenModal<QOnionSkinSettingsDialog>([](QOnionSkinSettingsDialog& d) {
        clickOn(d.sides[1].colorToolButton);
        QTest::keyClick(&d, Qt::Key_Return);
    });
    onion.onionskinSettingsAction()->trigger();
    EXPECT_EQ(canvasPrefs.onionskinNext().colorisation, G3D::Color4(0, 1, 0, 1));
}

TEST_F(Entries, SwatchEditorGivesTheEditedLabelAndColourOnlyOnOk) {
    picked = QColor(255, 255, 255);
    QColorSwatchDialogs dialogs;
    // Label and colour go in as the starting values and come out edited, so a cancelled dialog
    // must leave both variables as they were.
    std::string label = "Ink";
    G3D::Color3 colour(0, 0, 0);
    whenModal<QEditColorDialog>([](QEditColorDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Quillmere: Edit Colour Swatch");
        EXPECT_EQ(d.lineEdit->text(), "Ink");
        clickOn(d.pushButton);
        // Nothing is selected here, so the keys are added at the end: "Ink" becomes "Ink Wash".
        d.lineEdit->setFocus();
        QTest::keyClicks(d.lineEdit, " Wash");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialogs.editColorSwatch("Quillmere: Edit Colour Swatch", label, colour));
    EXPECT_EQ(label, "Ink");
    EXPECT_EQ(colour, G3D::Color3(0, 0, 0));
    whenModal<QEditColorDialog>([](QEditColorDialog& d) {
        clickOn(d.pushButton);
        d.lineEdit->setFocus();
        QTest::keyClicks(d.lineEdit, " Wash");
        QTest::keyClick(&d, Qt::Key_Return);
    });
    EXPECT_TRUE(dialogs.editColorSwatch("Quillmere: Edit Colour Swatch", label, colour));
    EXPECT_EQ(label, "Ink Wash");
    EXPECT_EQ(colour, G3D::Color3(1, 1, 1));
}
