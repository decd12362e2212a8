/*
 * Follows the chain from the application to its workspace, current panel, loaded stage and
 * selection afresh at each call, and stops with null or an empty value at the first missing link.
 * Only the application pointer is stored, so a change of panel or selection shows at the next
 * call. Work that needs stage views goes to the workspace when a dynamic_cast finds
 * StagePaletteWorkspace on it; otherwise it is skipped, or for the tool change done here step by
 * step.
 */
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include "Application.h"
#include "Command.h"
#include "Panel.h"
#include "Project.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "StageMaterial.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWorkspacePaletteOperations.h"
#include "Workspace.h"

StagePaletteWorkspace::~StagePaletteWorkspace() = default;

Workspace* StagePaletteContext::workspace() const { return m_app ? m_app->workspace() : nullptr; }

Project* StagePaletteContext::project() const { return m_app ? m_app->project() : nullptr; }

std::shared_ptr<Panel> StagePaletteContext::panel() const {
    Workspace* w = workspace();
    return w ? w->panel() : nullptr;
}

std::string StagePaletteContext::panelUuid() const {
    const std::shared_ptr<Panel> p = panel();
    return p ? p->uuid() : std::string();
}

Stage* StagePaletteContext::stage() const {
    const std::shared_ptr<Panel> p = panel();
    if (!p || !p->stageLoaded()) return nullptr;
    // The hold on the panel ends at return, so the raw pointer gives the caller no ownership of
    // the stage.
    return p->stage(true);
}

std::shared_ptr<StageEntry> StagePaletteContext::selectedEntry() const {
    Stage* s = stage();
    if (!s || s->stageEntriesSelected().empty()) return nullptr;
    const std::string& uuid = s->stageEntriesSelected().front();
    auto it = s->stageEntries().find(uuid);
    // A uuid that is not in the entry map may still name one of the five cameras, which are
    // compared next; if none matches, the answer is null.
    if (it != s->stageEntries().end()) return it->second;
    for (const std::shared_ptr<StageEntryCamera>& camera :
         {s->panelCamera(), s->editCamera(), s->topCamera(), s->leftCamera(), s->frontCamera()})
        if (camera && camera->uuid() == uuid) return camera;
    return nullptr;
}

std::shared_ptr<StageMaterial> StagePaletteContext::selectedMaterial() const {
    Stage* s = stage();
    if (!s || s->stageMaterialSelected().empty()) return nullptr;
    return s->stageMaterial(s->stageMaterialSelected());
}

int StagePaletteContext::viewportMode() const {
    Workspace* w = workspace();
    // A dynamic_cast of a null pointer gives null, so a missing workspace needs no test of its own
    // and falls through to -1.
    if (auto* stageWorkspace = dynamic_cast<StagePaletteWorkspace*>(w)) return stageWorkspace->viewportMode();
    if (auto* operations = dynamic_cast<QWorkspacePaletteOperations*>(w)) return operations->viewportMode();
    return -1;
}

bool StagePaletteContext::stageShown() const { return workspace() && project() && stage() && viewportMode() == 2; }

void StagePaletteContext::runCommand(Command* command) const {
    // Ownership is taken before the workspace is tested, so without one the command is deleted on
    // return. Pass a heap object that nothing else owns.
    std::shared_ptr<Command> owned(command);
    if (Workspace* w = workspace()) w->runCommand(owned, std::string());
}

StageToolsSettings& StagePaletteContext::stageTools() const { return *m_app->stageToolsSettings(); }

void StagePaletteContext::setStageTool(StageToolMode tool) const {
    Workspace* w = workspace();
    if (auto* stageWorkspace = dynamic_cast<StagePaletteWorkspace*>(w)) {
        stageWorkspace->setStageTool(tool);
        return;
    }
    // The order matters: pending edits finish while the old tool is still current, and the
    // viewport and the tool notification come after the change so that they meet the new one.
    if (w) w->completeTools(true);
    stageTools().setCurrentTool(tool);
    if (w) w->updateViewport(false);
    if (m_app) m_app->updateTools();
}

void StagePaletteContext::refreshStageViews(bool repaint) const {
    if (auto* stageWorkspace = dynamic_cast<StagePaletteWorkspace*>(workspace()))
        stageWorkspace->refreshStageViews(repaint);
}

void StagePaletteContext::loadStageModelReferences(bool showProgress) const {
    if (auto* stageWorkspace = dynamic_cast<StagePaletteWorkspace*>(workspace()))
        stageWorkspace->loadStageModelReferences(panel(), showProgress);
}

void StagePaletteContext::recordEvent(const std::string& key, const std::string& segment,
                                      const std::string& value) const {
    // The event is dropped when the application object does not also implement
    // QApplicationUIServices.
    if (auto* services = dynamic_cast<QApplicationUIServices*>(m_app)) services->recordEvent(key, segment, value);
}
