// A tablet change made in the preferences dialog reaches the canvas view
// at once: its pen handlers stop and start again with the new driver.
#include "ApplicationPreferences.h"
#include "MenuTestSupport.h"
#include "UI/Dialogs/QPreferencesDialog.h"
#include "UI/Workspaces/QCanvasGLWidget.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include "UI/Workspaces/WinPointerEventHandler.h"
#include "ModalWatch.h"
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

namespace {

using menutest::MenuWorkspace;

// Runs the dialog as Edit > Preferences... does, choosing the driver entry
// by keys and pressing OK.
bool chooseDriver(QWorkspaceWidget* workspace, ApplicationPreferences* preferences, Qt::Key key) {
    // The handler is registered first because run() blocks until the dialog closes. It takes key
    // by value and finishes with OK, without which run() would not return true.
    quilltest::whenModal<QPreferencesDialog>([key](QPreferencesDialog& dialog) {
        auto* combo = qobject_cast<QComboBox*>(dialog.control("Tablet/tabletDriverSupport"));
        ASSERT_NE(combo, nullptr);
        dialog.pages()->setCurrentIndex(3);
        combo->setFocus();
        // One press moves one entry from the current one, so the key leads to a given driver only
        // if the caller knows which is selected now.
        QTest::keyClick(combo, key);
        auto* box = dialog.findChild<QDialogButtonBox*>("buttonBox");
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    return QPreferencesDialog::run(workspace, preferences);
}

bool chooseDriver(MenuWorkspace& w, Qt::Key key) { return chooseDriver(w.workspace, w.app.preferences(), key); }

TEST(PreferencesPenRestartTest, ATabletDriverChangeRestartsTheCanvasViewsPenHandlers) {
    MenuWorkspace w;
    ASSERT_TRUE(w.workspace->buildGLWidgets()) << "no canvas context";
    ASSERT_TRUE(w.newProject());
    QCanvasViewWidget* view = w.workspace->canvasViewWidget();
    ASSERT_NE(view, nullptr);
    QCanvasGLWidget* gl = view->canvasGLWidget();
    ASSERT_NE(gl, nullptr);
    view->startTabletEventHandler();
    // Where the system offers no pointer input there is no handler even with the driver on.
    // Comparing with this flag, instead of expecting a handler, lets the test hold on both kinds
    // of system.
    const bool pointerAvailable = WinPointerEventHandler::pointerInputAvailable();
    EXPECT_EQ(gl->pointerHandler() != nullptr, pointerAvailable);

    // The default is the pointer driver, with None one entry above it. Up therefore switches the
    // driver off, and the later Down brings it back.
    ASSERT_TRUE(chooseDriver(w, Qt::Key_Up));
    EXPECT_EQ(w.app.preferences()->tabletDriverSupport(), TabletDriverSupport::None);
    EXPECT_EQ(gl->pointerHandler(), nullptr) << "no driver: the pen handler stopped";
    EXPECT_NE(gl->gestureHandler(), nullptr) << "gestures start again with the view";

    ASSERT_TRUE(chooseDriver(w, Qt::Key_Down));
    EXPECT_EQ(w.app.preferences()->tabletDriverSupport(), TabletDriverSupport::PointerEvents);
    EXPECT_EQ(gl->pointerHandler() != nullptr, pointerAvailable) << "the pointer handler is back";
}

} // namespace

// What a person checks after changing the driver: the pen still paints.
// Every driver change of the dialog is followed by a drag on a real canvas
// view, by the mouse without a driver and by a tablet pen with one.
#include "BrushPreset.h"
#include "UI/Workspaces/CanvasToolViewFixture.h"
#include <QPointingDevice>
#include <QTabletEvent>

namespace {

struct PenAfterDriverChange : canvastooltest::CanvasToolView<320, 240, 360, 280> {
    void SetUp() override {
        CanvasToolView::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the tools are used.
        if (HasFatalFailure()) return;
        auto brush = std::make_shared<BrushPreset>();
        brush->setRadius(4.0f);
        brush->setFlow(1.0f);
        tools().setPaintBrush(brush);
        tools().setCurrentTool(CanvasToolMode::Paint);
        tools().setPaintBrushMode(CanvasToolBrushMode::Freeform);
        tools().setCurrentToolColorRGB(G3D::Color3(0.1f, 0.2f, 0.9f));
        // Each tablet event carries a plain pointer to this device, so the fixture owns it for as
        // long as the test runs.
        pen = std::make_unique<QPointingDevice>(
            "test pen", 4712, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
            QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
    }

    // The leading colons are needed: this member hides the free functions of the same name, and
    // without them the call would find only itself.
    bool chooseDriver(Qt::Key key) { return ::chooseDriver(workspace, app.preferences(), key); }

    void tablet(QEvent::Type type, QPoint p, double pressure) {
        // The first button is the one that changed, so a move has none. The state after the event
        // follows in the constructor call: left is held on press and move, and nothing on release.
        const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
        QTabletEvent e(type, pen.get(), QPointF(p), view->mapToGlobal(QPointF(p)), pressure, 0, 0, 0, 0, 0,
                       Qt::NoModifier, button, type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
        // Each event is 10 later than the one before, so a stroke's timestamps keep rising.
        eventTime += 10;
        e.setTimestamp(eventTime);
        QCoreApplication::sendEvent(view, &e);
    }

    // A horizontal drag left of the Ink rectangle at canvas row y.
    void stroke(float y, bool withPen) {
        pause();
        if (withPen) {
            tablet(QEvent::TabletPress, onView(10, y), 0.8);
            // From 15 to 70 in steps of 5 makes twelve moves. The path crosses x = 40, the column
            // where the test reads its pixels.
            for (int x = 15; x <= 70; x += 5) tablet(QEvent::TabletMove, onView(float(x), y), 0.8);
            tablet(QEvent::TabletRelease, onView(70, y), 0.0);
        } else {
            mouse(QEvent::MouseButtonPress, onView(10, y), Qt::LeftButton);
            for (int x = 15; x <= 70; x += 5) mouse(QEvent::MouseMove, onView(float(x), y), Qt::LeftButton);
            mouse(QEvent::MouseButtonRelease, onView(70, y), Qt::NoButton);
        }
    }

    std::unique_ptr<QPointingDevice> pen;
};

TEST_F(PenAfterDriverChange, EveryDriverChangeLeavesAViewThatPaints) {
    workspace->setViewportMode(1, false);
    ASSERT_EQ(workspace->viewportMode(), 1);
    struct Step {
        const char* name;
        Qt::Key key;
        TabletDriverSupport driver;
        bool withPen;
        // Each step paints its own row. The rows are at least 50 apart and the brush radius is 4,
        // so an earlier stroke can't colour the pixel a later step expects to be empty.
        float row;
    };
    // The order matters, since each key is pressed from the entry the step before left selected.
    // Up and Down alternate between None and the pointer driver.
    const Step steps[] = {
        {"no driver, mouse", Qt::Key_Up, TabletDriverSupport::None, false, 30},
        {"pointer events, pen", Qt::Key_Down, TabletDriverSupport::PointerEvents, true, 80},
        {"no driver again, mouse", Qt::Key_Up, TabletDriverSupport::None, false, 130},
        {"pointer events again, pen", Qt::Key_Down, TabletDriverSupport::PointerEvents, true, 200},
    };
    std::size_t strokes = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(chooseDriver(s.key));
        ASSERT_EQ(app.preferences()->tabletDriverSupport(), s.driver);
        // Index 3 is the alpha value. It must be 0 before the drag, or the check after it would
        // prove nothing about this stroke.
        EXPECT_EQ(pixeltest::pixel(*ink, 40, int(s.row))[3], 0);
        stroke(s.row, s.withPen);
        // strokes rises by one per step, so after the third drag the queue must hold 3 entries. A
        // driver change that added an undo entry, or a drag split in two, would break the count.
        EXPECT_EQ(workspace->undoQueue().size(), ++strokes) << "the drag made one stroke";
        EXPECT_GT(pixeltest::pixel(*ink, 40, int(s.row))[3], 128) << "the stroke reached the layer";
        EXPECT_GT(shownAt(40, s.row).blue(), 150) << "and the view shows it";
    }
}

} // namespace
