/*
 * Sets up the main window and measures it by its whole frame, so that what nativeFramePosition and
 * nativeFrameSize report can be given back to setWindowSize. The constructor sets the minimum size
 * before the default rectangle on the primary screen. When the window returns from being
 * minimized, changeEvent has the current workspace redraw its viewport.
 */
#include "QWorkspaceWindow.h"
#include "Application.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceLayoutRules.h"
#include "QuillCoreStreams.h"
#include "Workspace.h"
#include <QGuiApplication>
#include <QScreen>
#include <QWindowStateChangeEvent>

namespace {

QRect primaryAvailable() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the default size is still worked out, from a 1920 by 1080 area.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
}

} // namespace

QWorkspaceWindow::QWorkspaceWindow() {
    if (Application::currentIsImageProduct())
        setMinimumSize(650, 400);
    else
        setMinimumSize(900, 500);
    setWindowTitle(QString::fromStdString(QWorkspaceWidget::productName()));
    setDefaultWindowSize();
    setStyleSheet(QStringLiteral("QMainWindow { background-color: #323232; }"));
    setAcceptDrops(true);
    setAnimated(false);
}

void QWorkspaceWindow::setWindowSize(const QRect& rect) {
    *out << "QWorkspaceWindow::setWindowSize " << rect.x() << ":" << rect.y() << " " << rect.width() << "x"
         << rect.height() << std::endl;
    // Qt moves the frame but sizes the client area: take the frame's
    // margins off the size so a stored frame comes back as it was.
    const QSize margins = frameGeometry().size() - geometry().size();
    move(rect.topLeft());
    // With a frame 16 wider and 39 taller than the client area, a stored 1216 by 839 becomes a
    // client size of 1200 by 800.
    resize(rect.size() - margins);
}

void QWorkspaceWindow::setDefaultWindowSize() {
    setWindowSize(defaultMainWindowRect(primaryAvailable(), Application::currentIsImageProduct()));
}

QPoint QWorkspaceWindow::nativeFramePosition() const { return frameGeometry().topLeft(); }

QSize QWorkspaceWindow::nativeFrameSize() const { return frameGeometry().size(); }

void QWorkspaceWindow::showEvent(QShowEvent*) {}

void QWorkspaceWindow::changeEvent(QEvent* event) {
    if (event->type() != QEvent::WindowStateChange) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Only the step out of the minimized state goes on.
    if (windowState() == Qt::WindowMinimized || change->oldState() != Qt::WindowMinimized) return;
    *out << "Window Un-Minimize" << std::endl;
    Application* app = Application::current();
    if (Workspace* workspace = app ? app->workspace() : nullptr) workspace->updateViewport(false);
}
