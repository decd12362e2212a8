// The option pages of the fill, magic wand, gradient, transform, distort,
// eyedropper, hand and lasso tools in a shown canvas tools palette: each
// page's controls against the canvas tool settings they write, those values
// kept through the settings' save and load, the pages' own rules, and the
// fill and magic wand pages' whole-layer commands.
#include "CanvasToolsPaletteFixture.h"
#include "FillLayerCommands.h"
#include "LayerText.h"
#include "PixelTestSupport.h"
#include "SmartFillLayerCommand.h"
#include "TestProject.h"
#include "UI/MessagePresenter.h"
#include "UI/Palettes/CanvasTools/QCanvasTargetPanelSettingsWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsBucketFillToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsDistortTransformToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsEyedropperToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsFreeTransformToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsGradientToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsHandToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsLassoSelectionToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsMagicWandSelectionToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsMoveToolWidget.h"
#include "UI/Colors/QCurrentColorSwatchWidget.h"
#include "ColorSwatch.h"
#include "UI/QCanvasToolsSettings.h"
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QVariant>

namespace {

// One control of a page and the setting it writes: what the user does, the
// setting read back, and the value it must hold.
struct Mapping {
    const char* what;
    // Runs inside checkMappings(), after the rows above it, so it may rely on the state they
    // leave.
    std::function<void()> act;
    std::function<QVariant()> stored;
    // Must differ from the value a reset gives, or checkMappings() fails the row: a default found
    // after loading would not prove that anything was saved.
    QVariant expected;
};

class OptionPagesTest : public CanvasToolsPaletteTest {
protected:
    // Stored settings, so that save and load really go through the store.
    void SetUp() override { app.canvasToolsSettings() = std::make_shared<QCanvasToolsSettings>(); }

    // Creates the palette on the first call and reuses it later, so one test can visit several
    // tools. The check is a non-fatal one because a function that returns a value cannot use the
    // fatal kind.
    template <class Page>
    Page* showPage(CanvasToolMode tool) {
        if (!palette) showPalette();
        makeCurrent(tool);
        auto* page = dynamic_cast<Page*>(palette->toolPage(tool));
        EXPECT_TRUE(page && page->isVisible());
        return page;
    }

    // Each row's control writes its setting; the values then survive the
    // palette's save, a reset and the palette's load, and the page shows
    // them again.
    void checkMappings(const std::vector<Mapping>& rows, const std::function<void()>& checkShown = {}) {
        // Rows run in the given order, all before the save. That lets one row open the way for the
        // next, such as choosing the range mode before typing a range width, or the quick mode
        // before typing the gap limit.
        for (const Mapping& row : rows) {
            row.act();
            EXPECT_EQ(row.stored(), row.expected) << row.what;
        }
        palette->saveUISettings("Canvas");
        // The reset wipes the values in memory between save and load. What the rows read after the
        // load can then only come from the store.
        settings().reset();
        for (const Mapping& row : rows)
            if (row.stored() == row.expected) ADD_FAILURE() << row.what << ": the reset kept the value";
        palette->loadUISettings("Canvas");
        for (const Mapping& row : rows) EXPECT_EQ(row.stored(), row.expected) << row.what << " after save and load";
        // The refresh comes after the load and before checkShown(), so the controls are compared
        // with the loaded values and not with what the clicks left in them. The last loop then
        // catches a control that writes a rounded or clamped value back while it is being filled.
        palette->updateUI();
        if (checkShown) checkShown();
        // The page's refresh writes nothing new.
        for (const Mapping& row : rows) EXPECT_EQ(row.stored(), row.expected) << row.what << " after the refresh";
    }

    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Replaces the box's text by typing, as a person does.
    static void type(QAbstractSpinBox* box, const QString& text) {
        // Selecting all makes the first key replace the old text, and Return ends the edit, so a
        // box that does not report each keystroke still takes its value. A box that does passes
        // through 2 and 25 on the way to 250; the rows look only at the final value.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

// Enum values are compared as plain numbers, so the QVariant comparison does not depend on the
// enum type being known to Qt.
QVariant asInt(auto value) { return QVariant(int(value)); }

// ---- Eyedropper, hand, lasso ----------------------------------------------------------

TEST_F(OptionPagesTest, EyedropperBoxesWriteTheirFlagsAndPersist) {
    auto* page = showPage<QCanvasToolsEyedropperToolWidget>(CanvasToolMode::Eyedropper);
    // Both boxes start checked, so the single click in each row turns its flag off, which is a
    // value the reset cannot give.
    ASSERT_TRUE(page->eyedropperVisibleLayersCheckBox->isChecked());
    checkMappings({{"sample all visible layers", [&] { click(page->eyedropperVisibleLayersCheckBox); },
                    [&] { return QVariant(settings().eyedropperAllVisibleLayers()); }, false},
                   {"composite background colour", [&] { click(page->eyedropperCompositeBackgroundColorCheckBox); },
                    [&] { return QVariant(settings().eyedropperCompositeBackgroundColor()); }, false}},
                  [&] {
                      EXPECT_FALSE(page->eyedropperVisibleLayersCheckBox->isChecked());
                      EXPECT_FALSE(page->eyedropperCompositeBackgroundColorCheckBox->isChecked());
                  });
    EXPECT_TRUE(page->eyedropperVisibleLayersCheckBox->whatsThis().contains("Visible Layers Setting"));
}

TEST_F(OptionPagesTest, HandAndLassoButtonPairsAreOneChoiceAndPersist) {
    auto* hand = showPage<QCanvasToolsHandToolWidget>(CanvasToolMode::Hand);
    ASSERT_EQ(settings().handMode(), CanvasToolHandMode::Pan);
    // A click on the checked button chooses the other mode.
    checkMappings({{"checked pan clicked", [&] { click(hand->modePanToolButton); },
                    [&] { return asInt(settings().handMode()); }, asInt(CanvasToolHandMode::Rotate)}},
                  [&] {
                      EXPECT_FALSE(hand->modePanToolButton->isChecked());
                      EXPECT_TRUE(hand->modeRotateToolButton->isChecked());
                  });
    // After the load the mode is Rotate, so this click lands on the unchecked button and simply
    // chooses it. Together with the row above, both ways of clicking the pan button are covered.
    click(hand->modePanToolButton);
    EXPECT_EQ(settings().handMode(), CanvasToolHandMode::Pan);
    EXPECT_FALSE(hand->modeRotateToolButton->isChecked());

    auto* lasso = showPage<QCanvasToolsLassoSelectionToolWidget>(CanvasToolMode::SelectLasso);
    ASSERT_EQ(settings().lassoSettings(), CanvasToolLassoMode::Freeform);
    checkMappings({{"checked freeform clicked", [&] { click(lasso->freeformToolButton); },
                    [&] { return asInt(settings().lassoSettings()); }, asInt(CanvasToolLassoMode::Polygonal)}},
                  [&] {
                      EXPECT_FALSE(lasso->freeformToolButton->isChecked());
                      EXPECT_TRUE(lasso->polygonalToolButton->isChecked());
                  });
    click(lasso->freeformToolButton);
    EXPECT_EQ(settings().lassoSettings(), CanvasToolLassoMode::Freeform);
    EXPECT_FALSE(lasso->polygonalToolButton->isChecked());
}

TEST_F(OptionPagesTest, AModeOutsideTheChoicesLeavesTheButtonsAsTheyWere) {
    auto* hand = showPage<QCanvasToolsHandToolWidget>(CanvasToolMode::Hand);
    // The cast stores a number that neither button stands for. The refresh then has nothing to
    // check, so the earlier choice stays visible.
    settings().setHandMode(CanvasToolHandMode(5));
    palette->updateUI();
    EXPECT_TRUE(hand->modePanToolButton->isChecked());
    EXPECT_FALSE(hand->modeRotateToolButton->isChecked());
    // The stored 5 must survive. A refresh that wrote the visible button's mode back would replace
    // it with Pan.
    EXPECT_EQ(int(settings().handMode()), 5);

    auto* lasso = showPage<QCanvasToolsLassoSelectionToolWidget>(CanvasToolMode::SelectLasso);
    // The lasso page keeps the same rule for a negative value: Freeform stays checked and -1 stays
    // stored.
    settings().setLassoSettings(CanvasToolLassoMode(-1));
    palette->updateUI();
    EXPECT_TRUE(lasso->freeformToolButton->isChecked());
    EXPECT_FALSE(lasso->polygonalToolButton->isChecked());
    EXPECT_EQ(int(settings().lassoSettings()), -1);
}

TEST_F(OptionPagesTest, AHiddenPageDoesNotRefreshAndShowsTheStoredValuesWhenItsToolReturns) {
    auto* page = showPage<QCanvasToolsEyedropperToolWidget>(CanvasToolMode::Eyedropper);
    makeCurrent(CanvasToolMode::Hand);
    settings().setEyedropperAllVisibleLayers(false);
    // Called directly on the page while the hand tool is current. The box keeps its old check mark
    // although the setting is already false, and it catches up only when its own tool becomes
    // current again.
    page->updateUI();
    EXPECT_TRUE(page->eyedropperVisibleLayersCheckBox->isChecked());
    makeCurrent(CanvasToolMode::Eyedropper);
    EXPECT_FALSE(page->eyedropperVisibleLayersCheckBox->isChecked());
}

// ---- Gradient -------------------------------------------------------------------------

TEST_F(OptionPagesTest, GradientControlsWriteTheGradientSettingsAndPersist) {
    auto* page = showPage<QCanvasToolsGradientToolWidget>(CanvasToolMode::Gradient);
    // Set before the rows run, because the colour A button copies whatever the tool colour is at
    // the moment of the click.
    settings().setCurrentToolColorRGB(G3D::Color3(0.25f, 0.5f, 1.0f));
    // Stored and expected colours both pass through this conversion, so any rounding in QColor
    // affects the two sides alike.
    auto colour = [](const G3D::Color3& c) { return QVariant(QColor::fromRgbF(c.r, c.g, c.b)); };
    checkMappings(
        {{"interactive preview", [&] { click(page->livePreviewCheckBox); },
          [&] { return QVariant(settings().gradientInteractivePreview()); }, false},
         {"colour A from the current colour", [&] { click(page->fromCurrentColorAToolButton); },
          [&] { return colour(settings().gradientColorA()); }, colour(G3D::Color3(0.25f, 0.5f, 1.0f))},
         {"opacity A slider", [&] { page->opacityAHorizontalSlider->setValue(37); },
          [&] { return QVariant(settings().gradientOpacityA()); }, QVariant(0.37f)},
         {"opacity B box beyond 100 %", [&] { type(page->opacityBDoubleSpinBox, "250"); },
          [&] { return QVariant(settings().gradientOpacityB()); }, QVariant(2.5f)},
         {"behind", [&] { click(page->behindCheckBox); }, [&] { return QVariant(settings().gradientBehind()); }, true},
         {"new layer", [&] { click(page->newLayerCheckBox); }, [&] { return QVariant(settings().gradientNewLayer()); },
          false}},
        [&] {
            EXPECT_EQ(page->opacityADoubleSpinBox->text(), "37.00%");
            EXPECT_EQ(page->opacityAHorizontalSlider->value(), 37);
            // The box goes beyond the slider: 250 typed is stored as 2.5 while the slider stops at
            // 100. Its 100 must not flow back, or the check after the refresh would find 1.0 in
            // place of 2.5.
            EXPECT_EQ(page->opacityBHorizontalSlider->value(), 100);
            EXPECT_FALSE(page->livePreviewCheckBox->isChecked());
            EXPECT_TRUE(page->behindCheckBox->isChecked());
        });
    // The swatch shows the copied colour, and later tool colours do not follow.
    EXPECT_EQ(page->colorASwatch->colorSwatch()->color(), G3D::Color3(0.25f, 0.5f, 1.0f));
    // Colour A was copied at the click and is not linked to the tool colour, so turning the tool
    // yellow and refreshing leaves the stored gradient colour alone.
    settings().setCurrentToolColorRGB(G3D::Color3(1, 1, 0));
    palette->updateUI();
    EXPECT_EQ(settings().gradientColorA(), G3D::Color3(0.25f, 0.5f, 1.0f));
}

TEST_F(OptionPagesTest, GradientOpacityPairsFollowEachOther) {
    auto* page = showPage<QCanvasToolsGradientToolWidget>(CanvasToolMode::Gradient);
    type(page->opacityADoubleSpinBox, "0");
    EXPECT_EQ(settings().gradientOpacityA(), 0.0f);
    // The slider cannot show 0 and rests at 1. The zero already stored must stay, so the slider's
    // move may not write 0.01.
    EXPECT_EQ(page->opacityAHorizontalSlider->value(), 1); // the slider's minimum

    // The refresh truncates the single precision product: 0.53 comes back
    // at 52 on the slider, while the box shows the stored percent.
    page->opacityBHorizontalSlider->setValue(53);
    EXPECT_EQ(settings().gradientOpacityB(), 0.53f);
    EXPECT_EQ(page->opacityBHorizontalSlider->value(), 52);
    EXPECT_EQ(page->opacityBDoubleSpinBox->text(), "53.00%");
    // The slider moved from 53 to 52 by itself during the refresh. Had that move counted as an
    // edit, 0.52 would be stored now, and each further refresh could lower it again.
    EXPECT_EQ(settings().gradientOpacityB(), 0.53f);
    // In single precision 0.59 times 100 comes out just under 59 and is cut to 58, whereas 0.37
    // times 100 gives 37 and stays. Rounding to the nearest whole number would fail the first
    // check.
    EXPECT_EQ(QCanvasToolsGradientToolWidget::opacitySliderPosition(0.59f), 58);
    EXPECT_EQ(QCanvasToolsGradientToolWidget::opacitySliderPosition(0.37f), 37);
}

// ---- Fill and magic wand --------------------------------------------------------------

TEST_F(OptionPagesTest, FillControlsWriteTheFillSettingsAndPersist) {
    auto* page = showPage<QCanvasToolsBucketFillToolWidget>(CanvasToolMode::Fill);
    // The bucket section is the visible one at the start. The tolerance and range rows therefore
    // come first, and the quick section's rows follow the click on the mode button.
    ASSERT_EQ(settings().fillMode(), CanvasToolFillMode::Bucket);
    checkMappings({{"tolerance box", [&] { type(page->paintBucketToleranceDoubleSpinBox, "12.5"); },
                    [&] { return QVariant(settings().paintBucketFillTolerance()); }, QVariant(0.125f)},
                   {"restrict to range", [&] { click(page->restrictToRangeToolButton); },
                    [&] { return asInt(settings().paintBucketFillMode()); }, asInt(CanvasToolFillBoundaryMode::Range)},
                   {"range width", [&] { type(page->paintBucketRangeXDoubleSpinBox, "250"); },
                    [&] { return QVariant(settings().paintBucketFillRangeX()); }, 250},
                   {"range height", [&] { type(page->paintBucketRangeYDoubleSpinBox, "75"); },
                    [&] { return QVariant(settings().paintBucketFillRangeY()); }, 75},
                   {"mode", [&] { click(page->modeQuickButton); }, [&] { return asInt(settings().fillMode()); },
                    asInt(CanvasToolFillMode::Quick)},
                   {"gap limit", [&] { type(page->quickGapSpinBox, "40"); },
                    [&] { return QVariant(settings().smartFillExpandAmount()); }, 40},
                   {"canvas boundary", [&] { click(page->quickUseCanvasBoundaryCheckBox); },
                    [&] { return QVariant(settings().smartFillUseCanvasBoundary()); }, false},
                   {"new layer", [&] { click(page->quickNewLayerCheckBox); },
                    [&] { return QVariant(settings().smartFillNewLayer()); }, false}},
                  [&] {
                      EXPECT_TRUE(page->quickFrame->isVisible());
                      EXPECT_FALSE(page->bucketFrame->isVisible());
                      EXPECT_TRUE(page->modeQuickButton->isChecked());
                      EXPECT_FALSE(page->quickNewLayerCheckBox->isChecked());
                      // The slider holds whole percents, so 12.5 shows as 12. The stored 0.125 is
                      // checked again after the refresh, so the slider's 12 may not replace it.
                      EXPECT_EQ(page->paintBucketToleranceHorizontalSlider->value(), 12);
                      EXPECT_TRUE(page->paintBucketRangeFrame->isEnabled());
                      EXPECT_TRUE(page->restrictToRangeToolButton->isChecked());
                      EXPECT_FALSE(page->restrictToCanvasToolButton->isChecked());
                  });
    // The magic wand's settings stayed at their defaults.
    EXPECT_EQ(settings().magicWandFillTolerance(), 0.15f);
    EXPECT_EQ(settings().magicWandFillMode(), CanvasToolFillBoundaryMode::Canvas);
    EXPECT_EQ(settings().smartSelectionFillExpandAmount(), 100);
}

TEST_F(OptionPagesTest, MagicWandControlsWriteTheSelectionSettingsOnly) {
    auto* page = showPage<QCanvasToolsMagicWandSelectionToolWidget>(CanvasToolMode::SelectMagicWand);
    EXPECT_EQ(page->modeBucketButton->text(), "Magic Wand");
    EXPECT_TRUE(page->modeBucketButton->whatsThis().contains("Magix Wand: Classic 'Magic Wand' Selection."));
    // A selection goes into no layer: the new layer row controls nothing.
    EXPECT_FALSE(page->quickNewLayerCheckBox->isVisibleTo(page));
    // The slider's 40 is stored as the fraction 0.4. The range mode is reached here by clicking
    // the canvas button that is already checked, which chooses the other of the two, whereas the
    // fill page's rows click the range button itself.
    checkMappings({{"tolerance slider", [&] { page->selectMagicWandToleranceHorizontalSlider->setValue(40); },
                    [&] { return QVariant(settings().magicWandFillTolerance()); }, QVariant(0.4f)},
                   {"restrict to range", [&] { click(page->restrictToCanvasToolButton); },
                    [&] { return asInt(settings().magicWandFillMode()); }, asInt(CanvasToolFillBoundaryMode::Range)},
                   {"range width", [&] { type(page->selectMagicWandRangeXDoubleSpinBox, "320"); },
                    [&] { return QVariant(settings().magicWandFillRangeX()); }, 320},
                   {"range height", [&] { type(page->selectMagicWandRangeYDoubleSpinBox, "640"); },
                    [&] { return QVariant(settings().magicWandFillRangeY()); }, 640},
                   {"mode", [&] { click(page->modeQuickButton); },
                    [&] { return asInt(settings().selectionFillMode()); }, asInt(CanvasToolFillMode::Quick)},
                   {"gap limit", [&] { type(page->quickGapSpinBox, "60"); },
                    [&] { return QVariant(settings().smartSelectionFillExpandAmount()); }, 60},
                   {"canvas boundary", [&] { click(page->quickUseCanvasBoundaryCheckBox); },
                    [&] { return QVariant(settings().smartSelectionFillUseCanvasBoundary()); }, false}},
                  [&] {
                      EXPECT_TRUE(page->quickFrame->isVisible());
                      EXPECT_EQ(page->selectMagicWandToleranceDoubleSpinBox->text(), "40.0%");
                      EXPECT_TRUE(page->selectMagicWandRangeFrame->isEnabled());
                  });
    // The reverse of the check at the end of the fill test: after each wand control has written,
    // the fill settings still hold their defaults of 0.15, 1000 and 100.
    EXPECT_EQ(settings().fillMode(), CanvasToolFillMode::Bucket);
    EXPECT_EQ(settings().paintBucketFillTolerance(), 0.15f);
    EXPECT_EQ(settings().paintBucketFillRangeX(), 1000);
    EXPECT_EQ(settings().smartFillExpandAmount(), 100);
    EXPECT_TRUE(settings().smartFillUseCanvasBoundary());
}

TEST_F(OptionPagesTest, FillModeAndRestrictButtonsAlwaysKeepOneChecked) {
    auto* page = showPage<QCanvasToolsBucketFillToolWidget>(CanvasToolMode::Fill);
    // The first three values are the buttons and the last three their sections, both in the order
    // quick, opacity, bucket. In a consistent state the two halves are equal, such as 0 0 1 and 0
    // 0 1 for the bucket mode.
    auto modes = [&] {
        return std::vector<bool>{page->modeQuickButton->isChecked(),  page->modeOpacityButton->isChecked(),
                                 page->modeBucketButton->isChecked(), page->quickFrame->isVisible(),
                                 page->opacityFrame->isVisible(),     page->bucketFrame->isVisible()};
    };
    EXPECT_EQ(modes(), (std::vector<bool>{false, false, true, false, false, true}));
    // Three modes leave no single other one to switch to, so a click on the checked button changes
    // nothing. The two restrict buttons further down behave differently and swap.
    click(page->modeBucketButton); // already checked: stays
    EXPECT_EQ(settings().fillMode(), CanvasToolFillMode::Bucket);
    EXPECT_EQ(modes(), (std::vector<bool>{false, false, true, false, false, true}));
    click(page->modeOpacityButton);
    EXPECT_EQ(settings().fillMode(), CanvasToolFillMode::Opacity);
    EXPECT_EQ(modes(), (std::vector<bool>{false, true, false, false, true, false}));

    // Returns to the bucket section, since the restrict buttons sit there and a click needs them
    // visible. The range boxes start disabled because the boundary mode is still Canvas.
    click(page->modeBucketButton);
    ASSERT_FALSE(page->paintBucketRangeFrame->isEnabled());
    click(page->restrictToCanvasToolButton); // the checked one: the other mode
    EXPECT_EQ(settings().paintBucketFillMode(), CanvasToolFillBoundaryMode::Range);
    EXPECT_TRUE(page->paintBucketRangeFrame->isEnabled());
    EXPECT_TRUE(page->restrictToRangeToolButton->isChecked());
    // The same swap in the other direction: the range button is the checked one now, so clicking
    // it goes back to Canvas and disables the range boxes.
    click(page->restrictToRangeToolButton);
    EXPECT_EQ(settings().paintBucketFillMode(), CanvasToolFillBoundaryMode::Canvas);
    EXPECT_FALSE(page->paintBucketRangeFrame->isEnabled());
    EXPECT_TRUE(page->restrictToCanvasToolButton->isChecked());
    EXPECT_FALSE(page->restrictToRangeToolButton->isChecked());
}

TEST_F(OptionPagesTest, FillToleranceIsPercentOfAFractionAndShowingClampsStoredValues) {
    auto* page = showPage<QCanvasToolsBucketFillToolWidget>(CanvasToolMode::Fill);
    // The stored fraction 0.15 is shown times 100, as 15.0% in the box and 15 on the slider.
    EXPECT_EQ(page->paintBucketToleranceDoubleSpinBox->text(), "15.0%");
    EXPECT_EQ(page->paintBucketToleranceHorizontalSlider->value(), 15);
    page->paintBucketToleranceHorizontalSlider->setValue(40);
    EXPECT_EQ(settings().paintBucketFillTolerance(), 0.4f);
    page->paintBucketToleranceHorizontalSlider->setValue(0);
    EXPECT_EQ(settings().paintBucketFillTolerance(), 0.01f); // the box's minimum
    EXPECT_EQ(page->paintBucketToleranceDoubleSpinBox->text(), "1.0%");

    struct Case {
        const char* what;
        // Writes the setting behind the page's back, so that only the following refresh can change
        // it.
        std::function<void()> store;
        std::function<QVariant()> stored;
        QVariant expected;
    };
    // These boxes write back what they can hold. 0.1234 is 12.34 %, which a box with one decimal
    // turns into 12.3, so 0.123 is stored; a range of 20000 becomes 10000 and a gap of 600 becomes
    // 500. The gap row works in the bucket mode too, so a refresh also reaches the boxes of a
    // hidden section.
    const Case cases[] = {
        {"tolerance with more decimals than the box", [&] { settings().setPaintBucketFillTolerance(0.1234f); },
         [&] { return QVariant(settings().paintBucketFillTolerance()); }, QVariant(0.123f)},
        {"range beyond the box", [&] { settings().setPaintBucketFillRangeX(20000); },
         [&] { return QVariant(settings().paintBucketFillRangeX()); }, 10000},
        {"gap beyond the box", [&] { settings().setSmartFillExpandAmount(600); },
         [&] { return QVariant(settings().smartFillExpandAmount()); }, 500},
        // 0.53 x 100 is 52.999996 in single precision: showing it must not
        // store 52 %.
        {"tolerance just under a whole percent", [&] { settings().setPaintBucketFillTolerance(0.53f); },
         [&] { return QVariant(settings().paintBucketFillTolerance()); }, QVariant(0.53f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.store();
        palette->updateUI();
        EXPECT_EQ(c.stored(), c.expected);
        // A second refresh must change nothing more. A value that lost a little at each showing
        // would pass the first check and fail here.
        palette->updateUI();
        EXPECT_EQ(c.stored(), c.expected);
    }
    // The last row's value is still in place: 0.53 appears as 53.0% although the single precision
    // product lies just below 53.
    EXPECT_EQ(page->paintBucketToleranceDoubleSpinBox->text(), "53.0%");
}

// The current panel's canvas with `count` selected layers, the first
// current; each holds a patch of its own.
class WholeLayerFillTest : public OptionPagesTest {
protected:
    // The base step comes first because it installs the settings that the palette is later built
    // over.
    void SetUp() override {
        OptionPagesTest::SetUp();
        // A plain pointer that this class does not own; the panel has to outlive its use in the
        // tests.
        canvas = panel->canvas(false);
        ASSERT_TRUE(canvas);
    }
    // Adds new layers at each call and leaves the earlier ones in the canvas, unselected. The
    // returned list follows the order of creation, and its first entry is the current layer.
    std::vector<std::shared_ptr<Layer>> selectLayers(int count) {
        std::vector<std::shared_ptr<Layer>> layers;
        // Each new layer is placed relative to the one added before it, beginning with the
        // canvas's first layer.
        std::string below = canvas->getLayer(0)->uuid();
        for (int i = 0; i < count; ++i) {
            auto layer = std::make_shared<Layer>("Lines " + std::to_string(i));
            canvas->addLayer(layer, below, false, false);
            // Each strip starts one pixel further right than the last, from x 10 for the first
            // layer to x 15 for a sixth. All are 20 wide, so x 15 lies inside each of them, and
            // the opacity test reads its pixels there.
            pixeltest::paint(*layer, 10 + i, 10, 20, 2, {0, 0, 0, 255});
            // The pixels were painted directly, so the box is rebuilt to enclose them before a
            // command uses the layer.
            layer->generateBoundingBox();
            below = layer->uuid();
            layers.push_back(layer);
        }
        // Only these layers are selected (a layer is selected by being listed).
        canvas->setCurrentLayer(layers.front(), true);
        for (const auto& layer : layers) canvas->currentSelectedtLayerUuids()[layer->uuid()] = true;
        return layers;
    }
    // Null when nothing has run, which makes the casts in the tests null as well. Callers keep
    // only a raw pointer from it; that pointer stays valid as long as the undo queue holds the
    // command.
    std::shared_ptr<Command> newest() { return tools.undoQueue().empty() ? nullptr : tools.undoQueue().back(); }
    // Messages pile up over a whole test and other titles may be among them, so tests that run
    // several steps compare the count before and after a click.
    size_t warnings() const {
        size_t n = 0;
        for (const auto& m : tools.messages())
            if (m.title == "Quick Matte Fill:") ++n;
        return n;
    }

    Canvas* canvas = nullptr;
};

TEST_F(WholeLayerFillTest, QuickMatteFillsTheSelectedLayersOneByOneOrTogetherIntoANewLayer) {
    auto* page = showPage<QCanvasToolsBucketFillToolWidget>(CanvasToolMode::Fill);
    // The apply button belongs to the quick section, which has to be showing before the button can
    // be clicked.
    click(page->modeQuickButton);
    struct Case {
        const char* what;
        int layers;
        bool newLayer;
        int coveringAllEdges; // index of a layer reaching past all edges, or -1
        const char* history;  // "" when nothing runs
        int children;         // of the compound; -1 for a single command
        bool progress;
        size_t warnings;
    };
    // Several layers filled into a new layer go through one single command, while filling in
    // place, or filling just one layer, gives a compound with a child for each accepted layer. In
    // the third row the middle layer is refused with a warning and the other two are still filled,
    // hence two children.
    const Case cases[] = {
        {"one layer into a new layer", 1, true, -1, "Quick Matte Fill Layers", 1, false, 0},
        {"three layers into one new layer", 3, true, -1, "Quick Matte Fill", -1, false, 0},
        {"three layers in place, one refused", 3, false, 1, "Quick Matte Fill Layers", 2, true, 1},
        {"one layer refused: the compound still runs, empty", 1, false, 0, "Quick Matte Fill Layers", 0, false, 1},
        {"three layers together past every edge", 3, true, 2, "", 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<Layer>> layers = selectLayers(c.layers);
        // The canvas is 64 by 48. A patch from -2, -2 that is 70 wide and 54 high ends at 68 and
        // 52, so it passes all four edges and leaves no outside for the fill.
        if (c.coveringAllEdges >= 0)
            pixeltest::paint(*layers[size_t(c.coveringAllEdges)], -2, -2, 70, 54, {9, 9, 9, 255});
        // The extra patch was painted after selectLayers() had built the boxes, so they are built
        // again before the click.
        for (const auto& layer : layers) layer->generateBoundingBox();
        // The box keeps its state from the previous row, so it is clicked only when that differs.
        // The check below confirms that the setting followed.
        if (page->quickNewLayerCheckBox->isChecked() != c.newLayer) click(page->quickNewLayerCheckBox);
        ASSERT_EQ(settings().smartFillNewLayer(), c.newLayer);
        tools.undoQueue().clear();
        // The undo queue is emptied for each row but the messages are not, so the row's warnings
        // are counted from here.
        const size_t before = warnings();
        click(page->quickApplyWholeLayerPushButton);
        EXPECT_EQ(warnings() - before, c.warnings);
        // Only the fifth row gets here: its layers are filled together, so one layer past every
        // edge refuses the whole command. Nothing is queued, unlike the fourth row, whose refused
        // layer leaves an empty compound.
        if (!*c.history) {
            EXPECT_TRUE(tools.undoQueue().empty());
            continue;
        }
        // One click makes one undo step, however many layers are filled.
        ASSERT_EQ(tools.undoQueue().size(), 1u);
        EXPECT_EQ(tools.newestUndoName(), c.history);
        auto* compound = dynamic_cast<CompoundCommand*>(newest().get());
        if (c.children < 0) {
            EXPECT_TRUE(dynamic_cast<SmartFillLayerCommand*>(newest().get()));
        } else {
            ASSERT_TRUE(compound);
            EXPECT_EQ(compound->children().size(), size_t(c.children));
            // The progress display is expected for the run over three layers and not for the run
            // over one. It is still expected with a refused layer that leaves only two children.
            EXPECT_EQ(compound->showProgress(), c.progress);
        }
    }
}

TEST_F(WholeLayerFillTest, OpacityFillRecoloursEachSelectedLayerWithProgressAboveFive) {
    auto* page = showPage<QCanvasToolsBucketFillToolWidget>(CanvasToolMode::Fill);
    click(page->modeOpacityButton);
    // The opacity fill takes the current tool colour, so red has to be set before the click. The
    // black strips should then turn red and stay opaque.
    settings().setCurrentToolColorRGB(G3D::Color3(1, 0, 0));
    std::vector<std::shared_ptr<Layer>> layers = selectLayers(6);
    click(page->opacityApplyWholeLayerPushButton);
    ASSERT_EQ(tools.newestUndoName(), "Opacity Fill Layers");
    auto* compound = dynamic_cast<CompoundCommand*>(newest().get());
    ASSERT_TRUE(compound);
    EXPECT_EQ(compound->children().size(), 6u);
    EXPECT_TRUE(compound->showProgress());
    for (const auto& layer : layers) EXPECT_EQ(pixeltest::pixel(*layer, 15, 10), (pixeltest::RGBA{255, 0, 0, 255}));

    // Taking one uuid out of the map deselects that layer. Six layers showed progress and the
    // remaining five do not, which pins the limit from both sides.
    canvas->currentSelectedtLayerUuids().erase(layers.back()->uuid());
    click(page->opacityApplyWholeLayerPushButton);
    compound = dynamic_cast<CompoundCommand*>(newest().get());
    ASSERT_TRUE(compound);
    EXPECT_EQ(compound->children().size(), 5u);
    EXPECT_FALSE(compound->showProgress());

    // A selected group alone, with no current layer: the group is the one
    // layer filled, its unselected child is not taken with it.
    auto group = std::make_shared<Layer>("Group", LayerType::Group);
    canvas->addLayer(group, layers.front()->uuid(), false, false);
    // The child goes into the group but is not entered in the selection map. If the command
    // gathered the contents of a selected group, two children would be found below.
    canvas->addLayer(std::make_shared<Layer>("Inside"), group->uuid(), true, false);
    canvas->setCurrentLayer(std::string(), true);
    canvas->currentSelectedtLayerUuids()[group->uuid()] = true;
    // Guards the set-up: with a current layer left over, the single child could be that layer and
    // not the group.
    ASSERT_FALSE(canvas->getCurrentLayer());
    tools.undoQueue().clear();
    click(page->opacityApplyWholeLayerPushButton);
    ASSERT_EQ(tools.newestUndoName(), "Opacity Fill Layers");
    compound = dynamic_cast<CompoundCommand*>(newest().get());
    ASSERT_TRUE(compound);
    EXPECT_EQ(compound->children().size(), 1u);
}

TEST_F(WholeLayerFillTest, ApplyButtonsDoNothingWithoutSelectedLayersOrCurrentPanel) {
    auto* fill = showPage<QCanvasToolsBucketFillToolWidget>(CanvasToolMode::Fill);
    // Covers an empty selection first. The quick and opacity commands of the fill page and the
    // opacity command of the wand page must each return without a command or a message.
    canvas->currentSelectedtLayerUuids().clear();
    click(fill->modeQuickButton);
    click(fill->quickApplyWholeLayerPushButton);
    click(fill->modeOpacityButton);
    click(fill->opacityApplyWholeLayerPushButton);
    auto* wand = showPage<QCanvasToolsMagicWandSelectionToolWidget>(CanvasToolMode::SelectMagicWand);
    click(wand->modeOpacityButton);
    click(wand->opacityApplyWholeLayerPushButton);
    selectLayers(2);
    // Now layers are selected but no panel is current, so the selection can no longer be what
    // stops the commands.
    project.project().setCurrentPanelUuid("", false, false);
    // The handlers are called directly here. The fill page's tool is not the current one any more,
    // and no click is needed to reach the missing panel case.
    wand->setQuickApplyWholeLayerPushButton();
    fill->setOpacityApplyWholeLayerPushButton();
    EXPECT_TRUE(tools.undoQueue().empty());
    // Silence is part of the rule: having nothing to work on brings no warning, unlike a layer
    // that runs past every edge.
    EXPECT_TRUE(tools.messages().empty());
}

TEST_F(WholeLayerFillTest, MagicWandWholeLayerSelectionsAreSingleCommandsThatReplaceTheSelection) {
    auto* page = showPage<QCanvasToolsMagicWandSelectionToolWidget>(CanvasToolMode::SelectMagicWand);
    std::vector<std::shared_ptr<Layer>> layers = selectLayers(3);
    click(page->modeOpacityButton);
    click(page->opacityApplyWholeLayerPushButton);
    // Three layers are selected, yet one plain command is queued. The fill page would make a
    // compound with a child for each layer; a selection is built from all the layers at once.
    ASSERT_EQ(tools.undoQueue().size(), 1u);
    EXPECT_EQ(tools.newestUndoName(), "Opacity Fill");
    EXPECT_TRUE(dynamic_cast<OpacityFillLayerCommand*>(newest().get()));
    EXPECT_FALSE(newest()->showProgress());
    // The result is a mask selection, so the canvas has to be in the quick mask mode after the
    // command.
    EXPECT_EQ(canvas->selectionMode(), CanvasSelectionMode::QuickMask);

    click(page->modeQuickButton);
    // Taken before the click because a quick fill on the fill page can add a layer. Here the count
    // must stay the same.
    const size_t layerCount = canvas->getLayers().size();
    click(page->quickApplyWholeLayerPushButton);
    ASSERT_EQ(tools.undoQueue().size(), 2u);
    EXPECT_EQ(tools.newestUndoName(), "Quick Matte Fill");
    EXPECT_TRUE(dynamic_cast<SmartFillLayerCommand*>(newest().get()));
    EXPECT_EQ(canvas->getLayers().size(), layerCount); // a selection, no new layer

    // Together past every canvas edge: one warning, no selection made.
    pixeltest::paint(*layers[0], -2, -2, 10, 10, {9, 9, 9, 255});
    pixeltest::paint(*layers[2], 60, 40, 10, 10, {9, 9, 9, 255});
    for (const auto& layer : layers) layer->generateBoundingBox();
    click(page->quickApplyWholeLayerPushButton);
    EXPECT_EQ(warnings(), 1u);
    // The queue still holds the two earlier commands, so the refused selection left no undo step.
    EXPECT_EQ(tools.undoQueue().size(), 2u);
}

// ---- Transform and distort ------------------------------------------------------------

TEST_F(OptionPagesTest, FreeTransformOnCompleteBoxesPersistAndSectionsSizeThePalette) {
    auto* page = showPage<QCanvasToolsFreeTransformToolWidget>(CanvasToolMode::Transform);
    // Both boxes start unchecked, so one click in each row stores true and the reset brings back
    // false.
    checkMappings({{"switch to previous tool", [&] { click(page->switchPrevToolCheckBox); },
                    [&] { return QVariant(settings().transformOnCompleteSwitchToPreviousTool()); }, true},
                   {"clear selection mask", [&] { click(page->clearSelectionMaskCheckBox); },
                    [&] { return QVariant(settings().transformOnCompleteClearSelectionMask()); }, true}},
                  [&] {
                      EXPECT_TRUE(page->switchPrevToolCheckBox->isChecked());
                      EXPECT_TRUE(page->clearSelectionMaskCheckBox->isChecked());
                  });

    // The part of the palette's minimum height that does not belong to the page. With only the
    // preset section open the page needs 183, which gives 276 in all.
    const int header = 93;
    EXPECT_EQ(palette->minimumPaletteSize().height(), header + 183);
    EXPECT_TRUE(page->addPresetTransformVisibilityFrame->isVisible());
    EXPECT_FALSE(page->addCustomTransformVisibilityFrame->isVisible());
    struct Step {
        QToolButton* button;
        int height;
    };
    // Each click toggles one section and the heights build up, so the order counts. From 183,
    // opening the custom section adds 104 and gives 287, closing the presets takes away 58 and
    // gives 229, and opening the target panels adds 58 and gives 287 again.
    const Step steps[] = {{page->addCustomTransformVisibilityToolButton, 287},
                          {page->addPresetTransformVisibilityToolButton, 229},
                          {page->targetPanelVisibilityToolButton, 287}};
    for (const Step& s : steps) {
        click(s.button);
        EXPECT_EQ(page->pageHeight(), s.height) << s.button->objectName().toStdString();
        // The palette's minimum has to follow each click at once, without a separate refresh from
        // the test.
        EXPECT_EQ(palette->minimumPaletteSize().height(), header + s.height);
    }
    EXPECT_TRUE(page->addCustomTransformVisibilityFrame->isVisible());
    EXPECT_FALSE(page->addPresetTransformVisibilityFrame->isVisible());
    EXPECT_TRUE(page->targetPanelVisibilityFrame->isVisible());
    // The strip in it chooses the panels the tool acts on, and follows the
    // settings when the page refreshes.
    QCanvasTargetPanelSettingsWidget* strip = page->targetPanelSettingsWidget;
    ASSERT_TRUE(strip->isVisible());
    click(strip->targetPanelsPanelSelectedToolButton);
    EXPECT_EQ(settings().targetPanelsMode(), CanvasToolTargetPanelsMode::Selected);
    // Changed in the settings and not by a click, so the strip can only learn of it through the
    // page's refresh.
    settings().setTargetPanelsMode(CanvasToolTargetPanelsMode::Current);
    palette->updateUI();
    EXPECT_TRUE(strip->targetPanelsPanelCurrentToolButton->isChecked());
    EXPECT_FALSE(strip->targetPanelsPanelSelectedToolButton->isChecked());

    // Only the target panels section is stored, in the key the pages share.
    palette->saveUISettings("Canvas");
    EXPECT_TRUE(QSettings().value("UI/Canvas/Canvas Tools/showTargetPanelSettings").toBool());
    // Both flags are cleared in memory after the save. The load turns the target panels flag back
    // on, while the custom flag stays off because it has no stored value; that difference shows
    // which section is kept.
    page->showTargetPanelSettings = false;
    page->addCustomTransformVisible = false;
    page->loadUISettings("Canvas");
    EXPECT_TRUE(page->showTargetPanelSettings);
    EXPECT_FALSE(page->addCustomTransformVisible);
}

TEST_F(OptionPagesTest, FreeTransformButtonsWithoutACanvasViewDoNothing) {
    auto* page = showPage<QCanvasToolsFreeTransformToolWidget>(CanvasToolMode::Transform);
    // Opens the custom section so that its button is visible for the click in the loop.
    click(page->addCustomTransformVisibilityToolButton);
    for (QToolButton* button : {page->transformFlipHorizontalToolButton, page->transformFlipVerticalToolButton,
                                page->transformRotateMinus45ToolButton, page->transformRotatePlus45ToolButton,
                                page->addCustomTransformToolButton})
        click(button);
    // With no canvas view there is nothing to transform, so none of the five buttons may leave an
    // undo step. The rotate buttons must not change the rotation box either.
    EXPECT_TRUE(tools.undoQueue().empty());
    EXPECT_EQ(page->roateDoubleSpinBox->value(), 0.0);
    EXPECT_EQ(page->scaleXDoubleSpinBox->maximum(), 99.99);
    EXPECT_EQ(page->scaleYDoubleSpinBox->maximum(), 99.0);
    EXPECT_TRUE(page->transformRotatePlus45ToolButton->whatsThis().contains("clockwise 45 degree"));
}

TEST(FreeTransformPageRules, RotationBoxDegreesBecomeSinglePrecisionRadians) {
    // The checks are exact, so the result must be the nearest single precision value: 90 degrees
    // is half of pi, 1.5707964. The last line shows that the sign is kept and that a full turn is
    // not reduced to 0.
    EXPECT_EQ(transformRotationRadians(90.0), 1.5707964f);
    EXPECT_EQ(transformRotationRadians(45.0), 0.78539819f);
    EXPECT_EQ(transformRotationRadians(-360.0), -6.2831855f);
}

TEST(FreeTransformPageRules, ThePaintOnlyProductHasNoTargetPanelsRow) {
    // The product is chosen when the application object is built, so the test makes its own
    // instead of using the fixture. It must exist before the page, as a widget needs an
    // application.
    UIApplication app(ApplicationProduct::Daubmere);
    QCanvasToolsFreeTransformToolWidget page(nullptr);
    // 20 less than the 183 of the same page in the palette tests, because the target panels row is
    // left out.
    EXPECT_EQ(page.pageHeight(), 163);
    page.showTargetPanelSettings = true;
    // Asking for the section changes nothing: neither the row nor the strip may add height here.
    EXPECT_EQ(page.pageHeight(), 163);
    page.show();
    page.updateUI();
    EXPECT_FALSE(page.targetPanelWidget->isVisible());
    EXPECT_FALSE(page.targetPanelVisibilityFrame->isVisible());
    page.addCustomTransformVisible = true;
    // The custom section still counts for this product and adds the same 104 as in the palette
    // test, from 163 to 267.
    EXPECT_EQ(page.pageHeight(), 267);
}

// A refresh with the strip expanded must not bring back what the paint-only
// product hides.
TEST(MovePageRules, ThePaintOnlyProductHasNoTargetPanelsRow) {
    UIApplication app(ApplicationProduct::Daubmere);
    QCanvasToolsMoveToolWidget page(nullptr);
    // The height is the same before and after the strip is asked for, so the flag is ignored in
    // the layout and not only when the widgets are shown.
    EXPECT_EQ(page.preferredHeight(), 160);
    page.targetPanelsVisible = true;
    EXPECT_EQ(page.preferredHeight(), 160);
    page.show();
    // The flag is already set when the refresh runs. This is the step that could show the strip
    // again, so the visibility checks have to come after it.
    page.updateUI();
    EXPECT_FALSE(page.targetPanelWidget->isVisible());
    EXPECT_FALSE(page.targetPanelVisibilityFrame->isVisible());
}

// Takes the place of a real message box so that a test can run without a user. It keeps each
// notice, runs the hook as if the box were open, and returns the prepared answer.
struct RecordingBoxes : MessagePresenter {
    MessageAnswer show(const MessageNotice& notice) override {
        // Recorded before the hook runs, so a hook already finds the notice in the list.
        shown.push_back(notice);
        if (onShow) onShow();
        return answer;
    }
    std::vector<MessageNotice> shown;
    // The second value is the state in which the user leaves the check box: true stops later
    // warnings and false keeps them coming.
    MessageAnswer answer{true, true};
    // Optional. It lets a test look at the page at the moment of the warning, before the call
    // returns.
    std::function<void()> onShow;
};

// The page shares its switch to previous tool setting with the free transform page, so a change to
// that setting affects both. The first row clicks the checked mode button, which chooses the other
// of the two modes.
TEST_F(OptionPagesTest, DistortModeButtonsAreOneChoiceAndTheSectionNeverShows) {
    auto* page = showPage<QCanvasToolsDistortTransformToolWidget>(CanvasToolMode::Distort);
    checkMappings(
        {{"checked distort clicked", [&] { click(page->modeDistortToolButton); },
          [&] { return asInt(settings().transformDistortMode()); }, asInt(CanvasToolTransformDistortMode::Skew)},
         {"switch to previous tool", [&] { click(page->switchPrevToolCheckBox); },
          [&] { return QVariant(settings().transformOnCompleteSwitchToPreviousTool()); }, true}},
        [&] {
            EXPECT_TRUE(page->modeSkewToolButton->isChecked());
            EXPECT_FALSE(page->modeDistortToolButton->isChecked());
        });
    click(page->modeDistortToolButton);
    EXPECT_EQ(settings().transformDistortMode(), CanvasToolTransformDistortMode::Distort);
    EXPECT_FALSE(page->modeSkewToolButton->isChecked());

    // Even when the flag is set, a refresh keeps the row and the strip hidden. The palette's
    // height confirms it: the usual 93 plus a page of 110, with nothing added for the section.
    page->showTargetPanelSettings = true;
    palette->updateUI();
    EXPECT_FALSE(page->targetPanelVisibilityWidget->isVisible());
    EXPECT_FALSE(page->targetPanelVisibilityFrame->isVisible());
    EXPECT_EQ(palette->minimumPaletteSize().height(), 93 + 110);
}

TEST_F(OptionPagesTest, DistortWarnsAboutATextLayerBeforeShowingItsControlsUntilSuppressed) {
    Canvas* canvas = panel->canvas(false);
    // The first layer is kept so that the test can end on a layer that needs no warning.
    const std::shared_ptr<Layer> bitmap = canvas->getLayer(0);
    auto text = std::make_shared<Layer>("Caption", LayerType::Text);
    canvas->addLayer(text, canvas->getLayer(0)->uuid(), false, false);
    text->layerText()->insertText("Hi", 0, 2, 0);
    canvas->setCurrentLayer(text, true);
    showPalette();
    // Stored while the page still shows its distort button. The gap between the stored and the
    // shown mode lets the hook tell whether the warning came before or after the controls were
    // updated.
    settings().setTransformDistortMode(CanvasToolTransformDistortMode::Skew);
    auto* page = dynamic_cast<QCanvasToolsDistortTransformToolWidget*>(palette->toolPage(CanvasToolMode::Distort));
    ASSERT_TRUE(page);
    auto boxes = std::make_shared<RecordingBoxes>();
    // Installed before the distort tool becomes current, since that step already brings up the
    // first warning.
    page->setMessagePresenter(boxes);
    // Opened before the controls show the stored mode.
    boxes->onShow = [&] { EXPECT_TRUE(page->modeDistortToolButton->isChecked()); };
    boxes->answer = {true, false}; // the user unchecks "Do not show"
    // Making the tool current refreshes its page once, so exactly one warning is expected.
    makeCurrent(CanvasToolMode::Distort);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].icon, MessageNotice::Icon::Warning);
    EXPECT_EQ(boxes->shown[0].text, "Editable Text Layers can only be distorted with edges.\n\nRasterise the Text "
                                    "Layer to perform complex distortion.\n");
    EXPECT_EQ(boxes->shown[0].checkBoxText, "Do not show this warning again.");
    EXPECT_TRUE(boxes->shown[0].checked);
    // Once the box has been answered the refresh goes on and shows the stored mode. The warning
    // delays the controls but does not cancel the update.
    EXPECT_TRUE(page->modeSkewToolButton->isChecked());
    // The hook expects the distort button to be checked, which held only for the first warning. It
    // is removed because the page now shows Skew.
    boxes->onShow = nullptr;

    // The first answer left the check box off, so nothing was suppressed and this refresh warns
    // again.
    palette->updateUI();
    EXPECT_EQ(boxes->shown.size(), 2u);
    // The third warning is answered with the box checked. The first refresh after this line brings
    // the count to 3, and the second one stays silent.
    boxes->answer = {true, true};
    palette->updateUI();
    palette->updateUI();
    EXPECT_EQ(boxes->shown.size(), 3u);
    EXPECT_TRUE(QSettings().value("UI/DontShowDialog/distortTransformToolTextLayer").toBool());

    // A bitmap layer current: no warning whatever is stored.
    QSettings().remove("UI/DontShowDialog/distortTransformToolTextLayer");
    // With the stored choice gone, suppression cannot explain the silence any more; the count
    // stays at 3 because the current layer is not a text layer.
    canvas->setCurrentLayer(bitmap, true);
    palette->updateUI();
    EXPECT_EQ(boxes->shown.size(), 3u);
}

TEST_F(OptionPagesTest, PagesLogTheirSetUpAndCarryRichTooltips) {
    showPalette();
    // Asks for each page first, so that they all exist before the log is read.
    for (CanvasToolMode tool : {CanvasToolMode::Hand, CanvasToolMode::Fill, CanvasToolMode::Gradient,
                                CanvasToolMode::Transform, CanvasToolMode::Distort, CanvasToolMode::SelectLasso,
                                CanvasToolMode::SelectMagicWand, CanvasToolMode::Eyedropper})
        ASSERT_TRUE(palette->toolPage(tool));
    const std::string lines = log();
    for (const char* name : {"QCanvasToolsHandToolWidget", "QCanvasToolsBucketFillToolWidget",
                             "QCanvasToolsGradientToolWidget", "QCanvasToolsFreeTransformToolWidget",
                             "QCanvasToolsDistortTransformToolWidget", "QCanvasToolsLassoSelectionToolWidget",
                             "QCanvasToolsMagicWandSelectionToolWidget", "QCanvasToolsEyedropperToolWidget"})
        EXPECT_NE(lines.find(std::string(name) + "::initTooltips"), std::string::npos) << name;
    auto* fill = dynamic_cast<QCanvasToolsBucketFillToolWidget*>(palette->toolPage(CanvasToolMode::Fill));
    ASSERT_TRUE(fill);
    const QString gap = fill->quickGapSpinBox->whatsThis();
    // The tooltip closes this word with the curly quote U+2019, so the expected text is decoded
    // from UTF-8 before the comparison.
    EXPECT_TRUE(gap.contains(QString::fromUtf8("'Intelligently\u2019"))) << gap.toStdString();
    EXPECT_TRUE(fill->quickNewLayerCheckBox->whatsThis().isEmpty());
}

} // namespace
