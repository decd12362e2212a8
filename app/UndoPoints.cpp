/*
 * Implements undo for edits that are made directly on the document, by keeping values from before
 * and after the edit and writing them back. An add...UndoPoint function compares its merge key
 * with the newest queue entry and, unless they match, hands a new command to the workspace. Each
 * command's undo first captures the current values for redo and then writes the earlier ones; redo
 * only writes, so it depends on an undo having run. captureUndo has to come before the edit, since
 * it takes the before-values and, in the commands, the workspace pointer. Project-wide commands
 * look up the open project at every step instead of holding it.
 */
#include "UndoPoints.h"
#include "Application.h"
#include "Canvas.h"
#include "Layer.h"
#include "OverlayText.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "UI/Workspaces/QCanvasGLWidget.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "Workspace.h"
#include <ostream>

namespace {

// Null without an application or without an open project, so callers test the result before using
// it.
Project* openProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

void notifyCanvas() {
    if (Application* app = Application::current()) app->updateCanvas();
}

// Flags the panel the workspace holds at the time of the call. A null workspace or an empty panel
// slot is accepted and leaves nothing flagged.
void flagShownPanelChanged(Workspace* workspace) {
    if (!workspace) return;
    if (std::shared_ptr<Panel>& shown = workspace->panel()) shown->setChangedSinceSave(true);
}

} // namespace

// ---- layer rename -------------------------------------------------------------

RenameLayerUndoAction::RenameLayerUndoAction(std::shared_ptr<Layer> layer) : m_layer(std::move(layer)) {}

RenameLayerUndoAction::~RenameLayerUndoAction() = default;

// Keeps the uuid beside the label because undo and redo find the layer by uuid in the shown
// canvas, not through m_layer. Without a layer both strings stay empty.
void RenameLayerUndoAction::captureUndo(Workspace* workspace) {
    m_workspace = workspace;
    if (!m_layer) return;
    m_beforeUuid = m_layer->uuid();
    m_beforeLabel = m_layer->label();
    *out << "RenameLayerUndoAction::captureUndo " << m_beforeUuid << " " << m_beforeLabel << std::endl;
}

// Reads the label as it stands now, after the edit. If there is no shown panel, loaded canvas or
// matching layer, it returns early and the after-values keep what they held.
void RenameLayerUndoAction::captureRedo() {
    if (!m_workspace || !m_workspace->panel()) return;
    std::shared_ptr<Panel> shown = m_workspace->panel();
    shown->setChangedSinceSave(true);
    // The panel is asked for its canvas only when one is loaded; otherwise there is no layer to
    // read.
    Canvas* canvas = shown->canvasLoaded() ? shown->canvas(false) : nullptr;
    if (!canvas) return;
    std::shared_ptr<Layer> layer = canvas->getLayer(m_beforeUuid);
    if (!layer) return;
    m_afterUuid = layer->uuid();
    m_afterLabel = layer->label();
    *out << "RenameLayerUndoAction::captureRedo " << m_afterUuid << " " << m_afterLabel << std::endl;
}

// The current label has to be captured before it is overwritten, or redo would have nothing to
// restore. With "Sky" renamed to "Clouds", captureRedo stores "Clouds" and setLabel then puts
// "Sky" back.
void RenameLayerUndoAction::undo() {
    captureRedo();
    if (!m_workspace || !m_workspace->panel()) return;
    std::shared_ptr<Panel> shown = m_workspace->panel();
    shown->setChangedSinceSave(true);
    Canvas* canvas = shown->canvasLoaded() ? shown->canvas(false) : nullptr;
    if (!canvas) return;
    // A shown canvas that has no layer of this uuid is left as it is, though the canvas update
    // below still runs.
    if (std::shared_ptr<Layer> layer = canvas->getLayer(m_beforeUuid)) {
        layer->setLabel(m_beforeLabel);
        *out << "RenameLayerUndoAction::undo " << m_beforeUuid << " " << m_beforeLabel << std::endl;
    }
    notifyCanvas();
}

// Does not capture again: at this point the layer carries the before-label, and reading it would
// destroy the after-label that undo stored.
void RenameLayerUndoAction::redo() {
    flagShownPanelChanged(m_workspace);
    Canvas* canvas = m_workspace ? m_workspace->canvas() : nullptr;
    if (!canvas) return;
    if (std::shared_ptr<Layer> layer = canvas->getLayer(m_afterUuid)) {
        layer->setLabel(m_afterLabel);
        *out << "RenameLayerUndoAction::redo " << m_afterUuid << " " << m_afterLabel << std::endl;
    }
    notifyCanvas();
}

// ---- panel texts ---------------------------------------------------------------

PanelInfoTextEditUndoAction::PanelInfoTextEditUndoAction(std::shared_ptr<Panel> panel) : m_panel(std::move(panel)) {}

PanelInfoTextEditUndoAction::~PanelInfoTextEditUndoAction() = default;

// The list order is action, dialogue, camera, notes, the same as in captureRedo and as the indices
// in write.
void PanelInfoTextEditUndoAction::captureUndo(Workspace* workspace) {
    m_workspace = workspace;
    if (m_panel)
        m_before = {m_panel->actionText(), m_panel->dialogueText(), m_panel->cameraText(), m_panel->notesText()};
}

void PanelInfoTextEditUndoAction::captureRedo() {
    if (m_panel)
        m_after = {m_panel->actionText(), m_panel->dialogueText(), m_panel->cameraText(), m_panel->notesText()};
}

// Index n must mean the same text here as in the two capture lists. All four are strings, so a
// swapped pair would compile and put, say, camera text into the notes.
void PanelInfoTextEditUndoAction::write(const Texts& texts) {
    if (!m_panel) return;
    m_panel->setActionText(texts[0]);
    m_panel->setDialogueText(texts[1]);
    m_panel->setCameraText(texts[2]);
    m_panel->setNotesText(texts[3]);
}

// captureRedo must precede write, which replaces all four texts at once. The texts go to the panel
// held by this command, whichever panel is shown.
void PanelInfoTextEditUndoAction::undo() {
    flagShownPanelChanged(m_workspace);
    captureRedo();
    write(m_before);
    notifyCanvas();
}

// Before the first undo m_after holds four empty strings, so redo is only meaningful after an
// undo.
void PanelInfoTextEditUndoAction::redo() {
    flagShownPanelChanged(m_workspace);
    write(m_after);
    notifyCanvas();
}

// ---- project settings -------------------------------------------------------------

ProjectValuesUndoAction::~ProjectValuesUndoAction() = default;

// The derived class decides through read which values are kept; `false` selects its before-set and
// `true` its after-set. Without a project the before-set keeps its initial values.
void ProjectValuesUndoAction::captureUndo(Workspace* workspace) {
    m_workspace = workspace;
    if (Project* project = openProject()) read(*project, false);
}

void ProjectValuesUndoAction::captureRedo() {
    if (Project* project = openProject()) read(*project, true);
}

// Reads the after-set first, because write changes the very values that redo needs later.
void ProjectValuesUndoAction::undo() {
    Project* project = openProject();
    if (!project) return;
    read(*project, true);
    write(*project, false);
    notifyCanvas();
}

// Writes without reading, so the after-set taken by the last undo survives repeated undo and redo.
void ProjectValuesUndoAction::redo() {
    Project* project = openProject();
    if (!project) return;
    write(*project, true);
    notifyCanvas();
}

// Fills the chosen array by position, so this order is the meaning of the indices in write.
// Without settings the array stays unchanged.
void ProjectCanvasViewSettingsAction::read(Project& project, bool after) {
    std::shared_ptr<ProjectSettings> s = project.settings();
    if (!s) return;
    (after ? m_after : m_before) = {s->showActionSafeRegion(), s->showTitleSafeRegion(), s->showCanvasOrigin(),
                                    s->showPanelName(),        s->showPanelTimeCode(),   s->showPanelFocalLength(),
                                    s->showPanelDialogue(),    s->showPanelAction(),     s->showPanelCamera(),
                                    s->showPanelTagColor()};
}

// Takes the flags in the order read stored them: showPanelTimeCode is fifth there and so f[4]
// here. A flag added in one place needs the same position in the other and a larger Flags array.
void ProjectCanvasViewSettingsAction::write(Project& project, bool after) {
    std::shared_ptr<ProjectSettings> s = project.settings();
    if (!s) return;
    const Flags& f = after ? m_after : m_before;
    s->setShowActionSafeRegion(f[0]);
    s->setShowTitleSafeRegion(f[1]);
    s->setShowCanvasOrigin(f[2]);
    s->setShowPanelName(f[3]);
    s->setShowPanelTimeCode(f[4]);
    s->setShowPanelFocalLength(f[5]);
    s->setShowPanelDialogue(f[6]);
    s->setShowPanelAction(f[7]);
    s->setShowPanelCamera(f[8]);
    s->setShowPanelTagColor(f[9]);
}

// These values sit on the project itself, so no settings object is needed. The braces fill Naming
// in its declaration order: scheme, start, step, inbetween, padding.
void ProjectPanelNamingSettingsAction::read(Project& project, bool after) {
    (after ? m_after : m_before) = {project.namingScheme(), project.numSchemeStart(), project.numSchemeIncreament(),
                                    project.numSchemeInbetweenIncreament(), project.numSchemePadding()};
}

// Restores the whole scheme, not just the edited value, so the numbering parts return as the set
// that was captured together.
void ProjectPanelNamingSettingsAction::write(Project& project, bool after) {
    const Naming& n = after ? m_after : m_before;
    project.setNamingScheme(n.scheme);
    project.setNumSchemeStart(n.start);
    project.setNumSchemeIncreament(n.step);
    project.setNumSchemeInbetweenIncreament(n.inbetween);
    project.setNumSchemePadding(n.padding);
}

// Stores by field name, so the order of lines is free here. A further setting needs a field in
// View and a line in both read and write, or undo would pass it over.
void ProjectPanelViewSettingsAction::read(Project& project, bool after) {
    std::shared_ptr<ProjectSettings> s = project.settings();
    if (!s) return;
    View& v = after ? m_after : m_before;
    v.canvasBackground = s->canvasBackgroundColor();
    v.stageBackground = s->stageBackgroundColor();
    v.gamma = s->stageCameraGamma();
    v.sensitivity = s->stageCameraSensitivity();
    v.lightColor = s->stageCameraLightColor();
    v.lightIntensity = s->stageCameraLightIntensity();
    v.environmentIntensity = s->stageEnvironmentLightIntensity();
    v.occlusionIntensity = s->stageAmbientOcclusionIntensity();
    v.occlusionRadius = s->stageAmbientOcclusionRadius();
    v.occlusionBias = s->stageAmbientOcclusionBias();
    v.bloom = s->stageBloom();
    v.layerPreview = s->stageLayerPreview();
    v.layerBrightness = s->stageLayerBrightness();
    v.layerContrast = s->stageLayerContrast();
}

// Writes back all fourteen values, so one that changed after captureUndo without an undo point of
// its own is reverted along with the edited one.
void ProjectPanelViewSettingsAction::write(Project& project, bool after) {
    std::shared_ptr<ProjectSettings> s = project.settings();
    if (!s) return;
    const View& v = after ? m_after : m_before;
    s->setCanvasBackgroundColor(v.canvasBackground);
    s->setStageBackgroundColor(v.stageBackground);
    s->setStageCameraGamma(v.gamma);
    s->setStageCameraSensitivity(v.sensitivity);
    s->setStageCameraLightColor(v.lightColor);
    s->setStageCameraLightIntensity(v.lightIntensity);
    s->setStageEnvironmentLightIntensity(v.environmentIntensity);
    s->setStageAmbientOcclusionIntensity(v.occlusionIntensity);
    s->setStageAmbientOcclusionRadius(v.occlusionRadius);
    s->setStageAmbientOcclusionBias(v.occlusionBias);
    s->setStageBloom(v.bloom);
    s->setStageLayerPreview(v.layerPreview);
    s->setStageLayerBrightness(v.layerBrightness);
    s->setStageLayerContrast(v.layerContrast);
}

// ---- panel order ---------------------------------------------------------------------

ProjectReorderPanelUndoAction::ProjectReorderPanelUndoAction(std::shared_ptr<Panel> panel)
    : m_panel(std::move(panel)) {}

ProjectReorderPanelUndoAction::~ProjectReorderPanelUndoAction() = default;

// Describes a position by the uuid of the panel in front rather than by an index. In the order A,
// B, C, D, panel C records B, and panel A records an empty predecessor. Without a panel or an open
// project both strings stay as they were.
void ProjectReorderPanelUndoAction::record(std::string& uuid, std::string& predecessor, const char* step) const {
    Project* project = openProject();
    if (!m_panel || !project) return;
    uuid = m_panel->uuid();
    // The string may still hold the result of an earlier capture; a panel now in first place must
    // end up with an empty one.
    predecessor.clear();
    // Walking from the front: the last panel met before this one (the last
    // of the list when the panel is not in it).
    for (const auto& p : project->panels()) {
        // Empty slots are passed over, so the predecessor is the nearest real panel in front.
        if (!p) continue;
        // Stops before the assignment below, so a panel is not recorded as its own predecessor.
        if (p->uuid() == uuid) break;
        predecessor = p->uuid();
    }
    *out << "ReOrderLayerUndoAction::" << step << " " << uuid << " " << predecessor << std::endl;
}

void ProjectReorderPanelUndoAction::captureUndo(Workspace* workspace) {
    m_workspace = workspace;
    record(m_beforeUuid, m_beforePredecessor, "captureUndo");
}

void ProjectReorderPanelUndoAction::captureRedo() { record(m_afterUuid, m_afterPredecessor, "captureRedo"); }

// Rebuilds the project's list with the panel behind its predecessor. From A, C, B with C to follow
// B: A is added, C is skipped, B is added and C goes in right after it, giving A, B, C.
void ProjectReorderPanelUndoAction::place(const std::string& uuid, const std::string& predecessor) const {
    Project* project = openProject();
    if (!project) return;
    // Looked up before the list is cleared; an unknown uuid returns here with the order untouched.
    std::shared_ptr<Panel> moved = project->panel(uuid);
    if (!moved) return;
    std::deque<std::shared_ptr<Panel>>& panels = project->panels();
    // The loop below reads this copy while it refills the live list. Only the pointers are copied,
    // so the panels stay the same objects.
    const std::deque<std::shared_ptr<Panel>> copy = panels;
    panels.clear();
    bool placed = false;
    // An empty predecessor means first place, so the panel goes in ahead of all the others.
    if (predecessor.empty()) {
        panels.push_back(moved);
        placed = true;
    }
    for (const auto& p : copy) {
        // Leaves out the panel's old position, or it would be in the list twice. Empty slots are
        // carried over.
        if (p && p->uuid() == uuid) continue;
        panels.push_back(p);
        // `placed` prevents a second insertion if the predecessor's uuid were to turn up again.
        if (!placed && p && p->uuid() == predecessor) {
            panels.push_back(moved);
            placed = true;
        }
    }
    // A predecessor that has left the project: the panel goes last rather
    // than out of the list.
    if (!placed) panels.push_back(moved);
    // Announced only after the list is complete, so whatever reads it from here finds every panel
    // in place.
    if (Application* app = Application::current()) app->updateProject();
}

// The present position has to be recorded before place moves the panel, or redo would know only
// the old one.
void ProjectReorderPanelUndoAction::undo() {
    captureRedo();
    place(m_beforeUuid, m_beforePredecessor);
}

// Uses the position stored by the last undo. Before that the uuid is empty.
void ProjectReorderPanelUndoAction::redo() { place(m_afterUuid, m_afterPredecessor); }

// ---- overlay captions -------------------------------------------------------------------

void markCaptionsChanged(Workspace* workspace) {
    // The cast gives null for a null workspace and for one that is not a QWorkspaceWidget; the
    // lookups that follow pass that null along instead of using it.
    auto* widget = dynamic_cast<QWorkspaceWidget*>(workspace);
    QCanvasViewWidget* view = widget ? widget->shownCanvasView() : nullptr;
    // The overlays are marked before the viewport update below, so that the redraw it brings finds
    // the mark already set.
    if (QCanvasGLWidget* gl = view ? view->canvasGLWidget() : nullptr) gl->setDrawOverlaysDirty(true);
    if (workspace) workspace->updateViewport(false);
}

OverlayTextUndoAction::OverlayTextUndoAction(std::shared_ptr<OverlayText> item) : m_item(std::move(item)) {}

// Defined here because the header only declares OverlayText, and destroying the unique_ptr members
// needs the complete type.
OverlayTextUndoAction::~OverlayTextUndoAction() = default;

// Keeps a separate OverlayText made by its copy constructor. A second shared pointer would follow
// the edit and leave nothing to go back to.
void OverlayTextUndoAction::captureUndo(Workspace* workspace) {
    m_workspace = workspace;
    if (m_item) m_before = std::make_unique<OverlayText>(*m_item);
}

// Replaces any earlier after-copy, so redo returns to the look the caption had just before the
// latest undo.
void OverlayTextUndoAction::captureRedo() {
    if (m_item) m_after = std::make_unique<OverlayText>(*m_item);
}

// Requires a non-null m_item, which undo and redo check. Assigning into the existing object keeps
// every shared pointer to it valid.
void OverlayTextUndoAction::write(const OverlayText& values) {
    *m_item = values;
    // The caption is part of the project file.
    if (Project* project = openProject()) project->setChangedSinceSave(true);
    markCaptionsChanged(m_workspace);
    if (Application* app = Application::current()) app->updateCanvas();
}

// Copies the current look before write overwrites the item. m_before is left as it is, so the same
// undo can run again after a redo.
void OverlayTextUndoAction::undo() {
    captureRedo();
    if (m_item && m_before) write(*m_before);
}

// Does nothing until an undo has filled m_after.
void OverlayTextUndoAction::redo() {
    if (m_item && m_after) write(*m_after);
}

// ---- the workspace's operations ----------------------------------------------------------

namespace {

// Adds the undo point unless the newest entry already covers the key.
template <typename Make>
void addUndoPoint(Workspace& workspace, const std::string& key, const char* operation, bool flagsShownPanel,
                  Make make) {
    const auto& queue = workspace.undoQueue();
    // Only the newest entry is compared, so an entry with another key in between ends the run and
    // the next edit gets its own undo point. A match also skips the flagging below and builds no
    // command.
    if (!queue.empty() && !key.empty() && queue.back() && queue.back()->mergeKey() == key) return;
    *out << operation << " " << key << std::endl;
    if (flagsShownPanel) flagShownPanelChanged(&workspace);
    // `make` runs only here, once the merge test has passed, and before this function returns,
    // which is why callers' lambdas may capture their parameters by reference.
    workspace.addUndoCommand(make(), key);
}

} // namespace

namespace UndoPoints {

// `true` flags the shown panel as changed, since the layer to be renamed belongs to a panel's
// canvas.
void addRenameLayerUndoPoint(Workspace& workspace, std::shared_ptr<Layer> layer, std::string mergeKey) {
    addUndoPoint(workspace, mergeKey, "addRenameLayerUndoPoint", true,
                 [&] { return std::make_shared<RenameLayerUndoAction>(layer); });
}

// Flags the shown panel here as well, because the texts are stored on a panel and not in the
// project settings.
void addPanelInfoTextEditUndoPoint(Workspace& workspace, std::shared_ptr<Panel> panel, std::string mergeKey) {
    addUndoPoint(workspace, mergeKey, "addPanelInfoTextEditUndoPoint", true,
                 [&] { return std::make_shared<PanelInfoTextEditUndoAction>(panel); });
}

// `false` leaves the shown panel's changed flag alone, as these switches are project settings. The
// command takes no argument because it finds the open project itself.
void addProjectCanvasViewSettingsUndoPoint(Workspace& workspace, std::string mergeKey) {
    addUndoPoint(workspace, mergeKey, "addProjectCanvasViewSettingsUndoPoint", false,
                 [] { return std::make_shared<ProjectCanvasViewSettingsAction>(); });
}

void addProjectPanelNamingSettingsUndoPoint(Workspace& workspace, std::string mergeKey) {
    addUndoPoint(workspace, mergeKey, "addProjectPanelNamingSettingsUndoPoint", false,
                 [] { return std::make_shared<ProjectPanelNamingSettingsAction>(); });
}

void addProjectPanelViewSettingsUndoPoint(Workspace& workspace, std::string mergeKey) {
    addUndoPoint(workspace, mergeKey, "addProjectPanelViewSettingsUndoPoint", false,
                 [] { return std::make_shared<ProjectPanelViewSettingsAction>(); });
}

// The order is kept in the project's list, so no panel is flagged as changed.
void addProjectReorderPanelUndoUndoPoint(Workspace& workspace, std::shared_ptr<Panel> panel, std::string mergeKey) {
    addUndoPoint(workspace, mergeKey, "addProjectReorderPanelUndoUndoPoint", false,
                 [&] { return std::make_shared<ProjectReorderPanelUndoAction>(panel); });
}

// No panel is flagged here; undo and redo flag the project through OverlayTextUndoAction::write.
void addOverlayTextUndoPoint(Workspace& workspace, std::shared_ptr<OverlayText> item, std::string mergeKey) {
    addUndoPoint(workspace, mergeKey, "addOverlayTextUndoPoint", false,
                 [&] { return std::make_shared<OverlayTextUndoAction>(item); });
}

} // namespace UndoPoints
