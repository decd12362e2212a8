// The built-in canvas layouts measured against the program's own palettes:
// where the three windows of the right column fit one column, and where the
// left column alone holds Canvas Tools.
#include "CanvasToolsPaletteFixture.h"
#include "UI/Palettes/QColorPickerPaletteWidget.h"
#include "UI/Palettes/QLayersPaletteWidget.h"
#include "UI/Workspaces/WorkspaceLayoutRules.h"
#include <QMenuBar>
#include <memory>

namespace {

// The menu bar and the toolbar row above the docks.
int chromeAboveTheDocks() {
    QMenuBar bar;
    bar.addMenu("File");
    return bar.sizeHint().height() + workspaceToolbarHeight + 1;
}

TEST_F(CanvasToolsPaletteTest, TheCanvasColumnHoldsItsThreeWindowsFromTheThresholdHeight) {
    showPalette();
    makeCurrent(CanvasToolMode::Paint);
    QColorPickerPaletteWidget colours(nullptr);
    QLayersPaletteWidget layers(nullptr);
    // The brush page, the colour wheel and a short layer list, each under
    // its title, with the handles between them.
    const int column = palette->minimumPaletteSize().height() + colours.minimumPaletteSize().height() +
                       layers.minimumPaletteSize().height() + 3 * dockTitleHeight + 2 * dockHandleGap;
    EXPECT_LE(column + chromeAboveTheDocks(), canvasColumnWindowHeight);
    // One window height below the threshold they did not fit; at 1600 x 900
    // and 1366 x 768 the built-in window is lower still.
    EXPECT_GT(column + chromeAboveTheDocks(), 800);
}

// The smallest main window (at least 700 high) holds the page of every tool
// in the left column, so switching tools never makes the column scroll.
TEST_F(CanvasToolsPaletteTest, TheLeftColumnOfTheSmallestWindowHoldsEveryToolsPage) {
    showPalette();
    const int room = 700 - chromeAboveTheDocks() - dockTitleHeight;
    for (int t = 1; t <= 15; ++t) {
        makeCurrent(CanvasToolMode(t));
        SCOPED_TRACE(t);
        EXPECT_LE(palette->minimumPaletteSize().height(), room);
    }
}

} // namespace
