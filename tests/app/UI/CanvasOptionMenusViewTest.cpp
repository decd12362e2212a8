// The grids and light box option menus under Xvfb: a choice made in the
// real pop-up menu shows in the canvas view's next frame.
#include "CanvasToolViewFixture.h"
#include "CanvasPreferences.h"
#include "UI/QGridsOptionsMenu.h"
#include "UI/QLightBoxOptionsMenu.h"
#include "UI/QOnionSkinOptionsMenu.h"
#include "PointerMove.h"
#include <QMenu>

namespace {

constexpr int CW = 96, CH = 64;

// Opens the menu where a person would and clicks through the labels.
void choose(QMenu& menu, const std::vector<QString>& path) {
    menu.popup(QPoint(300, 200));
    QMenu* current = &menu;
    for (size_t i = 0; i < path.size(); ++i) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(current, 60000)) << path[i].toStdString();
        QAction* action = nullptr;
        for (QAction* a : current->actions())
            if (a->text() == path[i]) action = a;
        ASSERT_TRUE(action) << path[i].toStdString();
        const QPoint at = current->actionGeometry(action).center();
        quilltest::mouseMove(current, at);
        if (action->menu()) {
            // Resting on the entry opens its submenu.
            current->setActiveAction(action);
            current = action->menu();
            for (int i = 0; i < 6000 && !current->isVisible(); ++i) QTest::qWait(10);
        } else {
            QTest::mouseClick(current, Qt::LeftButton, {}, at);
        }
    }
    for (int i = 0; i < 6000 && menu.isVisible(); ++i) QTest::qWait(10);
    EXPECT_FALSE(menu.isVisible());
}

// A one-panel project of two layers in a canvas view: a blue bottom layer
// over the whole canvas and a red current layer over its left half.
struct CanvasOptionMenusViewTest : canvastooltest::CanvasToolView<CW, CH, 160, 120> {
    void paintLayers() override {
        app.project()->settings()->setCanvasBackgroundColor(G3D::Color3(1.0f, 1.0f, 1.0f));
        std::shared_ptr<Layer> bottom = canvas->getLayer(0);
        bottom->clearLayer();
        bottom->fillColorLayer(0, 0, CW, CH, 0, 0, 255, 255);
        auto top = std::make_shared<Layer>("Top");
        canvas->addLayer(top, bottom->uuid(), false, false);
        top->fillColorLayer(0, 0, CW / 2, CH, 255, 0, 0, 255);
        canvas->setCurrentLayer(top, true);
    }

    CanvasPreferences& canvasPrefs() { return *app.preferences()->canvas(); }

    // The canvas as the X server shows it, in canvas pixels.
    QImage frame() { return screenshot().copy(canvasRect()); }

    // Columns whose pixel differs between two frames on a row that no
    // horizontal grid line crosses.
    static std::vector<int> changedColumns(const QImage& a, const QImage& b) {
        std::vector<int> columns;
        for (int x = 0; x < CW; ++x)
            if (a.pixel(x, 5) != b.pixel(x, 5)) columns.push_back(x);
        return columns;
    }
};

TEST_F(CanvasOptionMenusViewTest, SwitchingTheGridKindInTheMenuRedrawsTheOtherGrid) {
    ViewGridsPreferences& grids = canvasPrefs().grids();
    grids.enableSubdivisions = true;
    grids.enableMeasured = false;
    grids.subdivisions = 4;
    grids.measuredSpacing = 40;
    const QImage plain = frame();
    settings()->setShowGrids(true);
    workspace->updateViewport(false);
    const QImage subdivided = frame();
    // A quarter of the width apart: 24, 48 and 72.
    const std::vector<int> quarters = changedColumns(plain, subdivided);
    EXPECT_EQ(quarters, (std::vector<int>{24, 48, 72}));

    QGridsOptionsMenu menu(0, nullptr);
    choose(menu, {"Subdivision Grid Active"});
    EXPECT_FALSE(grids.enableSubdivisions);
    EXPECT_TRUE(grids.enableMeasured);
    const QImage measured = frame();
    EXPECT_EQ(changedColumns(plain, measured), (std::vector<int>{40, 80}));

    choose(menu, {"Subdivision Grid Active"});
    EXPECT_EQ(changedColumns(plain, frame()), (std::vector<int>{24, 40, 48, 72, 80}));
}

TEST_F(CanvasOptionMenusViewTest, LightBoxOpacityAndOmittedLayersShowInTheNextFrame) {
    CanvasLightBoxPreferences& box = canvasPrefs().lightBox();
    box.type = 10;
    box.opacity = 0.5f;
    box.desaturate = 0.0f;
    settings()->setShowLightBox(true);
    workspace->updateViewport(false);
    // Right half: only the bottom layer, which the light box fades.
    auto right = [&](const QImage& f) { return f.pixelColor(3 * CW / 4, CH / 2); };
    auto left = [&](const QImage& f) { return f.pixelColor(CW / 4, CH / 2); };
    const QImage half = frame();
    EXPECT_NEAR(right(half).red(), 128, 3);
    EXPECT_NEAR(right(half).blue(), 255, 3);

    QLightBoxOptionsMenu menu(nullptr);
    choose(menu, {"Opacity Level", "0%"});
    EXPECT_EQ(box.opacity, 0.0f);
    const QImage gone = frame();
    EXPECT_EQ(right(gone), QColor(255, 255, 255));
    // The current layer is never faded.
    EXPECT_EQ(left(gone), QColor(255, 0, 0));

    choose(menu, {"Omit Layers", "All Layers"});
    EXPECT_EQ(box.type, 12);
    EXPECT_EQ(right(frame()), QColor(0, 0, 255));
}

TEST_F(CanvasOptionMenusViewTest, OnionSkinLayerChoiceShowsInTheNextFrame) {
    // A second, empty panel after the first one, made current: the first
    // shows through as its onion skin.
    std::shared_ptr<Panel> first = workspace->panel();
    auto second = std::make_shared<Panel>("P", CW, CH, app.project()->defaults());
    ASSERT_TRUE(workspace->addPanel(second, first, false, false, false, true));
    ASSERT_TRUE(second->canvas(true));
    second->canvas(true)->getLayer(0)->clearLayer();
    workspace->setCurrentPanel(second->uuid(), true, true, false, false);
    CanvasOnionskinPreferences& prev = canvasPrefs().onionskinPrev();
    prev.level = 1;
    prev.filter = 0;
    prev.type = 12;
    settings()->setShowOnionPrev(true);
    workspace->updateViewport(false);
    auto right = [&](const QImage& f) { return f.pixelColor(3 * CW / 4, CH / 2); };
    const QImage all = frame();
    EXPECT_NE(right(all), QColor(255, 255, 255));

    // Only the first panel's current layer, its left half, stays.
    QOnionSkinOptionsMenu menu(nullptr);
    choose(menu, {"Previous Layers", "Current Layer"});
    EXPECT_EQ(prev.type, 10);
    const QImage current = frame();
    EXPECT_EQ(right(current), QColor(255, 255, 255));
    EXPECT_EQ(current.pixelColor(CW / 4, CH / 2), all.pixelColor(CW / 4, CH / 2));
}

} // namespace
