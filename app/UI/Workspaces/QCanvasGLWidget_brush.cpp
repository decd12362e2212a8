// Brush strokes of the canvas view: dabs go into each target panel's draw
// overlay while the button is held; the release records one history entry
// and only then merges the overlays into the target layers.
#include "Application.h"
#include "ApplicationPreferences.h"
#include "ApplyBrushStrokeCommand.h"
#include "BrushPreset.h"
#include "BrushRendering.h"
#include "Canvas.h"
#include "CanvasBrushInterpolation.h"
#include "CanvasPreferences.h"
#include "CanvasToolBase.h"
#include "CanvasToolsSettings.h"
#include "Command.h"
#include "DevelopmentProbe.h"
#include "G3D/Color3.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "QCanvasGLWidget.h"
#include "QCanvasGLWidgetAccess.h"
#include "QWorkspaceWidget.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "WorkspaceGL.h"
#include <QTimer>
#include <algorithm>
#include <ostream>

namespace {
using namespace canvasview;

// Without an application or preferences the answer is false, and strokes on the quick mask then
// keep their plain, uninverted meaning.
bool quickMaskShownAsMask() {
    const Application* app = Application::current();
    const ApplicationPreferences* p = app ? app->preferences() : nullptr;
    return p && p->canvas() && p->canvas()->quickMaskShowAsMask();
}
} // namespace

// Spacing is a share of the brush's diameter, narrowed by how oblong the tip picture is. With
// radius 20, spacing 0.25, shape 1 and a 64 x 32 tip, 0.25 * 0.5 = 0.125, and 2 * 20 * 0.125 gives
// 5 pixels.
float QCanvasGLWidget::brushSpacing(const BrushPreset& preset) {
    float s = preset.spacing();
    if (std::shared_ptr<SimpleImage> texture = preset.sampleTexture())
        if (texture->width > 0 && texture->height > 0)
            s *= float(std::min(texture->width, texture->height)) / float(std::max(texture->width, texture->height));
    s = 2.0f * preset.radius() * s * preset.shape();
    // The floor matters for small brushes: radius 1 with the same tip would give 0.25, which
    // becomes 1.
    return std::max(s, 1.0f);
}

// Chooses between painting and erasing for one step. While the quick mask is shown as a mask, both
// tools work with inverted colour; otherwise the pen's eraser end can turn a paint move into an
// erasing one.
bool QCanvasGLWidget::brushPointerStep(bool paintTool, bool press) {
    CanvasGLSettings* settings = viewSettings();
    const bool quickMask = settings && settings->showQuickMask();
    const bool asMask = quickMask && quickMaskShownAsMask();
    if (press && quickMask) {
        // Painting the shown quick mask edits the selection, which is then in force.
        const bool painted = paintTool ? paintBrushStroke(asMask) : eraseBrushStroke(asMask);
        std::shared_ptr<Panel> panel = currentPanel();
        // Only the current panel's selection mode changes at the press; completeBrushStroke sets
        // it for the other panels as their strokes are merged.
        if (Canvas* canvas = panel ? panel->canvas(false) : nullptr)
            canvas->setSelectionMode(CanvasSelectionMode::QuickMask);
        return painted;
    }
    if (asMask) return paintTool ? paintBrushStroke(true) : eraseBrushStroke(true);
    return paintTool && !m_stylusEraser ? paintBrushStroke(false) : eraseBrushStroke(false);
}

bool QCanvasGLWidget::paintBrushStroke(bool invert) {
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    std::shared_ptr<BrushPreset> preset = tools ? tools->paintBrush() : nullptr;
    if (!preset) return false;
    CanvasGLSettings* settings = viewSettings();
    // Strokes on the shown quick mask are drawn in red whatever colour is chosen. Inverting takes
    // each channel from 1, so red (1, 0, 0) becomes (0, 1, 1).
    G3D::Color3 colour = settings && settings->showQuickMask() ? G3D::Color3(1, 0, 0) : tools->currentToolColorRGB();
    if (invert) colour = G3D::Color3(1 - colour.r, 1 - colour.g, 1 - colour.b);
    return brushStroke(preset, tools->paintBrushMode(), false, colour);
}

// Erasing also lays dabs in the draw overlay, white or, inverted, black, and leaves the target
// layer alone until completeBrushStroke merges the overlay.
bool QCanvasGLWidget::eraseBrushStroke(bool invert) {
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    std::shared_ptr<BrushPreset> preset = tools ? tools->eraseBrush() : nullptr;
    if (!preset) return false;
    return brushStroke(preset, tools->eraseBrushMode(), true, invert ? G3D::Color3(0, 0, 0) : G3D::Color3(1, 1, 1));
}

// Runs one step on every target panel and tells whether any of them got a dab. The interpolations
// must be brought up to date first, because brushStrokePanel refuses a panel that has none.
bool QCanvasGLWidget::brushStroke(const std::shared_ptr<BrushPreset>& preset, CanvasToolBrushMode mode, bool erase,
                                  const G3D::Color3& colour) {
    std::deque<std::shared_ptr<Panel>> targets;
    collectTargetPanels(targets, false);
    updateBrushInterpolations(targets);
    bool touched = false;
    for (const std::shared_ptr<Panel>& panel : targets)
        if (panel && brushStrokePanel(panel, preset, mode, erase, colour)) touched = true;
    // The queued pointer samples are dropped only after the loop: each panel's freeform step reads
    // the same queue, so clearing it earlier would leave later panels with just the current
    // position.
    clearHistory();
    return touched;
}

// Matches the map to the current targets. A panel that stays a target keeps its interpolation, and
// with it the running curve; a new one starts fresh, and one no longer targeted loses its state.
void QCanvasGLWidget::updateBrushInterpolations(const std::deque<std::shared_ptr<Panel>>& targets) {
    auto previous = std::move(m_brushInterpolations);
    m_brushInterpolations.clear();
    for (const std::shared_ptr<Panel>& panel : targets) {
        if (!panel) continue;
        auto it = previous.find(panel->uuid());
        m_brushInterpolations[panel->uuid()] =
            it != previous.end() ? it->second : std::make_shared<CanvasBrushInterpolation>();
    }
}

// Ends the curves but keeps the objects, and drops dabs still waiting for a successor. Call it
// after the flush at the release, or the last dab of a direction-following brush is lost.
void QCanvasGLWidget::resetBrushInterpolations() {
    for (auto& [uuid, interpolation] : m_brushInterpolations)
        if (interpolation) interpolation->reset();
    m_strokeDabs.clear();
}

// Turns the pointer's samples into dab positions, passes freeform dabs through the panel's queue,
// and renders what comes out into the panel's draw overlay. It gives false when a precondition
// fails or no tile was touched, which is normal for a move shorter than the dab spacing.
bool QCanvasGLWidget::brushStrokePanel(const std::shared_ptr<Panel>& panel, const std::shared_ptr<BrushPreset>& preset,
                                       CanvasToolBrushMode mode, bool erase, const G3D::Color3& colour) {
    Project* project = currentProject();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    auto found = panel ? m_brushInterpolations.find(panel->uuid()) : m_brushInterpolations.end();
    CanvasGLSettings* settings = viewSettings();
    if (!project || !canvas || found == m_brushInterpolations.end() || !settings || !preset) return false;
    CanvasBrushInterpolation& interpolation = *found->second;
    const float spacing = brushSpacing(*preset);
    const ViewportInputBase& in = *input();
    std::vector<G3D::Vector2> positions, tilts;
    std::vector<float> pressures;
    Application* app = Application::current();
    const bool shift = app && app->shiftModifier();
    const bool freeform = mode == CanvasToolBrushMode::Freeform;
    if (m_flushingStrokeDabs) {
        // The pen lifted: the rest of a smoothed curve to the last sample,
        // then the dab still waiting.
        if (freeform)
            interpolation.brushFreeformEnd(positions, pressures, tilts,
                                           preset->radiusDynamics() == BrushDynamicsMode::PenPressure, spacing);
    } else if (in.mouseLeft() && freeform) {
        const bool flow = preset->flowDynamics() == BrushDynamicsMode::PenPressure;
        const bool radius = preset->radiusDynamics() == BrushDynamicsMode::PenPressure;
        const auto& queued = historyPositions();
        // Several pointer samples may have gathered since the last step; feeding them in order
        // keeps a fast curve round. A sample without its own recorded pressure or tilt takes the
        // input's current value.
        if (!queued.empty()) {
            for (size_t i = 0; i < queued.size(); ++i)
                interpolation.brushFreeformInterpolation(
                    canvas, *settings, in, positions, pressures, tilts, flow, radius, preset->smoothing(), spacing,
                    queued[i], i < historyPressures().size() ? historyPressures()[i] : in.tabletPressure(),
                    i < historyTilts().size() ? historyTilts()[i] : in.tabletTilt());
        } else {
            interpolation.brushFreeformInterpolation(canvas, *settings, in, positions, pressures, tilts, flow, radius,
                                                     preset->smoothing(), spacing, in.curentMousePos(),
                                                     in.tabletPressure(), in.tabletTilt());
        }
    } else if (mode == CanvasToolBrushMode::Line) {
        // The line, rectangle and circle modes yield positions only, so their batch goes to the
        // renderer with empty pressures and tilts.
        interpolation.brushLineInterpolation(canvas, *settings, in, positions, spacing, shift);
    } else if (mode == CanvasToolBrushMode::Rectangle) {
        interpolation.brushRectangleInterpolation(canvas, *settings, in, positions, spacing, shift);
    } else if (mode == CanvasToolBrushMode::Circle) {
        interpolation.brushCircleInterpolation(canvas, *settings, in, positions, spacing, shift);
    }
    // The previous pointer position is converted in place to canvas space, as the dab positions
    // are, because it serves as the point before the batch's first dab.
    G3D::Vector2 previous = in.prevMousePos();
    settings->viewportSpaceToCanvasSpace(canvas->width(), canvas->height(), previous);
    StrokeDabQueue::Batch batch;
    if (freeform) {
        StrokeDabQueue& queue = m_strokeDabs[panel->uuid()];
        // A brush that follows the stroke's direction needs the next point to turn its dab, so the
        // newest dab is held back until the next step. At the release nothing is held; if the
        // curve's end gave no positions, the queue gives up the dab it has.
        const bool holdLast = BrushRendering::usesDirection(*preset);
        const bool taken =
            m_flushingStrokeDabs && positions.empty()
                ? queue.flush(batch)
                : queue.take(positions, pressures, tilts, previous, holdLast && !m_flushingStrokeDabs, batch);
        // Nothing is ready to draw in this step; a held dab stays in the queue for the next one.
        if (!taken) return false;
    } else {
        if (positions.empty()) return false;
        batch.points = std::move(positions);
        batch.pressures = std::move(pressures);
        batch.tilts = std::move(tilts);
        batch.before = previous;
    }

    std::shared_ptr<Layer> overlay = project->getDrawOverlayLayer(panel->uuid(), true);
    std::shared_ptr<Layer> limit;
    // A quick mask that is in force but not shown limits where dabs land. When it is shown it is
    // itself being painted, so it must not limit the stroke.
    if (canvas->selectionMode() == CanvasSelectionMode::QuickMask && !settings->showQuickMask())
        limit = canvas->getQuickMaskLayer();
    if (preset->lockTransparency()) {
        std::string target;
        // With locked transparency the layer the stroke is meant for serves as the limit.
        targetLayerUuid(panel->uuid(), target);
        limit = canvas->getLayer(target);
    }
    std::unordered_set<int> touched;
    BrushRendering::brushRender(overlay, touched, batch.points, batch.pressures, batch.tilts, batch.before,
                                in.pressMouseDir(), limit, erase, colour, G3D::Color3(0, 0, 0), preset, -1,
                                batch.hasNext ? &batch.next : nullptr);
    // The opacity is kept on the overlay, and completeBrushStroke reads it back for the merge, so
    // preview and result use the same value.
    overlay->setOpacity(preset->opacity());
    // The test for the stroke's first dab works only while this step's tiles are not yet in the
    // set, so it must stay ahead of the insert.
    if (m_brushStrokeTiles.empty() && !touched.empty()) DevelopmentProbe::pressStage("dab");
    // Queued only: every caller draws the frame once its dabs are in.
    if (WorkspaceGL* gl = workspaceGL()) gl->updateCanvasTiles(canvas, touched);
    // One set gathers the tiles of all panels and steps. At the release an empty set means that
    // nothing was painted, and the full set tells which tiles to refresh.
    m_brushStrokeTiles.insert(touched.begin(), touched.end());
    return !touched.empty();
}

// Finishes the stroke in a fixed order: draw the remaining dabs, record the history entry, merge
// the overlays, then clear and announce them. The overlays must keep their dabs until the merge is
// done.
void QCanvasGLWidget::completeBrushStroke() {
    if (!m_brushStrokeActive) return;
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    const CanvasToolMode tool = tools ? tools->currentTool() : CanvasToolMode::None;
    // Missing tool settings count as no tool and leave here too, so tools is not null from this
    // point on.
    if (tool != CanvasToolMode::Paint && tool != CanvasToolMode::Eraser) return;
    m_brushStrokeStarted = m_brushStrokeActive = false;
    Project* project = currentProject();
    QWorkspaceWidget* ws = workspace();
    CanvasGLSettings* settings = viewSettings();
    const bool quickMask = settings && settings->showQuickMask();
    const bool asMask = quickMask && quickMaskShownAsMask();

    std::deque<std::shared_ptr<Panel>> targets;
    collectTargetPanels(targets, false);
    auto targetLayer = [&](const std::shared_ptr<Panel>& panel) -> std::shared_ptr<Layer> {
        Canvas* canvas = panel ? panel->canvas(true) : nullptr;
        if (!canvas) return nullptr;
        std::string uuid;
        targetLayerUuid(panel->uuid(), uuid);
        // The layer is looked up by the same call that brushStrokePanel uses for locked
        // transparency, so both mean the same target.
        std::shared_ptr<Layer> layer = canvas->getLayer(uuid);
        // Only bitmap layers take strokes: a text or group layer's pixels
        // are made again from what it holds.
        return layer && layer->type() == LayerType::Bitmap && layer->worldVisible() && layer->worldEditable() ? layer
                                                                                                              : nullptr;
    };
    bool anyQualifies = false;
    for (const std::shared_ptr<Panel>& panel : targets) {
        if (project && panel) project->getDrawOverlayLayer(panel->uuid(), true);
        if (targetLayer(panel)) anyQualifies = true;
    }
    const CanvasToolBrushMode mode = tool == CanvasToolMode::Paint ? tools->paintBrushMode() : tools->eraseBrushMode();
    // The shape modes draw their dabs here in one step, and only if some target layer can take
    // them.
    if (mode != CanvasToolBrushMode::Freeform && anyQualifies) {
        const bool eraseStep = tool == CanvasToolMode::Paint ? (asMask || m_stylusEraser) : !asMask;
        eraseStep ? eraseBrushStroke(false) : paintBrushStroke(false);
    } else if (mode == CanvasToolBrushMode::Freeform) {
        // The last dab of each panel's stroke, as the moves drew the others.
        m_flushingStrokeDabs = true;
        // Passing press as false repeats the choice the moves made between painting and erasing,
        // while the flag makes brushStrokePanel flush its queue instead of sampling the pointer.
        brushPointerStep(tool == CanvasToolMode::Paint, false);
        m_flushingStrokeDabs = false;
    }
    updateGL();

    // The press paints nothing on a layer it may not change (locked, hidden,
    // not a bitmap): such a stroke leaves no entry, whatever other panels take.
    const bool painted = !m_brushStrokeTiles.empty();
    std::deque<std::shared_ptr<Command>> children;
    std::vector<std::pair<std::shared_ptr<Panel>, std::shared_ptr<Layer>>> merges;
    for (const std::shared_ptr<Panel>& panel : targets) {
        if (!panel || !project || !painted) continue;
        std::shared_ptr<Layer> layer = targetLayer(panel);
        if (!layer) continue;
        panel->setChangedSinceSave(true);
        panel->setCanvasPreviewChanged(true);
        // The command is handed the overlay while it still holds the dabs, as the overlay is
        // emptied further down.
        children.push_back(std::make_shared<ApplyBrushStrokeCommand>(
            panel->uuid(), layer->uuid(), project->getDrawOverlayLayer(panel->uuid(), true), tool));
        // The layer is remembered with its panel, so the merge does not look the target up again
        // after the command has run.
        merges.emplace_back(panel, layer);
    }
    if (ws && !children.empty()) {
        // However many panels took the stroke, they share one entry: three panels give three child
        // commands that are undone together.
        ws->runCommand(
            std::make_shared<CompoundCommand>(
                children, tool == CanvasToolMode::Paint ? "Paint Brush Stroke" : "Eraser Brush Stroke", false),
            std::string());
    } else if (ws && !targets.empty() && !anyQualifies) {
        // No layer would take the stroke: no history entry, and the person
        // learns why. A stroke too small to leave a dab is refused by nobody.
        std::shared_ptr<Panel> panel = currentPanel();
        Canvas* canvas = panel ? panel->canvas(false) : nullptr;
        std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
        const bool paint = tool == CanvasToolMode::Paint;
        showLayerRefused(ws, paint ? "Canvas Paint Brush Tool:" : "Canvas Eraser Brush Tool:",
                         layer && layer->worldVisible(), paint ? "painted" : "erased");
    }

    // Done once the last dabs are drawn, so that the next stroke does not join on to the end of
    // this one.
    resetBrushInterpolations();
    std::shared_ptr<BrushPreset> paintPreset = tools->paintBrush();
    const bool behind = paintPreset && paintPreset->behind();
    for (auto& [panel, layer] : merges) {
        Canvas* canvas = panel->canvas(false);
        std::shared_ptr<Layer> overlay = project->getDrawOverlayLayer(panel->uuid(), true);
        const float opacity = overlay->opacity();
        // While the quick mask is shown the stroke goes into the mask instead of the layer; a
        // canvas without a mask layer is skipped.
        std::shared_ptr<Layer> into = quickMask && canvas ? canvas->getQuickMaskLayer() : layer;
        if (!into) continue;
        // On a layer, Paint erases only with the pen's eraser end, and Eraser always does. On a
        // quick mask shown as a mask the roles swap: Paint takes away from it and Eraser adds to
        // it. On one shown otherwise, Paint adds and Eraser takes away.
        const bool erases =
            tool == CanvasToolMode::Paint ? (quickMask ? asMask : m_stylusEraser) : !(quickMask && asMask);
        if (erases) {
            into->eraseLayer(overlay, opacity);
        } else if (tool == CanvasToolMode::Eraser || paintPreset || quickMask) {
            overlay->generateBoundingBox();
            into->compositeLayer(overlay, behind, opacity, LayerBlendType(0));
        }
        if (quickMask && canvas) canvas->setSelectionMode(CanvasSelectionMode::QuickMask);
    }
    // Every emptied overlay is announced, merged or not: a stroke on a
    // locked layer would otherwise stay on screen.
    for (const std::shared_ptr<Panel>& panel : targets) {
        // Each target's canvas is told of the whole tile set, which may include tiles only another
        // panel's dabs touched.
        if (!project || !panel) continue;
        if (std::shared_ptr<Layer>& overlay = project->getDrawOverlayLayer(panel->uuid(), true)) overlay->clearLayer();
        Canvas* canvas = panel->canvas(false);
        if (ws && canvas) ws->updateCanvasTiles(canvas, m_brushStrokeTiles);
    }
    // Emptied last, because the refresh above still needs it; the next stroke must start with an
    // empty set to recognise its first dab.
    m_brushStrokeTiles.clear();

    if (m_brushUpdateDelayTimer)
        *out << "-----  Cancel timer (Release) -----  " << m_brushUpdateDelayTimer->remainingTime() << std::endl;
    *out << "+++++ Start timer +++++" << std::endl;
    // Panels are appended without a check for duplicates, so the same panel can be listed more
    // than once when strokes follow each other quickly.
    for (const std::shared_ptr<Panel>& panel : targets)
        if (panel) m_brushUpdatePanelUuids.push_back(panel->uuid());
    // The single-shot timer is replaced at each release, so the wait of 1000 ms counts from the
    // latest stroke: releases at 0 and 600 ms lead to one timeout at about 1600 ms.
    replaceTimer(m_brushUpdateDelayTimer, 1000, &QCanvasGLWidget::setBrushUpdateDelayTimer, true);
}
