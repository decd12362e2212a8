// The canvas view's event override (drops, the space-bar hand, the
// bracket keys, the pinch) and its key commands.
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "CanvasToolsSettings.h"
#include "CanvasViewRules.h"
#include "Command.h"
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
#include "WorkspaceGL.h"
#include <QDropEvent>
#include <QFileInfo>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPinchGesture>
#include <QUrl>
#include <ostream>

namespace {
using namespace canvasview;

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
} // namespace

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
