/*
 * Places a toolbar, an OpenGL canvas window in its container, two scroll bars, a corner label and
 * a mini map by hand, from rectangles that canvasViewLayout computes. Control runs two ways:
 * updateUI reads the mode, preferences and view settings and brings the children in line, while a
 * scroll-bar move writes back the pan or the first panel shown. Refreshes set the bars with
 * signals blocked, so the two paths do not feed each other. The GL window's split mode decides
 * what the bars mean: canvas pan in single view, panels in split view.
 */
#include "QCanvasViewWidget.h"
#include "Application.h"
#include "AssetEntry.h"
#include "UI/AssetEntryPreview.h"
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "CanvasPreferences.h"
#include "CanvasViewChromeHooks.h"
#include "CanvasViewChromeRules.h"
#include "DrawGLCanvas.h"
#include "Panel.h"
#include "Project.h"
#include "QCanvasGLWidget.h"
#include "QCanvasViewMiniMapWidget.h"
#include "QCanvasViewToolbarWidget.h"
#include "QGLContextPlus.h"
#include "QWindowContainerWidget.h"
#include "QWorkspaceWidget.h"
#include "QuillCoreStreams.h"
#include "UI/QApplicationUIServices.h"
#include "WorkspaceGL.h"
#include <QCoreApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSettings>
#include <QThread>
#include <ostream>

using namespace CanvasViewChromeRules;

namespace {

// Loading, saving and resetting all build their settings path here, so they reach the same "mode"
// key. A layout named "Draw" gives "UI/Draw/CanvasView/".
QString group(const std::string& layout) { return QString::fromStdString("UI/" + layout + "/CanvasView/"); }

// Range, page and position without a signal: setting them never moves the view.
void setScrollBar(QScrollBar* bar, const ScrollBarState& s) {
    // The earlier blocked state is kept and put back, so a bar that a caller had already blocked
    // stays blocked afterwards.
    const bool blocked = bar->blockSignals(true);
    // The range goes first because QScrollBar clamps its value: with an old range of 0 to 10, a
    // position of 50 would end up at 10.
    bar->setRange(s.minimum, s.maximum);
    bar->setPageStep(s.pageStep);
    bar->setValue(s.position);
    bar->blockSignals(blocked);
}

// Null when there is no application or no open project; callers test for it before use.
Project* currentProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

} // namespace

// Builds the GL window first, since the container wraps it, then the plain widgets. Nothing gets
// its place here: resizeUI does that on the first Show event.
QCanvasViewWidget::QCanvasViewWidget(QWorkspaceWidget* workspace, QOpenGLContext* canvasContext, QWidget* parent)
    : QWidget(parent) {
    *out << "QCanvasViewWidget::QCanvasViewWidget" << std::endl;
    m_canvasGLWidget = new QCanvasGLWidget(canvasContext, this, workspace);
    m_canvasGLWidget->setObjectName("m_canvasGLWidget");
    // An asset dragged in shows at its picture's size.
    m_canvasGLWidget->setAssetPreviewSize([](const AssetEntry& asset) {
        const auto [w, h] = AssetEntryPreview::sourceSize(asset);
        return QSize(w, h);
    });
    m_canvasGLWidget->setFlag(Qt::FramelessWindowHint);
    // Parented to this view rather than to its parent: the two cover the
    // same area, and the container then follows the view's visibility.
    m_canvasGLContainerWidget = new QWindowContainerWidget(m_canvasGLWidget, this);
    m_canvasGLContainerWidget->setObjectName("m_canvasGLContainerWidget");
    // Qt holds setGeometry to the minimum size, so even an empty layout rectangle leaves the
    // container one pixel each way.
    m_canvasGLContainerWidget->setMinimumSize(1, 1);
    m_canvasGLContainerWidget->setAutoFillBackground(false);
    m_canvasGLContainerWidget->setFocusPolicy(Qt::WheelFocus);
    m_canvasGLWidget->hide();
    bool valid = false;
    // A QGLContextPlus is made current and released through its own calls, which take the window;
    // a plain context uses Qt's. With a null context both branches are skipped and valid stays
    // false. The result is only logged, and construction goes on either way.
    if (auto* plus = dynamic_cast<QGLContextPlus*>(canvasContext)) {
        valid = plus->makeCurrent(m_canvasGLWidget);
        plus->doneCurrent(m_canvasGLWidget);
    } else if (canvasContext) {
        valid = canvasContext->makeCurrent(m_canvasGLWidget);
        canvasContext->doneCurrent();
    }
    *out << "canvasGLContextValid: " << (valid ? 1 : 0) << std::endl;

    m_toolbar = new QCanvasViewToolbarWidget(this);
    m_miniMapWidget = new QCanvasViewMiniMapWidget(this);
    m_horizontalScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_horizontalScrollBar->setObjectName("horizontalScrollBar");
    m_verticalScrollBar = new QScrollBar(Qt::Vertical, this);
    m_verticalScrollBar->setObjectName("verticalScrollBar");
    m_cornerLabel = new QLabel(QString(), this);
    m_cornerLabel->setStyleSheet("background-color: rgb(34, 34, 34)");
    // setScrollBar blocks valueChanged, so these slots answer moves of the bars and not the
    // refreshes made by updateScrollBars.
    connect(m_horizontalScrollBar, &QScrollBar::valueChanged, this, &QCanvasViewWidget::setHorizontalScrollBar);
    connect(m_verticalScrollBar, &QScrollBar::valueChanged, this, &QCanvasViewWidget::setVerticalScrollBar);
}

QCanvasViewWidget::~QCanvasViewWidget() {
    *out << "QCanvasViewWidget::~QCanvasViewWidget" << std::endl;
    // The workspace reaches the tools through its GL object: no dangling view there.
    WorkspaceGL* gl = m_canvasGLWidget ? m_canvasGLWidget->workspaceGL() : nullptr;
    // Cleared only while it still points here; if another view has registered itself since, its
    // pointer is left alone.
    if (gl && gl->canvasViewWidget() == this) gl->setCanvasViewWidget(nullptr);
    // These three go by hand while the rest of this object still exists. The scroll bars and the
    // corner label are left to Qt, which deletes remaining children with their parent.
    delete m_toolbar;
    m_toolbar = nullptr;
    delete m_miniMapWidget;
    m_miniMapWidget = nullptr;
    delete m_canvasGLContainerWidget;
    m_canvasGLContainerWidget = nullptr;
}

// ---- Mode and settings ----------------------------------------------------------------

void QCanvasViewWidget::setMode(int mode, bool alsoPrevious) {
    *out << "QCanvasViewWidget::setMode " << mode << std::endl;
    // Remembers the mode being left, unless alsoPrevious asks for both to match. From mode 1,
    // setMode(3, false) leaves 1 as the previous mode, while setMode(3, true) leaves 3.
    m_previousMode = m_mode;
    m_mode = mode;
    if (alsoPrevious) m_previousMode = mode;
    // Only the GL window learns of the new split mode here. The children are rearranged at the
    // next updateUI, which sees that it differs from m_lastSplitMode.
    if (m_canvasGLWidget) m_canvasGLWidget->setSplitMode(splitModeForViewMode(mode));
}

void QCanvasViewWidget::setMiniMapMode(int mode) {
    // The new value is stored before updateUI runs, as that compares it with the last one laid
    // out. No forced layout is needed: outside split view the mini map stays hidden.
    m_miniMapMode = mode;
    updateUI(false);
}

void QCanvasViewWidget::setMiniMapSize(int size) {
    m_miniMapSize = size;
    updateUI(false);
}

void QCanvasViewWidget::loadUISettings(const std::string& layout) {
    *out << "QCanvasViewWidget::loadUISettings" << std::endl;
    QSettings settings;
    settings.beginGroup(group(layout));
    const std::string text =
        settings.value("mode", QString::fromStdString(defaultModeSettingsText(layout))).toString().toStdString();
    settings.endGroup();
    // A missing entry has already fallen back to the layout's default text. Text that names no
    // mode gives a negative number, and the current mode then stays. A loaded mode also becomes
    // the previous one, so no mode from before the load is remembered.
    if (const int mode = modeFromSettingsText(text); mode >= 0) setMode(mode, true);
    if (m_canvasGLWidget) m_canvasGLWidget->loadUISettings();
}

void QCanvasViewWidget::saveUISettings(const std::string& layout) {
    *out << "QCanvasViewWidget::saveUISettings " << group(layout).toStdString() << std::endl;
    QSettings settings;
    settings.beginGroup(group(layout));
    // A mode without a settings text writes nothing, so the entry stored earlier survives.
    if (const std::string text = modeSettingsText(m_mode); !text.empty())
        settings.setValue("mode", QString::fromStdString(text));
    settings.endGroup();
    if (m_canvasGLWidget) m_canvasGLWidget->saveUISettings();
}

// Rewrites the stored mode only; m_mode keeps its value until loadUISettings reads the settings
// again.
void QCanvasViewWidget::resetUISettings(const std::string& layout) {
    *out << "QCanvasViewWidget::resetUISettings " << group(layout).toStdString() << std::endl;
    writeDefaultMode(layout);
    if (m_canvasGLWidget) m_canvasGLWidget->resetUISettings();
}

void QCanvasViewWidget::writeDefaultMode(const std::string& layout) {
    QSettings settings;
    settings.beginGroup(group(layout));
    settings.setValue("mode", QString::fromStdString(defaultModeSettingsText(layout)));
    settings.endGroup();
}

// ---- Layout and refresh ---------------------------------------------------------------

bool QCanvasViewWidget::splitView() const {
    // Split modes 2 to 4 count as split view. Anything else, or having no GL window, is treated as
    // single view.
    return m_canvasGLWidget && m_canvasGLWidget->splitMode() >= 2 && m_canvasGLWidget->splitMode() <= 4;
}

// Without preferences the bars are shown, just as resizeUI and updateUI take scrolling as enabled
// in that case.
bool QCanvasViewWidget::showScroll() const {
    const CanvasPreferences* p = canvasviewchrome::canvasPreferences();
    return p ? p->showScroll() : true;
}

void QCanvasViewWidget::resizeUI(int w, int h) {
    if (!m_canvasGLContainerWidget) return;
    const CanvasPreferences* p = canvasviewchrome::canvasPreferences();
    const bool enabled = p ? p->enableScroll() : true;
    const bool split = splitView();
    const CanvasViewLayout l = canvasViewLayout(w, h, split, showScroll(), m_miniMapMode, m_miniMapSize);
    // Split view scrolls by whole panels, up and down, so the horizontal bar is disabled whatever
    // the preference says. This is also the one case in which the mini map can appear.
    if (split) {
        m_toolbar->setGeometry(l.toolbar);
        m_canvasGLContainerWidget->setGeometry(l.container);
        m_verticalScrollBar->setEnabled(enabled);
        m_horizontalScrollBar->setEnabled(false);
        m_cornerLabel->hide();
        m_verticalScrollBar->setGeometry(l.verticalScrollBar);
        m_miniMapWidget->setVisible(l.miniMapVisible);
        if (l.miniMapVisible) m_miniMapWidget->setGeometry(l.miniMap);
    } else if (l.verticalVisible) {
        m_toolbar->setGeometry(l.toolbar);
        m_canvasGLContainerWidget->setGeometry(l.container);
        m_horizontalScrollBar->show();
        m_verticalScrollBar->show();
        m_cornerLabel->show();
        m_horizontalScrollBar->setEnabled(enabled);
        m_verticalScrollBar->setEnabled(enabled);
        m_horizontalScrollBar->setGeometry(l.horizontalScrollBar);
        m_verticalScrollBar->setGeometry(l.verticalScrollBar);
        m_cornerLabel->setGeometry(l.cornerLabel);
        m_miniMapWidget->hide();
    } else {
        m_canvasGLContainerWidget->setGeometry(l.container);
        m_toolbar->setGeometry(l.toolbar);
        m_horizontalScrollBar->hide();
        m_verticalScrollBar->hide();
        m_cornerLabel->hide();
        m_miniMapWidget->hide();
    }
}

bool QCanvasViewWidget::event(QEvent* event) {
    // A view shown at its final size gets no resize while visible: lay it
    // out as it appears.
    if (event->type() == QEvent::Show) resizeUI(width(), height());
    return QWidget::event(event);
}

void QCanvasViewWidget::resizeEvent(QResizeEvent* event) {
    *out << "QCanvasViewWidget::resizeEvent " << width() << " " << height() << std::endl;
    // While hidden the view skips this work, since its Show event lays it out with the size it has
    // by then.
    if (isVisible()) resizeUI(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

void QCanvasViewWidget::updateUI(bool force) {
    *out << "QCanvasViewWidget::updateUI" << std::endl;
    if (isVisible()) showView();
    const bool split = splitView();
    const int splitMode = m_canvasGLWidget ? m_canvasGLWidget->splitMode() : 1;
    const bool scroll = showScroll();
    // A full layout runs only when forced or when something that shapes it has changed since the
    // last run.
    bool relayout = force || splitMode != m_lastSplitMode || scroll != m_lastShowScroll;
    // Mini map changes count in split view only, and the last values are stored only there too. A
    // size changed from 100 to 150 in single view thus still differs from the stored 100 when
    // split view returns.
    if (split) relayout = relayout || m_miniMapMode != m_lastMiniMapMode || m_miniMapSize != m_lastMiniMapSize;
    if (canvasviewchrome::workspaceWidget()) m_toolbar->updateUI();
    // Comes before updateScrollBars, because the single-view ranges depend on the GL window's
    // width and height, which the layout may change.
    if (relayout) resizeUI(width(), height());
    const CanvasPreferences* p = canvasviewchrome::canvasPreferences();
    const bool enabled = p ? p->enableScroll() : true;
    if (!m_canvasGLContainerWidget) {
        m_horizontalScrollBar->hide();
        m_verticalScrollBar->hide();
        m_cornerLabel->hide();
        m_miniMapWidget->hide();
    } else if (split) {
        if (m_miniMapMode != 0) {
            m_miniMapWidget->update();
            m_miniMapWidget->setStyleSheet("background-color: rgba(255, 0, 0, 100);");
        }
        m_verticalScrollBar->setEnabled(enabled);
        m_horizontalScrollBar->setEnabled(false);
        m_cornerLabel->hide();
        updateScrollBars();
    } else if (scroll) {
        m_horizontalScrollBar->show();
        m_verticalScrollBar->show();
        m_cornerLabel->show();
        m_miniMapWidget->hide();
        updateScrollBars();
    } else {
        m_horizontalScrollBar->hide();
        m_verticalScrollBar->hide();
        m_cornerLabel->hide();
        m_miniMapWidget->hide();
    }
    m_lastSplitMode = splitMode;
    m_lastShowScroll = scroll;
    if (split) {
        m_lastMiniMapMode = m_miniMapMode;
        m_lastMiniMapSize = m_miniMapSize;
    }
}

// Sets range, page and position of the bars from the project and the view. Where there is nothing
// to scroll, both bars get a default ScrollBarState, so no range from an earlier panel lingers.
void QCanvasViewWidget::updateScrollBars() {
    Project* project = currentProject();
    QWorkspaceWidget* workspace = canvasviewchrome::workspaceWidget();
    std::shared_ptr<Panel> panel = project ? project->currentPanel() : nullptr;
    if (!project || !workspace || !m_canvasGLWidget || !m_canvasGLContainerWidget ||
        !m_canvasGLContainerWidget->isVisible() || !panel) {
        setScrollBar(m_horizontalScrollBar, {});
        setScrollBar(m_verticalScrollBar, {});
        return;
    }
    if (splitView()) {
        // Index of the first panel shown; -1 means there is none, and both bars are cleared.
        const int first = m_canvasGLWidget->splitPanelOffsetIdx();
        if (first == -1) {
            setScrollBar(m_horizontalScrollBar, {});
            setScrollBar(m_verticalScrollBar, {});
            return;
        }
        // The bar's position is a panel index here, which setVerticalScrollBar reads back as such.
        setScrollBar(m_verticalScrollBar,
                     splitViewScrollBar(first, int(project->panelCount()), m_canvasGLWidget->splitPanelCount()));
        return;
    }
    // The panel's own size serves until its canvas is loaded; after that the canvas's actual size
    // takes over.
    int cw = int(panel->canvasWidth()), ch = int(panel->canvasHeight());
    if (panel->canvasLoaded())
        if (const Canvas* canvas = panel->canvas(true)) {
            cw = canvas->width();
            ch = canvas->height();
        }
    CanvasGLSettings* v = canvasviewchrome::viewSettings();
    if (!v) return;
    const double z = v->zoom();
    const CanvasPreferences* p = canvasviewchrome::canvasPreferences();
    const bool exterior = p && p->exteriorScroll();
    const G3D::Vector2 axis = v->canvasAxisAlignedSize(cw, ch);
    // Dividing by the zoom turns the window's size into canvas units: 800 wide at zoom 2 shows 400
    // units of the canvas. The pan is handed over in the same call, so bar and view agree.
    setScrollBar(m_horizontalScrollBar,
                 singleViewScrollBar(axis.x, m_canvasGLWidget->width() / z, v->pan().x, exterior));
    setScrollBar(m_verticalScrollBar,
                 singleViewScrollBar(axis.y, m_canvasGLWidget->height() / z, v->pan().y, exterior));
}

// ---- Scroll-bar moves -----------------------------------------------------------------

void QCanvasViewWidget::scrollSingleView(int value, bool horizontal) {
    // The way back from updateScrollBars: a bar position becomes a pan on one axis, and the other
    // axis is left alone. The size and exterior setting must come from the same sources as there,
    // or the view would jump when a bar is touched. Without a loaded canvas the move is ignored.
    QWorkspaceWidget* workspace = canvasviewchrome::workspaceWidget();
    Project* project = currentProject();
    std::shared_ptr<Panel> panel = project ? project->currentPanel() : nullptr;
    WorkspaceGL* gl = workspace ? workspace->workspaceGL() : nullptr;
    if (!gl || !panel || !panel->canvasLoaded() || !m_canvasGLWidget) return;
    const Canvas* canvas = panel->canvas(true);
    CanvasGLSettings* v = canvasviewchrome::viewSettings();
    if (!canvas || !v) return;
    const CanvasPreferences* p = canvasviewchrome::canvasPreferences();
    const bool exterior = p && p->exteriorScroll();
    const G3D::Vector2 axis = v->canvasAxisAlignedSize(canvas->width(), canvas->height());
    if (horizontal)
        v->pan().x = float(panFromScrollBar(value, axis.x, m_canvasGLWidget->width(), v->zoom(), exterior));
    else
        v->pan().y = float(panFromScrollBar(value, axis.y, m_canvasGLWidget->height(), v->zoom(), exterior));
    // A scroll-bar move ends fit-to-view.
    v->setFitView(false);
    // Changing the view setting does not touch the button, and no updateUI follows here, so the
    // toolbar is told directly.
    m_toolbar->setFitViewChecked(false);
    // The masks and the canvas drawing are marked stale before updateGL asks for the repaint, so
    // that the repaint can take the new pan into account.
    m_canvasGLWidget->setMasksNeedRebuild(panel->uuid());
    if (gl->drawGLCanvas()) gl->drawGLCanvas()->setNeedsRefresh();
    m_canvasGLWidget->updateGL();
}

void QCanvasViewWidget::setHorizontalScrollBar(int value) { scrollSingleView(value, true); }

void QCanvasViewWidget::setVerticalScrollBar(int value) {
    *out << "QCanvasViewWidget::setVerticalScrollBar " << value << std::endl;
    QWorkspaceWidget* workspace = canvasviewchrome::workspaceWidget();
    if (!workspace || !workspace->workspaceGL()) return;
    if (!splitView()) {
        scrollSingleView(value, false);
        return;
    }
    Project* project = currentProject();
    // The sign is tested before the cast, as -1 would turn into 18446744073709551615 as a
    // uint64_t.
    std::shared_ptr<Panel> panel = project && value >= 0 ? project->panel(uint64_t(value)) : nullptr;
    if (!panel) return;
    *out << "Set Panel " << value << " " << panel->name() << std::endl;
    const int index = project->panelIdx(panel->uuid());
    if (index < 0) return;
    m_canvasGLWidget->setSplitPanelOffsetIdx(index);
    // Hands the workspace its own current panel again: scrolling in split view changes which
    // panels are on show, not which one is current.
    workspace->setPanel(workspace->panel(), false, true, true, false);
}

// ---- Showing and hiding ---------------------------------------------------------------

void QCanvasViewWidget::showView() {
    if (!m_canvasGLWidget) return;
    // A window still waiting for its container's first show is shown by it.
    if (m_canvasGLWidget->parent() != m_canvasGLContainerWidget->fakeParent()) {
        m_canvasGLWidget->setVisible(true);
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) m_canvasGLWidget->show();
    }
    m_canvasGLContainerWidget->setVisible(true);
    m_toolbar->setVisible(true);
}

// showView makes the children visible but not this widget. The show() that follows brings the Show
// event, and with it the layout.
void QCanvasViewWidget::showAll() {
    showView();
    show();
}

// Once hidden, the view stays so through later refreshes, because updateUI calls showView only for
// a visible view.
void QCanvasViewWidget::hideView() {
    if (m_canvasGLWidget) {
        m_canvasGLWidget->hide();
        m_canvasGLContainerWidget->hide();
    }
    hide();
}

// ---- GL view pass-throughs ------------------------------------------------------------

void QCanvasViewWidget::setTabletInProximity(bool b) {
    if (m_canvasGLWidget) m_canvasGLWidget->setTabletInProximity(b);
}

void QCanvasViewWidget::startTabletEventHandler() {
    if (m_canvasGLWidget) m_canvasGLWidget->startTabletEventHandler(nullptr, m_canvasGLWidget);
}

void QCanvasViewWidget::stopTabletEventHandler() {
    if (m_canvasGLWidget) m_canvasGLWidget->stopTabletEventHandler();
}

void QCanvasViewWidget::setWorkspaceChanging(bool b) {
    if (m_canvasGLWidget) m_canvasGLWidget->setWorkspaceChanging(b);
}

void QCanvasViewWidget::setSwapInterval(int mode) {
    // The cast checks nothing, so mode must already be a value of QGLWindowSwapInterval.
    if (m_canvasGLWidget) m_canvasGLWidget->setSwapInterval(static_cast<QGLWindowSwapInterval>(mode));
}

void QCanvasViewWidget::deleteGL() {
    if (m_canvasGLWidget) m_canvasGLWidget->deleteGL();
}

bool QCanvasViewWidget::closeGL() {
    // Both closes run before their results are joined. Joined directly with &&, a GL window that
    // refused to close would leave this widget open as well. A missing window counts as closed.
    const bool window = m_canvasGLWidget ? m_canvasGLWidget->close() : true;
    const bool widget = close();
    return window && widget;
}

void QCanvasViewWidget::updateGL() {
    if (m_canvasGLWidget) m_canvasGLWidget->updateGL();
}

// Reports what the GL window draws itself, such as split-view parts and the canvas note, as
// rectangles in this widget's coordinates. The list is empty while the container is hidden.
std::vector<LayoutAudit::DrawnPart> QCanvasViewWidget::drawnParts() const {
    std::vector<LayoutAudit::DrawnPart> parts;
    if (!m_canvasGLWidget || !m_canvasGLContainerWidget || !m_canvasGLContainerWidget->isVisible()) return parts;
    // Device pixels of the view to this widget's coordinates.
    const QRect box = m_canvasGLContainerWidget->geometry();
    // One factor serves both axes. A container 800 wide over 1600 device pixels gives 0.5, so with
    // the container at x 10, a part at pixel 100 lands at 60. A pixel width of 0 falls back to 1
    // instead of dividing by it.
    const qreal k = m_canvasGLWidget->pixelWidth() > 0 ? qreal(box.width()) / m_canvasGLWidget->pixelWidth() : 1;
    const auto place = [&](const QRectF& r) {
        // A null rectangle is passed on untouched; moving it would give it the container's corner
        // as a position.
        return r.isNull() ? r : QRectF(box.x() + r.x() * k, box.y() + r.y() * k, r.width() * k, r.height() * k);
    };
    for (LayoutAudit::DrawnPart part : m_canvasGLWidget->splitDrawnParts()) {
        part.rect = place(part.rect);
        part.within = place(part.within);
        parts.push_back(part);
    }
    // The note on an uneditable canvas is read whole or not at all.
    if (!m_canvasGLWidget->canvasNote().isEmpty())
        parts.push_back({QStringLiteral("canvas note"), place(m_canvasGLWidget->canvasNoteRect()),
                         place(QRectF(0, 0, m_canvasGLWidget->pixelWidth(), m_canvasGLWidget->pixelHeight())), 0});
    return parts;
}
