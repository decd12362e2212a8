// The target panels strip under a real display: each pair is a two-way
// switch over the shared canvas tool settings, the layer row follows the
// panels mode, and what it writes survives the settings' save and load.
#include "CanvasToolsSettings.h"
#include "PaletteTestSupport.h"
#include "UI/Palettes/CanvasTools/QCanvasTargetPanelSettingsWidget.h"
#include "UI/QCanvasToolsSettings.h"
#include <QSettings>
#include <QTest>
#include <QToolButton>

namespace {

using Panels = CanvasToolTargetPanelsMode;
using Layers = CanvasToolTargetPanelsLayersMode;

// Clicks the buttons of a real strip widget and checks the outcome in the shared settings, the
// four checked states and the layer row's enabled state. The fixture installs new settings first,
// then builds and shows the strip. A click writes to the settings and shows on the clicked strip
// at once, while a mode set in code is followed by updateUI() before the buttons are read.
class TargetPanelsStripTest : public PaletteTest {
protected:
    TargetPanelsStripTest() {
        app.canvasToolsSettings() = std::make_shared<QCanvasToolsSettings>();
        strip = std::make_unique<QCanvasTargetPanelSettingsWidget>(nullptr);
        strip->show();
        // A gtest constructor can't use the fatal ASSERT macros, so a timeout here is recorded as
        // a failure and the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(strip.get(), 60000));
    }
    CanvasToolsSettings& settings() { return *app.canvasToolsSettings(); }
    // findChild() matches the object name and gives null when nothing matches, so the names in the
    // click table must equal the buttons' object names.
    QToolButton* button(const char* name) { return strip->findChild<QToolButton*>(name); }
    // Checked state of the four buttons, panels pair then layers pair.
    std::vector<bool> checked() {
        return {strip->targetPanelsPanelCurrentToolButton->isChecked(),
                strip->targetPanelsPanelSelectedToolButton->isChecked(),
                strip->targetPanelsLayerCurrentToolButton->isChecked(),
                strip->targetPanelsLayerSelectedToolButton->isChecked()};
    }

    // The strip has no parent, so this pointer is its only owner, and it goes before the
    // PaletteTest base is torn down.
    std::unique_ptr<QCanvasTargetPanelSettingsWidget> strip;
};

TEST_F(TargetPanelsStripTest, NoButtonIsCheckedBeforeTheFirstUpdate) {
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, false, false}));
    // Showing the strip doesn't read the settings; this call does. Both modes start as Current,
    // which checks the first button of each pair and leaves the layer row disabled.
    strip->updateUI();
    EXPECT_EQ(checked(), (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(strip->targetPanelsLayerWidget->isEnabled());
}

TEST_F(TargetPanelsStripTest, ClicksSwitchEachPairAndSurviveSaveAndLoad) {
    struct Case {
        Panels panels;
        Layers layers;
        const char* click;
        Panels wantPanels;
        Layers wantLayers;
        std::vector<bool> wantChecked;
        bool layerRowEnabled;
    };
    const Case cases[] = {
        // Clicking the unchecked button selects its mode.
        {Panels::Current,
         Layers::Current,
         "targetPanelsPanelSelectedToolButton",
         Panels::Selected,
         Layers::Current,
         {false, true, true, false},
         true},
        // Clicking the checked button selects the other mode.
        {Panels::Current,
         Layers::Current,
         "targetPanelsPanelCurrentToolButton",
         Panels::Selected,
         Layers::Current,
         {false, true, true, false},
         true},
        {Panels::Selected,
         Layers::Current,
         "targetPanelsPanelSelectedToolButton",
         Panels::Current,
         Layers::Current,
         {true, false, true, false},
         false},
        {Panels::Selected,
         Layers::Current,
         "targetPanelsLayerSelectedToolButton",
         Panels::Selected,
         Layers::Selected,
         {false, true, false, true},
         true},
        {Panels::Selected,
         Layers::Selected,
         "targetPanelsLayerSelectedToolButton",
         Panels::Selected,
         Layers::Current,
         {false, true, true, false},
         true},
        {Panels::Selected,
         Layers::Selected,
         "targetPanelsLayerCurrentToolButton",
         Panels::Selected,
         Layers::Current,
         {false, true, true, false},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        // Each case sets both modes and refreshes before it clicks, so no case leans on the one
        // before. The third case leaves the panels mode at Current and the layer row disabled;
        // without the refresh the fourth case would click a disabled button.
        settings().setTargetPanelsMode(c.panels);
        settings().setTargetPanelsLayersMode(c.layers);
        strip->updateUI();
        QTest::mouseClick(button(c.click), Qt::LeftButton);
        EXPECT_EQ(settings().targetPanelsMode(), c.wantPanels);
        EXPECT_EQ(settings().targetPanelsLayersMode(), c.wantLayers);
        EXPECT_EQ(checked(), c.wantChecked);
        EXPECT_EQ(strip->targetPanelsLayerWidget->isEnabled(), c.layerRowEnabled);

        settings().save("Canvas");
        // A separate object is loaded, so a Selected mode that comes back must have gone through
        // the store. The third case also shows that saving replaces older values: the second
        // stored Selected for the panels, and now Current must return.
        QCanvasToolsSettings loaded;
        loaded.load("Canvas");
        EXPECT_EQ(loaded.targetPanelsMode(), c.wantPanels);
        EXPECT_EQ(loaded.targetPanelsLayersMode(), c.wantLayers);
    }
}

// The panels mode stays at its default, Current, so the row is disabled, yet its checked button
// must follow the stored layers mode.
TEST_F(TargetPanelsStripTest, DisabledLayerRowStillShowsTheStoredLayersMode) {
    settings().setTargetPanelsLayersMode(Layers::Selected);
    strip->updateUI();
    EXPECT_FALSE(strip->targetPanelsLayerWidget->isEnabled());
    EXPECT_EQ(checked(), (std::vector<bool>{true, false, false, true}));
    // A click on the disabled row changes nothing.
    QTest::mouseClick(strip->targetPanelsLayerCurrentToolButton, Qt::LeftButton);
    // Qt widgets ignore mouse input while disabled, so the click never reaches the button's
    // handler.
    EXPECT_EQ(settings().targetPanelsLayersMode(), Layers::Selected);
}

TEST_F(TargetPanelsStripTest, EveryStripShowsTheSharedModesAtItsNextUpdateAndAfterAReset) {
    QCanvasTargetPanelSettingsWidget other(nullptr); // never shown: updates all the same
    other.updateUI();
    // The order of the clicks matters: choosing Selected panels enables the layer row, and only
    // then can the second click take effect.
    QTest::mouseClick(strip->targetPanelsPanelSelectedToolButton, Qt::LeftButton);
    QTest::mouseClick(strip->targetPanelsLayerSelectedToolButton, Qt::LeftButton);
    // The other strip still shows what it read at its last update; a click on one strip doesn't
    // push the change to another.
    EXPECT_TRUE(other.targetPanelsPanelCurrentToolButton->isChecked());
    other.updateUI();
    EXPECT_TRUE(other.targetPanelsPanelSelectedToolButton->isChecked());
    EXPECT_TRUE(other.targetPanelsLayerSelectedToolButton->isChecked());
    EXPECT_TRUE(other.targetPanelsLayerWidget->isEnabled());

    settings().reset();
    other.updateUI();
    EXPECT_TRUE(other.targetPanelsPanelCurrentToolButton->isChecked());
    EXPECT_TRUE(other.targetPanelsLayerCurrentToolButton->isChecked());
    EXPECT_FALSE(other.targetPanelsLayerWidget->isEnabled());
}

TEST_F(TargetPanelsStripTest, TooltipsAreRichWhatsThisTextsAndTheSetUpIsLogged) {
    strip->initTooltips();
    EXPECT_NE(log().find("QCanvasTargetPanelSettingsWidget::initTooltips"), std::string::npos);
    const QString tip = strip->targetPanelsLayerSelectedToolButton->whatsThis();
    EXPECT_TRUE(tip.contains("<b>Target 'Selected' Panels</b>"));
    EXPECT_TRUE(tip.contains("Canvas_Tools"));
    // The text is kept in whatsThis() and the plain tooltip stays empty, so code that looks for
    // the help text must read whatsThis().
    EXPECT_TRUE(strip->targetPanelsLayerSelectedToolButton->toolTip().isEmpty());
    EXPECT_TRUE(strip->labelLabel_2->whatsThis().contains("Target Panel Layers"));
}

} // namespace
