// What one frame of playback redraws under Xvfb with Mesa: the canvas view
// once and the three playback palettes, nothing else; a workspace repaint
// draws the canvas view alone, never the widgets around it.
#include "CanvasToolViewFixture.h"
#include "PaletteTestSupport.h"
#include "SimpleImage.h"
#include "UI/Workspaces/QCanvasGLWidgetAccess.h"
#include <QEvent>
#include <cstdlib>
#include <map>

namespace {

constexpr int CW = 96, CH = 64;

// A palette that counts what the application asks of it.
class CountingPalette : public TestPalette {
public:
    explicit CountingPalette(const QString& title) : TestPalette(Spec{title}) {}
    void updateProject() override { ++projectUpdates; }
    int projectUpdates = 0;
};

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

struct PlaybackFrameTest : canvastooltest::CanvasToolView<CW, CH, 160, 120, UIApplication> {
    void SetUp() override {
        CanvasToolView::SetUp();
        if (HasFatalFailure()) return;
        for (const char* title : {"Panel Control", "Panel Timeline", "Panel Organiser", "Layers", "Brushes"}) {
            auto palette = std::make_unique<CountingPalette>(title);
            app.registerPalette(palette.get());
            palettes[title] = std::move(palette);
        }
        window.setGeometry(220, 30, 400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
        // Shown, the workspace's central area lays out its GL object's canvas
        // view; this one stands in a window of its own: put it back.
        placeCanvasView(*viewWidget, 30, 30, 160, 120);
        for (int i = 0; i < 300 && !holdsLaidOutSize(); ++i) QTest::qWait(10);
        ASSERT_TRUE(holdsLaidOutSize());
        // A widget among the workspace's own, as a docked palette is.
        probe = new QWidget(workspace);
        probe->setGeometry(0, 0, 60, 40);
        probe->show();
        probe->installEventFilter(&paints);
        settleWindows();
    }

    // Until nothing more is waiting to be painted.
    void settleWindows() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
        paints.paints = 0;
    }

    // What one playback tick presented: the view is not asked for another
    // frame, which on a panel already shown draws nothing.
    QImage tickShot() {
        view->setPlayback(true, false);
        view->playbackTimer()->stop();
        view->setPlaybackTimer();
        QCoreApplication::processEvents();
        QTest::qWait(30);
        const QPoint at = view->mapToGlobal(QPoint(0, 0));
        return view->screen()
            ->grabWindow(0, at.x(), at.y(), view->width(), view->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB888);
    }

    std::map<std::string, std::unique_ptr<CountingPalette>> palettes;
    QWidget* probe = nullptr;
    PaintCounter paints;
};

} // namespace

TEST_F(PlaybackFrameTest, ATickDrawsANewPanelOnceAndUpdatesOnlyThePlaybackPalettes) {
    auto second = std::make_shared<Panel>("P", CW, CH, app.project()->defaults());
    ASSERT_TRUE(workspace->addPanel(second, panel, false, false, false, true));
    ProjectSettings& settings = *app.project()->settings();
    settings.setFramesPerSecond(24);
    settings.setPlaybackType(ProjectPlaybackType::Fixed);
    settings.setFixedPlaybackFrameInterval(10);
    settings.setCurrentFrame(0);
    view->setPlayback(true, false);
    // The test gives the ticks itself.
    view->playbackTimer()->stop();
    app.clearNotifications();
    struct Tick {
        const char* what;
        int frame, canvasFrames, shownPanel;
    };
    const Tick ticks[] = {
        {"the first tick draws the first panel", 0, 1, 0},
        {"a tick on the same panel leaves the frame on screen", 4, 0, 0},
        {"the next panel's first frame draws it", 10, 1, 1},
        {"and its later frames draw nothing", 15, 0, 1},
    };
    int updates = 0;
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.what);
        settings.setCurrentFrame(t.frame);
        const int framesBefore = view->frameCount();
        view->setPlaybackTimer();
        QCoreApplication::processEvents();
        ++updates;
        EXPECT_EQ(view->frameCount() - framesBefore, t.canvasFrames);
        EXPECT_EQ(view->playbackCurrentPanelIdx(), t.shownPanel);
        for (const char* title : {"Panel Control", "Panel Timeline", "Panel Organiser"})
            EXPECT_EQ(palettes[title]->projectUpdates, updates) << title;
    }
    for (const char* title : {"Layers", "Brushes"}) EXPECT_EQ(palettes[title]->projectUpdates, 0) << title;
    // Not the whole program's project notice: that reaches every palette.
    EXPECT_EQ(app.notifications("updateProject"), 0);
    view->setPlayback(false, false);
}

TEST_F(PlaybackFrameTest, AWorkspaceRepaintDrawsTheCanvasViewAndNotTheWidgetsAroundIt) {
    ASSERT_EQ(workspace->viewportMode(), 1);
    const int framesBefore = view->frameCount();
    workspace->updateGL();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
    EXPECT_EQ(view->frameCount() - framesBefore, 1);
    EXPECT_EQ(paints.paints, 0);
    // The probe does paint when it is itself asked to.
    probe->update();
    for (int i = 0; i < 3 && paints.paints == 0; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
    EXPECT_EQ(paints.paints, 1);
}

// The frame of a panel's opaque preview shows the preview over the canvas
// and the exterior colour around it, whatever the frame before held there:
// a frame that filled the whole view, then the canvas moved and turned.
TEST_F(PlaybackFrameTest, APlaybackFrameShowsThePreviewAndTheExteriorAroundItAndNothingOfTheFrameBefore) {
    auto second = std::make_shared<Panel>("P", CW, CH, app.project()->defaults());
    ASSERT_TRUE(workspace->addPanel(second, panel, false, false, false, true));
    // A solid preview each, opaque; JPEG keeps a flat colour within a few levels.
    auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
        SimpleImage rgba(CW, CH, 4);
        for (size_t i = 0; i + 3 < size_t(rgba.size); i += 4) {
            rgba.data[i] = r;
            rgba.data[i + 1] = g;
            rgba.data[i + 2] = b;
            rgba.data[i + 3] = 255;
        }
        return rgba.compressJPEG(95);
    };
    panel->setPreviewImageCompressed(solid(220, 30, 40));
    second->setPreviewImageCompressed(solid(30, 200, 60));
    ProjectSettings& ps = *app.project()->settings();
    ps.setFramesPerSecond(24);
    ps.setPlaybackType(ProjectPlaybackType::Fixed);
    ps.setFixedPlaybackFrameInterval(10);
    ps.setShowPanelName(false);
    ps.setShowPanelTimeCode(false);
    ps.setShowPanelTagColor(false);
    auto near = [](const QColor& a, const QColor& b, int tolerance) {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    };
    const G3D::Color3 exterior = canvasview::exteriorColour();
    const QColor outside(int(std::lround(exterior.r * 255)), int(std::lround(exterior.g * 255)),
                         int(std::lround(exterior.b * 255)));
    struct Step {
        const char* what;
        float zoom, rotation; // radians
        G3D::Vector2 pan;
        int frame;
        QColor preview;
    };
    const Step steps[] = {
        {"the first panel, the canvas in the middle of the view", 1.0f, 0.0f, {0, 0}, 0, QColor(220, 30, 40)},
        {"the next panel, zoomed out and moved up and left", 0.5f, 0.0f, {-20, -25}, 10, QColor(30, 200, 60)},
        {"the first panel again, moved down and right", 0.7f, 0.0f, {15, 22}, 20, QColor(220, 30, 40)},
        {"the next panel, the view turned", 0.8f, 0.5f, {0, 0}, 10, QColor(30, 200, 60)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The frame before fills the whole view with the canvas.
        view->setPlayback(false, false);
        settings()->rotate() = 0.0f;
        settings()->pan() = G3D::Vector2(0, 0);
        settings()->setZoom(6.0f, true);
        screenshot();
        settings()->setZoom(step.zoom, true);
        settings()->rotate() = step.rotation;
        settings()->pan() = step.pan;
        ps.setCurrentFrame(step.frame);
        const QImage shot = tickShot();
        if (const char* path = std::getenv("QUILL_VIEW_SHOT")) shot.save(path);
        ASSERT_EQ(shot.width(), view->width());
        // Within a pixel of the canvas's edge a pixel may be either; the
        // preview is looked at away from the outline drawn along its edge.
        const QRect canvasBox = canvasRect();
        auto inCanvas = [&](int x, int y, float grow) {
            G3D::Vector2 p(float(x) + 0.5f, float(y) + 0.5f);
            settings()->viewportSpaceToCanvasSpace(CW, CH, p);
            const float margin = grow / settings()->zoom();
            return p.x > -margin && p.y > -margin && p.x < CW + margin && p.y < CH + margin;
        };
        int wrongOutside = 0, wrongInside = 0;
        QString first;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (!inCanvas(x, y, 1.5f)) {
                    if (!near(c, outside, 2)) {
                        if (!wrongOutside++) first = QStringLiteral("outside at %1,%2: %3").arg(x).arg(y).arg(c.name());
                    }
                } else if (inCanvas(x, y, -6.0f) && !near(c, step.preview, 8)) {
                    if (!wrongInside++) first = QStringLiteral("inside at %1,%2: %3").arg(x).arg(y).arg(c.name());
                }
            }
        EXPECT_EQ(wrongOutside, 0) << first.toStdString() << " (canvas at " << canvasBox.x() << "," << canvasBox.y()
                                   << " " << canvasBox.width() << "x" << canvasBox.height() << ")";
        EXPECT_EQ(wrongInside, 0) << first.toStdString();
    }
    view->setPlayback(false, false);
}

// The preview's picture lands on the canvas the right way up, the right way
// round and in its own colours, upright, zoomed and moved, and turned: a
// picture of four coloured quarters, each looked at in its middle.
TEST_F(PlaybackFrameTest, APlaybackFrameShowsEachQuarterOfThePreviewWhereTheCanvasHasIt) {
    struct Quarter {
        const char* what;
        float u, v; // the quarter's middle, as a part of the canvas
        QColor colour;
    };
    const Quarter quarters[] = {
        {"top left", 0.25f, 0.25f, QColor(220, 30, 40)},
        {"top right", 0.75f, 0.25f, QColor(30, 200, 60)},
        {"bottom left", 0.25f, 0.75f, QColor(40, 60, 210)},
        {"bottom right", 0.75f, 0.75f, QColor(230, 210, 40)},
    };
    SimpleImage rgba(CW, CH, 4);
    for (int y = 0; y < CH; ++y)
        for (int x = 0; x < CW; ++x) {
            const QColor& c = quarters[(y < CH / 2 ? 0 : 2) + (x < CW / 2 ? 0 : 1)].colour;
            uint8_t* p = rgba.data + (size_t(y) * CW + size_t(x)) * 4;
            p[0] = uint8_t(c.red());
            p[1] = uint8_t(c.green());
            p[2] = uint8_t(c.blue());
            p[3] = 255;
        }
    panel->setPreviewImageCompressed(rgba.compressJPEG(95));
    ProjectSettings& ps = *app.project()->settings();
    ps.setFramesPerSecond(24);
    ps.setPlaybackType(ProjectPlaybackType::Fixed);
    ps.setFixedPlaybackFrameInterval(10);
    ps.setShowPanelName(false);
    ps.setShowPanelTimeCode(false);
    ps.setShowPanelTagColor(false);
    struct View {
        const char* what;
        float zoom, rotation; // radians
        G3D::Vector2 pan;
    };
    const View views[] = {
        {"upright, in the middle of the view", 1.0f, 0.0f, {0, 0}},
        {"zoomed in and moved", 1.3f, 0.0f, {12, -9}},
        {"turned a quarter", 0.9f, 1.5707964f, {0, 0}},
        {"turned a little and zoomed out", 0.8f, 0.4f, {-6, 5}},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.what);
        view->setPlayback(false, false);
        settings()->rotate() = v.rotation;
        settings()->pan() = v.pan;
        settings()->setZoom(v.zoom, true);
        ps.setCurrentFrame(0);
        const QImage shot = tickShot();
        for (const Quarter& q : quarters) {
            SCOPED_TRACE(q.what);
            G3D::Vector2 p(q.u * float(CW), q.v * float(CH));
            settings()->canvasSpaceToViewportSpace(CW, CH, p);
            const int x = int(std::floor(p.x)), y = int(std::floor(p.y));
            ASSERT_TRUE(shot.rect().contains(x, y)) << x << "," << y;
            const QColor c = shot.pixelColor(x, y);
            EXPECT_LE(std::abs(c.red() - q.colour.red()), 12) << c.name().toStdString();
            EXPECT_LE(std::abs(c.green() - q.colour.green()), 12) << c.name().toStdString();
            EXPECT_LE(std::abs(c.blue() - q.colour.blue()), 12) << c.name().toStdString();
        }
    }
    view->setPlayback(false, false);
}
