// The paint brush and eraser option pages in a shown canvas tools palette:
// each control writes its brush and its partner control, the refresh shows
// the brush, the type buttons, the target panels section, the stroke
// preview and the palette buttons; and the value rules on their own.
#include "ApplicationPreferences.h"
#include "ApplicationState.h"
#include "BrushPreset.h"
#include "CanvasToolsPaletteFixture.h"
#include "UI/Palettes/BrushStrokePreview.h"
#include "UI/Palettes/QBrushPresetMenu.h"
#include "UI/Palettes/CanvasTools/BrushToolPageRules.h"
#include "UI/Palettes/CanvasTools/QCanvasTargetPanelSettingsWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsEraserToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsPaintBrushToolWidget.h"
#include "UI/Palettes/QCanvasBrushPreviewWidget.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/QCanvasToolsSettings.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include "TempDir.h"
#include <QSlider>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace BrushToolPageRules;

// The expected values fit position = 100/3 * log2(1 + radius/50), cut to a whole number. Radius 50
// gives 33.3 and so 33, and radius 500 gives 115.3 and so 115. The rule itself does not clamp: 0
// and 115 lie outside the slider's range 1 to 100, and it is left to the slider to pull them in.
TEST(BrushToolPageRulesTest, SizeSliderIsLogarithmicAndTruncates) {
    struct Case {
        float radius;
        int position;
    } cases[] = {
        {0.5f, 0}, // below the slider's minimum 1
        {1.06f, 1}, {25.785f, 19}, {25.787f, 20}, {50.0f, 33}, {350.0f, 100}, {500.0f, 115}, // past the slider's end
    };
    for (const Case& c : cases) EXPECT_EQ(sizeSliderForRadius(c.radius), c.position) << c.radius;
    // The inverse direction. Its results lie so close to the whole positions that the cut can land
    // one lower on the way back: 25.785 still counts as 19 and 25.787 as 20, with position 20
    // itself at about 25.786.
    EXPECT_NEAR(radiusForSizeSlider(1), 1.05f, 0.01f);
    EXPECT_NEAR(radiusForSizeSlider(20), 25.786f, 0.001f);
    // Position 20's stored radius comes back as 19.
    EXPECT_EQ(sizeSliderForRadius(radiusForSizeSlider(20)), 19);
    EXPECT_NEAR(radiusForSizeSlider(100), 350.0f, 0.001f);
    // Position 0 lies below the slider's minimum. The inverse still has a defined answer there, a
    // radius of zero.
    EXPECT_EQ(radiusForSizeSlider(0), 0.0f);
}

TEST(BrushToolPageRulesTest, PercentsSpacingStabilisationAndHeights) {
    // The float 0.29f is slightly less than 0.29, so cutting its exact product with 100 would give
    // 28, yet the control has to show 29. At the same time 0.999 must not be rounded up to 100.
    // Both checks together pin down how the percentage is computed.
    EXPECT_EQ(percentSliderForFraction(0.29f), 29);
    EXPECT_EQ(percentSliderForFraction(0.999f), 99);
    // Spacing has a floor of 1 %: 0 and 0.5 both become 0.01, while 37 passes through as 0.37.
    EXPECT_FLOAT_EQ(spacingForPercent(0.0), 0.01f);
    EXPECT_FLOAT_EQ(spacingForPercent(0.5), 0.01f);
    EXPECT_FLOAT_EQ(spacingForPercent(37.0), 0.37f);
    // The list entries stand for unevenly spaced levels, so index and level are converted through
    // fixed pairs, and both directions must agree for each of the four.
    const int levels[] = {0, 10, 20, 50};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(stabilisationLevelForIndex(i), levels[i]);
        EXPECT_EQ(stabilisationIndexForLevel(levels[i]), i);
    }
    // Both conversions answer -1 for input they do not know. Level 100 is unknown as well, since
    // the highest listed level is 50, and levels between two entries are not moved to the nearest
    // one.
    for (int outside : {-1, 4, 5}) EXPECT_EQ(stabilisationLevelForIndex(outside), -1);
    for (int level : {30, 100, -10}) EXPECT_EQ(stabilisationIndexForLevel(level), -1);
    // The second flag opens the target panels section, which makes the page 59 taller (288 to
    // 347). With the first flag set, the paint-only case, the section does not exist, so the
    // second flag has no effect and the height stays 266.
    EXPECT_EQ(pageHeight(false, false), 288);
    EXPECT_EQ(pageHeight(false, true), 347);
    EXPECT_EQ(pageHeight(true, true), 266);
    EXPECT_EQ(pageHeight(true, false), 266);
}

// Gives each test two separate brushes, one for painting and one for erasing, so that a write to
// the wrong one shows up. The palette is not created here but on the first showTool(), which lets
// a test prepare brushes and settings before any page has read them.
class BrushPagesTest : public CanvasToolsPaletteTest {
protected:
    // The fresh settings object goes in first because the brushes are then set on it. The two
    // labels differ so that a test can tell from a label alone which brush was used.
    BrushPagesTest() {
        app.canvasToolsSettings() = std::make_shared<QCanvasToolsSettings>();
        paintBrush = std::make_shared<BrushPreset>();
        paintBrush->setLabel("Ink");
        eraseBrush = std::make_shared<BrushPreset>();
        eraseBrush->setLabel("Rubber");
        settings().setPaintBrush(paintBrush);
        settings().setEraseBrush(eraseBrush);
    }
    // Makes the tool current and points page at its option page. The palette is created only if
    // the test has not done so already, so repeated calls switch tools within the same palette.
    // The cast yields null for a tool whose page is not a brush page, and the assertion then
    // fails.
    void showTool(CanvasToolMode tool) {
        if (!palette) showPalette();
        makeCurrent(tool);
        page = dynamic_cast<QCanvasToolsBrushToolWidget*>(palette->toolPage(tool));
        ASSERT_TRUE(page && page->isVisible());
    }

    // Shared with the tool settings, so the tests read here directly what a page has written.
    std::shared_ptr<BrushPreset> paintBrush, eraseBrush;
    // Belongs to the palette and is not owned here. It is the page of the latest showTool() call,
    // so after a switch from paint to eraser it no longer refers to the paint page.
    QCanvasToolsBrushToolWidget* page = nullptr;
};

TEST_F(BrushPagesTest, EachControlWritesItsPagesBrushAndThePartnerControlFollows) {
    using Page = QCanvasToolsBrushToolWidget;
    // One change on the page together with the two places it must arrive: the brush, through read,
    // and the other control for the same value, through partner. Flags and whole levels are
    // converted to float so that one table can hold all the cases.
    struct Case {
        const char* what;
        std::function<void(Page*)> change;
        std::function<float(const BrushPreset&)> read;
        float want;
        // The partner control after the refresh.
        std::function<double(Page*)> partner;
        double partnerWant;
    };
    // The size box holds a diameter and the brush a radius. Box 30 therefore stores 15, which the
    // logarithmic slider shows as 12 (12.6, cut). In the other direction slider 20 stores about
    // 25.786, and the box shows twice that to one decimal, 51.6.
    const Case cases[] = {
        {"size box 30", [](Page* p) { p->radiusDoubleSpinBox->setValue(30); },
         [](const BrushPreset& b) { return b.radius(); }, 15.0f,
         [](Page* p) { return p->radiusHorizontalSlider->value(); }, 12},
        {"size box 1: slider at its minimum", [](Page* p) { p->radiusDoubleSpinBox->setValue(1); },
         [](const BrushPreset& b) { return b.radius(); }, 0.5f,
         [](Page* p) { return p->radiusHorizontalSlider->value(); }, 1},
        {"size box 1000: slider stays at its end", [](Page* p) { p->radiusDoubleSpinBox->setValue(1000); },
         [](const BrushPreset& b) { return b.radius(); }, 500.0f,
         [](Page* p) { return p->radiusHorizontalSlider->value(); }, 100},
        {"size slider 20: the box shows the diameter", [](Page* p) { p->radiusHorizontalSlider->setValue(20); },
         [](const BrushPreset& b) { return b.radius(); }, radiusForSizeSlider(20),
         [](Page* p) { return p->radiusDoubleSpinBox->value(); }, 51.6},
        {"flow box", [](Page* p) { p->flowDoubleSpinBox->setValue(42); }, [](const BrushPreset& b) { return b.flow(); },
         0.42f, [](Page* p) { return p->flowHorizontalSlider->value(); }, 42},
        {"flow slider", [](Page* p) { p->flowHorizontalSlider->setValue(30); },
         [](const BrushPreset& b) { return b.flow(); }, 0.30f, [](Page* p) { return p->flowDoubleSpinBox->value(); },
         30},
        {"opacity box", [](Page* p) { p->opacityDoubleSpinBox->setValue(65); },
         [](const BrushPreset& b) { return b.opacity(); }, 0.65f,
         [](Page* p) { return p->opacityHorizontalSlider->value(); }, 65},
        {"opacity slider", [](Page* p) { p->opacityHorizontalSlider->setValue(12); },
         [](const BrushPreset& b) { return b.opacity(); }, 0.12f,
         [](Page* p) { return p->opacityDoubleSpinBox->value(); }, 12},
        {"spacing box 0: never below 1 %", [](Page* p) { p->spacingDoubleSpinBox->setValue(0); },
         [](const BrushPreset& b) { return b.spacing(); }, 0.01f,
         [](Page* p) { return p->spacingHorizontalSlider->value(); }, 1},
        {"spacing slider 0", [](Page* p) { p->spacingHorizontalSlider->setValue(0); },
         [](const BrushPreset& b) { return b.spacing(); }, 0.01f,
         [](Page* p) { return p->spacingDoubleSpinBox->value(); }, 1},
        {"spacing slider 40", [](Page* p) { p->spacingHorizontalSlider->setValue(40); },
         [](const BrushPreset& b) { return b.spacing(); }, 0.40f,
         [](Page* p) { return p->spacingDoubleSpinBox->value(); }, 40},
        {"stabilisation Medium", [](Page* p) { p->stabilisationComboBox->setCurrentIndex(2); },
         [](const BrushPreset& b) { return float(b.stabilisation()); }, 20.0f,
         [](Page* p) { return p->stabilisationComboBox->currentIndex(); }, 2},
        {"stabilisation High", [](Page* p) { p->stabilisationComboBox->setCurrentIndex(3); },
         [](const BrushPreset& b) { return float(b.stabilisation()); }, 50.0f,
         [](Page* p) { return p->stabilisationComboBox->currentIndex(); }, 3},
        {"behind", [](Page* p) { p->behindCheckBox->setChecked(true); },
         [](const BrushPreset& b) { return float(b.behind()); }, 1.0f,
         [](Page* p) { return p->behindCheckBox->isChecked(); }, 1},
        {"lock transparency", [](Page* p) { p->lockTransparencyCheckBox->setChecked(true); },
         [](const BrushPreset& b) { return float(b.lockTransparency()); }, 1.0f,
         [](Page* p) { return p->lockTransparencyCheckBox->isChecked(); }, 1},
    };
    // The whole table runs on both pages. The behind row is disabled on the eraser page, but
    // setChecked() also works on a disabled check box, so that case still reaches the brush.
    for (CanvasToolMode tool : {CanvasToolMode::Paint, CanvasToolMode::Eraser}) {
        showTool(tool);
        // The page under test must change its own brush and leave the other alone, so the two
        // roles swap with the tool.
        BrushPreset& edited = tool == CanvasToolMode::Paint ? *paintBrush : *eraseBrush;
        const BrushPreset& other = tool == CanvasToolMode::Paint ? *eraseBrush : *paintBrush;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(tool == CanvasToolMode::Paint ? "paint: " : "eraser: ") + c.what);
            // A fresh brush each time, so every change is a change.
            const BrushPreset fresh;
            // Qt's value and index signals fire only when the value really changes. The start
            // values therefore differ from what the cases set, for example flow 0.5 against 42 and
            // 30, and both flags off before they are switched on.
            edited.setRadius(fresh.radius());
            edited.setFlow(0.5f);
            edited.setOpacity(0.5f);
            edited.setSpacing(0.2f);
            edited.setStabilisation(0);
            edited.setBehind(false);
            edited.setLockTransparency(false);
            // The resets above went to the brush behind the page's back. Without this refresh the
            // controls would still show the previous case's values, and a change could go
            // unnoticed because the control already held it.
            page->updateUI(false);
            const float otherRadius = other.radius();
            const float otherFlow = other.flow();

            c.change(page);
            EXPECT_NEAR(c.read(edited), c.want, 1e-4f);
            // The tight tolerance is possible because QDoubleSpinBox rounds its value to its own
            // decimals: a diameter of about 51.572 is read back as 51.6.
            EXPECT_NEAR(c.partner(page), c.partnerWant, 1e-6);
            EXPECT_EQ(other.radius(), otherRadius);
            EXPECT_EQ(other.flow(), otherFlow);
        }
    }
}

// Makes changes through the controls, saves, puts blank objects in place of the live ones, loads,
// and compares with copies taken before the save.
TEST_F(BrushPagesTest, WhatThePagesSetSurvivesTheProgramsSaveAndLoad) {
    struct Case {
        CanvasToolMode tool;
        std::function<void(QCanvasToolsBrushToolWidget*)> change;
    };
    // Unlike in the table test above, nothing is reset between these cases, so the changes add up
    // in each brush. The eraser cases come last, which leaves page on the eraser page for the
    // checks at the end.
    const Case cases[] = {
        {CanvasToolMode::Paint, [](auto* p) { p->radiusDoubleSpinBox->setValue(64); }},
        {CanvasToolMode::Paint, [](auto* p) { p->flowHorizontalSlider->setValue(35); }},
        {CanvasToolMode::Paint, [](auto* p) { p->opacityDoubleSpinBox->setValue(70); }},
        {CanvasToolMode::Paint, [](auto* p) { p->spacingHorizontalSlider->setValue(8); }},
        {CanvasToolMode::Paint, [](auto* p) { p->stabilisationComboBox->setCurrentIndex(1); }},
        {CanvasToolMode::Paint, [](auto* p) { p->behindCheckBox->setChecked(true); }},
        {CanvasToolMode::Paint, [](auto* p) { p->lockTransparencyCheckBox->setChecked(true); }},
        {CanvasToolMode::Paint, [](auto* p) { QTest::mouseClick(p->typeLineToolButton, Qt::LeftButton); }},
        {CanvasToolMode::Eraser, [](auto* p) { p->radiusHorizontalSlider->setValue(50); }},
        {CanvasToolMode::Eraser, [](auto* p) { p->opacityHorizontalSlider->setValue(55); }},
        {CanvasToolMode::Eraser, [](auto* p) { p->stabilisationComboBox->setCurrentIndex(3); }},
        {CanvasToolMode::Eraser, [](auto* p) { QTest::mouseClick(p->typeCircleToolButton, Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        showTool(c.tool);
        c.change(page);
    }
    // Copies rather than the live brushes, so that nothing done while saving or loading can alter
    // the expected values too.
    const BrushPreset paintWant(*paintBrush, false);
    const BrushPreset eraseWant(*eraseBrush, false);
    // Checks that the list choices really reached the brushes (index 1 is level 10, index 3 is
    // level 50) before they serve as the standard. Otherwise two untouched brushes could match and
    // prove nothing.
    ASSERT_EQ(paintWant.stabilisation(), 10);
    ASSERT_EQ(eraseWant.stabilisation(), 50);

    // The tool brushes are kept in the configuration folder, the types in
    // the tool settings.
    quilltest::TempDir config{"brush-pages"};
    // An INI file inside the temporary folder, so this store does not touch the user's own
    // settings. It is declared after the folder object and is therefore destroyed, and written
    // out, before it.
    QSettings store(QString::fromStdString(config.file("store.conf")), QSettings::IniFormat);
    {
        // Saving and loading each use their own ApplicationState in its own scope, so the loading
        // one cannot profit from anything the saving one kept in memory.
        ApplicationState state(app, QString::fromStdString(config.path()));
        state.save(store, "1.0");
    }
    settings().save("Canvas");
    // Blank brushes replace the edited ones, so the old values cannot be found again simply
    // because nobody removed them.
    settings().setPaintBrush(std::make_shared<BrushPreset>());
    settings().setEraseBrush(std::make_shared<BrushPreset>());
    // The new settings object is filled and installed before the application state is loaded,
    // since the loaded brushes are looked up in whichever settings the application holds at that
    // point.
    auto loadedTools = std::make_shared<QCanvasToolsSettings>();
    loadedTools->load("Canvas");
    app.canvasToolsSettings() = loadedTools;
    {
        ApplicationState state(app, QString::fromStdString(config.path()));
        state.load(store);
        // The brushes are read only after wait() has returned, so the checks do not run ahead of
        // the load.
        state.wait();
    }
    const BrushPreset& paint = *settings().paintBrush();
    const BrushPreset& erase = *settings().eraseBrush();
    for (auto [got, want] : {std::pair{&paint, &paintWant}, std::pair{&erase, &eraseWant}}) {
        EXPECT_EQ(got->label(), want->label());
        EXPECT_FLOAT_EQ(got->radius(), want->radius());
        EXPECT_FLOAT_EQ(got->flow(), want->flow());
        EXPECT_FLOAT_EQ(got->opacity(), want->opacity());
        EXPECT_FLOAT_EQ(got->spacing(), want->spacing());
        EXPECT_EQ(got->stabilisation(), want->stabilisation());
        EXPECT_EQ(got->behind(), want->behind());
        EXPECT_EQ(got->lockTransparency(), want->lockTransparency());
    }
    // Fixed numbers as well, because the comparison above would also pass if a page had stored a
    // wrong value and the load had faithfully restored it. Box 64 means radius 32, and eraser
    // slider 55 means opacity 0.55.
    EXPECT_FLOAT_EQ(paint.radius(), 32.0f);
    EXPECT_FLOAT_EQ(erase.opacity(), 0.55f);
    EXPECT_TRUE(paint.behind());
    EXPECT_EQ(settings().paintBrushMode(), CanvasToolBrushMode::Line);
    EXPECT_EQ(settings().eraseBrushMode(), CanvasToolBrushMode::Circle);

    // The pages show the loaded brushes.
    palette->updateUI();
    // Here page is still the eraser's, whose cases chose the last list entry and opacity 55.
    EXPECT_EQ(page->stabilisationComboBox->currentText(), "High");
    EXPECT_EQ(page->opacityHorizontalSlider->value(), 55);
}

TEST_F(BrushPagesTest, TheRefreshShowsTheBrushAndAnUnknownStabilisationKeepsTheList) {
    // The brush is prepared before the palette exists, so the first display already has to show
    // these values. The radius of slider position 20 appears as 19, because the way back cuts.
    paintBrush->setRadius(radiusForSizeSlider(20));
    paintBrush->setFlow(0.29f);
    paintBrush->setStabilisation(10);
    paintBrush->setBehind(true);
    showTool(CanvasToolMode::Paint);
    EXPECT_EQ(page->radiusHorizontalSlider->value(), 19);
    EXPECT_NEAR(page->radiusDoubleSpinBox->value(), 51.6, 1e-9);
    EXPECT_EQ(page->flowHorizontalSlider->value(), 29);
    EXPECT_EQ(page->stabilisationComboBox->currentText(), "Low");
    EXPECT_TRUE(page->behindCheckBox->isChecked());
    EXPECT_EQ(page->radiusLabel->text(), "Size:");

    // Neither level is in the list, so its index is -1 and the refresh leaves the selection on the
    // Low that was shown before. The brush keeps its odd level, and the count below shows that no
    // entry was added for it.
    for (int level : {30, 100}) {
        paintBrush->setStabilisation(level);
        palette->updateUI();
        EXPECT_EQ(page->stabilisationComboBox->currentText(), "Low") << level;
        EXPECT_EQ(paintBrush->stabilisation(), level); // showing writes nothing back
    }
    EXPECT_EQ(page->stabilisationComboBox->count(), 4);

    // The Qt tablet driver turns the stabilisation row off; the level shows.
    paintBrush->setStabilisation(50);
    app.preferences()->setTabletDriverSupport(TabletDriverSupport::QtTabletEvents);
    palette->updateUI();
    EXPECT_FALSE(page->stabilisationComboBox->isEnabled());
    EXPECT_FALSE(page->stabilisationLabel->isEnabled());
    EXPECT_EQ(page->stabilisationComboBox->currentText(), "High");
    app.preferences()->setTabletDriverSupport(TabletDriverSupport::PointerEvents);
    palette->updateUI();
    EXPECT_TRUE(page->stabilisationComboBox->isEnabled());
}

// With toolBrush at 2 the page finds neither brush, so a moved control must have no effect beyond
// itself.
TEST_F(BrushPagesTest, WithoutABrushNothingIsWrittenOrRendered) {
    showTool(CanvasToolMode::Paint);
    // Lets previews caused by showing the page get started before the counter is read, so that a
    // late one is not blamed on the change below.
    settle(100);
    page->toolBrush = 2;
    const int started = page->strokePreview()->started();
    const double shown = page->flowDoubleSpinBox->value();
    // Had it reached a brush, position 3 would have stored 0.03. The flow box must stay put too,
    // because it follows the slider by way of the brush and not directly.
    page->flowHorizontalSlider->setValue(3);
    page->drawBrushPreview();
    EXPECT_NE(paintBrush->flow(), 0.03f);
    EXPECT_NE(eraseBrush->flow(), 0.03f);
    EXPECT_EQ(page->strokePreview()->started(), started);
    EXPECT_EQ(page->flowDoubleSpinBox->value(), shown);
    page->toolBrush = 0;
}

TEST_F(BrushPagesTest, EveryChangeRendersAStrokePreviewOfThePagesBrush) {
    showTool(CanvasToolMode::Paint);
    // Strokes render on several workers at once, some perhaps after this
    // test has ended.
    struct Rendered {
        // Guards the labels, which workers append while the test reads them. For the same reason
        // get() returns a copy instead of a reference into the list.
        std::mutex mutex;
        std::vector<std::string> labels;
        void add(const std::string& label) {
            std::lock_guard<std::mutex> lock(mutex);
            labels.push_back(label);
        }
        std::vector<std::string> get() {
            std::lock_guard<std::mutex> lock(mutex);
            return labels;
        }
    };
    // Each renderer holds its own share of the record, so a stroke that finishes after the test
    // still writes into a living object.
    auto rendered = std::make_shared<Rendered>();
    // Captures the variable by reference, unlike the renderers. Once rendered is given a new
    // record for the eraser part, this reads the new one, while late paint strokes go on filling
    // the old one.
    auto renderedLabels = [&rendered] { return rendered->get(); };
    page->strokePreview()->setRenderer([rendered](std::shared_ptr<SimpleImage> image,
                                                  std::shared_ptr<BrushPreset> brush, int width, int height,
                                                  float ratio) {
        rendered->add(brush->label());
        // The recording wrapper still draws the real stroke, since the pixels are examined further
        // down.
        BrushStrokePreview::renderStroke(image, brush, width, height, ratio);
    });
    page->opacityHorizontalSlider->setValue(40);
    // Gives up after 100 rounds, so a preview that never finishes fails the assertion below
    // instead of hanging the test.
    for (int i = 0; i < 100 && page->strokePreview()->busy(); ++i) settle(20);
    ASSERT_FALSE(page->strokePreview()->busy());
    ASSERT_FALSE(renderedLabels().empty());
    EXPECT_EQ(renderedLabels().back(), "Ink");
    ASSERT_FALSE(page->brushPreviewWidget->pixmap().isNull());
    const QImage shown = page->brushPreviewWidget->pixmap().toImage();
    // A black stroke at the new 40 % opacity.
    int covered = 0, strongest = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            // Counts dark pixels that are clearly not transparent. The number shows that a stroke
            // was drawn, and the highest alpha shows its opacity: 40 % of 255 is 102, with 15 of
            // leeway either way.
            if (qAlpha(p) > 30 && qGray(p) < 60) ++covered;
            strongest = std::max(strongest, qAlpha(p));
        }
    EXPECT_GT(covered, 100);
    EXPECT_NEAR(strongest, 0.4 * 255, 15);
    EXPECT_NE(log().find("QCanvasToolsBrushToolWidget::drawBrushPreview() "), std::string::npos);

    showTool(CanvasToolMode::Eraser);
    // A new record before the new renderer, so that "Ink" entries from the paint page cannot
    // satisfy the eraser check. This renderer draws nothing, because only the label matters here.
    rendered = std::make_shared<Rendered>();
    page->strokePreview()->setRenderer([rendered](std::shared_ptr<SimpleImage>, std::shared_ptr<BrushPreset> brush, int,
                                                  int, float) { rendered->add(brush->label()); });
    page->flowHorizontalSlider->setValue(40);
    for (int i = 0; i < 100 && renderedLabels().empty(); ++i) settle(20);
    ASSERT_FALSE(renderedLabels().empty());
    EXPECT_EQ(renderedLabels().back(), "Rubber");
}

TEST_F(BrushPagesTest, EraserTypeButtonsKeepOneCheckedAndRowsOffButShowingTheFlags) {
    eraseBrush->setBehind(true);
    showPalette();
    settings().setEraseBrushMode(CanvasToolBrushMode::Line);
    showTool(CanvasToolMode::Eraser);
    ASSERT_TRUE(dynamic_cast<QCanvasToolsEraserToolWidget*>(page));
    auto checked = [&] {
        return std::vector<bool>{page->typeFreeformToolButton->isChecked(), page->typeLineToolButton->isChecked(),
                                 page->typeRectangleToolButton->isChecked(), page->typeCircleToolButton->isChecked()};
    };
    EXPECT_EQ(checked(), (std::vector<bool>{false, true, false, false}));
    // On the eraser page these rows are disabled, yet the box still has to show the flag stored in
    // the brush.
    EXPECT_FALSE(page->behindCheckBox->isEnabled());
    EXPECT_FALSE(page->lockTransLabel->isEnabled());
    EXPECT_TRUE(page->behindCheckBox->isChecked());

    // Counts taken beforehand, so the checks below measure only what the clicks add.
    const int completes = tools.count("completeTools(true)");
    const int redraws = tools.count("updateViewport");
    // A click on the type already chosen must neither uncheck its button nor complete the running
    // tools, since nothing has changed.
    QTest::mouseClick(page->typeLineToolButton, Qt::LeftButton);
    EXPECT_EQ(checked(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(settings().eraseBrushMode(), CanvasToolBrushMode::Line);
    EXPECT_EQ(tools.count("completeTools(true)"), completes);

    // A real change completes the tools and redraws the viewport exactly once each, and touches
    // only the eraser's type; the paint type stays Freeform.
    QTest::mouseClick(page->typeRectangleToolButton, Qt::LeftButton);
    EXPECT_EQ(settings().eraseBrushMode(), CanvasToolBrushMode::Rectangle);
    EXPECT_EQ(settings().paintBrushMode(), CanvasToolBrushMode::Freeform);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(tools.count("completeTools(true)"), completes + 1);
    EXPECT_EQ(tools.count("updateViewport"), redraws + 1);

    // A number outside the known types still leaves one button checked, the circle one.
    settings().setEraseBrushMode(CanvasToolBrushMode(9));
    palette->updateUI();
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, false, true}));

    // Types and target panels survive the tool settings' save and load.
    settings().setEraseBrushMode(CanvasToolBrushMode::Rectangle);
    settings().setPaintBrushMode(CanvasToolBrushMode::Line);
    page->targetPanelSettingsWidget->setTargetPanelsPanelSelectedToolButton(true);
    settings().save("Canvas");
    QCanvasToolsSettings loaded;
    loaded.load("Canvas");
    EXPECT_EQ(loaded.eraseBrushMode(), CanvasToolBrushMode::Rectangle);
    EXPECT_EQ(loaded.paintBrushMode(), CanvasToolBrushMode::Line);
    EXPECT_EQ(loaded.targetPanelsMode(), CanvasToolTargetPanelsMode::Selected);
}

TEST_F(BrushPagesTest, TargetPanelsSectionResizesThePaletteAndOneStoredFlagServesBothPages) {
    showTool(CanvasToolMode::Paint);
    EXPECT_FALSE(page->showTargetPanelSettings);
    // The palette adds 93 around the page, so its minimum height follows the page's 288, and 347
    // once the section is open.
    EXPECT_EQ(palette->minimumPaletteSize().height(), 93 + 288);
    EXPECT_FALSE(page->targetPanelVisibilityFrame->isVisible());
    QTest::mouseClick(page->targetPanelVisibilityToolButton, Qt::LeftButton);
    EXPECT_EQ(palette->minimumPaletteSize().height(), 93 + 347);
    EXPECT_TRUE(page->targetPanelVisibilityFrame->isVisible());
    EXPECT_TRUE(page->targetPanelSettingsWidget->isVisible());
    EXPECT_TRUE(page->targetPanelSettingsWidget->targetPanelsPanelCurrentToolButton->isChecked());
    palette->saveUISettings("Canvas");
    {
        QSettings stored;
        EXPECT_TRUE(stored.value("UI/Canvas/Canvas Tools/showTargetPanelSettings").toBool());
    }

    // The eraser page reads the same key when it is current at load time.
    makeCurrent(CanvasToolMode::Eraser);
    auto* eraser = palette->toolPage(CanvasToolMode::Eraser);
    // The section opened on the paint page does not open here by itself: each page has its own
    // flag, and this one has not loaded the stored value yet.
    EXPECT_EQ(palette->minimumPaletteSize().height(), 93 + 288);
    palette->loadUISettings("Canvas");
    settings().setEraseBrush(eraseBrush); // loading keeps brushes; the test's own stay set
    palette->updateUI();
    EXPECT_EQ(settings().currentTool(), CanvasToolMode::Paint); // as saved
    makeCurrent(CanvasToolMode::Eraser);
    // The palette's load brought back Paint as the current tool, so the eraser page is told to
    // load the shared key itself. It then grows to 347 without a click on its own button.
    eraser->loadUISettings("Canvas");
    palette->updateUI();
    EXPECT_EQ(palette->minimumPaletteSize().height(), 93 + 347);
}

// Counts the tool notices the brush page sends the brush editor.
struct EditorPalette : TestPalette {
    using TestPalette::TestPalette;
    void updateTools() override { ++toolUpdates; }
    int toolUpdates = 0;
};

TEST_F(BrushPagesTest, PaletteButtonsMirrorWhetherTheirPalettesAreShown) {
    showTool(CanvasToolMode::Paint);
    // No palettes registered: the buttons open nothing and stay unchecked.
    QTest::mouseClick(page->brushEditorPushButton, Qt::LeftButton);
    EXPECT_FALSE(page->brushEditorPushButton->isChecked());
    QTest::mouseClick(page->brushPresetsPushButton, Qt::LeftButton);
    EXPECT_FALSE(page->brushPresetsPushButton->isChecked());

    TestPalette::Spec spec;
    spec.title = "Brush Presets";
    TestPalette presets(spec);
    spec.title = "Brush Editor";
    EditorPalette editor(spec);
    app.registerPalette(&presets);
    app.registerPalette(&editor);
    // Being a page of a tab widget is what makes Brush Presets count as shown. Brush Editor is
    // only registered and sits in no tab, so its button stays unchecked.
    auto* tabs = new QPaletteTabWidget(nullptr);
    tabs->prependPage(&presets);
    palette->updateUI();
    EXPECT_TRUE(page->brushPresetsPushButton->isChecked());
    EXPECT_FALSE(page->brushEditorPushButton->isChecked());

    // A change on the page makes the brush editor follow.
    const int before = editor.toolUpdates;
    page->flowHorizontalSlider->setValue(10);
    EXPECT_GT(editor.toolUpdates, before);
    // Both palettes live on the stack and end before the fixture does, so the application has to
    // forget them first. The presets palette is then detached from the tab widget, because a Qt
    // parent deletes its children and would otherwise delete a stack object.
    app.palettes.clear();
    tabs->removePage(presets.title(), false, false);
    presets.setParent(nullptr);
    delete tabs;
}

TEST_F(BrushPagesTest, ButtonsArePlacedAsOneRowAndTooltipsAreRich) {
    showTool(CanvasToolMode::Paint);
    // Optional: with the variable set, the palette is saved as a picture with the section open,
    // and the second click closes it again before the checks.
    if (const char* shot = getenv("QUILL_SCREENSHOT")) {
        QTest::mouseClick(page->targetPanelVisibilityToolButton, Qt::LeftButton);
        settle(200);
        palette->grab().save(shot);
        QTest::mouseClick(page->targetPanelVisibilityToolButton, Qt::LeftButton);
    }
    // All positions follow from half the row's width. For a width of 300, u is 150: the editor
    // button covers 0 to 140, the presets button 142 to 272 and the menu button 274 to 297, which
    // leaves one pixel between neighbours and two at the right end.
    const int u = page->buttonWidget->width() / 2;
    EXPECT_EQ(page->brushEditorPushButton->geometry(), QRect(0, 0, u - 9, 24));
    EXPECT_EQ(page->brushPresetsPushButton->geometry(), QRect(u - 8, 0, u - 19, 24));
    EXPECT_EQ(page->brushPresetsMenuToolButton->geometry(), QRect(2 * u - 26, 0, 24, 24));
    EXPECT_EQ(page->brushPresetsMenuToolButton->menu(), static_cast<QMenu*>(page->brushPresetMenu));
    EXPECT_EQ(page->previewWidget->height(), 65);

    const QString tip = page->spacingDoubleSpinBox->whatsThis();
    EXPECT_TRUE(tip.contains("<b>Spacing Level</b>"));
    EXPECT_TRUE(tip.contains("Canvas_Brush_Tools"));
    // The label carries the same help as its box, so it does not matter which of the two the user
    // asks about.
    EXPECT_EQ(page->spacingLabel->whatsThis(), tip);
    EXPECT_TRUE(page->targetPanelSettingsWidget->labelLabel->whatsThis().contains("Target Panels"));
    for (const char* line :
         {"QCanvasToolsBrushToolWidget::initTooltips", "QCanvasTargetPanelSettingsWidget::initTooltips"})
        EXPECT_NE(log().find(line), std::string::npos) << line;
}

} // namespace

namespace {

// The paint-only product has one panel: no target panels section, whatever
// flag another workspace stored.
TEST(BrushPagePaintOnlyTest, HasNoTargetPanelsSectionAndAShorterPage) {
    FakeApplication app(ApplicationProduct::Daubmere);
    app.canvasToolsSettings()->setPaintBrush(std::make_shared<BrushPreset>());
    QCanvasToolsPaintBrushToolWidget page(nullptr);
    page.resize(312, 266);
    // A child's isVisible() is false as long as its window is hidden, so the page has to be shown
    // first. Otherwise the checks for a missing section would pass for the wrong reason.
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, 60000));
    EXPECT_FALSE(page.targetPanelWidget->isVisible());
    EXPECT_EQ(page.pageHeight(), 266);
    // Stands in for a flag stored by another workspace. Even when it is set, the refresh must keep
    // the frame hidden and the height at 266.
    page.showTargetPanelSettings = true;
    page.updateUI();
    EXPECT_FALSE(page.targetPanelVisibilityFrame->isVisible());
    EXPECT_EQ(page.pageHeight(), 266);
    EXPECT_TRUE(page.settingsWidget->isVisible());
}

} // namespace
