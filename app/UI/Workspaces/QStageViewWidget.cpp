/*
 * Arranges up to four panes that draw the same stage and keeps their toolbars, separators and
 * active marker in step with the layout mode. Rectangles and visibility are not stored: they are
 * worked out by StageViewRules from the mode and the widget's present size whenever they are
 * needed. The panes draw through one shared StageLumenbaseApp, which has to be pointed at a pane's
 * window before that pane paints. A change of mode runs through setLayoutMode into updateUI, which
 * flags the panes as changing, moves them, and paints before and after.
 */
#include "QStageViewWidget.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Panel.h"
#include "QStageGLWidget.h"
#include "QStageViewToolbarWidget.h"
#include "QWindowContainerWidget.h"
#include "QWorkspaceWidget.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageViewRules.h"
#include "Viewport/StageLumenbaseApp.h"
#include "Viewport/StageManipulators.h"
#include "Viewport/TransformManipulator.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QResizeEvent>
#include <QSettings>
#include <ostream>

namespace {

// Position i in both tables belongs to pane i. The strings are the stored keys, so renaming one
// makes that pane fall back to its default camera.
const char* const cameraKeys[4] = {"primaryActiveCameraType", "secondaryActiveCameraType", "tertiaryActiveCameraType",
                                   "quaternaryActiveCameraType"};
// Panel, Edit, Front and Top.
const int defaultCameras[4] = {0, 1, 4, 3};

// Keeps the settings of different workspaces apart: a workspace called Main gives
// UI/Main/StageView/. Loading and saving both build the group here, so they meet at the same keys.
QString settingsGroup(const std::string& workspace) {
    return QStringLiteral("UI/") + QString::fromStdString(workspace) + QStringLiteral("/StageView/");
}

} // namespace

// The mode starts as Quad with Single as the previous one. Because the two differ, a first
// updateUI takes the full layout-change path, unless loadUISettings has put Single in place before
// it.
QStageViewWidget::QStageViewWidget(QWorkspaceWidget* workspace, QOpenGLContext* stageContext,
                                   std::shared_ptr<G3D::RenderDevice> renderDevice, QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_layoutMode(StageViewRules::Quad),
      m_previousLayoutMode(StageViewRules::Single) {
    *out << "QStageViewWidget::QStageViewWidget" << std::endl;
    setObjectName("QStageViewWidget");
    m_stageApp = std::make_shared<StageLumenbaseApp>();
    m_manipulators = std::make_shared<StageManipulators>();
    StageRenderServices services;
    services.workspaceGL = workspace ? workspace->workspaceGL() : nullptr;
    if (const Application* app = Application::current()) {
        if (app->preferences()) services.preferences = app->preferences()->stage().get();
    }
    const QColor highlight = QGuiApplication::palette().color(QPalette::Highlight);
    // The colour parts run from 0 to 1: a highlight of rgb(0, 120, 215) becomes about (0, 0.47,
    // 0.84). The palette is read once, at construction.
    services.highlightColor = G3D::Color3(float(highlight.redF()), float(highlight.greenF()), float(highlight.blueF()));
    // The services are set before the first pane is built, since each pane is handed the app in
    // its constructor.
    m_stageApp->setServices(services);

    // Index i means the same pane in all three vectors, and the accessors give null for a slot not
    // filled yet.
    m_glWidgets.assign(4, nullptr);
    m_containers.assign(4, nullptr);
    m_toolbars.assign(4, nullptr);
    for (int i = 0; i < 4; ++i) {
        auto* view = new QStageGLWidget(stageContext, m_stageApp, m_manipulators, renderDevice, this, workspace);
        view->setObjectName(QStringLiteral("GLWidgets[%1]").arg(i));
        view->setFlags(view->flags() | Qt::FramelessWindowHint);
        // Panes start hidden; updateViewVisibility shows those the layout asks for.
        view->setVisible(false);
        auto* container = new QWindowContainerWidget(view, this);
        container->setObjectName(QStringLiteral("GLContainerWidgets[%1]").arg(i));
        container->setFocusPolicy(Qt::WheelFocus);
        // Qt holds setGeometry to the minimum size, so a container does not collapse to zero width
        // or height when the layout leaves it no room.
        container->setMinimumSize(1, 1);
        m_glWidgets[size_t(i)] = view;
        m_containers[size_t(i)] = container;
        m_toolbars[size_t(i)] = new QStageViewToolbarWidget(this, view);
    }
    m_verticalSeparator = new QWidget(this);
    m_verticalSeparator->setStyleSheet("background-color: rgb(0, 0, 0);");
    m_horizontalSeparator = new QWidget(this);
    m_horizontalSeparator->setStyleSheet("background-color: rgb(0, 0, 0);");
    m_activeViewIndicator = new QWidget(this);
    m_activeViewIndicator->setStyleSheet("background-color: rgba(255, 255, 255, 192);");
    m_activeViewIndicator->hide();
}

// Takes things down against the order of dependence: toolbars, which were given a pane, go before
// the panes, and the panes before the manipulators and app they were given. A deleted child
// removes itself from its parent, so the QWidget destructor that runs afterwards does not delete
// it twice.
QStageViewWidget::~QStageViewWidget() {
    *out << "QStageViewWidget::~QStageViewWidget" << std::endl;
    for (QStageViewToolbarWidget*& t : m_toolbars) {
        delete t;
        t = nullptr;
    }
    for (size_t i = 0; i < m_containers.size(); ++i) {
        // The container lets its pane go (a pane never shown would otherwise
        // go with the container's stand-in parent): the view owns its panes.
        delete m_containers[i];
        m_containers[i] = nullptr;
        delete m_glWidgets[i];
        m_glWidgets[i] = nullptr;
    }
    delete m_verticalSeparator;
    delete m_horizontalSeparator;
    delete m_activeViewIndicator;
    m_manipulators.reset();
    // Drops this widget's share only: a caller that kept the pointer from stageApp() keeps the app
    // alive.
    m_stageApp.reset();
}

// An index outside the vector gives null. The sign is tested before the cast, since -1 as a size_t
// would be a huge number. activeGLWidget() goes through here, so it is null as well when the
// active index is out of range.
QStageGLWidget* QStageViewWidget::glWidget(int index) const {
    return index >= 0 && size_t(index) < m_glWidgets.size() ? m_glWidgets[size_t(index)] : nullptr;
}

QStageViewToolbarWidget* QStageViewWidget::toolbar(int index) const {
    return index >= 0 && size_t(index) < m_toolbars.size() ? m_toolbars[size_t(index)] : nullptr;
}

QWidget* QStageViewWidget::container(int index) const {
    return index >= 0 && size_t(index) < m_containers.size() ? m_containers[size_t(index)] : nullptr;
}

bool QStageViewWidget::isActiveGLWidget(QStageGLWidget* view) const { return view && view == activeGLWidget(); }

// Takes the index as given, without a range check.
void QStageViewWidget::setActiveView(int index) {
    m_activeView = index;
    updateActiveViewIndicator();
}

void QStageViewWidget::setActiveGLWidget(QStageGLWidget* view) {
    if (!view) return;
    // Pane 0 is assumed and then replaced if one of the others matches, so a view that is none of
    // the four also makes pane 0 active.
    m_activeView = 0;
    for (int i = 1; i < 4; ++i)
        if (glWidget(i) == view) m_activeView = i;
    updateActiveViewIndicator();
}

// The outgoing mode is remembered first, because updateUI recognises a change by comparing the
// two. Setting the mode already in force makes them equal and just refits the geometry. The active
// index is settled before updateUI places its marker.
void QStageViewWidget::setLayoutMode(int mode) {
    m_previousLayoutMode = m_layoutMode;
    m_layoutMode = mode;
    m_activeView = StageViewRules::activeViewAfterLayoutChange(mode, m_activeView);
    updateUI();
}

// Tests from the outside in, workspace and project before panel and stage, so a missing link gives
// false before the next one is used.
bool QStageViewWidget::hasStage() const {
    const Application* app = Application::current();
    if (!m_workspace || !app || !app->project()) return false;
    const std::shared_ptr<Panel>& panel = m_workspace->panel();
    return panel && panel->stage(true);
}

// Brings the child widgets in line with the mode and size. When the mode has changed, the panes of
// the new layout are flagged and a paint is made before anything moves; once the geometry is set
// the flag is cleared and they paint again. With the mode unchanged, as on a resize, that bracket
// is skipped.
void QStageViewWidget::updateUI() {
    *out << "QStageViewWidget::updateUI" << std::endl;
    const bool changing = m_layoutMode != m_previousLayoutMode;
    if (changing) {
        setWorkspaceChanging(true);
        updateGL();
    }
    // While the widget is hidden its panes are left alone; showView sets their visibility just
    // before showing it.
    if (isVisible()) updateViewVisibility();
    if (hasStage()) {
        for (QStageViewToolbarWidget* t : m_toolbars)
            if (t) t->updateUI();
    }
    const StageViewRules::Layout l = StageViewRules::layout(m_layoutMode, width(), height());
    for (int i = 0; i < 4; ++i) {
        if (!l.visible[size_t(i)]) continue;
        if (QStageViewToolbarWidget* t = toolbar(i)) t->setGeometry(l.toolbars[size_t(i)]);
        if (QWidget* c = container(i)) c->setGeometry(l.panes[size_t(i)]);
    }
    if (l.verticalSeparatorVisible) m_verticalSeparator->setGeometry(l.verticalSeparator);
    if (l.horizontalSeparatorVisible) m_horizontalSeparator->setGeometry(l.horizontalSeparator);
    updateActiveViewIndicator();
    if (changing) {
        // The pane windows take their new size through events, so these are delivered before the
        // final paint. User input is held back, or a click could start another action halfway
        // through the rearrangement.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        setWorkspaceChanging(false);
        updateGL();
        // Marks the change as done. Without this each later resize would repeat the whole
        // sequence, event processing included.
        m_previousLayoutMode = m_layoutMode;
    }
}

void QStageViewWidget::updateViewVisibility() {
    const StageViewRules::Layout l = StageViewRules::layout(m_layoutMode, width(), height());
    for (int i = 0; i < 4; ++i) {
        const bool shown = l.visible[size_t(i)];
        if (QStageGLWidget* v = glWidget(i)) v->setVisible(shown);
        if (QWidget* c = container(i)) c->setVisible(shown);
        if (QWidget* t = toolbar(i)) t->setVisible(shown);
    }
    m_verticalSeparator->setVisible(l.verticalSeparatorVisible);
    m_horizontalSeparator->setVisible(l.horizontalSeparatorVisible);
}

void QStageViewWidget::updateActiveViewIndicator() {
    if (!m_activeViewIndicator) return;
    const QRect r = StageViewRules::activeIndicator(m_layoutMode, m_activeView, width(), height());
    // A null rectangle from the rules means there is nothing to mark. Otherwise the bar is raised,
    // so that sibling widgets do not cover it.
    m_activeViewIndicator->setVisible(!r.isNull());
    if (!r.isNull()) {
        m_activeViewIndicator->setGeometry(r);
        m_activeViewIndicator->raise();
    }
}

void QStageViewWidget::showView() {
    updateViewVisibility();
    show();
}

void QStageViewWidget::hideView() {
    // The panes have visible flags of their own, so they are hidden one by one; updateGL then
    // passes over them.
    for (QStageGLWidget* v : m_glWidgets)
        if (v) v->setVisible(false);
    for (QWidget* c : m_containers)
        if (c) c->setVisible(false);
    m_verticalSeparator->hide();
    m_horizontalSeparator->hide();
    hide();
}

void QStageViewWidget::updateGL() {
    for (QStageGLWidget* v : m_glWidgets) {
        if (!v || !v->isVisible()) continue;
        // The app is shared, so it is retargeted right before each paint. Otherwise it would still
        // be set to the window of the pane drawn before.
        m_stageApp->setGLWindow(v);
        v->updateGL();
    }
}

void QStageViewWidget::placeManipulators(bool shownOnly) {
    const StageViewRules::Layout l = StageViewRules::layout(m_layoutMode, width(), height());
    for (int i = 0; i < 4; ++i) {
        QStageGLWidget* v = glWidget(i);
        if (!v || (shownOnly && !l.visible[size_t(i)])) continue;
        // A drag holds the shared manipulator: placing it again would restart
        // the drag's reference under the pointer.
        const TransformManipulator* manip = m_manipulators ? m_manipulators->transformManipulator().get() : nullptr;
        // The argument is false during a drag and true otherwise, also when there is no
        // manipulator to ask.
        v->updateTransformManipulator(!(manip && manip->dragging()));
    }
}

// Re-places the manipulators in hidden panes too, so a pane shown later is already up to date.
// updateStageViews limits itself to the panes of the layout but paints in every case.
void QStageViewWidget::updateStage(bool repaint) {
    placeManipulators(false);
    if (repaint) updateGL();
}

void QStageViewWidget::updateStageViews() {
    placeManipulators(true);
    updateGL();
}

void QStageViewWidget::initializeGL() {
    for (QStageGLWidget* v : m_glWidgets)
        if (v) v->initializeGL();
}

void QStageViewWidget::deleteGL() {
    for (QStageGLWidget* v : m_glWidgets)
        if (v) v->deleteGL();
}

bool QStageViewWidget::closeGL() {
    bool ok = true;
    for (QStageGLWidget* v : m_glWidgets)
        if (v) ok = v->close() && ok;
    return close() && ok;
}

void QStageViewWidget::resetManipulators() {
    for (QStageGLWidget* v : m_glWidgets)
        if (v) v->resetManipulators();
}

void QStageViewWidget::resizeViews() {
    for (QStageGLWidget* v : m_glWidgets) {
        if (!v) continue;
        v->resizeGL(v->width(), v->height());
        v->updateGL();
    }
}

void QStageViewWidget::setTabletInProximity(int state) {
    for (QStageGLWidget* v : m_glWidgets)
        if (v) v->setTabletInProximity(state != 0);
}

// Works from the current mode, so during a layout change the flag goes to the panes of the new
// layout. Setting and clearing reach the same panes as long as the mode stays put in between.
void QStageViewWidget::setWorkspaceChanging(bool changing) {
    const StageViewRules::Layout l = StageViewRules::layout(m_layoutMode, width(), height());
    for (int i = 0; i < 4; ++i)
        if (QStageGLWidget* v = glWidget(i); v && l.visible[size_t(i)]) v->setWorkspaceChanging(changing);
}

void QStageViewWidget::setSwapInterval(int mode) {
    for (QStageGLWidget* v : m_glWidgets)
        if (v) v->setSwapInterval(static_cast<QGLWindowSwapInterval>(mode));
}

void QStageViewWidget::startTabletEventHandler() {
    for (QStageGLWidget* v : m_glWidgets)
        if (v) v->startTabletEventHandler(nullptr, v);
}

void QStageViewWidget::stopTabletEventHandler() {
    for (QStageGLWidget* v : m_glWidgets)
        if (v) v->stopTabletEventHandler();
}

bool QStageViewWidget::event(QEvent* e) {
    // Only the pen's proximity reaches the panes this way: the widget's own
    // pointer, resize and paint events are in its coordinates, not theirs.
    const bool proximity = e->type() == QEvent::TabletEnterProximity || e->type() == QEvent::TabletLeaveProximity;
    // Starts true and turns false once a pane returns false. The event calls come first in their
    // expressions, so such a pane keeps neither the others nor the base class from seeing the
    // event.
    bool all = true;
    if (proximity)
        for (QStageGLWidget* v : m_glWidgets)
            if (v) all = v->event(e) && all;
    return QWidget::event(e) && all;
}

void QStageViewWidget::resizeEvent(QResizeEvent* e) {
    *out << "QStageViewWidget::resizeEvent " << width() << " " << height() << std::endl;
    if (isVisible()) updateUI();
    QWidget::resizeEvent(e);
}

// Sets the mode and cameras but applies no layout; updateUI has to follow. The previous mode is
// left as it was, so that call can still notice a difference. Missing keys give Single and the
// default cameras.
void QStageViewWidget::loadUISettings(const std::string& workspace) {
    *out << "QStageViewWidget::loadUISettings" << std::endl;
    QSettings settings;
    settings.beginGroup(settingsGroup(workspace));
    m_layoutMode = settings.value("layoutMode", int(StageViewRules::Single)).toInt();
    for (int i = 0; i < 4; ++i) {
        if (QStageGLWidget* v = glWidget(i)) {
            v->setViewCamera(settings.value(cameraKeys[i], defaultCameras[i]).toInt());
            v->loadUISettings();
        }
    }
    settings.endGroup();
}

void QStageViewWidget::saveUISettings(const std::string& workspace) {
    const QString group = settingsGroup(workspace);
    *out << "QStageViewWidget::saveUISettings " << group.toStdString() << std::endl;
    QSettings settings;
    settings.beginGroup(group);
    settings.setValue("layoutMode", m_layoutMode);
    for (int i = 0; i < 4; ++i) {
        if (QStageGLWidget* v = glWidget(i)) {
            settings.setValue(cameraKeys[i], v->viewCameraType());
            v->saveUISettings();
        }
    }
    settings.endGroup();
    // Writes the values out now instead of leaving it to QSettings to do so later.
    settings.sync();
}

// The mode goes back to Single even without a stage, while cameras and pane settings are reset
// only when there is one. The stored settings are not touched here.
void QStageViewWidget::resetUISettings(const std::string&) {
    m_layoutMode = StageViewRules::Single;
    if (!hasStage()) return;
    for (int i = 0; i < 4; ++i) {
        if (QStageGLWidget* v = glWidget(i)) {
            v->setViewCamera(defaultCameras[i]);
            v->resetUISettings();
        }
    }
}

std::vector<LayoutAudit::DrawnPart> QStageViewWidget::drawnParts() const {
    std::vector<LayoutAudit::DrawnPart> parts;
    for (int i = 0; i < int(m_glWidgets.size()) && i < int(m_containers.size()); ++i) {
        QStageGLWidget* pane = m_glWidgets[size_t(i)];
        QWidget* box = m_containers[size_t(i)];
        if (!pane || !box || !box->isVisible()) continue;
        // The pane's window follows its container's size a little later:
        // the column the pane draws once it has.
        const double ratio = pane->devicePixelRatio();
        const float R = float(StageViewRules::renderSize(box->width(), ratio, pane->isPixelDoubling()));
        const float H = float(StageViewRules::renderSize(box->height(), ratio, pane->isPixelDoubling()));
        // The container's geometry is in this widget's coordinates, which places the column within
        // the whole view. Pane numbers passed on count from 1, so index 0 goes out as 1.
        const std::vector<LayoutAudit::DrawnPart> column =
            StageOverlayRules::drawnParts(pane->overlayColumn(R, H), R, H, QRectF(box->geometry()), i + 1);
        parts.insert(parts.end(), column.begin(), column.end());
    }
    return parts;
}
