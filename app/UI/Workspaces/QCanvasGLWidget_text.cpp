// The text tool's completion: each edited copy of a text layer becomes one
// undoable edit of the layer, and the final text is drawn into its pixels.
#include "Application.h"
#include "Canvas.h"
#include "CanvasToolsSettings.h"
#include "DrawSkiaCanvasLayerText.h"
#include "Layer.h"
#include "LayerText.h"
#include "Panel.h"
#include "PasteImageAndTextCommands.h"
#include "Project.h"
#include "QCanvasGLWidget.h"
#include "QuillCoreStreams.h"
#include "Workspace.h"
#include <QString>
#include <ostream>

namespace {
// The placeholder a text layer gets instead of no text at all.
const std::string placeholderText = "Layer Text";

bool blank(const std::string& text) { return QString::fromStdString(text).trimmed().isEmpty(); }
} // namespace

void QCanvasGLWidget::completeTextTool() {
    *out << "QCanvasGLWidget::completeTextTool" << std::endl;
    Application* app = Application::current();
    Workspace* ws = app ? app->workspace() : nullptr;
    Project* project = app ? app->project() : nullptr;
    if (!ws || !project) return;
    std::shared_ptr<CanvasToolsSettings> tools = app->canvasToolsSettings();
    if (!tools || tools->currentTool() != CanvasToolMode::Text) return;
    std::shared_ptr<Panel> panel = project->currentPanel();
    Canvas* canvas = panel ? panel->canvas(true) : nullptr;
    if (canvas) {
        // A copy: the edits replace layers of the canvas while it is walked.
        const std::deque<std::shared_ptr<Layer>> layers = canvas->getLayers();
        for (const std::shared_ptr<Layer>& layer : layers) {
            if (!layer || !layer->worldVisible() || layer->type() != LayerType::Text) continue;
            std::shared_ptr<Layer> copy = project->getTempReplaceLayer(panel->uuid(), layer->uuid(), false);
            std::shared_ptr<Layer> edited = copy ? copy : layer;
            // The copy answers to its layer: the layer's uuid tells whether it is current.
            const bool current = layer->uuid() == canvas->getCurrentLayerUuid();
            std::shared_ptr<LayerText> text = edited->layerText();
            if (text) {
                if (blank(text->text())) {
                    const std::string blanks = text->text();
                    const int units = int(placeholderText.size());
                    text->insertText(placeholderText, 0, units, 0);
                    // The blanks go after it: the layer reads exactly the placeholder.
                    if (!blanks.empty())
                        text->deleteText(units, units + int(blanks.size()), units,
                                         units + int(QString::fromStdString(blanks).size()));
                }
                ws->updateCanvasLayer(canvas, edited);
                bool selectionCleared = false;
                if (current) {
                    if (tools->textSelectionStart() != -1 || tools->textSelectionEnd() != -1) {
                        tools->setTextSelectionStart(-1);
                        tools->setTextSelectionEnd(-1);
                        selectionCleared = true;
                    }
                    tools->setTextCursorPos(-1);
                }
                if (text->needsRedraw() || selectionCleared) {
                    std::shared_ptr<Paragraphs> paragraphs = m_drawLayerText->generateParagraphs(text, -1, -1);
                    if (!paragraphs) continue;
                    m_drawLayerText->rasterizeToLayer(text, paragraphs, edited);
                    ws->updateCanvasLayer(canvas, edited);
                    text->setNeedsRedraw(false);
                    updateGL();
                }
            }
            if (copy && layer->layerText() && copy->layerText() && *layer->layerText() != *copy->layerText())
                ws->runCommand(std::make_shared<ApplyTextEditCommand>(panel->uuid(), layer->uuid(), copy),
                               std::string());
        }
    }
    project->clearAllTempReplaceLayers();
}

void QCanvasGLWidget::cancelTextTool() {
    *out << "QCanvasGLWidget::cancelTextTool " << std::endl;
    // The typed text stays: cancelling commits like completing.
    completeTextTool();
}
