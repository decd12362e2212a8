// The canvas view's hand-over of pointer and key events to the tool objects
// of the crop, fill, gradient and text tools.
#include "Application.h"
#include "CanvasCropTool.h"
#include "CanvasFillTool.h"
#include "CanvasGradientTool.h"
#include "CanvasTextTool.h"
#include "CanvasToolObjectRules.h"
#include "Canvas.h"
#include "CanvasToolsSettings.h"
#include "CanvasViewRules.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "QCanvasGLWidget.h"
#include "QCanvasGLWidgetAccess.h"
#include "QuillCoreStreams.h"
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QRectF>

namespace {
using namespace canvasview;

CanvasToolMode currentToolMode() {
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    return tools ? tools->currentTool() : CanvasToolMode::None;
}

// The standard key a key event stands for, among those the text tool knows.
int textToolKey(QKeyEvent* event) {
    for (int key : CanvasTextTool::editingKeys())
        if (event->matches(QKeySequence::StandardKey(key))) return key;
    // Platforms without a binding for some of them still have the plain keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods & ~(Qt::ShiftModifier | Qt::ControlModifier)) return 0;
    return CanvasToolObjectRules::fallbackTextKey(event->key(), mods & Qt::ControlModifier, mods & Qt::ShiftModifier);
}
} // namespace

std::unique_ptr<CanvasToolBase> QCanvasGLWidget::makeToolObject(CanvasToolMode tool) {
    switch (tool) {
        case CanvasToolMode::Crop: return std::make_unique<CanvasCropTool>();
        case CanvasToolMode::Fill: return std::make_unique<CanvasFillTool>();
        case CanvasToolMode::Gradient: return std::make_unique<CanvasGradientTool>();
        case CanvasToolMode::Text: return std::make_unique<CanvasTextTool>();
        default: return nullptr;
    }
}

CanvasCropTool& QCanvasGLWidget::cropTool() const { return static_cast<CanvasCropTool&>(*m_cropTool); }
CanvasFillTool& QCanvasGLWidget::fillTool() const { return static_cast<CanvasFillTool&>(*m_fillTool); }
CanvasGradientTool& QCanvasGLWidget::gradientTool() const { return static_cast<CanvasGradientTool&>(*m_gradientTool); }
CanvasTextTool& QCanvasGLWidget::textTool() const { return static_cast<CanvasTextTool&>(*m_textTool); }

bool QCanvasGLWidget::viewFocused() const { return QGuiApplication::focusWindow() == this; }

CanvasGLSettings QCanvasGLWidget::toolViewSettings(const CanvasGLSettings& view,
                                                   const std::shared_ptr<Panel>& panel) const {
    CanvasGLSettings settings = view;
    Project* project = currentProject();
    if (m_splitMode < 2 || m_splitMode > 4 || !project || !panel) return settings;
    const auto& panels = project->panels();
    const int count = int(panels.size());
    const int first = CanvasViewRules::clampSplitOffset(m_splitPanelOffsetIdx, count);
    for (const CanvasViewRules::SplitPane& pane :
         CanvasViewRules::splitPanes(m_splitMode, m_pixelWidth, m_pixelHeight, first, count)) {
        if (pane.kind != CanvasViewRules::SplitPane::Kind::Panel || panels[size_t(pane.panelIndex)] != panel) continue;
        settings.setWidth(pane.width);
        settings.setHeight(pane.height);
        settings.setViewOffsetX(pane.x);
        settings.setViewOffsetY(pane.y);
        settings.setViewSizeX(m_pixelWidth);
        settings.setViewSizeY(m_pixelHeight);
        const Canvas* canvas = panel->canvas();
        settings.updateFitView(canvas ? canvas->width() : int(panel->canvasWidth()),
                               canvas ? canvas->height() : int(panel->canvasHeight()));
        break;
    }
    return settings;
}

void QCanvasGLWidget::toolObjectsPressEvent() {
    CanvasGLSettings* view = viewSettings();
    std::shared_ptr<Panel> panel = currentPanel();
    if (!view || !panel) return;
    const CanvasGLSettings settings = toolViewSettings(*view, panel);
    switch (currentToolMode()) {
        case CanvasToolMode::Text:
            // A press on the view is what gives it the keyboard. Where the
            // window system reports the new focus only after the press (X11),
            // the press still belongs to the view.
            if (!viewFocused()) {
                requestActivate();
                m_textPressActivated = true;
            }
            textTool().mousePressEvent(input(), settings, panel);
            break;
        case CanvasToolMode::Crop: cropTool().mousePressEvent(input(), settings, panel); break;
        default: break;
    }
}

void QCanvasGLWidget::toolObjectsMoveEvent() {
    CanvasGLSettings* view = viewSettings();
    std::shared_ptr<Panel> panel = currentPanel();
    if (!view || !panel) return;
    const CanvasGLSettings settings = toolViewSettings(*view, panel);
    switch (currentToolMode()) {
        case CanvasToolMode::Gradient:
            if (input()->mouseLeft()) gradientTool().mouseMoveEvent(input(), settings, panel);
            break;
        case CanvasToolMode::Text:
            if (textPointerFocused()) textTool().mouseMoveEvent(input(), settings, panel);
            break;
        case CanvasToolMode::Crop: cropTool().mouseMoveEvent(input(), settings, panel); break;
        default: break;
    }
}

void QCanvasGLWidget::toolObjectsReleaseEvent() {
    CanvasGLSettings* view = viewSettings();
    std::shared_ptr<Panel> panel = currentPanel();
    if (!view || !panel) return;
    const CanvasGLSettings settings = toolViewSettings(*view, panel);
    switch (currentToolMode()) {
        case CanvasToolMode::Fill: fillTool().mouseReleaseEvent(input(), settings, panel); break;
        case CanvasToolMode::Gradient: gradientTool().mouseReleaseEvent(input(), settings, panel); break;
        case CanvasToolMode::Text:
            if (textPointerFocused()) textTool().mouseReleaseEvent(input(), settings, panel);
            m_textPressActivated = false;
            break;
        case CanvasToolMode::Crop: cropTool().mouseReleaseEvent(input(), settings, panel); break;
        default: break;
    }
}

void QCanvasGLWidget::toolObjectsDoubleClickEvent() {
    CanvasGLSettings* view = viewSettings();
    std::shared_ptr<Panel> panel = currentPanel();
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    if (!view || !panel || !tools) return;
    const CanvasGLSettings settings = toolViewSettings(*view, panel);
    switch (tools->currentTool()) {
        case CanvasToolMode::Text: textTool().mouseDoubleClickEvent(input(), settings, panel); break;
        case CanvasToolMode::Crop: {
            Canvas* canvas = panel->canvas(false);
            if (!canvas || tools->cropWidth() == 0 || tools->cropHeight() == 0) break;
            G3D::Vector2 p = input()->curentMousePos();
            settings.viewportSpaceToCanvasSpace(canvas->width(), canvas->height(), p);
            const QRectF crop =
                QRectF(tools->cropOffsetX(), tools->cropOffsetY(), tools->cropWidth(), tools->cropHeight())
                    .normalized();
            if (crop.contains(QPointF(p.x, p.y))) completeCropTool(false);
            break;
        }
        case CanvasToolMode::Translate: {
            Application* app = Application::current();
            Canvas* canvas = currentProject() ? panel->canvas(true) : nullptr;
            std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
            if (!app || !layer || layer->type() != LayerType::Text || !layer->layerText()) break;
            *out << "QCanvasGLWidget::mouseDoubleClickEvent text layer: text tool" << std::endl;
            tools->setCurrentTool(CanvasToolMode::Text);
            textTool().beginEditing(panel, layer);
            app->updateCurrentLayer();
            app->updateTools();
            break;
        }
        default: break;
    }
}

bool QCanvasGLWidget::toolObjectsKeyPressEvent(QKeyEvent* event) {
    if (currentToolMode() != CanvasToolMode::Text || !isActive() || !viewFocused()) return false;
    std::shared_ptr<Panel> panel = currentPanel();
    if (!panel || !panel->canvas(false)) return false;
    return textTool().keyPressEvent(textToolKey(event), event->text().toStdString(), panel);
}
