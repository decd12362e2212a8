#include "PaletteTestSupport.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "UI/Workspaces/QWorkspacePaletteDockOverlay.h"
#include "UI/Workspaces/QWorkspacePaletteDockSimpleWidget.h"
#include <QSettings>
#include <QTest>

namespace {

class PaletteDockSimpleTest : public PaletteTest {
protected:
    PaletteDockSimpleTest() {
        app.mainWindow->setGeometry(0, 0, 1200, 800);
        bottom = new QWorkspacePaletteDockSimpleWidget(app.mainWindow.get(), "bottom");
        bottom->setGeometry(0, 500, 1200, 200);
        app.mainWindow->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(app.mainWindow.get(), 60000));
    }

    QPaletteWindow* open(const QString& title, QSize minimum, QSize maximum, bool standard = true) {
        TestPalette::Spec spec;
        spec.title = title;
        spec.minimum = minimum;
        spec.maximum = maximum;
        spec.standard = standard;
        auto* tabs = new QPaletteTabWidget(workspace.qWidget());
        tabs->prependPage(makePalette(spec));
        return app.createPaletteWindow(tabs);
    }

    QPoint onDock(QPoint local = QPoint(600, 100)) const { return bottom->mapToGlobal(local); }

    QWorkspacePaletteDockSimpleWidget* bottom;
};

TEST_F(PaletteDockSimpleTest, HeightLimitsFollowTheDockedPalette) {
    struct Case {
        const char* what;
        QSize minimum, maximum;
        bool collapsed;
        int low, high;
    };
    const Case cases[] = {
        {"ordinary palette", {100, 60}, {600, 300}, false, 90, 330},
        {"tall palette capped", {100, 120}, {600, 2000}, false, 150, 800},
        {"collapsed window", {100, 60}, {600, 300}, true, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPaletteWindow* window = open(c.what, c.minimum, c.maximum);
        window->tabWidget()->setCollapsed(c.collapsed);
        bottom->paletteAppend(window);
        EXPECT_EQ(bottom->paletteWindow(), window);
        EXPECT_EQ(window->parentWidget(), bottom);
        EXPECT_EQ(bottom->minimumHeight(), c.low);
        EXPECT_EQ(bottom->maximumHeight(), c.high);
        EXPECT_EQ(window->geometry(), QRect(0, 0, bottom->width(), bottom->height()));
        bottom->paletteRemove(window);
        EXPECT_EQ(bottom->paletteWindow(), nullptr);
        // Empty again: the empty dock's limits.
        EXPECT_EQ(bottom->minimumHeight(), 30);
        EXPECT_EQ(bottom->maximumHeight(), 800);
    }
}

TEST_F(PaletteDockSimpleTest, DropsDockOnlyStandardPalettesIntoAnEmptyDockUnderThePoint) {
    QPaletteWindow* organiser = open("Organiser", {100, 60}, {600, 300}, false);
    QPaletteWindow* timeline = open("Timeline", {100, 60}, {600, 300});
    QPaletteWindow* other = open("Other", {100, 60}, {600, 300});

    bottom->paletteDragMove(onDock(), organiser);
    EXPECT_FALSE(bottom->overlay()->isVisible());
    bottom->paletteDrop(onDock(), organiser);
    EXPECT_EQ(bottom->paletteWindow(), nullptr);

    bottom->paletteDragMove(onDock(QPoint(600, -20)), timeline);
    EXPECT_FALSE(bottom->overlay()->isVisible());
    bottom->paletteDragMove(onDock(), timeline);
    EXPECT_TRUE(bottom->overlay()->isVisible());
    EXPECT_EQ(bottom->overlay()->geometry(), bottom->rect());
    bottom->paletteDrop(onDock(), timeline);
    EXPECT_EQ(bottom->paletteWindow(), timeline);
    EXPECT_FALSE(bottom->overlay()->isVisible());

    // A full dock shows nothing and keeps its window.
    bottom->paletteDragMove(onDock(), other);
    EXPECT_FALSE(bottom->overlay()->isVisible());
    bottom->paletteDrop(onDock(), other);
    EXPECT_EQ(bottom->paletteWindow(), timeline);
}

TEST_F(PaletteDockSimpleTest, OverlayPaintsTheHighlightOverTheDock) {
    QPaletteWindow* timeline = open("Timeline", {100, 60}, {600, 300});
    bottom->paletteDragMove(onDock(), timeline);
    const QImage shot = bottom->grab().toImage();
    // Inside the 2 px edge: the highlight (255, 157, 0) at alpha 170 over
    // the dock; on the edge: the opaque highlight.
    const QColor edge = shot.pixelColor(1, 100);
    EXPECT_EQ(edge, QColor(255, 157, 0));
    const QColor inside = shot.pixelColor(600, 100);
    EXPECT_GT(inside.red(), 150);
    EXPECT_LT(inside.blue(), 100);
}

TEST_F(PaletteDockSimpleTest, SettingsKeepTheWindowPerWorkspaceAndResetToTheBuiltInOne) {
    QPaletteWindow* timeline = open("Timeline", {100, 60}, {600, 300});
    bottom->paletteAppend(timeline);
    bottom->saveUISettings("Canvas");
    EXPECT_EQ(QSettings().value("UI/Canvas/PaletteDocks/bottom/windowUuid").toString(), timeline->identifier());

    bottom->paletteRemove(timeline);
    bottom->saveUISettings("Stage");
    EXPECT_EQ(QSettings().value("UI/Stage/PaletteDocks/bottom/windowUuid").toString(), QString());

    bottom->loadUISettings("Canvas");
    EXPECT_EQ(bottom->paletteWindow(), timeline);
    EXPECT_TRUE(timeline->isVisible());
    bottom->loadUISettings("Stage");
    EXPECT_EQ(bottom->paletteWindow(), nullptr);

    // A stored window that no longer exists leaves the dock empty.
    QSettings().setValue("UI/Edit/PaletteDocks/bottom/windowUuid", "{gone}");
    bottom->loadUISettings("Edit");
    EXPECT_EQ(bottom->paletteWindow(), nullptr);

    bottom->resetUISettings("Canvas");
    EXPECT_EQ(QSettings().value("UI/Canvas/PaletteDocks/bottom/windowUuid").toString(),
              "{dcd16856-09b8-4d0e-a7f3-1dffa64b4a51}");
    // Reset only writes the store; the dock changes at the next load.
    EXPECT_EQ(bottom->paletteWindow(), nullptr);
    bottom->resetUISettings("My Workspace");
    EXPECT_TRUE(QSettings().value("UI/My Workspace/PaletteDocks/bottom/windowUuid").isNull());

    QWorkspacePaletteDockSimpleWidget top(app.mainWindow.get(), "top");
    top.resetUISettings("Canvas");
    EXPECT_TRUE(QSettings().value("UI/Canvas/PaletteDocks/top/windowUuid").isNull());
}

} // namespace
