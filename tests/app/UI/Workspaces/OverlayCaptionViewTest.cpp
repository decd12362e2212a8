// A caption edited in its text settings dialog changes what the canvas view
// shows (its colour and its size, read back from the screen), and undo
// shows the caption as it was.
#include "CanvasToolViewFixture.h"
#include "OverlayText.h"
#include "PaletteTestSupport.h"
#include "ProjectOverlaysGuidesSettings.h"
#include "UI/Dialogs/QDocumentViewOverlaySettingsDialog.h"
#include <QDoubleSpinBox>
#include <QSlider>
#include <QToolButton>

namespace {

constexpr int CW = 160, CH = 90;

struct OverlayCaptionViewTest : canvastooltest::CanvasToolView<CW, CH, 400, 260, UIApplication> {
    // Nine other overlays are switched off, so the coloured pixels counted later can come only
    // from the panel name.
    void paintLayers() override {
        ProjectSettings& ps = *app.project()->settings();
        for (auto set : {&ProjectSettings::setShowActionSafeRegion, &ProjectSettings::setShowTitleSafeRegion,
                         &ProjectSettings::setShowCanvasOrigin, &ProjectSettings::setShowPanelTimeCode,
                         &ProjectSettings::setShowPanelFocalLength, &ProjectSettings::setShowPanelDialogue,
                         &ProjectSettings::setShowPanelAction, &ProjectSettings::setShowPanelCamera,
                         &ProjectSettings::setShowPanelTagColor})
            (ps.*set)(false);
        ps.setShowPanelName(true);
        OverlayText& name = *ps.overlaysGuidesSettings()->panelNameSettings();
        name.textColor = G3D::Color4(1, 0, 0, 1);
        name.backgroundColor = G3D::Color4(0, 0, 0, 0);
        name.textSize = 10;
        name.textSizeUnits = 2;
        // White has green and blue at 255, so the paper fails both colour tests in captionPixels.
        canvas->getLayer(0)->fillColorLayer(0, 0, CW, CH, 255, 255, 255, 255);
    }

    // Pixels of the screen that are mostly red, mostly blue.
    std::pair<int, int> captionPixels() {
        const QImage shot = screenshot();
        int red = 0, blue = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Each test yields 0 or 1. The limits leave room for rendering differences but
                // drop soft edges: red half blended with white is about (255, 128, 128) and is not
                // counted.
                red += c.red() > 150 && c.green() < 110 && c.blue() < 110;
                blue += c.blue() > 150 && c.red() < 110 && c.green() < 110;
            }
        return {red, blue};
    }
};

TEST_F(OverlayCaptionViewTest, ColourAndSizeShowOnScreenAndUndoShowsTheCaptionAsItWas) {
    const auto [red, blueBefore] = captionPixels();
    ASSERT_GT(red, 20) << "the red panel name caption shows";
    EXPECT_EQ(blueBefore, 0);

    std::shared_ptr<OverlayText> item = app.project()->settings()->overlaysGuidesSettings()->panelNameSettings();
    QDocumentViewOverlaySettingsDialog dialog(nullptr, workspace);
    dialog.setOverlayTextSettings(0, item);
    dialog.updateUI();
    // The chooser answers blue at once, so the click on the next line completes without a colour
    // dialog waiting for a user.
    dialog.setColorChooser([](QWidget*, const QColor&) { return std::optional<QColor>(QColor(0, 0, 255)); });
    dialog.textColourButton()->click();
    const auto [redAfter, blue] = captionPixels();
    EXPECT_EQ(redAfter, 0);
    EXPECT_GT(blue, 20) << "the caption turned blue on screen";

    // Three values in a row act as one slider drag. They must merge into a single undo step, or
    // the first undo below would stop at 18.
    for (int size : {14, 18, 22}) dialog.textSizeSlider()->setValue(size);
    const auto [redBig, blueBig] = captionPixels();
    // From 10 to 22 the letters grow about 2.2 times each way, nearly five times in area, so a
    // factor of two leaves a wide margin.
    EXPECT_GT(blueBig, blue * 2) << "a larger caption covers more of the screen";
    EXPECT_TRUE(app.project()->changedSinceSave());

    // Undo runs backwards through the edits: first the size drag, then the colour click.
    workspace->undoCommand();
    EXPECT_EQ(captionPixels().second, blue) << "one undo takes the whole drag back";
    workspace->undoCommand();
    const auto [redUndone, blueUndone] = captionPixels();
    // An exact match with the first count shows that both size and colour are back.
    EXPECT_EQ(redUndone, red);
    EXPECT_EQ(blueUndone, 0);
}

} // namespace
