/*
 * Makes edits to a stage material undoable by keeping two snapshots of its values, one from before
 * the edit and one taken at the moment of undo. The command stores panel and material ids instead
 * of pointers, and both reading and writing look the material up afresh. A separate function
 * decides whether an edit needs a new undo point or belongs to the latest one.
 */
#include "UI/Palettes/Stage/SetStageMaterialValueCommand.h"
#include "Application.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageMaterial.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include "Workspace.h"
#include <ostream>

SetStageMaterialValueCommand::SetStageMaterialValueCommand(const StagePaletteContext& context) : m_context(context) {}

SetStageMaterialValueCommand::~SetStageMaterialValueCommand() = default;

// Each lookup step depends on the one before, so a missing project, panel, loaded stage or
// material ends in false with the passed values untouched.
bool SetStageMaterialValueCommand::read(Values& v) const {
    Project* project = m_context.project();
    const std::shared_ptr<Panel> panel = project ? project->panel(m_panelUuid) : nullptr;
    Stage* stage = panel && panel->stageLoaded() ? panel->stage(true) : nullptr;
    const std::shared_ptr<StageMaterial> m = stage ? stage->stageMaterial(m_materialUuid) : nullptr;
    if (!m) return false;
    v.label = m->label();
    v.diffuseAmount = m->diffuseAmount();
    v.diffuseColor = m->diffuseColor();
    v.diffuseLibrary = m->diffuseLibrary();
    v.diffuseFilename = m->diffuseFilename();
    v.specularAmount = m->specularAmount();
    v.specularRoughness = m->specularRoughness();
    v.specularSharpness = m->specularSharpness();
    v.specularLibrary = m->specularLibrary();
    v.specularFilename = m->specularFilename();
    v.normalAmount = m->normalAmount();
    v.normalLibrary = m->normalLibrary();
    v.normalFilename = m->normalFilename();
    v.reflectAmount = m->reflectAmount();
    return true;
}

void SetStageMaterialValueCommand::write(const Values& v) {
    Project* project = m_context.project();
    const std::shared_ptr<Panel> panel = project ? project->panel(m_panelUuid) : nullptr;
    Stage* stage = panel && panel->stageLoaded() ? panel->stage(true) : nullptr;
    const std::shared_ptr<StageMaterial> m = stage ? stage->stageMaterial(m_materialUuid) : nullptr;
    // Placed before the material test, so the panel is marked as changed even when the material
    // can no longer be found.
    if (panel) panel->setChangedSinceSave(true);
    if (!m) return;
    m->setLabel(v.label);
    m->setDiffuseAmount(v.diffuseAmount);
    m->setDiffuseColor(v.diffuseColor);
    // A texture slot is rewritten, library and file together, only when it
    // changed.
    if (m->diffuseLibrary() != v.diffuseLibrary || m->diffuseFilename() != v.diffuseFilename) {
        m->setDiffuseLibrary(v.diffuseLibrary);
        m->setDiffuseFilename(v.diffuseFilename);
    }
    m->setSpecularAmount(v.specularAmount);
    m->setSpecularRoughness(v.specularRoughness);
    m->setSpecularSharpness(v.specularSharpness);
    if (m->specularLibrary() != v.specularLibrary || m->specularFilename() != v.specularFilename) {
        m->setSpecularLibrary(v.specularLibrary);
        m->setSpecularFilename(v.specularFilename);
    }
    m->setNormalAmount(v.normalAmount);
    if (m->normalLibrary() != v.normalLibrary || m->normalFilename() != v.normalFilename) {
        m->setNormalLibrary(v.normalLibrary);
        m->setNormalFilename(v.normalFilename);
    }
    m->setReflectAmount(v.reflectAmount);
    // Runs after all the fields are set, so the reload and the stage update that follows see the
    // complete set of values.
    m_context.loadStageModelReferences(true);
    if (Application* app = m_context.application()) app->updateStage();
}

// Both ids must be stored before read, which uses them for its lookup. With no material selected
// the id is empty.
void SetStageMaterialValueCommand::captureUndo(Workspace*) {
    m_panelUuid = m_context.panelUuid();
    const std::shared_ptr<StageMaterial> material = m_context.selectedMaterial();
    m_materialUuid = material ? material->uuid() : std::string();
    read(m_before);
}

void SetStageMaterialValueCommand::captureRedo() { read(m_after); }

void SetStageMaterialValueCommand::undo() {
    // The current values have to be saved before write replaces them, or redo would have nothing
    // to restore.
    captureRedo();
    write(m_before);
}

void SetStageMaterialValueCommand::redo() { write(m_after); }

void addSetStageMaterialValueUndoPoint(const StagePaletteContext& context, const std::string& key) {
    // With no material selected the point still goes in, its snapshot empty.
    Workspace* workspace = context.workspace();
    if (!workspace) return;
    const std::shared_ptr<StageMaterial> material = context.selectedMaterial();
    // Edits of one field of two materials never merge.
    const std::string mergeKey = key.empty() ? std::string() : key + "\n" + (material ? material->uuid() : "");
    auto& queue = workspace->undoQueue();
    // Only the newest entry is compared. Two edits of one field in a row share a point, but an
    // edit of another field between them makes the next one start afresh.
    if (!mergeKey.empty() && !queue.empty() && queue.back() && queue.back()->mergeKey() == mergeKey) return;
    if (out) *out << "addSetStageMaterialValueUndoPoint " << key << std::endl;
    if (const std::shared_ptr<Panel> panel = context.panel()) panel->setChangedSinceSave(true);
    workspace->addUndoCommand(std::make_shared<SetStageMaterialValueCommand>(context), mergeKey);
}
