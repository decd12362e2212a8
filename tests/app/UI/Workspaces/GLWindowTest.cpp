// The GL windows under Xvfb with Mesa: both context kinds, the empty views'
// clear colours read back from the window, vertical sync, the context that
// gives the previous one back, and the container that keeps a native window
// over its widget; each paint showing the whole frame.
#include "ApplicationPreferences.h"
#include "CanvasPreferences.h"
#include "FakeApplication.h"
#include "FakeWorkspace.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "TestProject.h"
#include "UI/MessagePresenter.h"
#include "OpenGLDriverCheck.h"
#include "StagePreferences.h"
#include "UI/Workspaces/QBaseGLWidget.h"
#include "UI/Workspaces/QGLContextPlus.h"
#include "UI/Workspaces/QWindowContainerWidget.h"
#include <QDragEnterEvent>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QOffscreenSurface>
#include <QOpenGLFunctions>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <array>

namespace {

// Keeps each notice instead of putting up a box and answers at once, so a test can count and read
// what QGLContextPlus::create() reported.
struct RecordingPresenter : MessagePresenter {
    std::vector<MessageNotice> shown;
    MessageAnswer show(const MessageNotice& notice) override {
        shown.push_back(notice);
        return {true, false};
    }
};

// An empty view of either kind; each frame clears and reads the middle pixel
// of the window's back buffer before presenting it.
class EmptyView : public QBaseGLWidget {
public:
    // The view keeps a context it does not own. In the test the context is declared before the
    // view, so the view is destroyed first and never outlives it.
    EmptyView(QOpenGLContext* context, bool core) : QBaseGLWidget(context, nullptr, nullptr, nullptr), m_core(core) {}
    void resetUISettings() override {}
    void loadUISettings() override {}
    void saveUISettings() override {}
    void enterEvent() override {}
    void leaveEvent() override {}
    void setStylusType(int) override {}
    // `core` must agree with the profile of the context given to the constructor, as it picks the
    // base's core or compatibility half here and in paintGL(). The test takes both from the same
    // ContextKind.
    void initializeGL() override { m_core ? initializeGLCore() : initializeGLCompatibility(); }
    void paintGL() override {
        // A paint that cannot get the context leaves `pixel` and `frames` alone, so a rise in
        // `frames` proves that `pixel` is fresh.
        if (!context()->makeCurrent(this)) return;
        m_core ? paintEmptyGLCore() : paintEmptyGLCompatibility();
        QOpenGLFunctions* f = context()->functions();
        f->glFinish();
        // width() and height() are in logical pixels while glReadPixels counts device pixels,
        // hence the ratio. A 64x48 view reads at (32, 24) with ratio 1 and at (64, 48) with ratio
        // 2.
        int x = int(width() * devicePixelRatio()) / 2, y = int(height() * devicePixelRatio()) / 2;
        // The read has to come before the swap, because the content of a back buffer is undefined
        // once it was presented. One RGBA pixel of unsigned bytes fills the four elements exactly.
        f->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        context()->swapBuffers(this);
        context()->doneCurrent();
        ++frames;
    }
    std::array<unsigned char, 4> pixel{};
    int frames = 0;

private:
    bool m_core;
};

// Rounds to the nearest step and expects 0 to 1: 0.2 gives 51, and 0.8 gives 204. Values such as
// 0.1 (25.5) and 0.3 (76.5) fall on a half step, which is why the tests allow a difference of one.
unsigned char byte(float v) { return static_cast<unsigned char>(v * 255.0f + 0.5f); }

// One row of the parameterised test. `name` becomes part of the test's name, so it must be unique
// and hold only letters, digits and underscores; `exterior` must repeat the colour that the test
// sets in the preferences for this kind.
struct ContextKind {
    const char* name;
    bool core;
    G3D::Color3 exterior;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ContextKind. Without it a failure would print the struct as raw bytes.
void PrintTo(const ContextKind& kind, std::ostream* os) { *os << kind.name; }

class GLWindowTest : public ::testing::TestWithParam<ContextKind> {};

TEST_P(GLWindowTest, ViewOfEachContextKindClearsToItsExteriorColour) {
    const ContextKind& kind = GetParam();
    FakeApplication app;
    // Canvas and stage get different colours, so a view that read the other kind's preference
    // would fail the pixel checks.
    app.memoryPreferences().canvas()->setExteriorColor(G3D::Color3(0.2f, 0.4f, 0.6f));
    app.memoryPreferences().stage()->setExteriorColor(G3D::Color3(0.8f, 0.1f, 0.3f));
    RecordingPresenter presenter;
    QSurfaceFormat format = kind.core ? QGLContextPlus::canvasFormat() : QGLContextPlus::stageFormat();
    std::unique_ptr<QGLContextPlus> context = QGLContextPlus::create(format, nullptr, presenter);
    ASSERT_TRUE(context) << "no context";
    EXPECT_TRUE(presenter.shown.empty());
    // The requested version is a minimum, and a driver may give a newer one. The pairs compare
    // major first, so (4, 5) passes for (3, 3).
    EXPECT_GE(context->format().version(), format.version());
    // Profiles came with OpenGL 3.2, so for the 2.1 request of the stage the reported profile says
    // nothing dependable and is not checked.
    if (kind.core) {
        EXPECT_EQ(context->format().profile(), QSurfaceFormat::CoreProfile);
    }

    EmptyView view(context.get(), kind.core);
    view.setGeometry(40, 40, 64, 48);
    // Set up before show(), so that a paint caused by the window's exposure finds the GL state in
    // place.
    view.initializeGL();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
    // Exposure may have painted already, so the count is compared with its value just before the
    // call and not with zero.
    int before = view.frames;
    view.paintGL();
    ASSERT_EQ(view.frames, before + 1);
    const G3D::Color3& c = kind.exterior;
    // Within one step: drivers round a half step either way.
    EXPECT_NEAR(view.pixel[0], byte(c.r), 1);
    EXPECT_NEAR(view.pixel[1], byte(c.g), 1);
    EXPECT_NEAR(view.pixel[2], byte(c.b), 1);
    // What the screen shows once the frame was presented: the X server's
    // picture of the window.
    QImage shown;
    // The X server takes up a presented frame in its own time, so the view is painted and grabbed
    // again until the picture fits, for 600 waits of 50 ms, or about 30 seconds. Red and green end
    // the loop; blue is left to the checks after it.
    for (int attempt = 0; attempt < 600; ++attempt) {
        QTest::qWait(50);
        view.paintGL();
        QCoreApplication::processEvents();
        // Window id 0 grabs from the whole screen, at the place where the view lies. This reads
        // what is displayed and not the view's own buffer, so nothing may cover the view.
        shown = view.screen()->grabWindow(0, view.x(), view.y(), view.width(), view.height()).toImage();
        // A failed grab gives an invalid colour, whose red is 0. That is far from the expected 51
        // or 204, so the loop goes on to another attempt.
        QColor mid = shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
        if (std::abs(mid.red() - byte(c.r)) <= 1 && std::abs(mid.green() - byte(c.g)) <= 1) break;
    }
    ASSERT_FALSE(shown.isNull());
    QColor mid = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_NEAR(mid.red(), byte(c.r), 1);
    EXPECT_NEAR(mid.green(), byte(c.g), 1);
    EXPECT_NEAR(mid.blue(), byte(c.b), 1);

    // With a project open the stage clears to the project's stage
    // background; the canvas keeps its exterior colour.
    TestProject files;
    // Differs from both exterior colours, so the pixel read next shows which source the view used.
    files.project().settings()->setStageBackgroundColor(G3D::Color3(0.1f, 0.7f, 0.5f));
    FakeWorkspace workspace;
    ProjectPanelManager manager(&workspace, &files.project());
    app.setProjectPanelManager(&manager, false);
    // The view can learn of the project only through the application, so the test stops here if
    // the manager did not make it the current one.
    ASSERT_EQ(app.project(), &files.project());
    view.paintGL();
    const G3D::Color3 opened = kind.core ? c : G3D::Color3(0.1f, 0.7f, 0.5f);
    EXPECT_NEAR(view.pixel[0], byte(opened.r), 1);
    EXPECT_NEAR(view.pixel[1], byte(opened.g), 1);
    EXPECT_NEAR(view.pixel[2], byte(opened.b), 1);
    // `manager`, `workspace` and `files` are declared after `app` and destroyed before it, so the
    // application has to let go of the manager while all of them still exist.
    app.setProjectPanelManager(nullptr, true);
    // Called while `context` is alive, since GL objects can be freed only through a context that
    // shares them.
    view.deleteGL();
}

// The colours repeat those the test writes to the canvas and stage preferences; a change in one
// place needs the same change in the other. The lambda puts the kind's name at the end of the
// test's name in place of an index.
INSTANTIATE_TEST_SUITE_P(Kinds, GLWindowTest,
                         ::testing::Values(ContextKind{"Canvas33Core", true, G3D::Color3(0.2f, 0.4f, 0.6f)},
                                           ContextKind{"Stage21Compatibility", false, G3D::Color3(0.8f, 0.1f, 0.3f)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GLContextCreation, ContextTheDriverCannotMakeShowsTheDriverErrorAndGivesNone) {
    RecordingPresenter presenter;
    QSurfaceFormat format = QGLContextPlus::canvasFormat();
    // No driver offers version 9.9, so create() has to take its failure path whatever machine runs
    // the test.
    format.setVersion(9, 9);
    std::unique_ptr<QGLContextPlus> context = QGLContextPlus::create(format, nullptr, presenter);
    EXPECT_FALSE(context);
    // Stops the test unless there is exactly one notice, since the checks below index the first.
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].icon, MessageNotice::Icon::Critical);
    // Either the driver refuses, or it hands out an older version.
    QString text = presenter.shown[0].text;
    EXPECT_TRUE(text == noOpenGLDriverText() || text.startsWith("Non Valid OpenGL Driver Version found."))
        << text.toStdString();
}

// Two contexts on one offscreen surface, the first current.
struct TwoContexts : ::testing::Test {
    void SetUp() override {
        RecordingPresenter presenter;
        first = QGLContextPlus::create(QGLContextPlus::canvasFormat(), nullptr, presenter);
        second = QGLContextPlus::create(QGLContextPlus::canvasFormat(), nullptr, presenter);
        ASSERT_TRUE(first && second);
        // A context can be made current only on a surface of a compatible format. Both contexts
        // were created from the same canvas format, so one surface serves both.
        surface.setFormat(first->format());
        surface.create();
        // The qualified name runs Qt's own makeCurrent() and not the one of QGLContextPlus, so
        // `first` becomes current without the bookkeeping of previous contexts that the tests
        // examine.
        ASSERT_TRUE(first->QOpenGLContext::makeCurrent(&surface));
    }
    void TearDown() override {
        // Releases whichever context a test left current, even one that stopped at a failed
        // assertion. It must happen here because `surface`, declared last, is destroyed before the
        // contexts.
        if (QOpenGLContext::currentContext()) QOpenGLContext::currentContext()->doneCurrent();
    }
    std::unique_ptr<QGLContextPlus> first, second;
    QOffscreenSurface surface;
};

TEST_F(TwoContexts, ReleasingGivesThePreviousContextBack) {
    ASSERT_TRUE(second->makeCurrent(&surface));
    // Making `second` current notes the context it displaces; the release below uses that note to
    // make `first` current again, then clears it.
    EXPECT_EQ(second->previousContext(), first.get());
    EXPECT_EQ(QOpenGLContext::currentContext(), second.get());
    EXPECT_EQ(QGLContextPlus::engineContext(), second.get());
    // Takes the surface because handing the thread back to `first` means making it current again,
    // and that needs something to draw on.
    ASSERT_TRUE(second->doneCurrent(&surface));
    EXPECT_EQ(QOpenGLContext::currentContext(), first.get());
    EXPECT_EQ(QGLContextPlus::engineContext(), first.get());
    EXPECT_EQ(second->previousContext(), nullptr);
}

TEST_F(TwoContexts, MakingTheCurrentContextCurrentAgainKeepsItCurrentAfterRelease) {
    ASSERT_TRUE(first->makeCurrent(&surface));
    // The context is recorded as its own predecessor, so the release makes it current again where
    // a plain doneCurrent() would leave the thread with none.
    EXPECT_EQ(first->previousContext(), first.get());
    ASSERT_TRUE(first->doneCurrent(&surface));
    EXPECT_EQ(QOpenGLContext::currentContext(), first.get());
}

// Qt's messages of one scope.
struct MessageCapture {
    MessageCapture() {
        // The list is static and outlives each capture, so lines of an earlier scope are dropped
        // first.
        lines().clear();
        // Qt takes a plain function pointer, so the lambda can capture nothing and reaches its
        // store through the static lines(). Messages stay out of the previous handler while this
        // one is installed.
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { lines().push_back(m); });
    }
    ~MessageCapture() { qInstallMessageHandler(previous); }
    static QStringList& lines() {
        static QStringList l;
        return l;
    }
    // Put back by the destructor, so captures that overlap must end in the reverse order of their
    // start.
    QtMessageHandler previous;
};

TEST(GLWindowSwapInterval, TogglingStepsThroughTheThreeModesAndLogsEach) {
    RecordingPresenter presenter;
    auto context = QGLContextPlus::create(QGLContextPlus::canvasFormat(), nullptr, presenter);
    ASSERT_TRUE(context);
    QGLWindow window(context.get(), nullptr);
    EXPECT_EQ(window.swapInterval(), QGLWindowSwapInterval::VerticalSyncronization);
    // Begins after the window was built, so the lines read below come from the calls under test.
    MessageCapture capture;
    // The modes that follow the initial vertical sync; the third toggle comes back to the start.
    const QGLWindowSwapInterval expected[] = {QGLWindowSwapInterval::AdaptiveVerticalSyncronization,
                                              QGLWindowSwapInterval::NoVerticalSyncronization,
                                              QGLWindowSwapInterval::VerticalSyncronization};
    for (QGLWindowSwapInterval mode : expected) {
        window.toggleSwapInterval();
        EXPECT_EQ(window.swapInterval(), mode);
        QString name = QString::fromLatin1(QGLWindow::swapIntervalName(mode));
        // takeLast() needs a list that is not empty, so a mode that logged nothing ends the test
        // here.
        ASSERT_FALSE(MessageCapture::lines().isEmpty());
        QString line = MessageCapture::lines().takeLast();
        // Whether the driver accepts an interval varies between machines, so either line passes.
        // The mode itself must change in both cases.
        EXPECT_TRUE(line == "Setting swap interval to " + name + "." ||
                    line == "Setting swap interval to " + name + " failed.")
            << line.toStdString();
    }
    // The extension refuses the adaptive mode here; the mode is kept all the same.
    window.setSwapInterval(QGLWindowSwapInterval(7));
    EXPECT_EQ(int(window.swapInterval()), 7);
    QString line = MessageCapture::lines().takeLast();
    // Value 7 is none of the three modes and has an empty name, so the failure line has two spaces
    // before "failed".
    EXPECT_TRUE(line == "Setting swap interval to ." || line == "Setting swap interval to  failed.")
        << line.toStdString();
}

TEST(GLWindowSwapInterval, AWindowWithoutContextHasTheDefaultFormat) {
    QGLWindow window(nullptr, nullptr);
    EXPECT_EQ(window.format(), QSurfaceFormat());
    EXPECT_EQ(window.surfaceType(), QSurface::OpenGLSurface);
    // A QWindow has a platform handle only once it was created, so the constructor must have made
    // the native window without a show().
    EXPECT_TRUE(window.handle());
}

// Each of the four numbers is cut on its own: at ratio 1.5 the size 101x51 gives 151.5 and 76.5,
// hence 151x76, and at 1.25 a position of 3 gives 3.75, hence 3. Rounding would give 152x77 and 4.
TEST(WindowContainerGeometry, NativePlacementTruncatesEachProduct) {
    struct Case {
        QPoint topLeft;
        QSize size;
        double ratio;
        QRect expected;
    };
    const Case cases[] = {
        {{10, 20}, {101, 51}, 1.5, {15, 30, 151, 76}},
        {{10, 20}, {101, 51}, 1.0, {10, 20, 101, 51}},
        {{3, 3}, {33, 33}, 1.25, {3, 3, 41, 41}},
        {{0, 0}, {100, 50}, 2.0, {0, 0, 200, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QWindowContainerWidget::nativeGeometry(c.topLeft, c.size, c.ratio), c.expected) << c.ratio;
}

// A window that takes or refuses drops as told.
class DropWindow : public QWindow {
public:
    bool acceptDrops = false;
    int dragEvents = 0;

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
                ++dragEvents;
                // The answer travels in the accepted flag; the return value says only that the
                // event was handled. Other events must still reach QWindow, which does the usual
                // work for them.
                e->setAccepted(acceptDrops);
                return true;
            default: return QWindow::event(e);
        }
    }
};

struct ContainerFixture : ::testing::Test {
    void SetUp() override {
        window = new DropWindow;
        // The name of the container's fake parent is built from this one: "CanvasView" gives
        // "CanvasViewContainerFakeParent".
        window->setObjectName("CanvasView");
        top.setGeometry(100, 100, 300, 200);
        // `top` is the parent widget and deletes the container. `window` stays a plain pointer
        // here, and one of the tests deletes it.
        container = new QWindowContainerWidget(window, &top);
        container->setGeometry(10, 20, 101, 51);
    }
    QWidget top;
    DropWindow* window = nullptr;
    QWindowContainerWidget* container = nullptr;
};

TEST_F(ContainerFixture, FirstShowMovesTheWindowUnderTheTopLevelAndOverTheContainer) {
    // Until the first show the window hangs under the fake parent, a placeholder that has no
    // native window even afterwards. Showing `top` moves the window under the real top level.
    EXPECT_EQ(window->parent(), container->fakeParent());
    EXPECT_EQ(container->fakeParent()->objectName(), "CanvasViewContainerFakeParent");
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top, 60000));
    EXPECT_EQ(window->parent(), top.windowHandle());
    EXPECT_FALSE(container->fakeParent()->handle());
    EXPECT_TRUE(window->isVisible());
    // The container sits directly in `top`, so its geometry and that of the window are relative to
    // the same origin and have the same numbers.
    EXPECT_EQ(window->geometry(), QRect(10, 20, 101, 51));

    container->setGeometry(30, 40, 120, 60);
    EXPECT_EQ(window->geometry(), QRect(30, 40, 120, 60));
    // Collapsed: the window stays where it was.
    container->setGeometry(30, 40, 1, 60);
    EXPECT_EQ(window->geometry(), QRect(30, 40, 120, 60));
    // Above or left of its parent: placed through Qt at the container's geometry.
    container->setGeometry(-200, 40, 120, 60);
    EXPECT_EQ(window->geometry(), QRect(-200, 40, 120, 60));

    container->hide();
    EXPECT_FALSE(window->isVisible());
    container->show();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ContainerFixture, DragEnterIsAcceptedWhateverTheWindowSaysDropsReportItsAnswer) {
    QMimeData mime;
    mime.setText("x");
    for (bool accept : {false, true}) {
        window->acceptDrops = accept;
        // Qt sends no moves and no drop to a widget that refused the drag's entry. The entry is
        // therefore accepted even when the window says no, and the window's real answer shows at
        // the drop.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        EXPECT_TRUE(QCoreApplication::sendEvent(container, &enter));
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(QCoreApplication::sendEvent(container, &drop), accept);
    }
    // Two rounds with one entry and one drop each: the window was asked all four times, also where
    // its answer was overruled.
    EXPECT_EQ(window->dragEvents, 4);
}

TEST_F(ContainerFixture, FocusOnTheGLWindowTakesItFromTheWidgets) {
    auto* edit = new QLineEdit(&top);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top, 60000));
    // A widget has the keyboard focus only in the active window, so without this the check on
    // `edit` could not hold.
    QApplication::setActiveWindow(&top);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    // The handler is called directly, so the result does not hang on the window manager. Focus on
    // the top level itself must leave the widgets alone; focus on the embedded window must clear
    // theirs.
    container->focusWindowChanged(top.windowHandle());
    EXPECT_TRUE(edit->hasFocus());
    container->focusWindowChanged(window);
    EXPECT_FALSE(edit->hasFocus());
}

// A person draws on the GL view, then presses the window's shortcuts: the
// keys reach the view's native window, and the window's actions still fire.
TEST_F(ContainerFixture, WindowShortcutsFireWhileTheGLWindowHasTheKeys) {
    auto* edit = new QLineEdit(&top);
    edit->setGeometry(150, 20, 100, 24);
    QAction save(&top);
    save.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // A shortcut works only once its action belongs to a widget; being a child object of `top` is
    // not enough.
    top.addAction(&save);
    int saved = 0;
    QObject::connect(&save, &QAction::triggered, [&] { ++saved; });
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top, 60000));
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top, 60000));
    // `edit` gets the focus first, so the checks at the end can show that it lost it to the GL
    // window.
    edit->setFocus();
    window->requestActivate();
    // Activation is a request to the window system and takes effect later, so the keys are held
    // back until the focus has really moved.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window; }, 60000));
    // The key goes to the native window and not to a widget, so the action fires only if the key
    // is carried on to the shortcuts of `top`.
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved, 1);
    // The widget that had the keys before lost them, and gets no key.
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(ContainerFixture, DestroyedWindowLeavesAPlainWidget) {
    delete window;
    EXPECT_EQ(container->embeddedWindow(), nullptr);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top, 60000));
    // Showing and resizing would touch the embedded window if it were still there. Running through
    // both without a crash is the whole test.
    container->setGeometry(0, 0, 50, 50);
    SUCCEED();
}

} // namespace

// Antialiasing 0 to 3 gives 0, 2, 4 and 8 samples. Buffering 0 leaves the choice to the adapter,
// while 1 forces a single and 2 a double buffer: adapter 5 is double by itself but single under 1,
// and adapter 0 the other way round under 2.
TEST(GLContextFormats, TheCanvasFormatFollowsAntialiasingAndBuffering) {
    struct Case {
        int antialiasing, doubleBuffer, adapter;
        int samples;
        QSurfaceFormat::SwapBehavior swap;
        const char* log;
    } cases[] = {
        {0, 0, 0, 0, QSurfaceFormat::SingleBuffer, "canvasBuffer: WinIntel -SingleBuffer"},
        {1, 0, 1, 2, QSurfaceFormat::SingleBuffer, "canvasBuffer WinNvidia -SingleBuffer"},
        {2, 0, 2, 4, QSurfaceFormat::DoubleBuffer, "canvasBuffer WinNvidiaOptimus -DoubleBuffer."},
        {3, 0, 3, 8, QSurfaceFormat::DoubleBuffer, "canvasBuffer: WinAMD -DoubleBuffer"},
        {0, 0, 4, 0, QSurfaceFormat::SingleBuffer, "canvasBuffer: macOS -SingleBuffer"},
        {0, 0, 5, 0, QSurfaceFormat::DoubleBuffer, "canvasBuffer: Unknown -DoubleBuffer"},
        {0, 1, 5, 0, QSurfaceFormat::SingleBuffer, "canvasDoubleBuffer: Off -SingleBuffer"},
        {0, 2, 0, 0, QSurfaceFormat::DoubleBuffer, "canvasDoubleBuffer: On -DoubleBuffer"},
        // Outside the ranges: samples unset, the default buffering, no line.
        {4, 3, 0, -1, QSurfaceFormat::DefaultSwapBehavior, ""},
        {-1, -1, 0, -1, QSurfaceFormat::DefaultSwapBehavior, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.antialiasing << " " << c.doubleBuffer << " " << c.adapter);
        // Starts with text in it, so the rows that expect an empty log prove that canvasFormat()
        // clears the string.
        std::string log = "left over";
        const QSurfaceFormat f = QGLContextPlus::canvasFormat(c.antialiasing, c.doubleBuffer, c.adapter, log);
        EXPECT_EQ(f.samples(), c.samples);
        EXPECT_EQ(f.swapBehavior(), c.swap);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(f.swapInterval(), 0);
        EXPECT_EQ(f.version(), qMakePair(3, 3));
        EXPECT_EQ(f.profile(), QSurfaceFormat::CoreProfile);
        EXPECT_EQ(f.alphaBufferSize(), 0);
        EXPECT_EQ(f.redBufferSize(), 8);
        // The canvas tests neither depth nor stencil in its window.
        EXPECT_EQ(f.depthBufferSize(), 0);
        EXPECT_EQ(f.stencilBufferSize(), 0);
    }
    // The stage, unlike the canvas, does ask for depth and stencil bits in its window.
    const QSurfaceFormat stage = QGLContextPlus::stageFormat();
    EXPECT_EQ(stage.version(), qMakePair(2, 1));
    EXPECT_EQ(stage.profile(), QSurfaceFormat::CompatibilityProfile);
    EXPECT_EQ(stage.samples(), 0);
    EXPECT_EQ(stage.swapInterval(), 0);
    EXPECT_EQ(stage.depthBufferSize(), 24);
    EXPECT_EQ(stage.stencilBufferSize(), 8);
    EXPECT_EQ(stage.alphaBufferSize(), 0);
}

namespace {

// A window whose every frame fills its whole back buffer with one colour.
class FilledView : public QGLWindow {
public:
    using QGLWindow::QGLWindow;
    // Paints that arrive through the virtual call do nothing, so no stray frame comes between.
    // frame() names the base's paintGL() to present what it has just drawn.
    void paintGL() override {}
    void frame(const QColor& colour) {
        ASSERT_TRUE(context()->makeCurrent(this));
        QOpenGLFunctions* f = context()->functions();
        f->glClearColor(colour.redF(), colour.greenF(), colour.blueF(), 1);
        f->glClear(GL_COLOR_BUFFER_BIT);
        context()->doneCurrent();
        QGLWindow::paintGL();
    }
    // The window as the X server shows it, once it shows `colour` at its centre.
    QImage shot(const QColor& colour) {
        QImage image;
        // At least 3000 waits of 20 ms, or a minute. If the colour never appears, the last grab is
        // returned and the caller's checks fail on it.
        for (int attempt = 0; attempt < 3000; ++attempt) {
            QCoreApplication::processEvents();
            image = screen()->grabWindow(0, x(), y(), width(), height()).toImage();
            // The width is compared first, which also keeps pixelColor() away from a null image.
            // Exact equality works because the test's colours have only channels of 0 and 255,
            // which need no rounding.
            if (image.width() == width() && image.pixelColor(width() / 2, height() / 2) == colour) break;
            QTest::qWait(20);
        }
        return image;
    }
};

// Each paint swaps: the window shows the whole frame just drawn, corner to corner.
TEST(GLWindowPresent, EachPaintShowsTheWholeFrameDrawn) {
    RecordingPresenter presenter;
    QSurfaceFormat format = QGLContextPlus::canvasFormat();
    // Overrides the sample count that canvasFormat() chose, so each pixel is plainly the cleared
    // colour.
    format.setSamples(0);
    auto context = QGLContextPlus::create(format, nullptr, presenter);
    ASSERT_TRUE(context);
    FilledView view(context.get(), nullptr);
    view.setGeometry(40, 40, 120, 80);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
    // Each colour differs from the one before, so a paint that failed to swap would leave the old
    // colour and be noticed.
    for (const QColor& colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        SCOPED_TRACE(colour.name().toStdString());
        view.frame(colour);
        const QImage shot = view.shot(colour);
        ASSERT_EQ(shot.width(), view.width());
        // The four corners and the middle of the 120x80 view; the last column is 119 and the last
        // row 79. A frame presented only in part would miss one of them.
        for (const QPoint& p : {QPoint(0, 0), QPoint(119, 0), QPoint(0, 79), QPoint(119, 79), QPoint(60, 40)})
            EXPECT_EQ(shot.pixelColor(p), colour) << p.x() << "," << p.y();
    }
}

} // namespace
