/*
 * Turns a vertical drag on the handle into opposite height changes for the windows above and below
 * it. A press records the global pointer position, each move while pressed applies the distance
 * since the last position to both windows, and the column then lays itself out with the new
 * heights. Hovering changes the cursor through the application's cursor set.
 */
#include "QWorkspacePaletteDockWidgetResizeWidget.h"
#include "QuillCoreStreams.h"
#include "Application.h"
#include "CustomCursors.h"
#include "QWorkspacePaletteDockWidget.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "UI/Workspaces/WorkspaceLayoutRules.h"
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// Resizes a window by `delta` within its palette's limits; the lower
// limit wins when they cross.
void resizeWithin(QPaletteWindow* window, int delta) {
    if (!window || !window->tabWidget() || window->tabWidget()->isCollapsed()) return;
    QPaletteWidget* palette = window->currentPalette();
    int height = window->height() + delta;
    if (palette) {
        // The palette's limits do not count the title, so dockTitleHeight is added before they are
        // compared with the window's height. With limits of 100 and 400, a window 300 high and a
        // delta of -250 give 50, which is raised to 100 plus the title height.
        height = std::min(height, palette->maximumPaletteSize().height() + dockTitleHeight);
        height = std::max(height, palette->minimumPaletteSize().height() + dockTitleHeight);
    }
    window->setGeometry(window->x(), window->y(), window->width(), height);
}

std::shared_ptr<CustomCursors> cursors() {
    Application* app = Application::current();
    return app ? app->customCursors() : nullptr;
}

} // namespace

QWorkspacePaletteDockWidgetResizeWidget::QWorkspacePaletteDockWidgetResizeWidget(QWorkspacePaletteDockWidget* column,
                                                                                 QPaletteWindow* above,
                                                                                 QPaletteWindow* below)
    : QWidget(column), m_above(above), m_below(below) {}

void QWorkspacePaletteDockWidgetResizeWidget::mousePressEvent(QMouseEvent* event) {
    m_pressed = true;
    m_lastGlobalPos = event->globalPosition().toPoint();
    // Accepting the press keeps Qt from passing it on to the column, which has a press handler of
    // its own.
    event->accept();
}

void QWorkspacePaletteDockWidgetResizeWidget::mouseReleaseEvent(QMouseEvent* event) {
    m_pressed = false;
    event->accept();
}

void QWorkspacePaletteDockWidgetResizeWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed) return;
    const int delta = static_cast<int>(event->globalPosition().y() - m_lastGlobalPos.y());
    *out << "QWorkspacePaletteDockWidgetResizeWidget::mouseMoveEvent " << delta << std::endl;
    auto* column = qobject_cast<QWorkspacePaletteDockWidget*>(parentWidget());
    if (column) column->setUpdating(true);
    // Each window is held by its own limits, so one at its limit does not
    // hold the other back.
    resizeWithin(m_below, -delta);
    resizeWithin(m_above, delta);
    // The next distance runs from here, not from the press, so movement past a limit is not stored
    // up. Global coordinates stay comparable even if the layout moves the handle.
    m_lastGlobalPos = event->globalPosition().toPoint();
    event->accept();
    if (column) {
        // The flag comes down before updateUI, so that this layout, with both heights final, is
        // not taken for a halfway one.
        column->setUpdating(false);
        column->updateUI();
    }
}

void QWorkspacePaletteDockWidgetResizeWidget::enterEvent(QEnterEvent* event) {
    if (auto set = cursors()) set->setSplitVCursor();
    QWidget::enterEvent(event);
}

void QWorkspacePaletteDockWidgetResizeWidget::leaveEvent(QEvent* event) {
    if (auto set = cursors()) set->popCursor();
    QWidget::leaveEvent(event);
}

void QWorkspacePaletteDockWidgetResizeWidget::paintEvent(QPaintEvent* event) {
    // Only the line is painted: the windows under the rest of the handle
    // show through.
    QPainter painter(this);
    painter.fillRect(QRect(0, 3, width(), 4), QColor(15, 15, 15));
    painter.end();
    QWidget::paintEvent(event);
}
