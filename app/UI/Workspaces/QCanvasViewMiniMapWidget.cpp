/*
 * Paints the project's panels as a vertical strip of thumbnails and moves the canvas's split
 * window along it. The first visible panel is stored in the GL canvas widget; this class holds
 * only the state of the drag. A press starts the drag, moves shift the window with the canvas in
 * preview mode, and the release ends preview and applies the current panel through the workspace.
 * Near the strip's ends a timer takes over and scrolls one panel per tick. The wheel changes the
 * offset and applies the panel at once, without preview.
 */
#include "QCanvasViewMiniMapWidget.h"
#include "Application.h"
#include "CanvasViewChromeHooks.h"
#include "CanvasViewChromeRules.h"
#include "CanvasViewRules.h"
#include "DrawSkiaThumbnailsMap.h"
#include "Project.h"
#include "QCanvasGLWidget.h"
#include "QCanvasViewWidget.h"
#include "QWorkspaceWidget.h"
#include "QuillCoreStreams.h"
#include "UI/QApplicationUIServices.h"
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <ostream>

using namespace CanvasViewChromeRules;

namespace {
Project* currentProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}
} // namespace

QCanvasViewMiniMapWidget::QCanvasViewMiniMapWidget(QCanvasViewWidget* parent)
    : QFrameSkiaSurface(parent), m_thumbnailsMap(std::make_shared<DrawSkiaThumbnailsMap>()),
      m_canvasViewWidget(parent) {}

QCanvasViewMiniMapWidget::~QCanvasViewMiniMapWidget() = default;

void QCanvasViewMiniMapWidget::delayedUpdateUI() { update(); }

void QCanvasViewMiniMapWidget::resizeEvent(QResizeEvent* event) {
    update();
    QFrameSkiaSurface::resizeEvent(event);
}

// Draws into the off-screen surface first and then copies it to the widget. Without a surface
// nothing is painted; without a project or canvas only the grey background is.
void QCanvasViewMiniMapWidget::paintEvent(QPaintEvent*) {
    *out << "QCanvasViewMiniMapWidget::paintEvent" << std::endl;
    if (!isVisible()) return;
    updateSurface();
    if (!m_surface) return;
    const float ratio = QApplicationUIServices::devicePixelRatio(this);
    bool again = false;
    {
        QPainter canvas(m_surface.get());
        // Source mode overwrites what the last paint left in the surface. SourceOver is restored
        // afterwards so that later drawing blends normally. The fill comes before scale() because
        // the surface's rectangle is already in its own pixels.
        canvas.setCompositionMode(QPainter::CompositionMode_Source);
        canvas.fillRect(m_surface->rect(), QColor(0x34, 0x34, 0x34, 255));
        canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
        canvas.scale(ratio, ratio);
        Project* project = currentProject();
        QCanvasGLWidget* gl = m_canvasViewWidget ? m_canvasViewWidget->canvasGLWidget() : nullptr;
        if (project && gl)
            again = m_thumbnailsMap->drawVerticalMap(&canvas, project, gl->splitPanelOffsetIdx(), gl->splitPanelCount(),
                                                     width(), height(), ratio);
    }
    m_surface->setDevicePixelRatio(ratio);
    const QRect contents = contentsRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // On a dense screen the source rectangle is given in image pixels: contents of 100 by 400 at
    // ratio 2 read 200 by 800.
    if (ratio > 1.0f)
        painter.drawImage(contents, *m_surface,
                          QRect(contents.topLeft(),
                                QSize(int(float(contents.width()) * ratio), int(float(contents.height()) * ratio))));
    else
        painter.drawImage(contents, *m_surface);
    // The map asked for another pass, so paint again in 200 ms. Passing this as context cancels
    // the call if the widget is destroyed first.
    if (again) {
        *out << "delayedUpdateUI required" << std::endl;
        QTimer::singleShot(200, this, &QCanvasViewMiniMapWidget::delayedUpdateUI);
    }
}

// Callers must have checked the canvas for null. Preview stays on until mouseReleaseEvent turns it
// off.
void QCanvasViewMiniMapWidget::showFirst(int index) {
    QCanvasGLWidget* gl = m_canvasViewWidget->canvasGLWidget();
    gl->setSplitPanelOffsetIdx(index);
    gl->setPreview(true);
}

// Call only while m_scrollTimer is null, or the running timer is lost from view and keeps firing.
// The interval is taken from the step at this moment.
void QCanvasViewMiniMapWidget::startScrollTimer() {
    m_scrollTimer = new QTimer(this);
    m_scrollTimer->setInterval(miniMapScrollInterval(m_scrollStep));
    connect(m_scrollTimer, &QTimer::timeout, this, &QCanvasViewMiniMapWidget::panelScroll);
    m_scrollTimer->start();
}

// panelScroll calls this from the timer's own timeout signal, so the timer is deleted later and
// not while it is still emitting.
void QCanvasViewMiniMapWidget::dropScrollTimer() {
    if (!m_scrollTimer) return;
    m_scrollTimer->stop();
    m_scrollTimer->deleteLater();
    m_scrollTimer = nullptr;
}

void QCanvasViewMiniMapWidget::applyCurrentPanel() {
    QWorkspaceWidget* workspace = canvasviewchrome::workspaceWidget();
    if (!workspace) return;
    workspace->setPanel(workspace->panel(), false, true, true, false);
}

void QCanvasViewMiniMapWidget::mousePressEvent(QMouseEvent* event) {
    Project* project = currentProject();
    QCanvasGLWidget* gl = m_canvasViewWidget ? m_canvasViewWidget->canvasGLWidget() : nullptr;
    if (!isVisible() || !project || !gl) return;
    const float ratio = QApplicationUIServices::devicePixelRatio(this);
    m_pressY = int(event->position().y());
    m_pressStartPanelIdx = gl->splitPanelOffsetIdx();
    const int count = gl->splitPanelCount();
    // A press inside the window only starts the drag; the view does not jump.
    if (m_thumbnailsMap->insideViewWindow(project, m_pressStartPanelIdx, count, width(), height(), ratio, m_pressY)) {
        m_dragging = true;
        return;
    }
    const int panel =
        m_thumbnailsMap->insidePanel(project, m_pressStartPanelIdx, count, width(), height(), ratio, m_pressY);
    // No panel lies under the pointer, so no drag begins and later moves are ignored.
    if (panel == -1) return;
    m_dragging = true;
    // The drag is measured from the window's new place, not from where it stood before the click.
    m_pressStartPanelIdx = miniMapClickStart(panel, count);
    showFirst(m_pressStartPanelIdx);
    m_canvasViewWidget->updateUI(false);
}

void QCanvasViewMiniMapWidget::mouseMoveEvent(QMouseEvent* event) {
    Project* project = currentProject();
    QCanvasGLWidget* gl = m_canvasViewWidget ? m_canvasViewWidget->canvasGLWidget() : nullptr;
    if (!isVisible() || !m_dragging || !project || !gl) return;
    const float ratio = QApplicationUIServices::devicePixelRatio(this);
    const int y = int(std::lround(event->position().y()));
    const int count = gl->splitPanelCount();
    // The test uses the window as it stood at the press, not the one currently shown.
    if (!m_thumbnailsMap->insideViewWindow(project, m_pressStartPanelIdx, count, width(), height(), ratio, y)) {
        // Outside the bands the step stays 0, and a timer still running then ends at its next
        // tick.
        m_scrollStep = 0;
        const int windowSize = m_thumbnailsMap->viewWindowSize(project, m_pressStartPanelIdx, count, width());
        const MiniMapScroll scroll = miniMapAutoScroll(y, height(), windowSize);
        *out << "viewWindowSize " << windowSize << " areaHeight " << height() << " area " << scroll.band << std::endl;
        if (scroll.inBand) {
            m_scrollStep = scroll.step;
            // Zero marks the drag as handed to auto-scroll: the check below returns on later moves
            // until a new press stores another y.
            m_pressY = 0;
            *out << "offset s " << m_scrollStep << std::endl;
            // A running timer is left alone; panelScroll restarts it with the new step's interval.
            if (m_scrollStep != 0 && !m_scrollTimer) startScrollTimer();
        }
    }
    if (m_scrollStep != 0 || m_pressY == 0) return;
    dropScrollTimer();
    const int first = CanvasViewRules::clampSplitOffset(
        m_thumbnailsMap->moveViewNewStartPanelIdx(project, m_pressStartPanelIdx, count, width(), height(), ratio,
                                                  m_pressY, int(event->position().y())),
        int(project->panelCount()));
    if (first == gl->splitPanelOffsetIdx()) return;
    showFirst(first);
    m_canvasViewWidget->updateUI(false);
    m_canvasViewWidget->updateGL();
    update();
}

void QCanvasViewMiniMapWidget::panelScroll() {
    *out << "QCanvasViewMiniMapWidget::panelScroll " << m_scrollStep << std::endl;
    // Dropped before the checks, so each early return below also ends the scrolling and leaves the
    // pointer null for a new start.
    dropScrollTimer();
    Project* project = currentProject();
    QCanvasGLWidget* gl = m_canvasViewWidget ? m_canvasViewWidget->canvasGLWidget() : nullptr;
    if (m_scrollStep == 0 || !project || !gl || gl->splitMode() < 2) return;
    const int current = gl->splitPanelOffsetIdx();
    // Only the sign of the step counts here; its size affects the interval. A step of -3 at offset
    // 5 asks for 4, which is then clamped.
    const int next =
        CanvasViewRules::clampSplitOffset(current + (m_scrollStep > 0 ? 1 : -1), int(project->panelCount()));
    // The ends of the project stop the scrolling.
    if (next == current) return;
    *out << "offset " << m_scrollStep << " " << next << " " << current << std::endl;
    showFirst(next);
    m_canvasViewWidget->updateUI(false);
    m_canvasViewWidget->updateGL();
    update();
    startScrollTimer();
}

// The timer and step are cleared even when no drag is active. Preview goes off before the panel is
// applied.
void QCanvasViewMiniMapWidget::mouseReleaseEvent(QMouseEvent*) {
    dropScrollTimer();
    m_scrollStep = 0;
    if (isVisible() && m_dragging && canvasviewchrome::workspaceWidget()) {
        if (QCanvasGLWidget* gl = m_canvasViewWidget ? m_canvasViewWidget->canvasGLWidget() : nullptr)
            gl->setPreview(false);
        applyCurrentPanel();
    }
    m_dragging = false;
}

void QCanvasViewMiniMapWidget::wheelEvent(QWheelEvent* event) {
    const int buttons = int(event->buttons());
    // Qt's values for the left, right and middle button. The wheel is ignored while exactly one of
    // them is held.
    if (buttons == 1 || buttons == 2 || buttons == 4) return;
    const int delta = miniMapWheelDelta(event->pixelDelta().x(), event->pixelDelta().y(), event->angleDelta().y());
    QCanvasGLWidget* gl = m_canvasViewWidget ? m_canvasViewWidget->canvasGLWidget() : nullptr;
    Project* project = currentProject();
    if (delta == 0 || !gl || gl->splitMode() < 2 || !canvasviewchrome::workspaceWidget() || !project) return;
    *out << "scrollY " << delta << std::endl;
    gl->setSplitPanelOffsetIdx(CanvasViewRules::clampSplitOffset(gl->splitPanelOffsetIdx() + miniMapWheelStep(delta),
                                                                 int(project->panelCount())));
    applyCurrentPanel();
}
