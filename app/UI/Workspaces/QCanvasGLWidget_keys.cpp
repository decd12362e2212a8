// The canvas view's event override (drops of assets and image files, the
// space-bar hand, the bracket keys, the pinch) and its key commands.
#include "Application.h"
#include "ApplicationPreferences.h"
#include "AssetEntry.h"
#include "Canvas.h"
#include "CanvasToolsSettings.h"
#include "CanvasViewRules.h"
#include "Command.h"
#include "G3D/FileSystem.h"
#include "G3D/GMutex.h"
#include "ImportImageCommands.h"
#include "Layer.h"
#include "MaskedAreaCommands.h"
#include "Panel.h"
#include "Project.h"
#include "QCanvasGLWidget.h"
#include "QCanvasGLWidgetAccess.h"
#include "QCustomApplication.h"
#include "QWorkspaceMenuBar.h"
#include "QWorkspaceWidget.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "SelectionCommands.h"
#include "UI/MessagePresenter.h"
#include "UI/Workspaces/AssetsDragPayload.h"
#include "WorkspaceGL.h"
#include <QDropEvent>
#include <QFileInfo>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPinchGesture>
#include <QScreen>
#include <QUrl>
#include <ostream>

namespace {
using namespace canvasview;

bool fileExists(const std::string& path) {
    if (path.empty()) return false;
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    return G3D::FileSystem::exists(path, false, false);
}

// The local image file a URL names, or an empty text.
QString droppableImageFile(const QUrl& url) {
    if (!url.isValid() || !url.isLocalFile()) return QString();
    const QString path = url.toLocalFile();
    if (!fileExists(path.toStdString())) return QString();
    return CanvasViewRules::isDroppableImageExtension(QFileInfo(path).suffix().toLower().toStdString()) ? path
                                                                                                        : QString();
}

std::string singleAssetKey(const QMimeData* data, const char* mimeType) {
    const QByteArray bytes = data->data(QString::fromLatin1(mimeType));
    return AssetsDragPayload::readKey(bytes.constData(), size_t(bytes.size()));
}

std::shared_ptr<AssetEntry> findAsset(const std::string& key) {
    Application* app = Application::current();
    if (!app || key.empty()) return nullptr;
    auto& assets = app->assets();
    auto it = assets.find(key);
    return it != assets.end() ? it->second : nullptr;
}

bool isArrow(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}
bool isReturn(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The canvas actions of the menu bar's shortcut registry, Gradient before
// Paint Bucket: a shortcut they share triggers both in this order.
constexpr int shortcutDispatchOrder[] = {0,  1,  2,  3,  5,  4,  6,  7,  8,  9,  10, 11, 12, 13,
                                         14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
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
            if (data->hasFormat(AssetsDragPayload::imageMimeType) ||
                data->hasFormat(AssetsDragPayload::layeredImageMimeType) ||
                data->hasFormat(AssetsDragPayload::listMimeType)) {
                drag->acceptProposedAction();
                m_dragActive = true;
            }
            if (data->hasUrls())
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
                m_dropRect = dropPreviewRect(drag->mimeData(), drag->position());
                refresh();
                drag->acceptProposedAction();
                drag->setDropAction(Qt::CopyAction);
            }
            break;
        case QEvent::Drop: {
            *out << "XQdropEvent" << std::endl;
            if (!dropAssets(static_cast<QDropEvent*>(e))) return false;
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
    // A space bar held down while the view had no keyboard starts the hand
    // with whatever event comes first.
    if (tools && !m_spaceHandActive && tool != CanvasToolMode::Text) {
        const QCustomApplication* app = QCustomApplication::instance();
        if (app && app->isSpaceKeyDown()) startHand();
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

// ---- Drops --------------------------------------------------------------------------

QRect QCanvasGLWidget::dropPreviewRect(const QMimeData* data, const QPointF& position) const {
    std::string key = singleAssetKey(data, AssetsDragPayload::imageMimeType);
    if (data->hasFormat(AssetsDragPayload::layeredImageMimeType))
        key = singleAssetKey(data, AssetsDragPayload::layeredImageMimeType);
    std::shared_ptr<AssetEntry> asset = findAsset(key);
    const CanvasGLSettings* s = viewSettings();
    if (!asset || !s || !m_assetPreviewSize) return QRect();
    const QSize preview = m_assetPreviewSize(AssetEntry(*asset));
    if (preview.isEmpty()) return QRect();
    const double r = screen() ? screen()->devicePixelRatio() : 1.0;
    const int w = int(s->zoom() * float(preview.width())), h = int(s->zoom() * float(preview.height()));
    return QRect(int(r * position.x() - w * 0.5), int(r * position.y() - h * 0.5), w, h);
}

bool QCanvasGLWidget::dropAssets(QDropEvent* drop) {
    std::shared_ptr<Panel> panel = currentPanel();
    QWorkspaceWidget* ws = workspace();
    if (!panel || !ws) return true;
    ws->completeTools(true);
    Canvas* canvas = ws->canvas();
    if (!canvas) return false;
    drop->acceptProposedAction();
    drop->setDropAction(Qt::CopyAction);
    const QMimeData* data = drop->mimeData();

    std::vector<std::string> keys;
    for (const char* type : {AssetsDragPayload::imageMimeType, AssetsDragPayload::layeredImageMimeType})
        if (data->hasFormat(type)) keys.push_back(singleAssetKey(data, type));
    if (data->hasFormat(AssetsDragPayload::listMimeType)) {
        const QByteArray bytes = data->data(AssetsDragPayload::listMimeType);
        std::vector<AssetsDragPayload::Record> records;
        std::string error;
        if (!AssetsDragPayload::read(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()),
                                     records, error))
            *out << "XQdropEvent " << error << std::endl;
        int ignored = 0;
        for (const AssetsDragPayload::Record& record : records) {
            const AssetEntryType type = AssetEntry::stringToType(record.typeName);
            if (type == AssetEntryType::Image || type == AssetEntryType::LayeredImage)
                keys.push_back(record.key);
            else
                ++ignored;
        }
        if (ignored != 0) {
            MessageNotice notice;
            notice.icon = MessageNotice::Icon::Warning;
            notice.title = tr("Warning");
            notice.text = QString::number(ignored) + tr(" Assets ignored.\n\nUnsupported type for destination.");
            m_presenter->show(notice);
        }
    }

    const std::string panelUuid = panel->uuid();
    std::deque<Command*> commands;
    for (const std::string& key : keys) {
        std::shared_ptr<AssetEntry> asset = findAsset(key);
        if (!asset || !fileExists(asset->path)) continue;
        int x = 0, y = 0;
        if (!m_dropRect.isNull()) {
            const double r = devicePixelRatio();
            G3D::Vector2 p(float(drop->position().x() * r), float(drop->position().y() * r));
            if (const CanvasGLSettings* s = viewSettings())
                s->viewportSpaceToCanvasSpace(canvas->width(), canvas->height(), p);
            x = int(p.x);
            y = int(p.y);
        }
        if (asset->type == AssetEntryType::LayeredImage)
            commands.push_back(
                new NewLayersFromLayeredImageFileCommand(panelUuid, asset->path, true, false, x, y, true, true));
        else if (asset->type == AssetEntryType::Image)
            commands.push_back(new NewLayerFromImageFileCommand(panelUuid, asset->path, true, false, x, y));
    }
    if (data->hasUrls())
        for (const QUrl& url : data->urls()) {
            const QString path = droppableImageFile(url);
            if (path.isEmpty()) continue;
            if (QFileInfo(path).suffix().toLower() == "psd")
                commands.push_back(new NewLayersFromLayeredImageFileCommand(panelUuid, path.toStdString(), true, false,
                                                                            0, 0, true, true));
            else
                commands.push_back(new NewLayerFromImageFileCommand(panelUuid, path.toStdString(), true, false, 0, 0));
        }
    if (commands.size() == 1)
        ws->runCommand(commands.front(), std::string());
    else
        ws->runCommand(new CompoundCommand(commands, "Import Image Assets", true), std::string());
    return true;
}

// ---- Keys ---------------------------------------------------------------------------

void QCanvasGLWidget::keyPressEvent(QKeyEvent* event) {
    *out << "QCanvasGLWidget::keyPressEvent" << std::endl;
    const QKeySequence keys(event->keyCombination());
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    Application* app = Application::current();
    Project* project = currentProject();
    QWorkspaceWidget* ws = workspace();
    QWorkspaceMenuBar* menuBar = ws ? ws->menuBar() : nullptr;
    Canvas* canvas = ws ? ws->canvas() : nullptr;
    const int key = event->key();
    const CanvasToolMode tool = tools ? tools->currentTool() : CanvasToolMode::None;
    std::shared_ptr<Panel> panel = currentPanel();
    const std::string panelUuid = panel ? panel->uuid() : std::string();
    const bool used = toolObjectsKeyPressEvent(event);

    if (isArrow(key)) {
        const G3D::Vector2 d(key == Qt::Key_Left    ? -1.0f
                             : key == Qt::Key_Right ? 1.0f
                                                    : 0.0f,
                             key == Qt::Key_Up     ? -1.0f
                             : key == Qt::Key_Down ? 1.0f
                                                   : 0.0f);
        std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
        const bool movable = layer && layer->worldVisible() && layer->worldEditable();
        if (tool == CanvasToolMode::Translate && movable) {
            if (!m_translateActive) beginMove();
            m_translateOffset += d;
            m_translateBaseOffset = m_translateOffset;
            m_translateActive = true;
            updateTransformPreview();
        } else if ((tool == CanvasToolMode::Transform || tool == CanvasToolMode::Distort) && movable) {
            if (m_transformToolState == 0) {
                if (tool == CanvasToolMode::Transform)
                    m_transformTool->mousePress();
                else
                    m_distortTool->mousePress();
            }
            if (m_transformToolState == 0 || m_transformToolState == 1) {
                m_translateOffset += d;
                m_transformToolState = 1;
            } else if (std::shared_ptr<Panel> shown = ws ? ws->panel() : nullptr) {
                G3D::Matrix2D& matrix = m_transformMatrices[shown->uuid()];
                matrix = G3D::Matrix2D::translation(d) * pendingTransform(shown->uuid());
            }
            m_translateBaseOffset = m_translateOffset;
            updateTransformPreview();
        } else if (tool == CanvasToolMode::Crop && tools) {
            tools->setCropOffsetX(tools->cropOffsetX() + int(d.x));
            tools->setCropOffsetY(tools->cropOffsetY() + int(d.y));
            if (app) app->updateTools();
            if (ws) ws->updateViewport(false);
        }
    }
    if (used) return;

    if (menuBar)
        for (int index : shortcutDispatchOrder) menuBar->activateShortcut(keys, index);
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
            // The selection set aside while the outline is drawn comes back.
            cancelPendingTool();
        } else if (tool == CanvasToolMode::SelectLasso || tool == CanvasToolMode::SelectRectangle ||
                   tool == CanvasToolMode::SelectMagicWand) {
            ws->completeTools(true);
            if (project) ws->runCommand(new DeselectSelectionCommand(panelUuid), std::string());
        } else if (tool == CanvasToolMode::Transform || tool == CanvasToolMode::Distort) {
            // The pending edit goes with its unrun history entry and its previews.
            cancelTransformTool();
        } else if (tool == CanvasToolMode::Crop && tools) {
            cancelCropTool();
            if (app) app->updateTools();
            ws->updateViewport(false);
        }
    }
    if (isReturn(key)) {
        if (tool == CanvasToolMode::SelectLasso && !m_selectionMoveActive && tools &&
            tools->lassoSettings() == CanvasToolLassoMode::Polygonal)
            completeLassoTool();
        else if (tool == CanvasToolMode::Transform || tool == CanvasToolMode::Distort)
            completeTransformTool(false);
        else if (tool == CanvasToolMode::Crop)
            completeCropTool(false);
    }
    QWindow::keyPressEvent(event);
}

void QCanvasGLWidget::keyReleaseEvent(QKeyEvent* event) { QWindow::keyReleaseEvent(event); }
