// The canvas view under Xvfb with Mesa: what the window shows against the
// CPU picture of the panel, through resizes, hiding, showing and the loss of
// its GL objects; strokes painted by synthesized mouse and pen events, and
// their undo; crop completion, the space-bar hand, the split grid, playback
// and the target panels.
#include "CanvasToolViewFixture.h"
#include "BrushPreset.h"
#include "CanvasPreferences.h"
#include "DrawGLCanvas.h"
#include "G3D/BinaryOutput.h"
#include "G3D/System.h"
#include "PeakMemory.h"
#include "ProjectPanelManager.h"
#include "SimpleImage.h"
#include "UI/LayoutAudit.h"
#include "UI/Workspaces/AssetsDragPayload.h"
#include "UI/Workspaces/CanvasViewRules.h"
#include <QFile>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QPointingDevice>
#include <QSettings>
#include <QTabletEvent>
#include <QTimer>
#include "UI/QApplicationUIServices.h"
#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <thread>
#include "QuillTestPaths.h"
#include "../core/LogCapture.h"
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace {

constexpr int CW = 96, CH = 64;   // canvas
constexpr int VW = 160, VH = 120; // view, logical pixels

// A project of one 3-layer panel shown in a canvas view of its own window;
// mouse and pen both come through the pen back-end, as in the program.
struct CanvasViewTest : canvastooltest::CanvasToolView<CW, CH, VW, VH> {
    void paintLayers() override {
        app.project()->settings()->setCanvasBackgroundColor(G3D::Color3(0.9f, 0.85f, 0.7f));
        layers.push_back(canvas->getLayer(0));
        layers[0]->clearLayer();
        layers[0]->fillColorLayer(0, 0, CW, CH, 40, 120, 200, 255);
        layers[0]->fillColorLayer(10, 10, 50, 40, 200, 60, 30, 128);
        for (int i = 1; i < 3; ++i) {
            auto layer = std::make_shared<Layer>("Layer " + std::to_string(i + 1));
            canvas->addLayer(layer, layers.back()->uuid(), false, false);
            layer->fillColorLayer(20 * i, 8 * i, 20 * i + 40, 8 * i + 30, uint8_t(60 * i), 220, uint8_t(30 * i),
                                  uint8_t(i == 1 ? 170 : 255));
            layers.push_back(layer);
        }
        canvas->setCurrentLayer(layers[2], true);
    }

    // Largest channel difference between the canvas area of the screen and
    // the CPU picture of the panel; -1 when the picture is missing.
    int differenceFromCpu(std::string* where = nullptr) {
        // The view's own settings (its guides and overlays) at the canvas size.
        CanvasBaseSettings cpu = *settings();
        cpu.setViewOffsetX(0);
        cpu.setViewOffsetY(0);
        cpu.setWidth(CW);
        cpu.setHeight(CH);
        cpu.setViewSizeX(CW);
        cpu.setViewSizeY(CH);
        std::shared_ptr<SimpleImage> picture = Workspace::generatePanelImage(cpu, app.project(), panel);
        if (!picture) return -1;
        const QImage shot = screenshot();
        const QRect area = canvasRect();
        if (shot.isNull() || area.width() != CW || area.height() != CH) return -1;
        const int channels = int(picture->size / (uint64_t(picture->width) * uint64_t(picture->height)));
        int worst = 0;
        for (int y = 0; y < CH; ++y)
            for (int x = 0; x < CW; ++x) {
                const QColor s = shot.pixelColor(area.x() + x, area.y() + y);
                const uint8_t* c = picture->data + (size_t(y) * CW + size_t(x)) * size_t(channels);
                const int d =
                    std::max({std::abs(s.red() - c[0]), std::abs(s.green() - c[1]), std::abs(s.blue() - c[2])});
                if (d > worst && where)
                    *where = std::to_string(x) + "," + std::to_string(y) + " screen " + std::to_string(s.red()) + " " +
                             std::to_string(s.green()) + " " + std::to_string(s.blue()) + " cpu " +
                             std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
                worst = std::max(worst, d);
            }
        return worst;
    }

    void usePaintBrush() {
        auto brush = [] {
            auto b = std::make_shared<BrushPreset>();
            b->setRadius(4.0f);
            b->setSpacing(0.1f);
            b->setOpacity(1.0f);
            return b;
        };
        tools().setPaintBrush(brush());
        tools().setEraseBrush(brush());
        tools().setCurrentTool(CanvasToolMode::Paint);
        tools().setPaintBrushMode(CanvasToolBrushMode::Freeform);
        tools().setCurrentToolColorRGB(G3D::Color3(0.0f, 0.0f, 1.0f));
    }

    std::vector<std::shared_ptr<Layer>> layers;
};

TEST_F(CanvasViewTest, TheWindowShowsTheThreeLayerPanelAsTheCpuPictureDoes) {
    EXPECT_TRUE(view->glInitialized());
    EXPECT_EQ(view->objectName(), "m_canvasGLWidget");
    EXPECT_EQ(view->pixelWidth(), VW);
    EXPECT_EQ(view->viewportWidth(), VW);
    EXPECT_EQ(canvasRect(), QRect((VW - CW) / 2, (VH - CH) / 2, CW, CH));
    std::string where;
    EXPECT_LE(differenceFromCpu(&where), 1) << where;
}

// Tiles reported from a worker thread are queued on the view's own thread,
// where its renderers live, and the next paint shows them.
TEST_F(CanvasViewTest, TileNoticesFromAWorkerThreadShowAtTheNextPaint) {
    layers[2]->fillColorLayer(0, 0, CW, CH, 250, 250, 10, 255);
    std::unordered_set<int> keys;
    layers[2]->getTiles(keys);
    std::thread worker([&] { workspace->updateCanvasTiles(canvas, keys); });
    worker.join();
    QCoreApplication::processEvents();
    const int frames = view->frameCount();
    view->updateGL();
    ASSERT_GT(view->frameCount(), frames);
    std::string where;
    EXPECT_LE(differenceFromCpu(&where), 3) << where;
}

TEST_F(CanvasViewTest, ResizingHidingShowingAndLosingTheGLObjectsKeepTheCanvasCurrent) {
    struct Step {
        const char* what;
        std::function<void(CanvasViewTest&)> act;
    };
    const QSize placed = viewWidget->size();
    const Step steps[] = {
        {"resized larger", [placed](CanvasViewTest& t) { t.viewWidget->resize(placed + QSize(40, 20)); }},
        {"resized back", [placed](CanvasViewTest& t) { t.viewWidget->resize(placed); }},
        {"hidden, changed, shown",
         [](CanvasViewTest& t) {
             t.viewWidget->hide();
             QCoreApplication::processEvents();
             EXPECT_EQ(t.view->antsTimer(), nullptr);
             t.layers[2]->fillColorLayer(0, 0, 8, 8, 255, 255, 0, 255);
             t.workspace->updateCanvasLayer(t.canvas, t.layers[2]);
             t.viewWidget->show();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(t.view, 60000));
             EXPECT_NE(t.view->antsTimer(), nullptr);
         }},
        {"GL objects released, then changed",
         [](CanvasViewTest& t) {
             t.gl->deleteGL();
             EXPECT_FALSE(t.view->glInitialized());
             t.layers[1]->fillColorLayer(60, 40, 90, 60, 10, 10, 10, 255);
             t.workspace->updateCanvasLayer(t.canvas, t.layers[1]);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(*this);
        QCoreApplication::processEvents();
        QTest::qWait(50);
        std::string where;
        EXPECT_LE(differenceFromCpu(&where), 1) << where;
        EXPECT_TRUE(view->glInitialized());
        EXPECT_EQ(view->viewportWidth(), view->pixelWidth());
    }
}

TEST_F(CanvasViewTest, TinyOrHiddenResizesChangeNothingAndSetUpRunsOnce) {
    const int w = view->pixelWidth(), h = view->pixelHeight();
    view->resizeGL(1, 50);
    view->resizeGL(50, 1);
    EXPECT_EQ(view->pixelWidth(), w);
    EXPECT_EQ(view->viewportHeight(), h);
    view->deleteGL();
    LogCapture log;
    view->resizeGL(VW, VH);
    view->resizeGL(VW, VH);
    EXPECT_TRUE(view->glInitialized());
    EXPECT_EQ(view->viewportWidth(), VW);
    // Set-up runs once and reports the samples it has against the most the driver offers.
    ASSERT_TRUE(view->context()->makeCurrent(view));
    GLint samples = -1, most = -1;
    view->context()->functions()->glGetIntegerv(GL_SAMPLES, &samples);
    view->context()->functions()->glGetIntegerv(GL_MAX_SAMPLES, &most);
    view->context()->doneCurrent();
    const std::string line = "Anti Aliasing: " + std::to_string(samples) + "x/" + std::to_string(most) + "x\n";
    EXPECT_TRUE(log.has(line)) << log.text();
    EXPECT_EQ(log.text().find("Anti Aliasing"), log.text().rfind("Anti Aliasing"));
    // A driver whose entry points load gives no loader complaint.
    EXPECT_FALSE(log.has("GLAD: Something went wrong!")) << log.text();
}

TEST_F(CanvasViewTest, AMouseDragPaintsAStrokeIntoTheLayerAndUndoTakesItBack) {
    usePaintBrush();
    const pixeltest::RGBA before = pixeltest::pixel(*layers[2], 70, 30);
    const QRect area = canvasRect();
    const QPoint from = area.topLeft() + QPoint(30, 30), to = area.topLeft() + QPoint(80, 30);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int x = from.x(); x <= to.x(); x += 5) mouse(QEvent::MouseMove, QPoint(x, from.y()), Qt::LeftButton);
    // While the button is held the layer is untouched: the stroke is in the overlay.
    EXPECT_EQ(pixeltest::pixel(*layers[2], 70, 30), before);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);

    const pixeltest::RGBA painted = pixeltest::pixel(*layers[2], 70, 30);
    EXPECT_EQ(painted[2], 255);
    EXPECT_EQ(painted[3], 255);
    EXPECT_EQ(painted[0], 0);
    ASSERT_FALSE(workspace->undoQueue().empty());
    std::string name;
    workspace->undoQueue().back()->name(name);
    EXPECT_EQ(name, "Paint Brush Stroke");
    EXPECT_EQ(pixeltest::pixel(*app.project()->getDrawOverlayLayer(panel->uuid()), 70, 30)[3], 0);
    EXPECT_NE(view->brushUpdateDelayTimer(), nullptr);
    EXPECT_EQ(view->brushUpdatePanelUuids(), std::deque<std::string>{panel->uuid()});
    // A second stroke within the second queues the panel again.
    mouse(QEvent::MouseButtonPress, from + QPoint(0, 10), Qt::LeftButton);
    mouse(QEvent::MouseMove, to + QPoint(0, 10), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to + QPoint(0, 10), Qt::NoButton);
    EXPECT_EQ(view->brushUpdatePanelUuids(), (std::deque<std::string>{panel->uuid(), panel->uuid()}));
    workspace->undoCommand();
    // The brush outline follows the pointer over the view and goes with it.
    EXPECT_TRUE(view->mouseInside());
    EXPECT_GT(differenceFromCpu(), 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view, &leave);
    EXPECT_FALSE(view->mouseInside());
    std::string where;
    EXPECT_LE(differenceFromCpu(&where), 1) << where;

    workspace->undoCommand();
    EXPECT_EQ(pixeltest::pixel(*layers[2], 70, 30), before);
    EXPECT_LE(differenceFromCpu(&where), 1) << "stale tiles after undo: " << where;
}

// A panel's stroke overlay comes with its first dab, not with the frames
// drawn while a brush tool is chosen.
TEST_F(CanvasViewTest, TheStrokeOverlayComesWithTheFirstDab) {
    usePaintBrush();
    EXPECT_LE(differenceFromCpu(), 1);
    EXPECT_FALSE(app.project()->getDrawOverlayLayer(panel->uuid()));
    const QPoint at = canvasRect().topLeft() + QPoint(30, 30);
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    EXPECT_TRUE(app.project()->getDrawOverlayLayer(panel->uuid()));
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    std::string where;
    EXPECT_LE(differenceFromCpu(&where), 1) << where;
}

// What the X server shows of the view now, without drawing a frame for it.
QImage shownNow(QCanvasGLWidget& view) {
    const QPoint at = view.mapToGlobal(QPoint(0, 0));
    return view.screen()
        ->grabWindow(0, at.x(), at.y(), view.width(), view.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB888);
}

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

int distance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

std::string rgb(const QColor& c) {
    return std::to_string(c.red()) + " " + std::to_string(c.green()) + " " + std::to_string(c.blue());
}

// While a stroke goes on, each frame shows what a whole frame shows, pixel
// for pixel, the selection's ants and the brush outline with it.
TEST_F(CanvasViewTest, AStrokesFramesShowWhatAWholeFrameShows) {
    usePaintBrush();
    // The stroke shows as it goes, over the current panel's current layer.
    tools().setTargetPanelsMode(CanvasToolTargetPanelsMode::Current);
    tools().paintBrush()->setSpacing(1.5f);
    select(20, 10, 80, 50);
    view->setMasksNeedRebuild(std::string());
    // The ants step only when the test says: the two pictures compared must
    // show them at the same step.
    ASSERT_TRUE(view->antsTimer());
    view->antsTimer()->stop();
    view->updateGL();
    const QRect area = canvasRect();
    QPoint at = area.topLeft() + QPoint(24, 20);
    const QColor under = screenshot().pixelColor(at);
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    const QPoint pressed = at;
    int frames = 0;
    for (int i = 1; i <= 10; ++i) {
        const int before = view->frameCount();
        at += QPoint(5, i % 2 ? 4 : -3);
        mouse(QEvent::MouseMove, at, Qt::LeftButton);
        frames += view->frameCount() != before;
    }
    EXPECT_GE(frames, 4);
    // The ants step with no dab.
    view->setAntsTimer();
    const QImage stroke = screenshot();
    // Both pictures compared show the stroke: its first dab, blue.
    const QColor dab = stroke.pixelColor(pressed);
    EXPECT_GT(dab.blue() - under.blue(), 60) << rgb(under) << " became " << rgb(dab);

    gl->drawGLCanvas()->setNeedsRefresh();
    view->updateGL();
    const QImage whole = screenshot();
    const std::vector<QPoint> differing = changedPixels(stroke, whole);
    EXPECT_TRUE(differing.empty()) << differing.size() << " pixels differ, the first at " << differing.front().x()
                                   << "," << differing.front().y();
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Each frame of a stroke draws the whole view: nothing the window's back
// buffer held before the frame is left in it, however little the dab changed.
TEST_F(CanvasViewTest, EachFrameOfAStrokeDrawsTheWholeView) {
    usePaintBrush();
    tools().setTargetPanelsMode(CanvasToolTargetPanelsMode::Current);
    view->updateGL();
    QPoint at = canvasRect().topLeft() + QPoint(24, 20);
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    const int w = view->pixelWidth(), h = view->pixelHeight();
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        at += QPoint(3, i % 2 ? 2 : -2);
        // A frame of the stroke the usual way, then one more over a back
        // buffer filled with a colour no frame draws.
        mouse(QEvent::MouseMove, at, Qt::LeftButton);
        QOpenGLContext* context = view->context();
        ASSERT_TRUE(context->makeCurrent(view));
        QOpenGLFunctions* f = context->functions();
        f->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
        f->glDisable(GL_SCISSOR_TEST);
        f->glClearColor(1, 0, 1, 1);
        f->glClear(GL_COLOR_BUFFER_BIT);
        view->paintFrame();
        std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
        f->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
        f->glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        context->doneCurrent();
        size_t left = 0;
        for (size_t p = 0; p + 3 < pixels.size(); p += 4)
            left += pixels[p] == 255 && pixels[p + 1] == 0 && pixels[p + 2] == 255;
        EXPECT_EQ(left, 0u) << "pixels of the back buffer's old content left in the frame";
    }
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// While the button is held, the frame each press and move draws shows the
// stroke as far as it has gone, over the current panel's current layer:
// with the tiles kept or built again, painted or erased; a click shows its
// dab before the release.
TEST_F(CanvasViewTest, WhileTheButtonIsHeldEachFrameShowsTheStrokeSoFar) {
    usePaintBrush();
    tools().setTargetPanelsMode(CanvasToolTargetPanelsMode::Current);
    struct Case {
        const char* what;
        CanvasToolMode tool;
        bool wholeFrames;
        // Canvas row, the click's column and the drag's first and last.
        int y, click, x0, x1;
        QColor under, ink;
    } cases[] = {
        // Below every shape: the base layer's colour, then the blue brush.
        {"paint", CanvasToolMode::Paint, false, 55, 12, 30, 88, {40, 120, 200}, {0, 0, 255}},
        {"paint, tiles built again", CanvasToolMode::Paint, true, 55, 12, 30, 88, {40, 120, 200}, {0, 0, 255}},
        // Inside the current layer's rectangle: erased, the base shows.
        {"erase", CanvasToolMode::Eraser, false, 42, 44, 54, 78, {120, 220, 60}, {40, 120, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tools().setCurrentTool(c.tool);
        view->updateGL();
        ASSERT_TRUE(near(shownAt(float(c.click), float(c.y)), c.under, 2)) << rgb(shownAt(float(c.click), float(c.y)));
        auto frame = [&](QEvent::Type type, QPoint at) {
            if (c.wholeFrames) gl->drawGLCanvas()->setNeedsRefresh();
            const int before = view->frameCount();
            mouse(type, at, Qt::LeftButton);
            EXPECT_GT(view->frameCount(), before) << "no frame drawn for the event";
            return shownNow(*view);
        };

        pause();
        QColor dab = frame(QEvent::MouseButtonPress, onView(float(c.click), float(c.y)))
                         .pixelColor(onView(float(c.click), float(c.y)));
        // One dab at the brush's flow: nearer the ink than what lay under it.
        EXPECT_LT(distance(dab, c.ink), distance(dab, c.under)) << "the click's dab, before the release: " << rgb(dab);
        mouse(QEvent::MouseButtonRelease, onView(float(c.click), float(c.y)), Qt::NoButton);
        workspace->undoCommand();

        pause();
        frame(QEvent::MouseButtonPress, onView(float(c.x0), float(c.y)));
        // Each frame shows the stroke up to a dozen pixels behind the
        // pointer, clear of the brush outline around it.
        int checked = 0;
        for (int x = c.x0 + 3; x <= c.x1; x += 3) {
            const QImage shown = frame(QEvent::MouseMove, onView(float(x), float(c.y)));
            if (x - 12 < c.x0) continue;
            const QColor at = shown.pixelColor(onView(float(x - 12), float(c.y)));
            EXPECT_TRUE(near(at, c.ink, 12))
                << "canvas " << x - 12 << "," << c.y << " shows " << rgb(at) << " with the pointer at " << x;
            ++checked;
        }
        EXPECT_GE(checked, 4);
        mouse(QEvent::MouseButtonRelease, onView(float(c.x1), float(c.y)), Qt::NoButton);
        // The released stroke shows as the frames while it was held did.
        EXPECT_TRUE(near(shownAt(float(c.x0 + 6), float(c.y)), c.ink, 12));
        workspace->undoCommand();
    }
}

// Three tiles wide: after a stroke from one tile into the next two the
// window shows what a frame of freshly built tiles shows.
struct WideCanvasViewTest : canvastooltest::CanvasToolView<384, 96, 420, 130> {};

TEST_F(WideCanvasViewTest, AStrokeAcrossTilesShowsAsAWholeFrameShowsIt) {
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(6.0f);
    brush->setSpacing(1.0f);
    tools().setPaintBrush(brush);
    tools().setCurrentTool(CanvasToolMode::Paint);
    tools().setPaintBrushMode(CanvasToolBrushMode::Freeform);
    tools().setCurrentToolColorRGB(G3D::Color3(0.0f, 0.0f, 1.0f));
    tools().setTargetPanelsMode(CanvasToolTargetPanelsMode::Current);
    view->updateGL();
    QPoint at = onView(100, 20);
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    const QPoint pressed = at;
    int frames = 0;
    for (int i = 0; i < 40; ++i) {
        const int before = view->frameCount();
        at += QPoint(5, i % 3 == 0 ? 6 : -2);
        mouse(QEvent::MouseMove, at, Qt::LeftButton);
        frames += view->frameCount() != before;
    }
    EXPECT_GE(frames, 10);
    const QImage stroke = screenshot();
    // Both pictures compared show the stroke: blue where it began, on white.
    EXPECT_LT(stroke.pixelColor(pressed).red(), 160) << rgb(stroke.pixelColor(pressed));
    gl->drawGLCanvas()->setNeedsRefresh();
    view->updateGL();
    const std::vector<QPoint> differing = changedPixels(stroke, screenshot());
    EXPECT_TRUE(differing.empty()) << differing.size() << " pixels differ, the first at " << differing.front().x()
                                   << "," << differing.front().y();
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// A stroke's frame after the window was resized, or covered and uncovered,
// shows what a frame of freshly built tiles shows.
TEST_F(CanvasViewTest, DuringAStrokeAResizeOrAnExposeRepaintsTheWholeView) {
    usePaintBrush();
    struct Step {
        const char* what;
        std::function<void(CanvasViewTest&)> act;
    };
    const QSize placed = viewWidget->size();
    QWidget cover;
    const Step steps[] = {
        {"resized larger", [placed](CanvasViewTest& t) { t.viewWidget->resize(placed + QSize(40, 20)); }},
        {"covered and uncovered",
         [&cover](CanvasViewTest& t) {
             cover.setGeometry(QRect(t.view->mapToGlobal(QPoint(0, 0)), t.view->size()));
             cover.show();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover, 60000));
             cover.hide();
         }},
    };
    QPoint at = canvasRect().topLeft() + QPoint(12, 22);
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        at += QPoint(5, 2);
        mouse(QEvent::MouseMove, at, Qt::LeftButton);
        step.act(*this);
        const QSize size = viewWidget->size();
        for (int i = 0; i < 50; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(10);
        }
        ASSERT_EQ(viewWidget->size(), size);
        const QImage shown = screenshot();
        gl->drawGLCanvas()->setNeedsRefresh();
        view->updateGL();
        const std::vector<QPoint> differing = changedPixels(shown, screenshot());
        EXPECT_TRUE(differing.empty()) << differing.size() << " pixels differ, the first at " << differing.front().x()
                                       << "," << differing.front().y();
    }
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
}

TEST_F(CanvasViewTest, APenDragPaintsWithThePenSamplesAndTheEraserEndErases) {
    usePaintBrush();
    ASSERT_TRUE(view->pointerHandler());
    auto device = [](QPointingDevice::PointerType type) {
        return std::make_unique<QPointingDevice>(
            "test pen", 4711, QInputDevice::DeviceType::Stylus, type,
            QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
    };
    auto pen = device(QPointingDevice::PointerType::Pen);
    auto eraser = device(QPointingDevice::PointerType::Eraser);
    const QRect area = canvasRect();
    // Each drag starts away from the last press, which a second press
    // nearby would make a double click.
    auto drag = [&](const QPointingDevice* d, int y, bool leftwards) {
        for (int i = 0; i <= 10; ++i) {
            const QEvent::Type type = i == 0    ? QEvent::TabletPress
                                      : i == 10 ? QEvent::TabletRelease
                                                : QEvent::TabletMove;
            const QPointF p(area.x() + (leftwards ? 70 - i * 5 : 20 + i * 5), area.y() + y);
            QTabletEvent e(type, d, p, view->mapToGlobal(p), 0.8, 0, 0, 0, 0, 0, Qt::NoModifier,
                           type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                           type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
            QCoreApplication::sendEvent(view, &e);
        }
    };
    drag(pen.get(), 12, false);
    const pixeltest::RGBA painted = pixeltest::pixel(*layers[2], 40, 12);
    EXPECT_EQ(painted[2], 255);
    EXPECT_GT(painted[3], 0);
    ASSERT_EQ(workspace->undoQueue().size(), 1u);

    // The eraser end erases with the erase brush; the history still names the paint tool.
    drag(eraser.get(), 12, true);
    EXPECT_TRUE(view->stylusEraser());
    EXPECT_EQ(pixeltest::pixel(*layers[2], 40, 12)[3], 0);
    ASSERT_EQ(workspace->undoQueue().size(), 2u);
    std::string name;
    workspace->undoQueue().back()->name(name);
    EXPECT_EQ(name, "Paint Brush Stroke");
    workspace->undoCommand();
    EXPECT_EQ(pixeltest::pixel(*layers[2], 40, 12), painted);
    workspace->undoCommand();
    EXPECT_EQ(pixeltest::pixel(*layers[2], 40, 12)[3], 0);
    // The pen's moves put the brush outline over the view; it leaves with the pen.
    view->leaveEvent();
    std::string where;
    EXPECT_LE(differenceFromCpu(&where), 1) << where;
}

// A brush too small for a dab paints nothing, but the layer took the stroke:
// nothing to call refused.
TEST_F(CanvasViewTest, AStrokeThatLeavesNoDabOnAnEditableLayerIsNotCalledRefused) {
    usePaintBrush();
    tools().paintBrush()->setRadius(0.0f);
    const QRect area = canvasRect();
    workspaceBoxes->shown.clear();
    mouse(QEvent::MouseButtonPress, area.topLeft() + QPoint(5, 5), Qt::LeftButton);
    mouse(QEvent::MouseMove, area.topLeft() + QPoint(25, 5), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, area.topLeft() + QPoint(25, 5), Qt::NoButton);
    EXPECT_TRUE(workspaceBoxes->shown.empty()) << workspaceBoxes->shown.front().text.toStdString();
    EXPECT_FALSE(view->brushStrokeActive());
}

TEST_F(CanvasViewTest, AStrokeOnALockedLayerRecordsNoEntry) {
    usePaintBrush();
    layers[2]->setEditable(false);
    const QRect area = canvasRect();
    workspaceBoxes->shown.clear();
    mouse(QEvent::MouseButtonPress, area.topLeft() + QPoint(5, 5), Qt::LeftButton);
    mouse(QEvent::MouseMove, area.topLeft() + QPoint(25, 5), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, area.topLeft() + QPoint(25, 5), Qt::NoButton);
    EXPECT_TRUE(workspace->undoQueue().empty());
    EXPECT_EQ(workspaceBoxes->shown.size(), 1u) << "the refusal is told";
    EXPECT_EQ(pixeltest::pixel(*layers[2], 15, 5)[3], 0);
    EXPECT_FALSE(view->brushStrokeActive());
}

TEST_F(CanvasViewTest, CropCompletionAsksOnlyWhenToldAndAlwaysClearsTheRectangle) {
    QSettings().remove("UI/DontShowDialog/cropApplyWarning");
    auto pendingCrop = [&] {
        tools().setCurrentTool(CanvasToolMode::Crop);
        tools().setCropOffsetX(4);
        tools().setCropOffsetY(2);
        tools().setCropWidth(40);
        tools().setCropHeight(30);
    };
    auto cleared = [&] {
        return tools().cropOffsetX() == 0 && tools().cropOffsetY() == 0 && tools().cropWidth() == 0 &&
               tools().cropHeight() == 0;
    };
    // "Don't Apply" with the box ticked: nothing cropped, never asked again.
    pendingCrop();
    boxes->answer = {false, true};
    view->completeCropTool(true);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, "Apply Current Crop?\n");
    EXPECT_EQ(boxes->shown[0].acceptText, "Apply");
    EXPECT_EQ(boxes->shown[0].rejectText, "Don't Apply");
    EXPECT_TRUE(boxes->shown[0].checked);
    EXPECT_TRUE(cleared());
    EXPECT_TRUE(workspace->undoQueue().empty());
    EXPECT_TRUE(QSettings().value("UI/DontShowDialog/cropApplyWarning").toBool());
    pendingCrop();
    view->completeCropTool(true);
    EXPECT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(canvas->width(), 40);
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    std::string name;
    workspace->undoQueue().back()->name(name);
    EXPECT_EQ(name, "Crop Canvas");
    EXPECT_TRUE(cleared());

    // Another tool current: cleared, nothing run.
    pendingCrop();
    tools().setCurrentTool(CanvasToolMode::Paint);
    view->completeCropTool(true);
    EXPECT_TRUE(cleared());
    EXPECT_EQ(workspace->undoQueue().size(), 1u);

    // Return applies without a box even when the setting asks for one.
    QSettings().setValue("UI/DontShowDialog/cropApplyWarning", false);
    pendingCrop();
    tools().setCropWidth(20);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(canvas->width(), 20);
    EXPECT_TRUE(cleared());
    // Escape drops a pending crop.
    pendingCrop();
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(cleared());
    EXPECT_EQ(workspace->undoQueue().size(), 2u);
}

TEST_F(CanvasViewTest, TheSpaceBarHoldsTheHandUntilItsRealRelease) {
    usePaintBrush();
    auto key = [&](QEvent::Type type, bool repeat) {
        QKeyEvent e(type, Qt::Key_Space, Qt::NoModifier, " ", repeat);
        QCoreApplication::sendEvent(view, &e);
    };
    key(QEvent::KeyPress, false);
    EXPECT_TRUE(view->spaceHandActive());
    EXPECT_EQ(tools().currentTool(), CanvasToolMode::Hand);
    key(QEvent::KeyPress, true);
    key(QEvent::KeyRelease, true);
    EXPECT_TRUE(view->spaceHandActive());
    key(QEvent::KeyRelease, false);
    EXPECT_FALSE(view->spaceHandActive());
    EXPECT_EQ(tools().currentTool(), CanvasToolMode::Paint);

    tools().setCurrentTool(CanvasToolMode::Text);
    key(QEvent::KeyPress, false);
    EXPECT_FALSE(view->spaceHandActive());
    EXPECT_EQ(tools().currentTool(), CanvasToolMode::Text);
}

// The space bar's release finds the pointer over the view, or off it, by the
// view's own rectangle wherever the view sits in its window.
TEST_F(CanvasViewTest, TheSpaceReleaseFindsThePointerOverTheViewOrOffIt) {
    usePaintBrush();
    ASSERT_GT(view->geometry().y(), 5) << "the view sits below the toolbar in its window";
    auto tapSpace = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QCoreApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
        QCoreApplication::sendEvent(view, &release);
    };
    hover(QPoint(5, 5));
    ASSERT_TRUE(view->mouseInside());
    tapSpace();
    EXPECT_EQ(tools().currentTool(), CanvasToolMode::Paint);
    EXPECT_TRUE(view->mouseInside());
    EXPECT_EQ(app.cursors().currentCursor(), 23) << "the paint brush's cursor again, not none";

    hover(QPoint(VW + 20, 5));
    ASSERT_FALSE(view->mouseInside());
    tapSpace();
    EXPECT_FALSE(view->mouseInside());
}

TEST_F(CanvasViewTest, PlaybackTicksAtTheFrameRateAndNeedsAProject) {
    app.project()->settings()->setFramesPerSecond(24);
    view->setPlayback(true, false);
    EXPECT_TRUE(view->isPlayback());
    EXPECT_TRUE(view->isPreview());
    EXPECT_EQ(view->playbackTimer()->interval(), 41);
    EXPECT_TRUE(view->playbackTimer()->isActive());
    view->updateGL();
    EXPECT_EQ(view->playbackCurrentPanelIdx(), 0);
    view->setPlayback(false, true);
    EXPECT_FALSE(view->isPreview());
    EXPECT_FALSE(view->playbackTimer()->isActive());
    EXPECT_EQ(view->playbackCurrentPanelIdx(), -1);
    std::string where;
    EXPECT_LE(differenceFromCpu(&where), 1) << where;

    workspace->closeProject(false, false);
    view->setPlayback(true, false);
    view->setPreview(true);
    view->setLoading(true);
    EXPECT_FALSE(view->isPlayback());
    EXPECT_FALSE(view->isPreview());
    EXPECT_FALSE(view->isLoading());
}

// The workspace's own wait, as the test tells it: one panel's canvas is on
// its way until finish().
struct WaitingLoader : WorkspacePanelLoader {
    bool ready() override { return true; }
    void loadPanel(const std::string& uuid, bool canvas, bool, bool, std::string&) override {
        if (canvas && uuid == waitFor && !finished) loading = true;
    }
    void setPanelsInUse(const std::set<std::string>&) override {}
    int maximumLoadedPanels() override { return 10; }
    std::vector<std::shared_ptr<Panel>> openPanels() override { return {}; }
    bool canvasLoaded(const Panel& p) override { return p.uuid() == waitFor ? finished : p.canvasLoaded(); }
    bool canvasLoadFailed(const Panel&) override { return false; }
    bool canvasLoading(const Panel& p) override { return p.uuid() == waitFor && loading; }
    bool stageLoaded(const Panel& p) override { return p.stageLoaded(); }
    void finish() {
        loading = false;
        finished = true;
    }
    std::string waitFor;
    bool loading = false, finished = false;
};

// A panel whose canvas is not in memory shows its stored preview. The
// "Loading..." badge in the lower left corner comes only while the workspace
// waits for that canvas, and goes when it has come; playback, which loads
// nothing, waits for nothing.
TEST_F(CanvasViewTest, TheLoadingBadgeShowsOnlyWhileTheWorkspaceWaitsForTheCanvas) {
    auto other = std::make_shared<Panel>("P", CW, CH, app.project()->defaults());
    ASSERT_TRUE(workspace->addPanel(other, panel, false, false, false, true));
    other->closeCanvas();
    ASSERT_FALSE(other->canvasLoaded());
    auto owned = std::make_unique<WaitingLoader>();
    WaitingLoader* loader = owned.get();
    loader->waitFor = other->uuid();
    workspace->setPanelLoader(std::move(owned));
    // The badge's corner as the view draws it with the badge on.
    const auto hasBadge = [&](const QImage& shot) {
        const bool was = view->isLoading();
        view->setLoading(true);
        const QImage badged = screenshot();
        view->setLoading(was);
        for (const QPoint& p : changedPixels(shot, badged))
            if (p.x() < 105 && p.y() >= VH - 30) return false;
        return true;
    };

    view->setSplitMode(0);
    workspace->setPanel(other, false, false, false, false);
    EXPECT_FALSE(view->isLoading());
    EXPECT_FALSE(hasBadge(screenshot())) << "the preview wears the badge though nothing loads";

    view->setSplitMode(1);
    workspace->setPanel(other, false, false, false, false);
    EXPECT_TRUE(view->isLoading());
    EXPECT_TRUE(hasBadge(screenshot())) << "no badge while the canvas is awaited";

    loader->finish();
    workspace->setCanvasLoadingTimer();
    EXPECT_FALSE(view->isLoading());
    EXPECT_FALSE(hasBadge(screenshot())) << "the badge stays after the canvas came";
}

// Four panels of one colour each in a 2 x 2 grid: each cell shows its panel
// upright, the panel order running row by row from the top left.
TEST_F(CanvasViewTest, TheSplitGridShowsEachPanelInItsCellAndThePlusAfterTheLast) {
    const G3D::Color3 colours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    layers[0]->fillColorLayer(0, 0, CW, CH / 2, 255, 255, 255, 255);
    for (auto& l : {layers[1], layers[2]}) l->clearLayer();
    workspace->updateCanvasAll(canvas);
    std::shared_ptr<Panel> after = panel;
    for (const G3D::Color3& c : colours) {
        auto p = std::make_shared<Panel>("P", CW, CH, app.project()->defaults());
        ASSERT_TRUE(workspace->addPanel(p, after, false, false, false, true));
        Canvas* pc = p->canvas(true);
        ASSERT_TRUE(pc);
        pc->getLayer(0)->fillColorLayer(0, 0, CW, CH, uint8_t(c.r * 255), uint8_t(c.g * 255), uint8_t(c.b * 255), 255);
        // The top half white tells up from down.
        pc->getLayer(0)->fillColorLayer(0, 0, CW, CH / 2, 255, 255, 255, 255);
        after = p;
    }
    view->setSplitMode(2);
    view->setSplitPanelOffsetIdx(1);
    const QImage shot = screenshot();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(view->splitFramebuffers().size(), 4u);
    const int pw = VW / 2, ph = VH / 2;
    // Panels 1-3 in cells 0-2, the lower half of each in its colour (the
    // upper half just above the middle: the name covers the top of a card
    // this small).
    for (int j = 0; j < 3; ++j) {
        const int cx = (j % 2) * pw + pw / 2, cy = (j / 2) * ph + ph / 2;
        const QColor lower = shot.pixelColor(cx, cy + 6), upper = shot.pixelColor(cx, cy - 3);
        EXPECT_EQ(lower, QColor::fromRgbF(colours[j].r, colours[j].g, colours[j].b)) << j;
        EXPECT_EQ(upper, QColor(255, 255, 255)) << j;
    }
    // The plus sign in the fourth cell: grey at its centre.
    const QColor plus = shot.pixelColor(pw + pw / 2, ph + ph / 2);
    EXPECT_EQ(plus, QColor(153, 153, 153));

    // A mode switch fits the renderers to the grid shown until then: from
    // one pane that is none, and the next split frame makes them anew.
    ASSERT_EQ(gl->splitDrawGLCanvases().size(), 3u);
    view->setSplitMode(1);
    view->setSplitMode(2);
    EXPECT_TRUE(gl->splitDrawGLCanvases().empty());
    view->updateGL();
    EXPECT_EQ(gl->splitDrawGLCanvases().size(), 3u);

    // Back to one pane: the split renderers go.
    view->setSplitMode(1);
    view->updateGL();
    EXPECT_TRUE(gl->splitDrawGLCanvases().empty());
    std::string where;
    EXPECT_LE(differenceFromCpu(&where), 1) << where;
}

// Each pane of the split grid shows the marching ants of its panel's selection.
TEST_F(CanvasViewTest, TheSplitGridShowsThePanelsSelectionInItsPane) {
    view->setSplitMode(2);
    const QImage before = screenshot();
    std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();
    if (!mask) {
        mask = std::make_shared<Layer>("Quick Mask");
        canvas->setQuickMaskLayer(mask);
    }
    mask->clearLayer();
    mask->fillColorLayer(20, 16, 60, 48, 255, 255, 255, 255);
    canvas->setSelectionMode(CanvasSelectionMode::QuickMask);
    view->setMasksNeedRebuild(std::string());
    const QImage after = screenshot();
    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    for (int y = 0; y < VH / 2; ++y)
        for (int x = 0; x < VW / 2; ++x) {
            const QColor a = before.pixelColor(x, y), b = after.pixelColor(x, y);
            changed += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                 std::abs(a.blue() - b.blue())}) > 40;
        }
    // The outline of the selection as the pane shows it: a few dozen pixels, not the whole pane.
    EXPECT_GT(changed, 20);
    EXPECT_LT(changed, VW * VH / 8);
}

// Each pane of the split grid carries a selection box in its top left
// corner, 16 pixels of white at 0.7 with a black frame, ticked for a panel
// of the selection.
TEST_F(CanvasViewTest, TheSplitGridTicksTheSelectionBoxOfEachSelectedPanel) {
    auto second = std::make_shared<Panel>("P", CW, CH, app.project()->defaults());
    ASSERT_TRUE(workspace->addPanel(second, panel, false, false, false, true));
    auto& selected = app.project()->currentSelectedPanelsUuids();
    selected.clear();
    selected[panel->uuid()] = true;
    view->setSplitMode(2);
    view->setSplitPanelOffsetIdx(0);
    const QImage shot = screenshot();
    ASSERT_FALSE(shot.isNull());
    // The box of pane (px, py): from (px + 2, py + 5), 16 pixels a side.
    auto dark = [&](int px, int py) {
        int n = 0;
        for (int y = py + 7; y < py + 19; ++y)
            for (int x = px + 4; x < px + 16; ++x) {
                const QColor c = shot.pixelColor(x, y);
                n += std::max({c.red(), c.green(), c.blue()}) < 90;
            }
        return n;
    };
    const struct {
        const char* pane;
        int x, y;
        bool ticked;
    } panes[] = {{"selected", 0, 0, true}, {"not selected", VW / 2, 0, false}};
    for (const auto& p : panes) {
        SCOPED_TRACE(p.pane);
        // The box's white shows inside its frame, ticked or not.
        const QColor inside = shot.pixelColor(p.x + 4, p.y + 7);
        EXPECT_GE(std::min({inside.red(), inside.green(), inside.blue()}), 170);
        if (p.ticked)
            EXPECT_GT(dark(p.x, p.y), 8);
        else
            EXPECT_EQ(dark(p.x, p.y), 0);
    }
}

// A pane whose panel's canvas is not loaded and whose stored preview is
// unchanged keeps the picture its buffer holds, in playback preview too:
// the grid does not draw it again.
TEST_F(CanvasViewTest, TheSplitGridKeepsAnUnchangedStoredPreviewInPlaybackPreviewToo) {
    auto second = std::make_shared<Panel>("First name", CW, CH, app.project()->defaults());
    ASSERT_TRUE(workspace->addPanel(second, panel, false, false, false, true));
    second->closeCanvas();
    ASSERT_FALSE(second->canvasLoaded());
    view->setSplitMode(2);
    view->setSplitPanelOffsetIdx(0);
    view->setPreview(true);
    ASSERT_TRUE(view->isPreview());
    const QRect pane(VW / 2, 0, VW / 2, VH / 2);
    const QImage before = screenshot().copy(pane);
    // Nothing the grid compares: neither the preview's version nor the view settings.
    second->setName("Another, much longer name");
    const QImage after = screenshot().copy(pane);
    EXPECT_EQ(before, after);
    view->setPreview(false);
}

// Each card of the split grid holds its panel's picture inside its outline:
// nothing of the picture reaches the outline or past the card, whatever the
// panel's proportions; the layout audit finds every card's picture inside
// and its name clear of its selection box.
TEST_F(CanvasViewTest, TheSplitGridKeepsEachPictureInsideItsCard) {
    for (auto& l : layers) l->clearLayer();
    layers[0]->fillColorLayer(0, 0, CW, CH, 0, 255, 0, 255);
    workspace->updateCanvasAll(canvas);
    // A wide and a tall panel besides the first.
    std::shared_ptr<Panel> after = panel;
    for (const auto& [w, h] : {std::pair{CW * 2, CH / 2}, std::pair{CW / 2, CH * 2}}) {
        auto p = std::make_shared<Panel>("P", w, h, app.project()->defaults());
        ASSERT_TRUE(workspace->addPanel(p, after, false, false, false, true));
        Canvas* pc = p->canvas(true);
        ASSERT_TRUE(pc);
        pc->getLayer(0)->fillColorLayer(0, 0, w, h, 0, 255, 0, 255);
        after = p;
    }
    view->setSplitMode(2);
    view->setSplitPanelOffsetIdx(0);
    const QImage shot = screenshot();
    ASSERT_FALSE(shot.isNull());
    const auto green = [](const QColor& c) { return c.green() > 200 && c.red() < 80 && c.blue() < 80; };
    const std::vector<CanvasViewRules::SplitPane> panes = CanvasViewRules::splitPanes(2, VW, VH, 0, 3);
    for (const CanvasViewRules::SplitPane& pane : panes) {
        if (pane.kind != CanvasViewRules::SplitPane::Kind::Panel) continue;
        SCOPED_TRACE(pane.panelIndex);
        // Inside the outline's band.
        const CanvasViewRules::Box band = CanvasViewRules::splitCard(pane, 1.0f).inside;
        const QRect inside(band.x, band.y, band.width, band.height);
        int in = 0, out = 0;
        for (int y = pane.y; y < pane.y + pane.height; ++y)
            for (int x = pane.x; x < pane.x + pane.width; ++x)
                if (green(shot.pixelColor(x, y))) ++(inside.contains(x, y) ? in : out);
        EXPECT_GT(in, 200);
        EXPECT_EQ(out, 0) << "picture pixels on the outline or past the card";
    }
    QWidget place;
    place.resize(VW, VH);
    const std::vector<LayoutAudit::DrawnPart> parts = view->splitDrawnParts();
    EXPECT_EQ(std::count_if(parts.begin(), parts.end(),
                            [](const LayoutAudit::DrawnPart& p) { return p.name.startsWith("picture"); }),
              3);
    for (const LayoutAudit::Finding& finding : LayoutAudit::auditDrawnParts(&place, parts))
        ADD_FAILURE() << LayoutAudit::describe(finding).toStdString();
}

TEST_F(CanvasViewTest, TargetPanelsFollowTheSplitGridAndTheToolSettings) {
    std::vector<std::shared_ptr<Panel>> panels = {panel};
    for (int i = 1; i < 10; ++i) {
        auto p = std::make_shared<Panel>("P", CW, CH, app.project()->defaults());
        ASSERT_TRUE(workspace->addPanel(p, panels.back(), false, false, false, true));
        panels.push_back(p);
    }
    auto& selected = app.project()->currentSelectedPanelsUuids();
    for (int i : {1, 5, 9}) selected[panels[size_t(i)]->uuid()] = true;
    tools().setTargetPanelsMode(CanvasToolTargetPanelsMode::Selected);
    std::deque<std::shared_ptr<Panel>> out;

    // Single view: the current panel alone.
    view->collectTargetPanels(out, false);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], view->currentPanel());

    view->setSplitMode(2);
    view->setSplitPanelOffsetIdx(4);
    view->collectTargetPanels(out, false);
    EXPECT_EQ(out.size(), app.project()->selectedPanels().size());
    for (int i : {1, 5, 9}) EXPECT_NE(std::find(out.begin(), out.end(), panels[size_t(i)]), out.end()) << i;
    view->collectTargetPanels(out, true);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], panels[5]);

    tools().setTargetPanelsMode(CanvasToolTargetPanelsMode::Current);
    std::string layer;
    view->targetLayerUuid(panels[5]->uuid(), layer);
    EXPECT_EQ(layer, canvas->getCurrentLayerUuid());

    // The move and transform targets come from the project's current panel:
    // without one there are none, whatever panel the workspace shows.
    std::vector<std::string> panelUuids;
    std::vector<std::vector<std::string>> layerUuids;
    view->collectTargetLayers(panelUuids, layerUuids);
    EXPECT_EQ(panelUuids, std::vector<std::string>{app.project()->currentPanelUuid()});
    app.project()->setCurrentPanelUuid("", false, false);
    ASSERT_FALSE(app.project()->currentPanel());
    ASSERT_TRUE(workspace->panel());
    view->collectTargetLayers(panelUuids, layerUuids);
    EXPECT_TRUE(panelUuids.empty());
    EXPECT_TRUE(layerUuids.empty());
}

// With the development features on and a console font found, the single
// view shows the frame-time box over its top left corner.
struct CanvasViewDevelopmentTest : CanvasViewTest {
    virtual void placeFont(const QString& path) {
        ASSERT_TRUE(QFile::copy(QUILL_TEST_SCRIPTS_DIR "/../../fuzz/corpus/BitmapFontFuzz/v2-16.fnt", path));
    }
    void SetUp() override {
        const std::string data = fontDir.path();
        placeFont(QString::fromStdString(data + "/console-small.fnt"));
        if (HasFatalFailure()) return;
        setenv("G3D9DATA", data.c_str(), 1);
        // The font's shader comes from the program's resources.
        G3D::System::setAppDataDir(QUILL_TEST_SCRIPTS_DIR "/../../resources");
        app.preferences()->setShowDevelopmentFeatures(true);
        CanvasViewTest::SetUp();
    }
    void TearDown() override {
        CanvasViewTest::TearDown();
        G3D::System::setAppDataDir("");
        unsetenv("G3D9DATA");
    }
    // Pixels of the frame-time box's yellow text, which the test font draws
    // as faint blocks: a yellow tint.
    static int yellowTextPixels(const QImage& shot) {
        int yellow = 0;
        for (int y = 15; y < 70; ++y)
            for (int x = 15; x < 120; ++x) {
                const QColor c = shot.pixelColor(x, y);
                yellow += c.red() == c.green() && c.red() >= c.blue() + 3;
            }
        return yellow;
    }
    quilltest::TempDir fontDir{"quill-console-font"};
};

TEST_F(CanvasViewDevelopmentTest, TheFrameTimeBoxCoversTheTopLeftCorner) {
    const QImage shot = screenshot();
    ASSERT_FALSE(shot.isNull());
    // Grey 0.3 to 200 x 90 pixels, clipped by the view; the canvas below it.
    const QColor box = shot.pixelColor(VW - 5, 85);
    EXPECT_LE(std::abs(box.red() - 77), 1);
    EXPECT_EQ(box.red(), box.blue());
    EXPECT_NE(shot.pixelColor(VW - 5, 95), box);
    // Yellow text on it.
    EXPECT_GT(yellowTextPixels(shot), 20);
}

// A console font that cannot be read only leaves the frame-time box out.
struct CanvasViewDamagedFontTest : CanvasViewDevelopmentTest {
    void placeFont(const QString& path) override {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a font at all");
    }
};

TEST_F(CanvasViewDamagedFontTest, TheViewDrawsWithoutTheFrameTimeBox) {
    const QImage shot = screenshot();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(yellowTextPixels(shot), 0);
}

// The application's own highlight colour, as its style gives it.
struct HighlightApp : FakeApplication, QApplicationUIServices {
    QPaletteWidget* paletteWidget(const QString&) override { return nullptr; }
    QPaletteWindow* createPaletteWindow(QPaletteTabWidget*) override { return nullptr; }
    QPaletteWindow* paletteWindow(const QString&) override { return nullptr; }
    void removePaletteWindow(const QString&) override {}
    QWidget* workspaceWindow() override { return nullptr; }
    std::string currentWorkspace() override { return "Canvas"; }
    QColor highlightColor() override { return QColor(0, 200, 0); }
    std::shared_ptr<DrawSkiaStyle> drawSkiaStyle() override { return nullptr; }
    void showToolTip(const QString&, const QPoint&) override {}
    void recordEvent(const std::string&, const std::string&, const std::string&) override {}
};

struct CanvasViewDragTest : canvastooltest::CanvasToolView<CW, CH, VW, VH, HighlightApp> {};

// A file dragged over the view that it can take is shown by a veil of the
// application's highlight colour at 0.7 over the view, 10 pixels in from its
// edges; one it cannot take shows nothing, and leaving takes the veil away.
TEST_F(CanvasViewDragTest, AnImageFileDraggedOverTheViewIsVeiledInTheHighlightColour) {
    quilltest::TempDir files{"quill-canvas-drag"};
    struct Case {
        const char* name;
        bool accepted;
    } cases[] = {{"sketch.png", true}, {"SCAN.TIF", true}, {"loop.gif", false}};
    const QPoint inside(20, VH / 2), outside(4, 4);
    const QImage before = screenshot();
    ASSERT_FALSE(before.isNull());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QString::fromStdString(files.path()) + "/" + c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(VW / 2, VH / 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &enter);
        EXPECT_EQ(view->dragActive(), c.accepted);
        const QImage shot = screenshot();
        const QColor under = before.pixelColor(inside), shown = shot.pixelColor(inside);
        if (c.accepted) {
            EXPECT_LE(std::abs(shown.red() - int(std::lround(0.3 * under.red()))), 2);
            EXPECT_LE(std::abs(shown.green() - int(std::lround(0.7 * 200 + 0.3 * under.green()))), 2);
            EXPECT_LE(std::abs(shown.blue() - int(std::lround(0.3 * under.blue()))), 2);
        } else {
            EXPECT_EQ(shown, under);
        }
        EXPECT_EQ(shot.pixelColor(outside), before.pixelColor(outside));
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(view, &leave);
        EXPECT_FALSE(view->dragActive());
        EXPECT_EQ(screenshot().pixelColor(inside), under);
    }
}

// In the split grid a pane's name label lies on its canvas, under the view's
// overlays: the veil of a file dragged over the view covers the label too.
TEST_F(CanvasViewDragTest, InTheSplitGridTheDragVeilCoversThePanesNameLabel) {
    quilltest::TempDir files{"quill-canvas-drag"};
    const QString path = QString::fromStdString(files.path()) + "/sketch.png";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    view->setSplitMode(2);
    view->setSplitPanelOffsetIdx(0);
    const QImage before = screenshot();
    ASSERT_FALSE(before.isNull());
    const std::vector<LayoutAudit::DrawnPart> parts = view->splitDrawnParts();
    auto name =
        std::find_if(parts.begin(), parts.end(), [](const LayoutAudit::DrawnPart& p) { return p.name == "name 1"; });
    ASSERT_NE(name, parts.end()) << "the name label is shown";
    const CanvasViewRules::SplitPane pane = CanvasViewRules::splitPanes(2, VW, VH, 0, 1).front();
    const CanvasViewRules::Box picture = CanvasViewRules::splitCard(pane, 1.0f).picture;
    // On the label, inside the veil (10 pixels in from the pane's picture).
    const QPoint on(picture.x + picture.width / 2, int(name->rect.bottom()) - 1);
    ASSERT_TRUE(QRect(picture.x + 10, picture.y + 10, picture.width - 20, picture.height - 20).contains(on))
        << on.x() << "," << on.y() << " picture " << picture.x << "," << picture.y << " " << picture.width << "x"
        << picture.height << " name " << name->rect.x() << "," << name->rect.y() << " " << name->rect.width() << "x"
        << name->rect.height();

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(VW / 2, VH / 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    ASSERT_TRUE(view->dragActive());
    const QColor under = before.pixelColor(on), shown = screenshot().pixelColor(on);
    EXPECT_LE(std::abs(shown.red() - int(std::lround(0.3 * under.red()))), 2);
    EXPECT_LE(std::abs(shown.green() - int(std::lround(0.7 * 200 + 0.3 * under.green()))), 2);
    EXPECT_LE(std::abs(shown.blue() - int(std::lround(0.3 * under.blue()))), 2);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(view, &leave);
}

} // namespace

// A drop that brings no picture leaves the panel and the history as they were.
TEST_F(CanvasViewTest, ADropWithNoPictureChangesNothingAndRecordsNothing) {
    const size_t queued = workspace->undoQueue().size();
    panel->setChangedSinceSave(false);
    QMimeData data;
    data.setData(AssetsDragPayload::listMimeType, QByteArray("not a list"));
    QDropEvent drop(QPointF(canvasRect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &drop);
    EXPECT_EQ(workspace->undoQueue().size(), queued);
    EXPECT_FALSE(panel->changedSinceSave());
}

namespace {

// A view wide enough for a line of text along its top.
struct DamagedCanvasViewTest : canvastooltest::CanvasToolView<CW, CH, 480, 160> {};

} // namespace

// A panel whose canvas could not be read shows its stored preview and takes
// no strokes: the view says so along its top, and says nothing once a
// readable panel is shown again.
TEST_F(DamagedCanvasViewTest, ACanvasThatCouldNotBeReadSaysOnTheViewThatItCannotBeEdited) {
    const QString note = QString::fromUtf8(QCanvasGLWidget::uneditableCanvasNote);
    const auto noteColoured = [&](const QImage& shot) {
        const QRect r = view->canvasNoteRect().toAlignedRect();
        int count = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                count +=
                    std::abs(c.red() - 255) <= 2 && std::abs(c.green() - 222) <= 2 && std::abs(c.blue() - 115) <= 2;
            }
        return count;
    };
    view->setSplitMode(0);
    ASSERT_TRUE(view->canvasNote().isEmpty());

    auto damaged = std::make_shared<Panel>("P", CW, CH, app.project()->defaults());
    ASSERT_TRUE(workspace->addPanel(damaged, panel, false, false, false, true));
    const std::string garbage = dir.path() + "/damaged.panel";
    std::ofstream(garbage, std::ios::binary) << std::string(64, 'x');
    damaged->closeCanvas();
    damaged->setCurrentFilePath(garbage);
    EXPECT_FALSE(damaged->loadCanvas());
    ASSERT_TRUE(damaged->canvasLoadFailed());
    app.project()->setCurrentPanelUuid(damaged->uuid(), false, false);
    workspace->setPanel(damaged, false, false, false, false);
    workspace->setCanvasLoadingTimer();

    QImage shot = screenshot();
    EXPECT_EQ(view->canvasNote(), note);
    const QRectF where = view->canvasNoteRect();
    EXPECT_TRUE(QRectF(0, 0, view->pixelWidth(), view->pixelHeight()).contains(where))
        << "the note is cut at the view's edge";
    // Drawn whole on its box: the box's colour around dark text.
    const int coloured = noteColoured(shot);
    EXPECT_GT(coloured, int(where.width() * where.height() / 2));
    EXPECT_LT(coloured, int(where.width() * where.height()));
    // The layout audit reads where the note lies.
    const auto parts = viewWidget->drawnParts();
    EXPECT_NE(std::find_if(parts.begin(), parts.end(), [](const auto& p) { return p.name == "canvas note"; }),
              parts.end());

    app.project()->setCurrentPanelUuid(panel->uuid(), false, false);
    workspace->setPanel(panel, false, false, false, false);
    workspace->setCanvasLoadingTimer();
    shot = screenshot();
    EXPECT_TRUE(view->canvasNote().isEmpty());
    EXPECT_EQ(noteColoured(shot), 0) << "the note stays on a canvas that can be edited";
}

namespace {

template <class T>
T valueIn(const std::string& file, size_t at) {
    T v = 0;
    std::memcpy(&v, file.data() + at, sizeof v);
    return v;
}
uint32_t u32In(const std::string& file, size_t at) { return valueIn<uint32_t>(file, at); }

// A canvas section holding `canvas`'s record with its width and height
// replaced, as a damaged file holds them: compressed, version and end mark.
std::string canvasSectionOfSize(const Canvas& canvas, int32_t width, int32_t height, bool legacyTexts) {
    G3D::BinaryOutput s;
    s.writeUInt16(legacyTexts ? 1 : uint16_t(Panel::canvasVersion));
    if (legacyTexts)
        for (const char* t : {"Old", "action", "dialogue", "camera", "notes"}) s.writeString(t);
    const G3D::int64 record = s.position();
    std::string error;
    EXPECT_TRUE(canvas.streamOut(s, error)) << error;
    const G3D::int64 end = s.position();
    s.setPosition(record + 4);
    s.writeInt32(width);
    s.writeInt32(height);
    s.setPosition(end);
    s.writeString(" OK!");
    s.compress(6);
    return std::string(reinterpret_cast<const char*>(s.getCArray()), size_t(s.size()));
}

} // namespace

// A project whose panel file holds a canvas far beyond the largest one
// opens: the view shows the panel's stored preview and says the canvas
// cannot be edited, and nothing is made or fitted at the refused size.
// Either the panel's canvas is read when it is shown, or at once, while the
// project opens, as for a file of the first layout.
TEST_F(DamagedCanvasViewTest, APanelWhoseCanvasSizeIsRefusedOpensAsACanvasThatCannotBeEdited) {
    const QString note = QString::fromUtf8(QCanvasGLWidget::uneditableCanvasNote);
    ASSERT_TRUE(workspace->saveAll(false, false));
    const std::string projectPath = app.project()->currentFilePath();
    const std::string panelPath = panel->currentFilePath();
    std::string saved;
    {
        std::ifstream in(panelPath, std::ios::binary);
        saved.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(saved.size(), 1024u);
    const uint32_t previewSize = u32In(saved, 54), panelDataSize = u32In(saved, 58);
    const size_t canvasAt = 1024 + previewSize + panelDataSize, canvasEnd = canvasAt + u32In(saved, 62);
    constexpr int32_t hugeWidth = 1701314560, hugeHeight = 7302252;

    // The same file with the refused canvas size.
    std::string current = saved;
    const std::string section = canvasSectionOfSize(*canvas, hugeWidth, hugeHeight, false);
    current.replace(canvasAt, canvasEnd - canvasAt, section);
    const uint32_t sectionSize = uint32_t(section.size());
    current.replace(62, 4, reinterpret_cast<const char*>(&sectionSize), 4);
    // The first layout: no panel data, texts in the canvas section, which
    // opening the project reads at once.
    std::string first;
    {
        G3D::BinaryOutput h;
        h.writeString("QMN-001 ");
        h.writeUInt16(1);
        h.writeString(panel->uuid());
        h.writeUInt16(valueIn<uint16_t>(saved, 50));
        h.writeUInt16(valueIn<uint16_t>(saved, 52));
        h.writeUInt32(previewSize);
        const std::string legacy = canvasSectionOfSize(*canvas, hugeWidth, hugeHeight, true);
        h.writeUInt32(uint32_t(legacy.size()));
        h.setLength(1024);
        h.setPosition(1024);
        first.assign(reinterpret_cast<const char*>(h.getCArray()), size_t(h.size()));
        first += saved.substr(1024, previewSize) + legacy;
    }
    ASSERT_TRUE(workspace->closeProject(false, false));
    panel.reset();
    canvas = nullptr;

    const struct {
        const char* what;
        const std::string& bytes;
        int splitMode; // 1 reads the shown canvas, 0 shows stored previews only
    } cases[] = {{"current layout", current, 1}, {"first layout", first, 1}, {"first layout, previews", first, 0}};
    for (const auto& [what, bytes, splitMode] : cases) {
        SCOPED_TRACE(what);
        view->setSplitMode(splitMode);
        std::ofstream(panelPath, std::ios::binary | std::ios::trunc) << bytes;
        settings()->setFitView(true);
        PeakMemory memory;
        ASSERT_TRUE(workspace->openProject(projectPath, true));
        std::shared_ptr<Panel> opened = workspace->panel();
        ASSERT_TRUE(opened);
        app.projectPanelManager()->waitForLoads();
        workspace->setCanvasLoadingTimer();
        screenshot();
        EXPECT_TRUE(opened->canvasLoadFailed());
        EXPECT_EQ(view->canvasNote(), note);
        if (const Canvas* kept = opened->canvas()) {
            EXPECT_LE(kept->width(), Canvas::maxSide);
            EXPECT_LE(kept->height(), Canvas::maxSide);
        }
        // Fitted to the panel's own picture, not to a canvas of the refused size.
        EXPECT_FLOAT_EQ(settings()->zoom(),
                        settings()->fitZoom(int(opened->canvasWidth()), int(opened->canvasHeight())));
        EXPECT_GT(settings()->zoom(), 0.0f);
        // Nothing is made at the refused size, not even in part.
        if (!sanitizedHeap()) EXPECT_LT(memory.grownBy(), uint64_t(512) << 20);
        // The upgrade of the first layout is not saved over the damaged file
        // (its check reads the canvas again): closed without it.
        opened->setChangedSinceSave(false);
        app.project()->setChangedSinceSave(false);
        ASSERT_TRUE(workspace->closeProject(false, false));
    }
}
