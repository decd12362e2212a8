/*
 * Runs the live preview shared by the effect widgets and keeps the slider rows of their forms in
 * step. A changed control leads through updatePreview to startPreview, which stops the running
 * thread, gathers the layers on the GUI thread and starts a new one. Finished tiles come back as
 * queued calls that write them into the working copies and refresh the canvas tiles. stopPreview
 * ends the run, raises the generation number so that late tiles are dropped, and clears the
 * working copies.
 */
#include "UI/Dialogs/QEffectWidget.h"
#include "Application.h"
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "DrawGLCanvas.h"
#include "Effect.h"
#include "EffectThreadTiles.h"
#include "GenerateGLCanvasTileTextures.h"
#include "Layer.h"
#include "Panel.h"
#include "PixelCommandUtils.h"
#include "Project.h"
#include "UI/Dialogs/QEffectPreviewThread.h"
#include "UI/QWidgetUtils.h"
#include "UI/Workspaces/QCanvasGLWidget.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

namespace {

Project* openProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

// Null without an application, and also when its workspace is of another type, which the dynamic
// cast finds out.
QWorkspaceWidget* workspaceWidget() {
    Application* app = Application::current();
    return app ? dynamic_cast<QWorkspaceWidget*>(app->workspace()) : nullptr;
}

} // namespace

// All four corners are mapped, because a view that turns or mirrors the canvas can put any of them
// at an edge. Corners landing on (10,0), (60,20), (0,50) and (50,70) give the box from (0,0) to
// (60,70). The first corner seeds the bounds, so the zeros they start with do not count. The
// result is not clipped to the canvas.
G3D::Rect2D visibleCanvasArea(const CanvasBaseSettings& view, int canvasWidth, int canvasHeight) {
    const float w = float(view.width()), h = float(view.height());
    const G3D::Vector2 corners[] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (size_t i = 0; i < 4; ++i) {
        G3D::Vector2 p = corners[i];
        view.viewportSpaceToCanvasSpace(canvasWidth, canvasHeight, p);
        x0 = i ? std::min(x0, p.x) : p.x;
        y0 = i ? std::min(y0, p.y) : p.y;
        x1 = i ? std::max(x1, p.x) : p.x;
        y1 = i ? std::max(y1, p.y) : p.y;
    }
    return G3D::Rect2D::xyxy(x0, y0, x1, y1);
}

QEffectWidget::QEffectWidget(QWidget* parent) : QWidget(parent) {}

// The thread has to end first: Qt does not allow a running QThread to be destroyed, and the run
// works with layers tied to the working copies being cleared.
QEffectWidget::~QEffectWidget() {
    waitForPreview();
    if (Project* project = openProject()) project->clearAllTempReplaceLayers();
    m_previewThread.reset();
}

QString QEffectWidget::effectName() const { return tr("Effect"); }

QCanvasGLWidget* QEffectWidget::canvasGLWidget() {
    QWorkspaceWidget* ws = workspaceWidget();
    WorkspaceGL* gl = ws ? ws->workspaceGL() : nullptr;
    QCanvasViewWidget* view = gl ? gl->canvasViewWidget() : nullptr;
    return view ? view->canvasGLWidget() : nullptr;
}

bool QEffectWidget::updatePreview() {
    if (!m_livePreview) return false;
    // Counts the request even when startPreview then finds no open canvas and does nothing.
    ++m_previewRequests;
    startPreview(createEffect());
    return true;
}

// Blocks the caller until the tiles in progress are done. The run must therefore hand over its
// tiles by queued calls; a call that waited for the GUI thread would lock both threads up here.
void QEffectWidget::waitForPreview() {
    if (m_previewThread && !m_previewThread->isFinished()) {
        m_previewThread->requestInterruption();
        m_previewThread->wait();
    }
}

void QEffectWidget::startPreview(std::shared_ptr<Effect> effect) {
    Project* project = openProject();
    std::shared_ptr<Panel> panel = project ? project->currentPanel() : nullptr;
    Canvas* canvas = panel ? panel->canvas(true) : nullptr;
    if (!canvas) return;
    // Assigning the new thread below releases the old one, which must have finished by then.
    waitForPreview();
    m_previewThread = std::make_shared<QEffectPreviewThread>(std::move(effect));

    // Everything the run reads is gathered here, on the GUI thread: the
    // working copies, the layers' tiles and the part of the canvas in view.
    QCanvasGLWidget* view = canvasGLWidget();
    std::vector<std::shared_ptr<EffectPreviewLayer>> layers;
    // Without a canvas view the list stays empty, and the run ends without computing a tile.
    if (view) {
        view->allocateTempLayers();
        const CanvasGLSettings* settings = view->viewSettings();
        const G3D::Rect2D visible = settings ? visibleCanvasArea(*settings, canvas->width(), canvas->height())
                                             : G3D::Rect2D::xyxy(0, 0, float(canvas->width()), float(canvas->height()));
        // The mask is fetched once and shared by the layers of the run.
        const std::shared_ptr<Layer> mask = shareTiles(PixelCommandUtils::activeMask(*canvas));
        for (const auto& [uuid, replacement] : project->getTempReplaceLayers(panel->uuid(), true)) {
            std::shared_ptr<Layer> source = canvas->getLayer(uuid);
            if (!source || source->type() != LayerType::Bitmap || !replacement) continue;
            auto layer = std::make_shared<EffectPreviewLayer>();
            layer->uuid = uuid;
            layer->source = shareTiles(source);
            layer->mask = mask;
            layer->result = std::make_shared<Layer>(source->label(), LayerType::Bitmap);
            layer->replacement = replacement;
            // The keys are noted now, since the working copy can change on the GUI thread while
            // the run is under way.
            for (const auto& [key, tile] : replacement->tiles())
                if (tile && tile->pixels && !tile->empty) layer->replacementKeys.push_back(key);
            layer->visible = visible;
            layers.push_back(std::move(layer));
        }
    }
    m_previewThread->setLayers(std::move(layers));

    // Finished tiles reach the working copies on the GUI thread, in order;
    // those of a preview stopped meanwhile are dropped.
    const int generation = m_generation;
    // Copied so that the queued call can tell whether the user has changed panels meanwhile. The
    // tiles are applied in that case too; just the canvas update is skipped.
    const std::string panelUuid = panel->uuid();
    QPointer<QEffectWidget> self(this);
    m_previewThread->setTileReceiver(
        [self, generation, panelUuid](const std::shared_ptr<EffectPreviewLayer>& layer, const std::vector<int>& keys) {
            QMetaObject::invokeMethod(
                self,
                [self, generation, panelUuid, layer, keys] {
                    if (!self || self->m_generation != generation) return;
                    applyPreviewTiles(*layer, keys);
                    Project* project = openProject();
                    std::shared_ptr<Panel> panel = project ? project->currentPanel() : nullptr;
                    QWorkspaceWidget* ws = workspaceWidget();
                    if (!panel || panel->uuid() != panelUuid || !ws || !ws->workspaceGL()) return;
                    ws->workspaceGL()->updateCanvasTiles(panel->canvas(false),
                                                         std::unordered_set<int>(keys.begin(), keys.end()));
                },
                Qt::QueuedConnection);
        });
    if (view)
        connect(m_previewThread.get(), &QEffectPreviewThread::updateGL, view, &QCanvasGLWidget::updateGL,
                Qt::QueuedConnection);
    m_previewThread->start(QThread::InheritPriority);
}

void QEffectWidget::stopPreview(bool refresh) {
    // With the thread ended, no more tiles can be queued, so raising the number next covers those
    // still waiting. Clearing the copies comes after both.
    waitForPreview();
    ++m_generation;
    Project* project = openProject();
    if (project) project->clearAllTempReplaceLayers();
    if (!refresh) return;
    QWorkspaceWidget* ws = workspaceWidget();
    WorkspaceGL* gl = ws ? ws->workspaceGL() : nullptr;
    if (!gl) return;
    if (project && project->currentPanel() && gl->tileTextureGenerator()) gl->tileTextureGenerator()->setNeedsRebuild();
    if (gl->drawGLCanvas()) gl->drawGLCanvas()->setNeedsRefresh();
    if (QCanvasGLWidget* view = canvasGLWidget()) view->updateGL();
}

QEffectWidget::SliderRow QEffectWidget::sliderRow(QWidget* form, QVBoxLayout* vertical, const char* labelName,
                                                  const char* layoutName, const char* sliderName, int sliderMin,
                                                  int sliderMax, const char* spinBoxName, double spinMin,
                                                  double spinMax, int decimals) {
    SliderRow row;
    row.label = new QLabel(form);
    row.label->setObjectName(labelName);
    vertical->addWidget(row.label);
    row.layout = new QHBoxLayout();
    row.layout->setObjectName(layoutName);
    row.slider = new QSlider(form);
    row.slider->setObjectName(sliderName);
    row.slider->setRange(sliderMin, sliderMax);
    row.slider->setOrientation(Qt::Horizontal);
    row.layout->addWidget(row.slider);
    row.spinBox = new QDoubleSpinBox(form);
    row.spinBox->setObjectName(spinBoxName);
    row.spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Set before the range, because QDoubleSpinBox rounds its limits to the decimals in force.
    row.spinBox->setDecimals(decimals);
    row.spinBox->setRange(spinMin, spinMax);
    row.layout->addWidget(row.spinBox);
    vertical->addLayout(row.layout);
    return row;
}

// The conversion cuts the fraction off: 12.7 gives 12 and -45.5 gives -45. Were the slider's
// signals not blocked, it would write the 12 back into the spin box and start a second preview.
void QEffectWidget::spinBoxChanged(QSlider* partner, double value) {
    setWidgetValue(partner, int(value), true);
    updatePreview();
}

void QEffectWidget::sliderChanged(QDoubleSpinBox* partner, int value) {
    setWidgetValue(partner, double(value), true);
    updatePreview();
}
