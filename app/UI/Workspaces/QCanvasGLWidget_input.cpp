// The canvas view's window events: show, hide, enter and leave, drops of
// image files, the space-bar hand, the bracket keys, the pinch, the key
// commands of the tools and crop completion.
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "CanvasToolInput.h"
#include "CanvasToolsSettings.h"
#include "CanvasViewRules.h"
#include "Command.h"
#include "CanvasGeometryCommands.h"
#include "CustomCursors.h"
#include "DrawGLCanvas.h"
#include "ImportImageCommands.h"
#include "Layer.h"
#include "MaskedAreaCommands.h"
#include "Panel.h"
#include "Project.h"
#include "QCanvasGLWidget.h"
#include "QCanvasGLWidgetAccess.h"
#include "QWorkspaceWidget.h"
#include "QuillCoreStreams.h"
#include "SelectionCommands.h"
#include "UI/MessagePresenter.h"
#include "UI/QApplicationUIServices.h"
#include "WorkspaceGL.h"
#include <QCoreApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QGestureEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPinchGesture>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <ostream>
#include "QCustomApplication.h"
#include "QTabletOverrideEventFilter.h"

namespace {
using namespace canvasview;

const char* const cropWarningKey = "UI/DontShowDialog/cropApplyWarning";

} // namespace

void QCanvasGLWidget::refresh() {
    WorkspaceGL* gl = workspaceGL();
    if (gl && gl->drawGLCanvas()) gl->drawGLCanvas()->setNeedsRefresh();
    updateGL();
}

void QCanvasGLWidget::replaceTimer(QTimer*& timer, int interval, void (QCanvasGLWidget::*slot)(), bool singleShot) {
    dropTimer(timer, slot);
    timer = new QTimer(this);
    timer->setSingleShot(singleShot);
    timer->setInterval(interval);
    connect(timer, &QTimer::timeout, this, slot);
    timer->start();
}

void QCanvasGLWidget::dropTimer(QTimer*& timer, void (QCanvasGLWidget::*slot)()) {
    if (!timer) return;
    disconnect(timer, &QTimer::timeout, this, slot);
    delete timer;
    timer = nullptr;
}

void QCanvasGLWidget::showEvent(QShowEvent* event) {
    replaceTimer(m_antsTimer, 150, &QCanvasGLWidget::setAntsTimer);
    replaceTimer(m_textCursorTimer, 450, &QCanvasGLWidget::setTextCursorTimer);
    setMasksNeedRebuild(std::string());
    WorkspaceGL* gl = workspaceGL();
    if (gl && gl->drawGLCanvas()) gl->drawGLCanvas()->setNeedsRefresh();
    resizeGL(width(), height());
    QBaseGLWidget::showEvent(event);
}

void QCanvasGLWidget::hideEvent(QHideEvent* event) {
    dropTimer(m_antsTimer, &QCanvasGLWidget::setAntsTimer);
    dropTimer(m_textCursorTimer, &QCanvasGLWidget::setTextCursorTimer);
    QBaseGLWidget::hideEvent(event);
}

void QCanvasGLWidget::exposeEvent(QExposeEvent* event) {
    QBaseGLWidget::exposeEvent(event);
    // A window exposed again after being covered or unmapped shows the
    // canvas at once rather than whatever the surface held.
    if (isExposed() && m_glInitialized) {
        WorkspaceGL* gl = workspaceGL();
        if (gl && gl->drawGLCanvas()) gl->drawGLCanvas()->setNeedsRefresh();
        paintGL();
    }
}

void QCanvasGLWidget::enterEvent(QEnterEvent* event) {
    enterEvent();
    QBaseGLWidget::enterEvent(event);
}

void QCanvasGLWidget::leaveEvent(QEvent* event) {
    leaveEvent();
    QBaseGLWidget::leaveEvent(event);
}

void QCanvasGLWidget::enterEvent() {
    *out << "QCanvasGLWidget::enterEvent" << std::endl;
    // Pen input here is the view's own, never pen input turned into mouse input.
    if (auto* app = qobject_cast<QCustomApplication*>(QCoreApplication::instance()))
        for (int mode : {0, 1})
            if (QTabletOverrideEventFilter* filter = app->tabletOverrideFilter(mode)) filter->setPointerInside(false);
    m_mouseInside = true;
    updateToolCursor();
    refresh();
}

void QCanvasGLWidget::leaveEvent() {
    *out << "QCanvasGLWidget::leaveEvent " << int(input()->mouseLeft()) << std::endl;
    m_mouseInside = false;
    Application* app = Application::current();
    if (!input()->mouseLeft() && app && app->customCursors()) app->customCursors()->popCursor();
    refresh();
}

void QCanvasGLWidget::startHand() {
    m_spaceHandActive = true;
    Application* app = Application::current();
    if (app && app->customCursors()) app->customCursors()->setOpenHandCursor();
    if (QApplicationUIServices* ui = QApplicationUIServices::current())
        ui->recordEvent("Shortcut", "CanvasToolMode", "HandSpace");
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    m_toolBeforeHand = int(tools->currentTool());
    tools->setCurrentTool(CanvasToolMode::Hand);
}

// ---- Crop ---------------------------------------------------------------------------

void QCanvasGLWidget::setMessagePresenter(std::unique_ptr<MessagePresenter> presenter) {
    if (presenter) m_presenter = std::move(presenter);
}

bool QCanvasGLWidget::askToApply(const char* dontShowKey, const QString& question) {
    QSettings settings;
    if (settings.value(dontShowKey, false).toBool()) return true;
    MessageNotice notice;
    notice.icon = MessageNotice::Icon::Question;
    notice.text = question;
    notice.checkBoxText = tr("Do not show this warning again (Always Apply).");
    notice.checked = true;
    notice.acceptText = tr("Apply");
    notice.rejectText = tr("Don't Apply");
    const MessageAnswer answer = m_presenter->show(notice);
    settings.setValue(dontShowKey, answer.checked);
    return answer.accepted;
}

void QCanvasGLWidget::completeCropTool(bool ask) {
    *out << "QCanvasGLWidget::completeCropTool" << std::endl;
    Application* app = Application::current();
    QWorkspaceWidget* ws = workspace();
    Project* project = currentProject();
    if (!app || !ws || !project) return;
    std::shared_ptr<CanvasToolsSettings> tools = app->canvasToolsSettings();
    if (!tools) return;
    if (tools->currentTool() == CanvasToolMode::Crop && tools->cropWidth() != 0 && tools->cropHeight() != 0) {
        const bool apply = !ask || askToApply(cropWarningKey, tr("Apply Current Crop?\n"));
        std::shared_ptr<Panel> panel = project->currentPanel();
        if (apply && panel && panel->canvas(true)) {
            auto command =
                std::make_shared<CanvasCropCommand>(panel->uuid(), tools->cropOffsetX(), tools->cropOffsetY(),
                                                    tools->cropWidth(), tools->cropHeight(), tools->cropDeletePixels());
            ws->runCommand(command, std::string());
            // Cleared before the redraw, which would show it over the cropped canvas.
            canvastool::clearCropRectangle(*tools);
            ws->updateViewport(false);
            app->updateCurrentLayer();
        }
    }
    canvastool::clearCropRectangle(*tools);
}

void QCanvasGLWidget::cancelCropTool() {
    *out << "QCanvasGLWidget::cancelCropTool" << std::endl;
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    if (tools) canvastool::clearCropRectangle(*tools);
}
