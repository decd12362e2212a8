// The canvas and image dialogs on real widgets, driven by keys and clicks.
#include "ServiceNetwork.h"
#include "CanvasGeometryCommands.h"
#include "CanvasPreferences.h"
#include "UI/Dialogs/CanvasDialogSupport.h"
#include "UI/Dialogs/QCanvasSizeDialog.h"
#include "UI/Dialogs/QFillDialog.h"
#include "UI/Dialogs/QImageSizeDialog.h"
#include "UI/Dialogs/QNewImageDialog.h"
#include "UI/Dialogs/QViewSettingsDialogs.h"
#include "UI/MessagePresenter.h"
#include "ViewGridsPreferences.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// A left click delivered to the widget itself: through the window it would
// reach whatever lies under the point while the window is still placed.
void clickOn(QWidget* widget) {
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Both events are handled before sendEvent() returns, so a check may directly follow the
    // click.
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// Keeps each notice instead of showing a box, which would block the test until somebody closed it.
class RecordingMessages : public MessagePresenter {
public:
    MessageAnswer show(const MessageNotice& notice) override {
        shown.push_back(notice);
        return {true, false};
    }
    std::vector<MessageNotice> shown;
};

// Answers the inner colour dialog and the browser, records the boxes.
struct DialogServices : ::testing::Test {
    DialogServices() {
        // Has to come before the services are changed, because the destructor restores from this
        // copy.
        saved = CanvasDialogServices::shared();
        CanvasDialogServices& s = CanvasDialogServices::shared();
        s.messages = messages;
        s.pickColour = [this](QWidget*, const QColor& initial) -> std::optional<QColor> {
            // Keeps the colour the dialog starts the picker with, so a test can check both that
            // the picker was asked and what it was offered.
            offered.push_back(initial);
            return picked;
        };
        // The address is only noted, so no browser starts.
        s.openUrl = [this](const QUrl& url) { opened.push_back(url.toString()); };
        // The dialogs store their options when they close. Clearing them gives each test the
        // defaults, whatever ran before it.
        QSettings().remove("UI");
        // The help pages lie under the documentation address of the settings.
        QSettings().setValue(ServiceNetwork::documentationUrlKey, "https://docs.example.org/v9/");
    }
    ~DialogServices() override {
        // The lambdas set in the constructor hold this, so they must leave the shared services
        // before the fixture is gone.
        CanvasDialogServices::shared() = saved;
        QSettings().remove(ServiceNetwork::documentationUrlKey);
    }

    // Enters the number key by key over the selected old one, so the box's limits apply and linked
    // boxes follow as they do for a user.
    static void type(QSpinBox* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    static void press(QWidget* dialog, Qt::Key key) { QTest::keyClick(dialog, key); }
    static void click(QAbstractButton* button) { clickOn(button); }
    static void showAndWait(QWidget& dialog) {
        dialog.show();
        // Waits up to 60 seconds, but returns as soon as the window is exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
        // Without a window manager the X server may still report a size it
        // had before the layout's own: clicks then miss buttons squeezed to
        // nothing. Wait until the dialog holds its laid-out size.
        const QSize least = dialog.minimumSizeHint();
        // At most 6000 rounds of 10 ms, again about 60 seconds. The loop ends once both sides have
        // reached the minimum.
        for (int i = 0; i < 6000 && (dialog.width() < least.width() || dialog.height() < least.height()); ++i)
            QTest::qWait(10);
        // The loop also ends when its time is up, so the height is checked once more and the
        // failure names the dialog.
        EXPECT_GE(dialog.height(), least.height()) << dialog.objectName().toStdString();
    }
    static void fits(QDialog& dialog) {
        showAndWait(dialog);
        // frameGeometry() includes the title bar and borders where the window system draws them,
        // so it is the whole window that has to fit into 1366 x 768.
        EXPECT_LE(dialog.frameGeometry().width(), 1366) << dialog.objectName().toStdString();
        EXPECT_LE(dialog.frameGeometry().height(), 768) << dialog.objectName().toStdString();
    }

    CanvasDialogServices saved;
    std::shared_ptr<RecordingMessages> messages = std::make_shared<RecordingMessages>();
    // What the colour picker answers next. Empty means the pick is cancelled.
    std::optional<QColor> picked;
    std::vector<QColor> offered;
    // The addresses the dialogs asked to open, oldest first.
    std::vector<QString> opened;
};

using CanvasSizeDialogs = DialogServices;
using FillDialogs = DialogServices;
using NewImageDialogs = DialogServices;
using ViewSettingsDialogs = DialogServices;

} // namespace

TEST_F(CanvasSizeDialogs, TypedSizesFollowTheInitialRatioWhileLinked) {
    QCanvasSizeDialog dialog(1920, 1080);
    fits(dialog);
    EXPECT_TRUE(dialog.windowTitle().endsWith(": Canvas Size"));
    EXPECT_FALSE(dialog.linkCheckBox->isChecked());
    // Unlinked, the other side stays.
    type(dialog.widthSpinBox, "1000");
    EXPECT_EQ(dialog.canvasHeight(), 1080);
    click(dialog.linkCheckBox);
    ASSERT_TRUE(dialog.linkCheckBox->isChecked());
    // The box already holds 1000, but the typing passes through shorter numbers first, so the
    // value changes again and the height now follows: 1000 x 0.5625 = 562.5, cut to 562.
    type(dialog.widthSpinBox, "1000");
    EXPECT_EQ(dialog.canvasHeight(), 562);
    type(dialog.heightSpinBox, "500");
    // The link works from either side: 500 x 1.7777778 = 888.89, cut to 888.
    EXPECT_EQ(dialog.canvasWidth(), 888);
    // The ratio stays that of the size handed in.
    type(dialog.widthSpinBox, "1");
    // 1 x 0.5625 is cut to 0, which lies below the box's minimum, so it shows 1.
    EXPECT_EQ(dialog.canvasHeight(), 1);
    // Arrow keys step by 2.
    type(dialog.widthSpinBox, "1920");
    QTest::keyClick(dialog.widthSpinBox, Qt::Key_Up);
    EXPECT_EQ(dialog.canvasWidth(), 1922);
    // 1922 x 0.5625 = 1081.125, cut to 1081. The height follows the width by the ratio and is not
    // stepped by 2 itself.
    EXPECT_EQ(dialog.canvasHeight(), 1081);

    QImageSizeDialog image(1920, 1080);
    fits(image);
    EXPECT_EQ(image.windowTitle(), dialog.windowTitle()) << "the same title as the canvas size dialog";
    EXPECT_TRUE(image.windowTitle().endsWith(": Canvas Size"));
    // Unlike the canvas size dialog, this one starts linked, so the typed height below moves the
    // width without a click on the box.
    EXPECT_TRUE(image.linkCheckBox->isChecked());
    EXPECT_EQ(image.resampleMode(), 1);
    type(image.heightSpinBox, "500");
    EXPECT_EQ(image.imageWidth(), 888);
    image.modeComboBox->setFocus();
    QTest::keyClick(image.modeComboBox, Qt::Key_Down);
    EXPECT_EQ(image.resampleMode(), 2);
    // A size handed in beyond the boxes comes back as their maximum.
    QImageSizeDialog huge(200000, 10);
    // The boxes go up to 99999, well above the 32768 that is accepted. Too large a side can
    // therefore be typed and is refused only on OK.
    EXPECT_EQ(huge.imageWidth(), 99999);
}

TEST_F(CanvasSizeDialogs, AnchorButtonsGiveTheirAnchorAndTheCentreWhenNoneIsChecked) {
    QCanvasSizeDialog dialog(64, 48);
    showAndWait(dialog);
    EXPECT_EQ(dialog.anchor(), 4);
    EXPECT_TRUE(dialog.anchorButtons[4]->isChecked());
    // The centre comes last because it is checked when the dialog opens, and a click on a checked
    // button unchecks it.
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8, 4}) {
        click(dialog.anchorButtons[size_t(i)]);
        EXPECT_EQ(dialog.anchor(), i);
        // Counts the checked buttons, since anchor() alone would not show that the previous one
        // was left checked.
        int checked = 0;
        for (QToolButton* b : dialog.anchorButtons) checked += b->isChecked();
        EXPECT_EQ(checked, 1);
        EXPECT_FALSE(dialog.anchorButtons[size_t(i)]->text().isEmpty());
    }
    // The second click on the centre leaves no button checked at all, and anchor() then falls back
    // to 4.
    click(dialog.anchorButtons[4]);
    for (QToolButton* b : dialog.anchorButtons) EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(dialog.anchor(), 4);
    // Choosing again must also work from the state without a checked button.
    click(dialog.anchorButtons[7]);
    EXPECT_EQ(dialog.anchor(), 7);
}

TEST_F(CanvasSizeDialogs, EachAnchorButtonPlacesTheLayersWhereItPoints) {
    // From 101 x 100 to 200 x 150: the button's corner, edge or centre of
    // the old picture keeps its place, halves rounded toward zero.
    const std::pair<const char*, std::pair<int, int>> table[] = {
        {"upLeftToolButton", {0, 0}},      {"upToolButton", {50, 0}},      {"upRightToolButton", {99, 0}},
        {"leftToolButton", {0, 25}},       {"centerToolButton", {50, 25}}, {"rightToolButton", {99, 25}},
        {"bottomLeftToolButton", {0, 50}}, {"bottomToolButton", {50, 50}}, {"bottomRightToolButton", {99, 50}},
    };
    // Each row gets a new dialog, so no anchor or size is carried over. The middle column's 50
    // comes from halving each width on its own: 200 / 2 = 100 less 101 / 2 = 50. Halving the
    // difference of 99 would give 49.
    for (const auto& [name, offset] : table) {
        QCanvasSizeDialog dialog(101, 100);
        showAndWait(dialog);
        // The dialog starts unlinked, so the height typed next does not change this width.
        type(dialog.widthSpinBox, "200");
        type(dialog.heightSpinBox, "150");
        // Looked up by object name, which ties the button's place in the layout to its anchor. The
        // index in anchorButtons alone would not show a swapped pair.
        auto* button = dialog.findChild<QToolButton*>(name);
        ASSERT_TRUE(button) << name;
        click(button);
        // -1 is not in the table, so an offset that was never written cannot pass for a result.
        int dx = -1, dy = -1;
        // The cast takes the dialog's index as the command's anchor, so the two must keep the same
        // order.
        CanvasResizeCommand::anchorOffset(CanvasResizeAnchor(dialog.anchor()), 101, 100, dialog.canvasWidth(),
                                          dialog.canvasHeight(), dx, dy);
        EXPECT_EQ(std::make_pair(dx, dy), offset) << name;
    }
}

TEST_F(CanvasSizeDialogs, TooLargeASideIsRefusedAndHelpAndEscapeChangeNothing) {
    QCanvasSizeDialog dialog(64, 48);
    showAndWait(dialog);
    // The box takes 40000, and the limit of 32768 is checked only when the dialog is to be
    // accepted.
    type(dialog.widthSpinBox, "40000");
    press(dialog.widthSpinBox, Qt::Key_Return);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.contains("32768")) << messages->shown[0].text.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    // 0 is also the value of QDialog::Rejected, so it is the visible window above that shows the
    // dialog was not closed.
    EXPECT_EQ(dialog.result(), 0);
    // Help from the keyboard: the button takes the focus and Space presses it.
    QAbstractButton* help = dialog.buttonBox->button(QDialogButtonBox::Help);
    help->setFocus();
    QTest::keyClick(help, Qt::Key_Space);
    ASSERT_EQ(opened.size(), 1u);
    // The page name is put behind the documentation address from the settings.
    EXPECT_EQ(opened[0], "https://docs.example.org/v9/CanvasSize");
    EXPECT_TRUE(dialog.isVisible());
    // Without the documentation address nothing opens and the box says which
    // setting to fill.
    QSettings().remove(ServiceNetwork::documentationUrlKey);
    QTest::keyClick(help, Qt::Key_Space);
    // The count is still that of the first press, so the second one opened nothing.
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_TRUE(messages->shown[1].text.contains("\"Documentation\" on the Services page"))
        << messages->shown[1].text.toStdString();
    press(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    QImageSizeDialog image(64, 48);
    showAndWait(image);
    // The linked height becomes 32768 x 0.75 = 24576, so only the width is at the limit.
    type(image.widthSpinBox, "32768");
    press(image.widthSpinBox, Qt::Key_Return);
    EXPECT_EQ(image.result(), QDialog::Accepted) << "the largest side is allowed";
    EXPECT_EQ(messages->shown.size(), 2u) << "no box beyond the two above";
}

TEST_F(FillDialogs, FirstOpeningShowsTheDefaultsAndEveryCloseStoresTheOptions) {
    {
        // The block ends the first dialog's life before the second is made, so what the second
        // shows can only come from the settings.
        QFillDialog dialog;
        fits(dialog);
        EXPECT_EQ(dialog.colourComboBox->currentIndex(), 0);
        EXPECT_FALSE(dialog.behind());
        EXPECT_TRUE(dialog.newLayer());
        // The count includes separators, which take up an index like any other entry.
        EXPECT_EQ(dialog.colourComboBox->count(), 7);
        dialog.colourComboBox->setCurrentIndex(3);
        EXPECT_EQ(dialog.fillColor(), G3D::Color3(0.7f, 0.7f, 0.7f));
        // Both boxes are turned away from their defaults, so the dialog opened next cannot pass by
        // showing the defaults again.
        click(dialog.behindCheckBox);
        click(dialog.newLayerCheckBox);
        // Escape rejects the fill but still stores the options.
        press(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    {
        QFillDialog dialog;
        EXPECT_EQ(dialog.colourComboBox->currentIndex(), 3);
        EXPECT_TRUE(dialog.behind());
        EXPECT_FALSE(dialog.newLayer());
        // The second dialog was never shown. The click still works because it is sent to the
        // button itself.
        click(dialog.buttonBox->button(QDialogButtonBox::Help));
        ASSERT_FALSE(opened.empty());
        EXPECT_TRUE(opened.back().endsWith("/v9/Fill"));
    }
    QSmartFillDialog smart;
    fits(smart);
    EXPECT_EQ(smart.gapSpinBox->value(), 100);
    EXPECT_EQ(smart.colourComboBox->currentIndex(), 0);
    EXPECT_TRUE(smart.useCanvasBoundary());
    EXPECT_EQ(smart.mode(), 0);
    EXPECT_TRUE(smart.newLayer());
    EXPECT_EQ(smart.target(), 0);
    DialogServices::type(smart.gapSpinBox, "42");
    smart.modeComboBox->setCurrentIndex(1);
    smart.targetComboBox->setCurrentIndex(2);
    // Mode 1 halves the typed 42 to 21 for the fill, while the box and the settings keep 42.
    EXPECT_EQ(smart.gapLimit(), 21);
    // A direct reject() has to store the options too, as the settings read below show.
    smart.reject();
    QSettings settings;
    EXPECT_EQ(settings.value("UI/SmartFill/gapSpinBox").toInt(), 42) << "stored as shown, not halved";
    EXPECT_EQ(settings.value("UI/SmartFill/modeComboBox").toInt(), 1);
    EXPECT_EQ(settings.value("UI/SmartFill/targetComboBox").toInt(), 2);
}

TEST_F(FillDialogs, StoredOptionsOutOfRangeShowNoEntry) {
    QSettings settings;
    // Written before the dialogs are made, because they read their options on construction.
    settings.setValue("UI/Fill/colourComboBox", -1);
    settings.setValue("UI/SmartFill/colourComboBox", 5); // a separator
    settings.setValue("UI/SmartFill/gapSpinBox", 900);
    settings.setValue("UI/SmartFill/modeComboBox", 7);
    settings.setValue("UI/SmartFill/targetComboBox", -3);
    QFillDialog fill;
    // An index outside the entries selects nothing, rather than falling back to the first entry.
    EXPECT_EQ(fill.colourComboBox->currentIndex(), -1);
    QSmartFillDialog smart;
    EXPECT_EQ(smart.colourComboBox->currentIndex(), 5) << "applied as stored";
    // The stored 900 is held to the box's maximum of 500.
    EXPECT_EQ(smart.gapSpinBox->value(), 500);
    EXPECT_EQ(smart.mode(), -1);
    EXPECT_EQ(smart.target(), -1);
    // Only mode 1 halves, so without a mode the limit is 500 and not 250.
    EXPECT_EQ(smart.gapLimit(), 500) << "no mode does not halve";
    // Accepting writes back what the controls now hold, so the stored 900 turns into 500, and 7
    // and -3 both turn into -1.
    smart.accept();
    EXPECT_EQ(QSettings().value("UI/SmartFill/modeComboBox").toInt(), -1) << "stored again as it reads";
    EXPECT_EQ(QSettings().value("UI/SmartFill/targetComboBox").toInt(), -1);
    EXPECT_EQ(QSettings().value("UI/SmartFill/gapSpinBox").toInt(), 500);
}

TEST_F(FillDialogs, CustomColourIsPickedOnChoosingItAndKeptOnCancel) {
    QFillDialog dialog;
    showAndWait(dialog);
    picked = QColor(255, 0, 0);
    dialog.colourComboBox->setFocus();
    // The Down key steps over separators and stops at the last entry, so six presses are enough to
    // reach entry 6 and any left over change nothing.
    for (int i = 0; i < 6; ++i) QTest::keyClick(dialog.colourComboBox, Qt::Key_Down);
    ASSERT_EQ(dialog.colourComboBox->currentIndex(), 6);
    // Just one pick: neither the entries passed on the way nor surplus presses open the picker.
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(dialog.fillColor(), G3D::Color3(1, 0, 0));
    // Choosing it again needs another entry first; a cancelled pick keeps it.
    dialog.colourComboBox->setCurrentIndex(4);
    // From here on the picker answers as if cancelled.
    picked.reset();
    dialog.colourComboBox->setCurrentIndex(6);
    EXPECT_EQ(offered.size(), 2u);
    // The picker starts from the custom colour chosen before, not from the tool colour.
    EXPECT_EQ(offered.back(), QColor(255, 0, 0));
    EXPECT_EQ(dialog.fillColor(), G3D::Color3(1, 0, 0));
    dialog.accept();
    // Reopened on "Custom..." without a new pick: the current tool colour.
    QFillDialog again;
    // Only the index is stored, not the picked red, so the restored entry has no colour of its
    // own.
    EXPECT_EQ(again.colourComboBox->currentIndex(), 6);
    EXPECT_EQ(offered.size(), 2u) << "restoring the entry opens no colour dialog";
    EXPECT_EQ(again.fillColor(), QFillColourChoice::currentToolColour());
}

TEST_F(NewImageDialogs, PresetsAndTypedSizesSelectEachOther) {
    // The entry with true is a separator and takes up index 2, which puts XGA at 3. One more entry
    // stands before "Custom", so that is 5 and the count is 6.
    std::vector<PanelResolutionDefaults::Entry> presets = {
        {false, 1920, 1080, "HD"}, {false, 640, 480, "VGA"}, {true, 0, 0, ""}, {false, 1024, 768, "XGA"}};
    QNewImageDialog dialog(nullptr, presets);
    fits(dialog);
    EXPECT_TRUE(dialog.windowTitle().endsWith(": New Image"));
    ASSERT_EQ(dialog.resolutionComboBox->count(), 6);
    EXPECT_EQ(dialog.resolutionComboBox->itemText(1), "640x480 - VGA");
    EXPECT_EQ(dialog.resolutionComboBox->itemText(5), "Custom");
    EXPECT_EQ(dialog.resolutionComboBox->currentIndex(), 0);
    dialog.resolutionComboBox->setCurrentIndex(3);
    EXPECT_EQ(dialog.resolutionXSpinBox->value(), 1024);
    EXPECT_EQ(dialog.resolutionYSpinBox->value(), 768);
    // Choosing "Custom" must not touch the boxes, whereas choosing a preset fills both.
    dialog.resolutionComboBox->setCurrentIndex(5);
    EXPECT_EQ(dialog.resolutionXSpinBox->value(), 1024) << "Custom keeps the size";
    type(dialog.resolutionXSpinBox, "640");
    type(dialog.resolutionYSpinBox, "480");
    // Only the full pair 640 x 480 matches the preset. One line different, as with 481 below, and
    // the box goes back to "Custom".
    EXPECT_EQ(dialog.resolutionComboBox->currentIndex(), 1);
    type(dialog.resolutionYSpinBox, "481");
    EXPECT_EQ(dialog.resolutionComboBox->currentIndex(), 5);
    type(dialog.resolutionXSpinBox, "2");
    EXPECT_EQ(dialog.resolutionXSpinBox->value(), 640) << "below the minimum cannot be entered";
    click(dialog.buttonBox->button(QDialogButtonBox::Help));
    ASSERT_FALSE(opened.empty());
    EXPECT_TRUE(opened.back().endsWith("/v9/New_Image"));
    EXPECT_TRUE(dialog.isVisible());

    // 40000 fits into the box but not under the limit for a side, so Return brings up one message
    // and leaves the dialog open.
    type(dialog.resolutionXSpinBox, "40000");
    press(dialog.resolutionXSpinBox, Qt::Key_Return);
    EXPECT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(dialog.isVisible());

    QNewImageDialog empty(nullptr, {});
    EXPECT_EQ(empty.resolutionComboBox->count(), 2);
    // Without presets nothing is selected until a size is typed, which then selects "Custom" at
    // index 1.
    EXPECT_EQ(empty.resolutionComboBox->currentIndex(), -1);
    type(empty.resolutionXSpinBox, "100");
    EXPECT_EQ(empty.resolutionComboBox->currentIndex(), 1);
}

TEST_F(ViewSettingsDialogs, QuickMaskReadsAndWritesThePreferencesOnlyWhenApplied) {
    CanvasPreferences preferences;
    preferences.setQuickMaskColor(G3D::Color3(0.5f, 0.5f, 0.5f));
    // More digits than the box shows. It holds one decimal of a percent, so 0.3333 becomes 33.3%
    // and is read back as 0.333.
    preferences.setQuickMaskOpacity(0.3333f);
    preferences.setQuickMaskShowAsMask(false);
    QQuickMaskViewSettings dialog;
    fits(dialog);
    dialog.setFromPreferences(preferences);
    EXPECT_EQ(dialog.doubleSpinBox->text(), "33.3%");
    EXPECT_FLOAT_EQ(dialog.opacity, 0.333f);
    // 0.5 x 255 is cut to 127, which is 7f. The picker is offered the same 127 further down.
    EXPECT_TRUE(dialog.toolButton->styleSheet().contains("#7f7f7f"));
    EXPECT_EQ(dialog.comboBox->currentIndex(), 0);
    dialog.comboBox->setCurrentIndex(1);
    EXPECT_TRUE(dialog.showAsMask);
    picked = QColor(0, 255, 0);
    click(dialog.toolButton);
    EXPECT_EQ(offered.back(), QColor(127, 127, 127));
    EXPECT_TRUE(dialog.toolButton->styleSheet().contains("#00ff00"));
    // Nothing reaches the preferences until they are applied.
    EXPECT_EQ(preferences.quickMaskColor(), G3D::Color3(0.5f, 0.5f, 0.5f));
    dialog.applyToPreferences(preferences);
    EXPECT_EQ(preferences.quickMaskColor(), G3D::Color3(0, 1, 0));
    // Applying writes the rounded opacity even though nobody touched the box.
    EXPECT_FLOAT_EQ(preferences.quickMaskOpacity(), 0.333f);
    EXPECT_TRUE(preferences.quickMaskShowAsMask());
}

TEST_F(ViewSettingsDialogs, SwatchColourAndLabelComeBackAsEdited) {
    QEditColorDialog dialog;
    fits(dialog);
    dialog.color = G3D::Color3(1, 1, 1);
    dialog.colorLabel = "Paper";
    // The fields are set directly, so this call is needed to bring them into the line edit and the
    // button.
    dialog.updateUI();
    EXPECT_EQ(dialog.lineEdit->text(), "Paper");
    EXPECT_TRUE(dialog.pushButton->styleSheet().contains("#ffffff"));
    // 51, 102 and 153 divided by 255 are 0.2, 0.4 and 0.6, and in hex they are 33, 66 and 99.
    picked = QColor(51, 102, 153);
    click(dialog.pushButton);
    EXPECT_EQ(dialog.color, G3D::Color3(0.2f, 0.4f, 0.6f));
    EXPECT_TRUE(dialog.pushButton->styleSheet().contains("#336699"));
    picked.reset();
    click(dialog.pushButton);
    EXPECT_EQ(dialog.color, G3D::Color3(0.2f, 0.4f, 0.6f)) << "a cancelled pick keeps the colour";
    dialog.lineEdit->setFocus();
    dialog.lineEdit->selectAll();
    QTest::keyClick(dialog.lineEdit, Qt::Key_Backspace);
    // The label follows each edit at once, without accepting the dialog, and an empty label is
    // kept as it is.
    EXPECT_EQ(dialog.colorLabel, "");
    QTest::keyClicks(dialog.lineEdit, "Sky");
    EXPECT_EQ(dialog.colorLabel, "Sky");
}

TEST_F(ViewSettingsDialogs, GridsAndOnionSkinsRoundTripTheirRecords) {
    ViewGridsPreferences grids;
    grids.subdivisions = 6;
    grids.measuredSpacing = 64;
    grids.subdivisionColor = G3D::Color4(0.2f, 0.4f, 0.6f, 0.25f);
    QProjectGridsDialog gridsDialog;
    fits(gridsDialog);
    gridsDialog.setFromPreferences(grids, false);
    // Starts as a default record and not as a copy of grids, so that the values checked below have
    // to come through the dialog.
    ViewGridsPreferences same = ViewGridsPreferences();
    gridsDialog.applyToPreferences(same);
    EXPECT_EQ(same.subdivisions, 6);
    EXPECT_EQ(same.measuredSpacing, 64);
    EXPECT_FLOAT_EQ(same.subdivisionColor.a, 0.25f);
    EXPECT_FLOAT_EQ(same.subdivisionColor.g, 0.4f);
    type(gridsDialog.measuredSpinBox, "32");
    picked = QColor(255, 0, 0);
    click(gridsDialog.measuredColorToolButton);
    // Applied to the record the dialog was filled from, which now takes up the typed spacing and
    // the picked colour.
    gridsDialog.applyToPreferences(grids);
    EXPECT_EQ(grids.measuredSpacing, 32);
    // Only the colour channels are compared here, the alpha is left out.
    EXPECT_EQ(grids.measuredColor.rgb(), G3D::Color3(1, 0, 0));

    CanvasPreferences canvas;
    // Each side gets a different change, so records written to the wrong side would not compare
    // equal.
    canvas.onionskinNext().opacityStarting = 0.8f;
    canvas.onionskinPrev().mode = 1;
    QOnionSkinSettingsDialog onion;
    fits(onion);
    onion.setFromPreferences(canvas);
    CanvasPreferences copy;
    onion.applyToPreferences(copy);
    EXPECT_EQ(copy.onionskinPrev(), canvas.onionskinPrev());
    EXPECT_EQ(copy.onionskinNext(), canvas.onionskinNext());
    picked = QColor(0, 255, 0);
    // Side 1 is the next one and side 0 the previous one, as the checks after applying show.
    click(onion.sides[1].colorToolButton);
    onion.sides[0].modeComboBox->setCurrentIndex(0);
    onion.applyToPreferences(canvas);
    EXPECT_EQ(canvas.onionskinNext().colorisation, G3D::Color4(0, 1, 0, 1));
    EXPECT_EQ(canvas.onionskinPrev().mode, 0);
    // The starting opacity was not edited, so picking a colour and applying must leave it at 0.8.
    EXPECT_FLOAT_EQ(canvas.onionskinNext().opacityStarting, 0.8f);
}
