// The canvas view's window events: show, hide, enter and leave, drops of
// image files, the space-bar hand, the bracket keys, the pinch, the key
// commands of the tools and crop completion.
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Canvas.h"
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

namespace {
using namespace canvasview;

CanvasToolMode currentTool() {
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    return tools ? tools->currentTool() : CanvasToolMode::None;
}

// The local image file a URL names, or an empty text.
QString droppableImageFile(const QUrl& url) {
    if (!url.isValid() || !url.isLocalFile()) return QString();
    const QString path = url.toLocalFile();
    QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return QString();
    return CanvasViewRules::isDroppableImageExtension(info.suffix().toLower().toStdString()) ? path : QString();
}

bool isArrow(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}
bool isReturn(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

const char* const cropWarningKey = "UI/DontShowDialog/cropApplyWarning";
} // namespace

void QCanvasGLWidget::refresh() {
    WorkspaceGL* gl = workspaceGL();
    if (gl && gl->drawGLCanvas()) gl->drawGLCanvas()->setNeedsRefresh();
    updateGL();
}

void QCanvasGLWidget::replaceTimer(QTimer*& timer, int interval, const char* slot) {
    dropTimer(timer, slot);
    timer = new QTimer(this);
    timer->setInterval(interval);
    connect(timer, SIGNAL(timeout()), this, slot);
    timer->start();
}

void QCanvasGLWidget::dropTimer(QTimer*& timer, const char* slot) {
    if (!timer) return;
    disconnect(timer, SIGNAL(timeout()), this, slot);
    delete timer;
    timer = nullptr;
}

void QCanvasGLWidget::showEvent(QShowEvent* event) {
    replaceTimer(m_antsTimer, 150, SLOT(setAntsTimer()));
    replaceTimer(m_textCursorTimer, 450, SLOT(setTextCursorTimer()));
    setMasksNeedRebuild(std::string());
    WorkspaceGL* gl = workspaceGL();
    if (gl && gl->drawGLCanvas()) gl->drawGLCanvas()->setNeedsRefresh();
    resizeGL(width(), height());
    QBaseGLWidget::showEvent(event);
}

void QCanvasGLWidget::hideEvent(QHideEvent* event) {
    dropTimer(m_antsTimer, SLOT(setAntsTimer()));
    dropTimer(m_textCursorTimer, SLOT(setTextCursorTimer()));
    QBaseGLWidget::hideEvent(event);
}

void QCanvasGLWidget::exposeEvent(QExposeEvent* event) {
    QWindow::exposeEvent(event);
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

bool QCanvasGLWidget::event(QEvent* e) {
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    const CanvasToolMode tool = tools ? tools->currentTool() : CanvasToolMode::None;
    switch (e->type()) {
        case QEvent::KeyPress: *out << "   QEvent::KeyPress ==============" << std::endl; break;
        case QEvent::DragEnter: {
            *out << "XQdragEnterEvent" << std::endl;
            auto* drag = static_cast<QDragEnterEvent*>(e);
            const QMimeData* data = drag->mimeData();
            for (const QUrl& url : data->urls())
                if (!droppableImageFile(url).isEmpty()) {
                    drag->acceptProposedAction();
                    m_dragActive = true;
                    break;
                }
            break;
        }
        case QEvent::DragLeave:
            *out << "XQdragLeaveEvent" << std::endl;
            m_dragActive = false;
            m_dropRect = QRect();
            refresh();
            break;
        case QEvent::DragMove:
            if (m_dragActive) {
                *out << "XQdragMoveEvent" << std::endl;
                auto* drag = static_cast<QDragMoveEvent*>(e);
                m_dropRect = QRect();
                refresh();
                drag->acceptProposedAction();
                drag->setDropAction(Qt::CopyAction);
            }
            break;
        case QEvent::Drop: {
            *out << "XQdropEvent" << std::endl;
            auto* drop = static_cast<QDropEvent*>(e);
            std::shared_ptr<Panel> panel = currentPanel();
            QWorkspaceWidget* ws = workspace();
            if (panel && ws) {
                ws->completeTools(true);
                if (!ws->canvas()) return false;
                drop->acceptProposedAction();
                drop->setDropAction(Qt::CopyAction);
                std::deque<Command*> commands;
                for (const QUrl& url : drop->mimeData()->urls()) {
                    const QString path = droppableImageFile(url);
                    if (path.isEmpty()) continue;
                    if (QFileInfo(path).suffix().toLower() == "psd")
                        commands.push_back(new NewLayersFromLayeredImageFileCommand(panel->uuid(), path.toStdString(),
                                                                                    true, false, 0, 0, true, true));
                    else
                        commands.push_back(
                            new NewLayerFromImageFileCommand(panel->uuid(), path.toStdString(), true, false, 0, 0));
                }
                if (commands.size() == 1)
                    ws->runCommand(commands.front(), std::string());
                else
                    ws->runCommand(new CompoundCommand(commands, "Import Image Assets", true), std::string());
            }
            m_dragActive = false;
            m_dropRect = QRect();
            refresh();
            break;
        }
        case QEvent::Gesture: {
            const ApplicationPreferences* prefs =
                Application::current() ? Application::current()->preferences() : nullptr;
            auto* gesture = static_cast<QGestureEvent*>(e);
            auto* pinch = static_cast<QPinchGesture*>(gesture->gesture(Qt::PinchGesture));
            CanvasGLSettings* s = viewSettings();
            if (prefs && prefs->touchGestures() && pinch && s) {
                if (pinch->state() == Qt::GestureStarted) m_pinchStartRotation = s->rotate();
                const CanvasViewRules::PinchResult r =
                    CanvasViewRules::pinch(m_pinchStartRotation, s->rotate(), s->zoom(), float(pinch->scaleFactor()),
                                           float(pinch->rotationAngle()));
                if (r.rotated)
                    s->rotate() = r.rotation;
                else
                    s->setZoom(r.zoom, true);
                setMasksNeedRebuild(std::string());
                refresh();
                if (workspace()) workspace()->updateUI();
            }
            break;
        }
        default: break;
    }
    if (tools && tool != CanvasToolMode::Text && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Space) {
            if (e->type() == QEvent::KeyPress && !input()->mouseLeft() && !m_spaceHandActive) {
                if (!key->isAutoRepeat()) {
                    *out << "KeyPress Space Press" << std::endl;
                    key->accept();
                    startHand();
                }
            } else if (e->type() == QEvent::KeyRelease && m_spaceHandActive && !key->isAutoRepeat()) {
                *out << "KeyRelease Space Release" << std::endl;
                key->accept();
                tools->setCurrentTool(CanvasToolMode(m_toolBeforeHand));
                const G3D::Vector2& p = input()->curentMousePos();
                if (geometry().contains(QPoint(int(p.x), int(p.y)))) {
                    m_mouseInside = true;
                    *out << "QCanvasGLWidget::mouseMoveEvent  ENTER!" << std::endl;
                    enterEvent();
                } else {
                    m_mouseInside = false;
                    *out << "QCanvasGLWidget::mouseMoveEvent  LEAVE!" << std::endl;
                    leaveEvent();
                }
                m_spaceHandActive = false;
            }
        }
    }
    if (tools && (tool == CanvasToolMode::Paint || tool == CanvasToolMode::Eraser) && !input()->mouseLeft() &&
        !m_spaceHandActive && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const bool paint = tool == CanvasToolMode::Paint;
        bool stepped = true;
        if (key->key() == Qt::Key_BracketLeft) {
            *out << "KeyPress [" << std::endl;
            paint ? tools->paintRadiusDecrease() : tools->eraseRadiusDecrease();
        } else if (key->key() == Qt::Key_BracketRight) {
            *out << "KeyPress ]" << std::endl;
            paint ? tools->paintRadiusIncrease() : tools->eraseRadiusIncrease();
        } else {
            stepped = false;
        }
        if (stepped) {
            if (workspace()) workspace()->updateViewport(false);
            if (Application* app = Application::current()) app->updateTools();
        }
    }
    // The base turns enter, leave and gestures into its handlers, then
    // hands the event to the window.
    return QBaseGLWidget::event(e);
}

// ---- Keys ---------------------------------------------------------------------------

void QCanvasGLWidget::keyPressEvent(QKeyEvent* event) {
    *out << "QCanvasGLWidget::keyPressEvent" << std::endl;
    if (toolObjectsKeyPressEvent(event)) return;
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    Application* app = Application::current();
    Project* project = currentProject();
    QWorkspaceWidget* ws = workspace();
    Canvas* canvas = ws ? ws->canvas() : nullptr;
    const int key = event->key();
    const CanvasToolMode tool = tools ? tools->currentTool() : CanvasToolMode::None;
    std::shared_ptr<Panel> panel = currentPanel();
    const std::string panelUuid = panel ? panel->uuid() : std::string();

    if (tool == CanvasToolMode::Crop && isArrow(key) && tools) {
        if (key == Qt::Key_Up) tools->setCropOffsetY(tools->cropOffsetY() - 1);
        if (key == Qt::Key_Down) tools->setCropOffsetY(tools->cropOffsetY() + 1);
        if (key == Qt::Key_Left) tools->setCropOffsetX(tools->cropOffsetX() - 1);
        if (key == Qt::Key_Right) tools->setCropOffsetX(tools->cropOffsetX() + 1);
        if (app) app->updateTools();
        if (ws) ws->updateViewport(false);
    }
    const bool deleteKey = key == Qt::Key_Delete || key == Qt::Key_Backspace;
    if (deleteKey && canvas && canvas->selectionMode() == CanvasSelectionMode::QuickMask && ws) {
        std::shared_ptr<Layer> layer = canvas->getCurrentLayer();
        if (layer && canvas->getQuickMaskLayer() && layer->worldEditable() && layer->worldVisible()) {
            std::vector<std::string> uuids;
            canvas->currentSelectedtLayerUuids(uuids, true, Canvas::SelectLayerChildrenMode::SelectedOnly, false);
            ws->runCommand(new ClearLayerMaskedAreaCommand(panelUuid, uuids, nullptr, false), std::string());
        }
    }
    if (key == Qt::Key_Escape && ws) {
        if (tool == CanvasToolMode::SelectLasso && !m_lassoPoints.empty()) {
            m_lassoPoints.clear();
            if (canvas) {
                std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();
                G3D::Rect2D box;
                if (mask) mask->boundingBoxIncludeChildren(box);
                canvas->setSelectionMode(mask && !box.isEmpty() ? CanvasSelectionMode::QuickMask
                                                                : CanvasSelectionMode(0));
            }
        } else if (tool == CanvasToolMode::SelectLasso || tool == CanvasToolMode::SelectRectangle ||
                   tool == CanvasToolMode::SelectMagicWand) {
            ws->completeTools(true);
            if (project) ws->runCommand(new DeselectSelectionCommand(panelUuid), std::string());
        } else if (tool == CanvasToolMode::Crop && tools) {
            cancelCropTool();
            if (app) app->updateTools();
            ws->updateViewport(false);
        }
    }
    if (isReturn(key) && tool == CanvasToolMode::Crop) completeCropTool(false);
    QWindow::keyPressEvent(event);
}

void QCanvasGLWidget::keyReleaseEvent(QKeyEvent* event) { QWindow::keyReleaseEvent(event); }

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
            cancelCropTool();
            ws->updateViewport(false);
            app->updateCurrentLayer();
        }
    }
    tools->setCropOffsetX(0);
    tools->setCropOffsetY(0);
    tools->setCropWidth(0);
    tools->setCropHeight(0);
}

void QCanvasGLWidget::cancelCropTool() {
    *out << "QCanvasGLWidget::cancelCropTool" << std::endl;
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    if (!tools) return;
    tools->setCropOffsetX(0);
    tools->setCropOffsetY(0);
    tools->setCropWidth(0);
    tools->setCropHeight(0);
}
