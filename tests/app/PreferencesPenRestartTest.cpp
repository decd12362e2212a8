// A tablet change made in the preferences dialog reaches the canvas view
// at once: its pen handlers stop and start again with the new driver.
#include "ApplicationPreferences.h"
#include "MenuTestSupport.h"
#include "UI/Dialogs/QPreferencesDialog.h"
#include "UI/Workspaces/QCanvasGLWidget.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include "UI/Workspaces/WinPointerEventHandler.h"
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using menutest::MenuWorkspace;

// Runs the dialog as Edit > Preferences... does, choosing the driver entry
// by keys and pressing OK.
bool chooseDriver(MenuWorkspace& w, Qt::Key key) {
    QTimer::singleShot(0, [key] {
        auto* dialog = qobject_cast<QPreferencesDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* combo = qobject_cast<QComboBox*>(dialog->control("Tablet/tabletDriverSupport"));
        ASSERT_NE(combo, nullptr);
        dialog->pages()->setCurrentIndex(3);
        combo->setFocus();
        QTest::keyClick(combo, key);
        auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    return QPreferencesDialog::run(w.workspace, w.app.preferences());
}

TEST(PreferencesPenRestartTest, ATabletDriverChangeRestartsTheCanvasViewsPenHandlers) {
    MenuWorkspace w;
    ASSERT_TRUE(w.workspace->buildGLWidgets()) << "no canvas context";
    ASSERT_TRUE(w.newProject());
    QCanvasViewWidget* view = w.workspace->canvasViewWidget();
    ASSERT_NE(view, nullptr);
    QCanvasGLWidget* gl = view->canvasGLWidget();
    ASSERT_NE(gl, nullptr);
    view->startTabletEventHandler();
    const bool pointerAvailable = WinPointerEventHandler::pointerInputAvailable();
    EXPECT_EQ(gl->pointerHandler() != nullptr, pointerAvailable);

    ASSERT_TRUE(chooseDriver(w, Qt::Key_Up));
    EXPECT_EQ(w.app.preferences()->tabletDriverSupport(), TabletDriverSupport::None);
    EXPECT_EQ(gl->pointerHandler(), nullptr) << "no driver: the pen handler stopped";
    EXPECT_NE(gl->gestureHandler(), nullptr) << "gestures start again with the view";

    ASSERT_TRUE(chooseDriver(w, Qt::Key_Down));
    EXPECT_EQ(w.app.preferences()->tabletDriverSupport(), TabletDriverSupport::PointerEvents);
    EXPECT_EQ(gl->pointerHandler() != nullptr, pointerAvailable) << "the pointer handler is back";
}

} // namespace
