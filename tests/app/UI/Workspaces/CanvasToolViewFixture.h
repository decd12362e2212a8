#pragma once
// A project of one panel in a canvas view of its own window under Xvfb, for
// driving the canvas view with synthesized pointer events. By default the
// panel holds a white background layer and an "Ink" layer on top, current
// and selected, holding one opaque rectangle; a test paints its own by
// overriding paintLayers().
#include "CanvasViewTestSupport.h"
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "CanvasGL.h"
#include "CanvasGLSettings.h"
#include "CanvasToolsSettings.h"
#include "Command.h"
#include "FakeApplication.h"
#include "FakeCustomCursors.h"
#include "FakeFileAccessUtils.h"
#include "Layer.h"
#include "Panel.h"
#include "PixelTestSupport.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QFileAccessUtils.h"
#include "TempDir.h"
#include "UI/MessagePresenter.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QCanvasToolsSettings.h"
#include "UI/Workspaces/QCanvasGLWidget.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include "UI/Workspaces/QGLContextPlus.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include "Workspace.h"
#include <QApplication>
#include <QMainWindow>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>

namespace canvastooltest {

struct Answers : WorkspaceMessagePresenter {
    int show(const WorkspaceMessage& message, bool*) override {
        shown.push_back(message);
        return 1;
    }
    std::vector<WorkspaceMessage> shown;
};

struct ViewBoxes : MessagePresenter {
    MessageAnswer show(const MessageNotice& notice) override {
        shown.push_back(notice);
        return answer;
    }
    std::vector<MessageNotice> shown;
    MessageAnswer answer{true, true};
};

// CW x CH canvas pixels in a VW x VH GL view (the toolbar above it); App
// stands in for the application.
template <int CW, int CH, int VW, int VH, class App = FakeApplication>
struct CanvasToolView : ::testing::Test {
    static constexpr int canvasWidth = CW, canvasHeight = CH;
    // The Ink layer's rectangle, canvas pixels.
    static constexpr int inkX0 = CW / 4, inkY0 = CH / 4, inkX1 = CW * 3 / 4, inkY1 = CH * 3 / 4;

    void SetUp() override {
        workspace = new QWorkspaceWidget(&window);
        window.setCentralWidget(workspace);
        auto answers = std::make_unique<Answers>();
        workspaceBoxes = answers.get();
        workspace->setMessagePresenter(std::move(answers));
        app.setWorkspace(workspace);
        setProgramFileAccess(files);
        app.preferences()->setAutoSaveSeconds(0);
        app.preferences()->setAutoSaveOnPanelChange(false);
        app.canvasToolsSettings() = std::make_shared<QCanvasToolsSettings>();
        NewProjectRequest r;
        r.name = "Board";
        r.parentFolder = dir.path();
        r.width = CW;
        r.height = CH;
        ASSERT_TRUE(workspace->newProject(r));
        panel = workspace->panel();
        ASSERT_TRUE(panel);
        canvas = panel->canvas(true);
        ASSERT_TRUE(canvas);
        paintLayers();
        if (HasFatalFailure()) return;

        ViewBoxes contextBoxes;
        context = QGLContextPlus::create(QGLContextPlus::canvasFormat(), nullptr, contextBoxes);
        ASSERT_TRUE(context) << "no canvas context";
        gl = std::make_shared<WorkspaceGL>(context.get(), workspace);
        workspace->setWorkspaceGL(gl);
        viewWidget = std::make_unique<QCanvasViewWidget>(workspace, context.get(), nullptr);
        gl->setCanvasViewWidget(viewWidget.get());
        view = viewWidget->canvasGLWidget();
        auto presenter = std::make_unique<ViewBoxes>();
        boxes = presenter.get();
        view->setMessagePresenter(std::move(presenter));
        settings()->setShowQuickMask(false);
        settings()->setFitView(false);
        settings()->setZoom(1.0f, true);
        placeCanvasView(*viewWidget, 30, 30, VW, VH);
        viewWidget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view, 60000));
        // Without a window manager the X server may expose the view at a size
        // it had before the layout's own, and a loaded machine delivers the
        // laid-out one later: wait for it, so the view's pixel size is not stale.
        for (int i = 0; i < 300 && !holdsLaidOutSize(); ++i) QTest::qWait(10);
        ASSERT_TRUE(holdsLaidOutSize()) << "the view is " << view->width() << " x " << view->height() << ", "
                                        << view->pixelWidth() << " x " << view->pixelHeight() << " pixels";
        viewWidget->startTabletEventHandler();
        view->updateGL();
    }

    // The view at VW x VH and its pixel size taken from that size.
    bool holdsLaidOutSize() const {
        const double ratio = view->QWindow::devicePixelRatio();
        return view->width() == VW && view->height() == VH && view->pixelWidth() == int(std::lround(VW * ratio)) &&
               view->pixelHeight() == int(std::lround(VH * ratio));
    }

    // The panel's layers before the view first draws them.
    virtual void paintLayers() {
        background = canvas->getLayer(0);
        background->clearLayer();
        background->fillColorLayer(0, 0, CW, CH, 255, 255, 255, 255);
        ink = std::make_shared<Layer>("Ink");
        canvas->addLayer(ink, background->uuid(), false, false);
        ink->fillColorLayer(inkX0, inkY0, inkX1, inkY1, 200, 30, 20, 255);
        canvas->setCurrentLayer(ink, true);
    }

    void TearDown() override {
        if (view) gl->deleteGL();
        viewWidget.reset();
        if (app.project()) workspace->closeProject(false, false);
        workspace->setWorkspaceGL(nullptr);
        delete workspace;
        app.setWorkspace(nullptr);
        setProgramFileAccess(nullptr);
    }

    CanvasGLSettings* settings() { return gl->glWidgetCanvasGLSettings(QApplicationUIServices::workspaceName()); }
    CanvasToolsSettings& tools() { return *app.canvasToolsSettings(); }

    // The canvas rectangle on the view, in view pixels.
    QRect canvasRect() {
        const G3D::Rect2D r = CanvasGL::canvasViewportBounds(*settings(), CW, CH);
        return QRect(int(std::lround(r.x0())), int(std::lround(r.y0())), int(std::lround(r.width())),
                     int(std::lround(r.height())));
    }

    // A canvas point on the view, in view pixels.
    QPoint onView(float x, float y) {
        G3D::Vector2 p(x, y);
        settings()->canvasSpaceToViewportSpace(CW, CH, p);
        return QPoint(int(std::lround(p.x)), int(std::lround(p.y)));
    }

    // Each event 10 ms after the one before, as a person's pointer sends them.
    void mouse(QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(p), view->mapToGlobal(QPointF(p)), Qt::LeftButton, buttons, Qt::NoModifier);
        eventTime += 10;
        e.setTimestamp(eventTime);
        QCoreApplication::sendEvent(view, &e);
    }
    // Long enough (in event time) that the next press is no double click.
    void pause() { eventTime += 5000; }
    void hover(QPoint p) { mouse(QEvent::MouseMove, p, Qt::NoButton); }

    // Press, move in steps, release: a whole drag as a person makes it, far
    // enough from the last press to be no double click.
    void drag(QPoint from, QPoint to, int steps = 5) {
        pause();
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= steps; ++i) mouse(QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    void click(QPoint p) { drag(p, p, 0); }
    // As Qt delivers it to a window: a click, then the second press
    // followed by the double click.
    void doubleClick(QPoint p) {
        click(p);
        mouse(QEvent::MouseButtonPress, p, Qt::LeftButton);
        mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, p, Qt::NoButton);
    }

    // A key pressed and released on the view.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QCoreApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QCoreApplication::sendEvent(view, &release);
    }

    // A rectangle selection in the canvas's mask, canvas pixels.
    void select(int x0, int y0, int x1, int y1) {
        std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();
        if (!mask) {
            mask = std::make_shared<Layer>("Quick Mask");
            canvas->setQuickMaskLayer(mask);
        }
        mask->clearLayer();
        mask->fillColorLayer(x0, y0, x1, y1, 255, 255, 255, 255);
        mask->generateBoundingBox();
        canvas->setSelectionMode(CanvasSelectionMode::QuickMask);
    }

    std::string newestName() {
        if (workspace->undoQueue().empty()) return std::string();
        std::string name;
        workspace->undoQueue().back()->name(name);
        return name;
    }

    // What the X server shows of the view once frames were presented.
    QImage screenshot() {
        QImage shot;
        for (int attempt = 0; attempt < 10; ++attempt) {
            view->updateGL();
            QCoreApplication::processEvents();
            QTest::qWait(30);
            const QPoint at = view->mapToGlobal(QPoint(0, 0));
            shot = view->screen()->grabWindow(0, at.x(), at.y(), view->width(), view->height()).toImage();
            if (!shot.isNull() && shot.width() == view->width()) break;
        }
        // For a person to look at when a pixel test fails.
        if (const char* path = std::getenv("QUILL_VIEW_SHOT")) shot.save(path);
        return shot.convertToFormat(QImage::Format_RGB888);
    }

    // The colour the view shows at a canvas point.
    QColor shownAt(float x, float y) { return screenshot().pixelColor(onView(x, y)); }

    quilltest::TempDir dir{"quill-canvas-tools"};
    quint64 eventTime = 100000;
    App app;
    QMainWindow window;
    QWorkspaceWidget* workspace = nullptr;
    Answers* workspaceBoxes = nullptr;
    // The view's own boxes (the crop question).
    ViewBoxes* boxes = nullptr;
    std::shared_ptr<FakeFileAccessUtils> files = std::make_shared<FakeFileAccessUtils>();
    std::shared_ptr<Panel> panel;
    Canvas* canvas = nullptr;
    std::shared_ptr<Layer> background, ink;
    std::unique_ptr<QGLContextPlus> context;
    std::shared_ptr<WorkspaceGL> gl;
    std::unique_ptr<QCanvasViewWidget> viewWidget;
    QCanvasGLWidget* view = nullptr;
};

} // namespace canvastooltest
