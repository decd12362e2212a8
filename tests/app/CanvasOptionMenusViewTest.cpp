// The grids and light box option menus under Xvfb: a choice made in the
// real pop-up menu shows in the canvas view's next frame.
#include "CanvasViewTestSupport.h"
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "CanvasGL.h"
#include "CanvasGLSettings.h"
#include "CanvasPreferences.h"
#include "FakeApplication.h"
#include "FakeFileAccessUtils.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QFileAccessUtils.h"
#include "TempDir.h"
#include "UI/MessagePresenter.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QGridsOptionsMenu.h"
#include "UI/QLightBoxOptionsMenu.h"
#include "UI/QOnionSkinOptionsMenu.h"
#include "UI/Workspaces/QCanvasGLWidget.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include "UI/Workspaces/QGLContextPlus.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Draws a small two-layer canvas in a real OpenGL view and reads it back from the screen, to show
// that a click in an option menu changes the next frame. SetUp builds the project, the GL context
// and the view in that order, and TearDown takes them apart from the GL side first. The tests set
// known preferences, grab a frame, click through a menu with choose() and compare the next frame.
// The menus and the view share the application's preferences, which is how a choice reaches the
// drawing.
constexpr int CW = 96, CH = 64;

// Answers at once without a window, so a message raised while the context is created cannot block
// the test.
struct Silent : MessagePresenter {
    MessageAnswer show(const MessageNotice&) override { return {true, false}; }
};

// Opens the menu where a person would and clicks through the labels.
void choose(QMenu& menu, const std::vector<QString>& path) {
    // popup() returns at once, where exec() would wait for the choice that the code below has yet
    // to make.
    menu.popup(QPoint(300, 200));
    QMenu* current = &menu;
    for (size_t i = 0; i < path.size(); ++i) {
        // The geometry of the entries and the mouse events need a menu that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(current)) << path[i].toStdString();
        QAction* action = nullptr;
        // Matches the visible text exactly, and the assertion after the loop names the label that
        // was not found.
        for (QAction* a : current->actions())
            if (a->text() == path[i]) action = a;
        ASSERT_TRUE(action) << path[i].toStdString();
        const QPoint at = current->actionGeometry(action).center();
        QTest::mouseMove(current, at);
        if (action->menu()) {
            // Resting on the entry opens its submenu.
            current->setActiveAction(action);
            // Goes on in the submenu. The wait is at most 50 x 10 ms, and if the submenu stays
            // closed the next round's exposure check reports it.
            current = action->menu();
            for (int i = 0; i < 50 && !current->isVisible(); ++i) QTest::qWait(10);
        } else {
            QTest::mouseClick(current, Qt::LeftButton, {}, at);
        }
    }
    // The click closes the menu through the event loop, so this allows up to half a second for it.
    // A menu still open would cover part of the screen that frame() reads.
    for (int i = 0; i < 50 && menu.isVisible(); ++i) QTest::qWait(10);
    EXPECT_FALSE(menu.isVisible());
}

// A one-panel project of two layers in a canvas view: a blue bottom layer
// over the whole canvas and a red current layer over its left half.
class CanvasOptionMenusViewTest : public ::testing::Test {
protected:
    // An assertion that fails in here ends SetUp early, but TearDown still runs, so a member
    // created late may still be null there.
    void SetUp() override {
        workspace = new QWorkspaceWidget(&window);
        window.setCentralWidget(workspace);
        app.setWorkspace(workspace);
        // Puts a fake in place of the program's file access; TearDown removes it again.
        setProgramFileAccess(files);
        app.preferences()->setAutoSaveSeconds(0);
        NewProjectRequest r;
        r.name = "Aids";
        r.parentFolder = dir.path();
        r.width = CW;
        r.height = CH;
        ASSERT_TRUE(workspace->newProject(r));
        Canvas* canvas = workspace->panel()->canvas(true);
        ASSERT_TRUE(canvas);
        // A white background makes the faded colours easy to work out in the tests.
        app.project()->settings()->setCanvasBackgroundColor(G3D::Color3(1.0f, 1.0f, 1.0f));
        std::shared_ptr<Layer> bottom = canvas->getLayer(0);
        bottom->clearLayer();
        bottom->fillColorLayer(0, 0, CW, CH, 0, 0, 255, 255);
        auto top = std::make_shared<Layer>("Top");
        canvas->addLayer(top, bottom->uuid(), false, false);
        // Covers columns 0 to 47 and leaves the bottom layer in sight from column 48 on.
        top->fillColorLayer(0, 0, CW / 2, CH, 255, 0, 0, 255);
        canvas->setCurrentLayer(top, true);

        Silent silent;
        // The context comes first, because the workspace's GL side and the view widget are both
        // built on it.
        context = QGLContextPlus::create(QGLContextPlus::canvasFormat(), nullptr, silent);
        ASSERT_TRUE(context) << "no canvas context";
        gl = std::make_shared<WorkspaceGL>(context.get(), workspace);
        workspace->setWorkspaceGL(gl);
        viewWidget = std::make_unique<QCanvasViewWidget>(workspace, context.get(), nullptr);
        gl->setCanvasViewWidget(viewWidget.get());
        view = viewWidget->canvasGLWidget();
        // Keeps the mask's own drawing out of the compared frames.
        settings()->setShowQuickMask(false);
        settings()->setFitView(false);
        // One canvas pixel must fill one screen pixel, since frame() grabs exactly CW x CH screen
        // pixels. That is why fitting to the view is turned off as well.
        settings()->setZoom(1.0f, true);
        placeCanvasView(*viewWidget, 30, 30, 160, 120);
        viewWidget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        view->updateGL();
    }

    void TearDown() override {
        // Frees the GL objects while the view and the context still exist. The view is set after
        // gl, so the test for the view covers gl too.
        if (view) gl->deleteGL();
        // The view holds a pointer to the workspace and therefore goes before it.
        viewWidget.reset();
        // Closing needs the workspace, and there may be no project if SetUp stopped early.
        if (app.project()) workspace->closeProject(false, false);
        workspace->setWorkspaceGL(nullptr);
        // Deleted by hand ahead of the window, its parent, so that the application can drop its
        // pointer while it is still in use.
        delete workspace;
        app.setWorkspace(nullptr);
        setProgramFileAccess(nullptr);
    }

    CanvasGLSettings* settings() { return gl->glWidgetCanvasGLSettings(QApplicationUIServices::workspaceName()); }
    CanvasPreferences& canvasPrefs() { return *app.preferences()->canvas(); }

    // The canvas as the X server shows it, in canvas pixels.
    QImage frame() {
        QImage shot;
        // Where the canvas lies inside the view; its corner is rounded to a whole pixel below and
        // mapped to the screen.
        const G3D::Rect2D r = CanvasGL::canvasViewportBounds(*settings(), CW, CH);
        // Draws and grabs up to ten times, with a pause for the X server to show the frame. The
        // first grab of the right width is taken; what it shows is not examined here.
        for (int attempt = 0; attempt < 10; ++attempt) {
            view->updateGL();
            QCoreApplication::processEvents();
            QTest::qWait(30);
            const QPoint at = view->mapToGlobal(QPoint(int(std::lround(r.x0())), int(std::lround(r.y0()))));
            // Window 0 is the whole screen, so the position must be in global coordinates.
            shot = view->screen()->grabWindow(0, at.x(), at.y(), CW, CH).toImage();
            if (!shot.isNull() && shot.width() == CW) break;
        }
        // Brings the grabs to one format without alpha, so that pixels of two frames can be
        // compared directly.
        return shot.convertToFormat(QImage::Format_RGB888);
    }

    // Columns whose pixel differs between two frames on a row that no
    // horizontal grid line crosses.
    static std::vector<int> changedColumns(const QImage& a, const QImage& b) {
        // Row 5 lies above the first horizontal line of both grids, at 64 / 4 = 16 and at 40, so a
        // difference on it comes from a vertical line.
        std::vector<int> columns;
        for (int x = 0; x < CW; ++x)
            if (a.pixel(x, 5) != b.pixel(x, 5)) columns.push_back(x);
        return columns;
    }

    quilltest::TempDir dir{"quill-option-menus-view"};
    FakeApplication app;
    QMainWindow window;
    QWorkspaceWidget* workspace = nullptr;
    std::shared_ptr<FakeFileAccessUtils> files = std::make_shared<FakeFileAccessUtils>();
    std::unique_ptr<QGLContextPlus> context;
    std::shared_ptr<WorkspaceGL> gl;
    std::unique_ptr<QCanvasViewWidget> viewWidget;
    QCanvasGLWidget* view = nullptr;
};

TEST_F(CanvasOptionMenusViewTest, SwitchingTheGridKindInTheMenuRedrawsTheOtherGrid) {
    // A reference to the live preferences, so changes made by the menu can be read from it.
    ViewGridsPreferences& grids = canvasPrefs().grids();
    grids.enableSubdivisions = true;
    grids.enableMeasured = false;
    grids.subdivisions = 4;
    grids.measuredSpacing = 40;
    // Grabbed before the grids are shown, as the base for the comparisons that follow.
    const QImage plain = frame();
    settings()->setShowGrids(true);
    workspace->updateViewport(false);
    const QImage subdivided = frame();
    // A quarter of the width apart: 24, 48 and 72.
    const std::vector<int> quarters = changedColumns(plain, subdivided);
    EXPECT_EQ(quarters, (std::vector<int>{24, 48, 72}));

    QGridsOptionsMenu menu(0, nullptr);
    // Switching off the one active kind turns the other on, so a grid stays in view.
    choose(menu, {"Subdivision Grid Active"});
    EXPECT_FALSE(grids.enableSubdivisions);
    EXPECT_TRUE(grids.enableMeasured);
    const QImage measured = frame();
    // Multiples of 40 inside the 96 columns; the next one, 120, is past the edge.
    EXPECT_EQ(changedColumns(plain, measured), (std::vector<int>{40, 80}));

    // Switching the subdivisions back on leaves the measured grid active, so the lines of both
    // appear.
    choose(menu, {"Subdivision Grid Active"});
    EXPECT_EQ(changedColumns(plain, frame()), (std::vector<int>{24, 40, 48, 72, 80}));
}

TEST_F(CanvasOptionMenusViewTest, LightBoxOpacityAndOmittedLayersShowInTheNextFrame) {
    CanvasLightBoxPreferences& box = canvasPrefs().lightBox();
    // With this value the current layer is left out of the fading; the "All Layers" entry sets 12.
    box.type = 10;
    box.opacity = 0.5f;
    // Keeps the hue, so opacity alone decides the colours below.
    box.desaturate = 0.0f;
    settings()->setShowLightBox(true);
    workspace->updateViewport(false);
    // Right half: only the bottom layer, which the light box fades.
    auto right = [&](const QImage& f) { return f.pixelColor(3 * CW / 4, CH / 2); };
    // The two samples sit at x = 72 and x = 24, in the middle of their halves and well away from
    // the edge at 48.
    auto left = [&](const QImage& f) { return f.pixelColor(CW / 4, CH / 2); };
    const QImage half = frame();
    // Blue at half opacity over white gives 255 x 0.5 = 127.5 in red and keeps 255 in blue. The
    // tolerance of 3 takes up rounding.
    EXPECT_NEAR(right(half).red(), 128, 3);
    EXPECT_NEAR(right(half).blue(), 255, 3);

    QLightBoxOptionsMenu menu(nullptr);
    // At no opacity the bottom layer vanishes and the white background is left.
    choose(menu, {"Opacity Level", "0%"});
    EXPECT_EQ(box.opacity, 0.0f);
    const QImage gone = frame();
    EXPECT_EQ(right(gone), QColor(255, 255, 255));
    // The current layer is never faded.
    EXPECT_EQ(left(gone), QColor(255, 0, 0));

    choose(menu, {"Omit Layers", "All Layers"});
    EXPECT_EQ(box.type, 12);
    // The opacity is still 0 here, so full blue shows that the layer is no longer faded at all.
    EXPECT_EQ(right(frame()), QColor(0, 0, 255));
}

TEST_F(CanvasOptionMenusViewTest, OnionSkinLayerChoiceShowsInTheNextFrame) {
    // A second, empty panel after the first one, made current: the first
    // shows through as its onion skin.
    std::shared_ptr<Panel> first = workspace->panel();
    auto second = std::make_shared<Panel>("P", CW, CH, app.project()->defaults());
    ASSERT_TRUE(workspace->addPanel(second, first, false, false, false, true));
    ASSERT_TRUE(second->canvas(true));
    // Empties the new panel's layer, so nothing of its own hides the panel behind it.
    second->canvas(true)->getLayer(0)->clearLayer();
    workspace->setCurrentPanel(second->uuid(), true, true, false, false);
    CanvasOnionskinPreferences& prev = canvasPrefs().onionskinPrev();
    prev.level = 1;
    prev.filter = 0;
    // Starts with all layers of the previous panel; the "Current Layer" entry sets 10.
    prev.type = 12;
    settings()->setShowOnionPrev(true);
    workspace->updateViewport(false);
    auto right = [&](const QImage& f) { return f.pixelColor(3 * CW / 4, CH / 2); };
    const QImage all = frame();
    // The first panel has just its blue bottom layer on this side, so a colour other than white
    // shows that this layer comes through.
    EXPECT_NE(right(all), QColor(255, 255, 255));

    // Only the first panel's current layer, its left half, stays.
    QOnionSkinOptionsMenu menu(nullptr);
    choose(menu, {"Previous Layers", "Current Layer"});
    EXPECT_EQ(prev.type, 10);
    const QImage current = frame();
    EXPECT_EQ(right(current), QColor(255, 255, 255));
    // The opaque red layer hides the blue one on this side, so leaving the blue out must not
    // change it.
    EXPECT_EQ(current.pixelColor(CW / 4, CH / 2), all.pixelColor(CW / 4, CH / 2));
}

} // namespace
