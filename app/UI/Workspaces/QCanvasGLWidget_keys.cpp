// The canvas view's event override (drops of assets and image files, the
// space-bar hand, the bracket keys, the pinch) and its key commands.
#include "Application.h"
#include "ApplicationPreferences.h"
#include "AssetEntry.h"
#include "Canvas.h"
#include "CanvasTextTool.h"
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

// The standard key a key event stands for, among those the text tool knows.
int textToolKey(QKeyEvent* event) {
    for (int key : CanvasTextTool::editingKeys())
        if (event->matches(QKeySequence::StandardKey(key))) return key;
    // X and Windows bind no standard key to a plain Backspace.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    return plain && event->key() == Qt::Key_Backspace ? CanvasTextTool::KeyBackspace : CanvasTextTool::KeyNone;
}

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
                // The pointer is kept in the view's own pixels: its place in the
                // parent window (geometry()) would call a pointer over the view off it.
                const G3D::Vector2& p = input()->curentMousePos();
                if (QRect(0, 0, viewportWidth(), viewportHeight()).contains(QPoint(int(p.x), int(p.y)))) {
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
    // A drop with nothing to import records no history step.
    if (commands.empty()) return true;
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
    QWorkspaceWidget* ws = workspace();
    QWorkspaceMenuBar* menuBar = ws ? ws->menuBar() : nullptr;
    Canvas* canvas = ws ? ws->canvas() : nullptr;
    const int key = event->key();
    std::shared_ptr<Panel> panel = currentPanel();
    const std::string panelUuid = panel ? panel->uuid() : std::string();
    CanvasToolKey toolKey;
    toolKey.key = key;
    toolKey.standardKey = textToolKey(event);
    toolKey.text = event->text().toStdString();
    toolKey.viewActive = isActive();
    // The text tool and the arrow nudges take their keys before the
    // shortcuts; the tools' other keys (Escape, Return) come after them.
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    const bool text = tools && tools->currentTool() == CanvasToolMode::Text;
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    if (text || arrow) {
        CanvasToolBase* tool = currentToolObject();
        const bool used = tool && tool->key(toolKey);
        // Only text typed into a text layer keeps the key from the shortcuts.
        if (used && text) return;
    }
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
    if (!text && !arrow)
        if (CanvasToolBase* tool = currentToolObject()) tool->key(toolKey);
    QWindow::keyPressEvent(event);
}

void QCanvasGLWidget::keyReleaseEvent(QKeyEvent* event) { QWindow::keyReleaseEvent(event); }
