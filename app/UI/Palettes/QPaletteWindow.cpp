/*
 * Keeps a palette window's frame, title bar and tab widget in step as it floats, docks, resizes,
 * changes screen, opens and closes. Whether it is docked is not stored but read from its direct
 * parent, so after a change of parent updateTitleBar must run to bring the bar into line.
 * layoutContents is the common path for shows, resizes and screen changes: it places the children,
 * applies the current palette's limits and brings a lost floating window back. Position is read
 * from the settings on show and written on close, under the current palette's title.
 */
#include "UI/Palettes/QPaletteWindow.h"
#include "Application.h"
#include "Guid.h"
#include "UI/QApplicationUIServices.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteTitleBarWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/QWorkspaceUIServices.h"
#include "QuillCoreStreams.h"
#include "Workspace.h"
#include "UI/Workspaces/QWorkspacePaletteDockBaseWidget.h"
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <ostream>
#include <utility>

// For a 300 x 200 window the left zone is x 1 to 11, the right 289 to 299, the top y 1 to 5 and
// the bottom 189 to 199; the outermost row or column 0 hits nothing. Corners are tested first,
// because a point there also meets the test for a single side. The shallow top zone leaves more of
// the title bar for dragging.
QPaletteWindow::HitTest QPaletteWindow::resizeHitTest(int dx, int dy, int w, int h) {
    const bool left = dx >= 1 && dx <= 11;
    const bool right = dx >= w - 11 && dx <= w - 1;
    const bool top = dy >= 1 && dy <= 5;
    const bool bottom = dy >= h - 11 && dy <= h - 1;
    if (left && top) return HitTopLeft;
    if (right && top) return HitTopRight;
    if (left && bottom) return HitBottomLeft;
    if (right && bottom) return HitBottomRight;
    if (left) return HitLeft;
    if (right) return HitRight;
    if (top) return HitTop;
    if (bottom) return HitBottom;
    return HitNone;
}

Qt::Edges QPaletteWindow::edgesFor(HitTest hit) {
    switch (hit) {
        case HitLeft: return Qt::LeftEdge;
        case HitRight: return Qt::RightEdge;
        case HitTop: return Qt::TopEdge;
        case HitBottom: return Qt::BottomEdge;
        case HitTopLeft: return Qt::TopEdge | Qt::LeftEdge;
        case HitTopRight: return Qt::TopEdge | Qt::RightEdge;
        case HitBottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
        case HitBottomRight: return Qt::BottomEdge | Qt::RightEdge;
        case HitNone: break;
    }
    return {};
}

// A palette minimum of 200 x 150 gives 206 x 195. The 45 is the 22 that tabWidgetGeometry takes
// off the height plus the tab widget's pageTop of 23. Collapsed, the minimum and maximum heights
// are both 47, so only the width can change.
QSize QPaletteWindow::minimumWindowSize(const QSize& paletteMinimum, bool collapsed) {
    return QSize(paletteMinimum.width() + 6, collapsed ? 47 : paletteMinimum.height() + 45);
}

QSize QPaletteWindow::maximumWindowSize(const QSize& paletteMaximum, bool collapsed) {
    return QSize(paletteMaximum.width() + 6, collapsed ? 47 : paletteMaximum.height() + 45);
}

// A 200 x 150 palette gives 206 x 173 docked, where there is no title bar above the tabs, and 202
// x 195 floating.
QSize QPaletteWindow::windowSizeFor(const QSize& paletteSize, bool docked) {
    return paletteSize + (docked ? QSize(6, 23) : QSize(2, 45));
}

// One 20 x 20 square at the top left or top right must lie whole within a single area, so that
// there is title bar left to grab. With an area covering x 0 to 1919, a 300-wide window at x =
// 1890 passes, as its square ends at 1909; at x = 1901 the square ends at 1920 and it fails. The
// lower part may hang off the screen.
bool QPaletteWindow::reachable(const QRect& geometry, const QList<QRect>& availableAreas) {
    const QRect topLeft(geometry.left(), geometry.top(), 20, 20);
    const QRect topRight(geometry.right() - 20, geometry.top(), 20, 20);
    for (const QRect& area : availableAreas)
        if (area.contains(topLeft) || area.contains(topRight)) return true;
    return false;
}

// Qt::Widget drops the tool window flags, making this a plain child that paletteDock can find by
// its parent. setParent hides the widget, so it has to be shown again afterwards.
void QPaletteWindow::dockInto(QWidget* dock) { setParent(dock, Qt::Widget); }

// The docked handle lies over the top right of the tab widget, which then fills the whole window;
// it has to be raised to stay visible.
QRect QPaletteWindow::titleBarGeometry(const QSize& size, bool docked) {
    return docked ? QRect(size.width() - 16, 1, 16, 20) : QRect(0, 0, size.width(), 20);
}

QRect QPaletteWindow::tabWidgetGeometry(const QSize& size, bool docked) {
    return docked ? QRect(0, 0, size.width(), size.height()) : QRect(1, 21, size.width() - 2, size.height() - 22);
}

QPaletteWindow::QPaletteWindow(QPaletteTabWidget* tabWidget, QWidget* parent) : QFrame(parent), m_tabWidget(tabWidget) {
    std::string uuid;
    Guid::create(uuid, true);
    m_identifier = QString::fromStdString(uuid);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    QString theme;
    if (Application* app = Application::current())
        if (Workspace* workspace = app->workspace())
            if (QWidget* widget = workspace->qWidget()) theme = widget->styleSheet();
    setStyleSheet(theme + "QPaletteWindow { border: 1px solid  #000; background-color: #2a2a2a; }");
    if (m_tabWidget) {
        // The window becomes the tab widget's parent and so deletes it. Reparenting hides a
        // widget, hence the show that follows.
        m_tabWidget->setParent(this);
        m_tabWidget->show();
    }
    m_titleBar = new QPaletteTitleBarWidget(this, false);
    setMouseTracking(true);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(0);
}

QPaletteWindow::~QPaletteWindow() = default;

// A given identifier replaces the fresh one from the constructor, so a window can keep the
// identity under which closeEvent unregisters it.
QPaletteWindow* QPaletteWindow::create(QPaletteTabWidget* tabWidget, QWidget* parent, const std::string& identifier) {
    auto* window = new QPaletteWindow(tabWidget, parent);
    if (!identifier.empty()) window->m_identifier = QString::fromStdString(identifier);
    return window;
}

QPaletteWidget* QPaletteWindow::currentPalette() const { return m_tabWidget ? m_tabWidget->currentPage() : nullptr; }

bool QPaletteWindow::isInPaletteDock(const QWidget* widget) { return paletteDock(widget) != nullptr; }

// Only the direct parent counts: a widget deeper inside a docked window gives null.
QWorkspacePaletteDockBaseWidget* QPaletteWindow::paletteDock(const QWidget* widget) {
    return widget ? qobject_cast<QWorkspacePaletteDockBaseWidget*>(widget->parentWidget()) : nullptr;
}

QSize QPaletteWindow::windowFrameSize(const QWidget* widget) {
    if (!widget) return QSize();
    if (widget->windowHandle()) return widget->frameGeometry().size();
    return widget->size();
}

void QPaletteWindow::moveWindowTo(QWidget* widget, const QPoint& nativePoint) {
    if (!widget) return;
    // Must choose by the same test as the title bar's drag code, which passes native pixels only
    // when a handle exists. At ratio 1.5 the native point (268, 135) becomes (179, 90).
    if (widget->windowHandle()) {
        const qreal ratio = widget->windowHandle()->devicePixelRatio();
        widget->move(QPoint(int(std::lround(nativePoint.x() / ratio)), int(std::lround(nativePoint.y() / ratio))));
        widget->update();
        return;
    }
    widget->move(nativePoint);
}

void QPaletteWindow::updateTitleBar() {
    const bool docked = isInPaletteDock(this);
    // Rebuilding the bar deletes its children, so nothing happens unless the docked state has
    // really changed. That also makes repeated calls cheap.
    if (!m_titleBar || m_titleBar->isDocked() == docked) return;
    m_titleBar->setDocked(docked);
    m_titleBar->setGeometry(titleBarGeometry(size(), docked));
    if (m_tabWidget) m_tabWidget->setGeometry(tabWidgetGeometry(size(), docked));
    m_titleBar->raise();
}

void QPaletteWindow::layoutContents(int width, int height) {
    // The bar must have the right form before it gets its geometry below. The sizes come from the
    // caller, since a resize event brings its own.
    updateTitleBar();
    const bool docked = isInPaletteDock(this);
    if (m_tabWidget) {
        m_titleBar->setGeometry(titleBarGeometry(QSize(width, height), docked));
        m_tabWidget->setGeometry(tabWidgetGeometry(QSize(width, height), docked));
    }
    applyMinMaxSize();
    // Inside a dock the geometry is relative to the dock, so comparing it with screen areas would
    // mean nothing.
    if (!docked) ensureOnScreen();
}

void QPaletteWindow::applyMinMaxSize() {
    *out << "QPaletteWindow::applyMinMaxSize()" << std::endl;
    QPaletteWidget* palette = currentPalette();
    // A docked window gets no limits from here. Without a current palette the earlier limits stay.
    if (isInPaletteDock(this) || !m_tabWidget || !palette) return;
    const bool collapsed = m_tabWidget->isCollapsed();
    setMinimumSize(minimumWindowSize(palette->minimumPaletteSize(), collapsed));
    setMaximumSize(maximumWindowSize(palette->maximumPaletteSize(), collapsed));
}

void QPaletteWindow::updateUI() {
    *out << "QPaletteWindow::updateUI()" << std::endl;
    QPaletteWidget* palette = currentPalette();
    if (m_tabWidget && palette && !m_tabWidget->isCollapsed()) {
        const bool docked = isInPaletteDock(this);
        // The old limits are lifted first, as they would otherwise clamp the new geometry;
        // applyMinMaxSize sets the current ones afterwards. A collapsed window skips this resize
        // and gets its height from the limits alone.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setGeometry(QRect(geometry().topLeft(), windowSizeFor(palette->size(), docked)));
    }
    applyMinMaxSize();
}

void QPaletteWindow::ensureOnScreen() {
    QList<QRect> areas;
    for (QScreen* screen : QGuiApplication::screens()) areas.append(screen->availableGeometry());
    if (reachable(geometry(), areas)) return;
    *out << "Reset Palette's geometry: " << m_identifier.toStdString() << "  " << windowTitle().toStdString()
         << std::endl;
    // Without a current palette there are no defaults to fall back on, and the window stays where
    // it is.
    if (QPaletteWidget* palette = currentPalette())
        setGeometry(QRect(palette->defaultPalettePosition(), palette->defaultPaletteSize()));
}

void QPaletteWindow::setTitle(const QString& title) {
    setWindowTitle(title);
    if (m_titleBar) m_titleBar->setTitle(title);
}

void QPaletteWindow::setOpeningGeometry(const QRect& geometry) {
    setGeometry(geometry);
    // Makes the next floating show that has a palette keep this geometry instead of moving to the
    // stored position; that show uses the flag up.
    m_opensPlaced = true;
}

void QPaletteWindow::startDeferredMove(const QPoint& pressOffset) {
    m_dragOffset = pressOffset;
    // The timer is bound to this window, so a pending call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(16, this, &QPaletteWindow::updatePosition);
}

// Polls the global button state about every 16 milliseconds, since the window gets no move events
// of its own for a press made before it was undocked. While the left button is down it follows the
// cursor and re-arms the timer; once the button is up it offers itself to the workspace a single
// time and stops.
void QPaletteWindow::updatePosition() {
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    *out << "QPaletteWindow::updatePosition " << int(buttons) << std::endl;
    const QPoint cursor = QCursor::pos();
    if (buttons & Qt::LeftButton) {
        move(cursor - m_dragOffset);
        QTimer::singleShot(16, this, &QPaletteWindow::updatePosition);
        return;
    }
    if (QWorkspaceUIServices* workspace = QWorkspaceUIServices::current())
        workspace->paletteWindowDrop(cursor - m_dragOffset, this);
}

void QPaletteWindow::windowScreenChanged(QScreen*) { layoutContents(width(), height()); }

bool QPaletteWindow::event(QEvent* event) {
    if (event->type() == QEvent::Move && windowHandle()) {
        QScreen* screen = windowHandle()->screen();
        // The first move only records the screen, as there is no earlier one to compare with. A
        // later change of screen repeats the layout, which checks the window against the available
        // areas again.
        if (m_lastScreen && screen != m_lastScreen) layoutContents(width(), height());
        m_lastScreen = screen;
    }
    return QFrame::event(event);
}

void QPaletteWindow::resizeEvent(QResizeEvent* event) {
    // A hidden window is not laid out on resize; showEvent does it with the final size.
    if (isVisible()) layoutContents(event->size().width(), event->size().height());
    QFrame::resizeEvent(event);
}

void QPaletteWindow::showEvent(QShowEvent* event) {
    const bool docked = isInPaletteDock(this);
    *out << "QPaletteWindow::showEvent " << m_identifier.toStdString() << std::endl;
    *out << docked << " " << width() << " " << height() << std::endl;
    QPaletteWidget* palette = currentPalette();
    // The exchange comes last, so a docked show, or one without a palette, leaves the flag set for
    // a later floating show.
    if (!docked && palette && !std::exchange(m_opensPlaced, false)) {
        QSettings settings;
        settings.beginGroup(QPaletteWidget::settingsGroup(QApplicationUIServices::workspaceName(), palette->title()));
        const QPoint position = settings.value("position", palette->defaultPalettePosition()).toPoint();
        settings.endGroup();
        *out << "position " << position.x() << " " << position.y() << std::endl;
        // Comes before layoutContents, whose ensureOnScreen then checks the restored position and
        // replaces it if the screen it was on is gone.
        move(position);
    }
    // Repeated at each floating show because a change of parent or flags can give the window a new
    // native handle. Installing the same filter twice on one handle does not make it run twice.
    if (!docked && windowHandle()) windowHandle()->installEventFilter(this);
    layoutContents(width(), height());
    QFrame::showEvent(event);
}

void QPaletteWindow::closeEvent(QCloseEvent* event) {
    *out << "QPaletteWindow::closeEvent " << m_identifier.toStdString() << " " << event->spontaneous() << std::endl;
    const bool docked = isInPaletteDock(this);
    QPaletteWidget* palette = currentPalette();
    // The position is stored only for a close asked for by the application, the title bar's button
    // included, and not for one sent by the window system. A docked window's pos() is relative to
    // its dock and must not overwrite the floating position.
    if (!docked && !event->spontaneous() && palette) {
        QSettings settings;
        settings.beginGroup(QPaletteWidget::settingsGroup(QApplicationUIServices::workspaceName(), palette->title()));
        settings.setValue("position", pos());
        settings.endGroup();
    }
    if (QApplicationUIServices* services = QApplicationUIServices::current())
        services->removePaletteWindow(m_identifier);
    if (QWorkspacePaletteDockBaseWidget* dock = paletteDock(this)) {
        dock->paletteRemove(this);
        // The parent may no longer be the dock after the removal, so the bar is brought into line
        // with it.
        updateTitleBar();
    }
    event->accept();
    if (Application* app = Application::current()) {
        app->updateProject();
        app->updateTools();
    }
}

bool QPaletteWindow::eventFilter(QObject* watched, QEvent* event) {
    // The filter watches the native window, so it sees a press before the child widgets do, and a
    // grab at the border wins over a title bar drag.
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress && !isInPaletteDock(this)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const qreal ratio = windowHandle()->devicePixelRatio();
            // The zones are in native pixels, so position and size are scaled alike. At ratio 2, x
            // = 5 becomes 10 and hits the left border, while x = 6 becomes 12 and misses it.
            const QPointF p = mouse->position() * ratio;
            const HitTest hit = resizeHitTest(int(p.x()), int(p.y()), int(std::lround(width() * ratio)),
                                              int(std::lround(height() * ratio)));
            // The press is swallowed only if the system really starts a resize; where it cannot,
            // the press goes on to the widgets as usual.
            if (hit != HitNone && windowHandle()->startSystemResize(edgesFor(hit))) return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

bool QPaletteWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    // The window system's own border hit test and pen-gesture query do not
    // exist here: the borders come from eventFilter, and no pen gesture
    // needs turning off.
    return QFrame::nativeEvent(eventType, message, result);
}
