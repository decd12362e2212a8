/*
 * Snapshots the editable values of one stage entry and writes them back on undo and redo. The base
 * command finds the entry by its stored uuids and fixes the order of the restore, while each
 * subclass says which kind it accepts and copies that kind's fields to and from a plain struct.
 * The functions at the end create these commands under a merge key, so they must be called before
 * the new value is written. Otherwise the snapshot would already hold the edit.
 */
#include "UI/Palettes/Stage/StageEntryValueCommands.h"
#include "Application.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryModel.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include "Workspace.h"
#include <ostream>

// Looks the entry up again on each call instead of holding a pointer, so an entry that has since
// gone gives null. The accepts() test also guards the static_casts in readValues and writeValues,
// which do no check of their own.
std::shared_ptr<StageEntry> StageEntryValueCommand::entry() const {
    Project* project = m_context.project();
    const std::shared_ptr<Panel> panel = project ? project->panel(m_panelUuid) : nullptr;
    Stage* stage = panel && panel->stageLoaded() ? panel->stage(true) : nullptr;
    std::shared_ptr<StageEntry> found = stage ? stage->stageEntry(m_entryUuid, true) : nullptr;
    return found && accepts(*found) ? found : nullptr;
}

// The uuids are stored first because entry() searches by them. If the selected entry is of another
// kind, m_before keeps its defaults, and the same accepts() test stops restore() from writing
// them.
void StageEntryValueCommand::captureUndo(Workspace*) {
    m_panelUuid = m_context.panelUuid();
    const std::shared_ptr<StageEntry> selected = m_context.selectedEntry();
    m_entryUuid = selected ? selected->uuid() : std::string();
    if (const std::shared_ptr<StageEntry> e = entry()) read(*e, true);
}

// Reads the entry recorded by captureUndo, whatever is selected by now.
void StageEntryValueCommand::captureRedo() {
    if (const std::shared_ptr<StageEntry> e = entry()) read(*e, false);
}

// Shared by undo, with true for the earlier values, and redo, with false for the later ones. The
// steps after the write depend on it: children, decal, references and stage are all refreshed from
// the restored values.
void StageEntryValueCommand::restore(bool before) {
    Project* project = m_context.project();
    const std::shared_ptr<Panel> panel = project ? project->panel(m_panelUuid) : nullptr;
    if (panel) panel->setChangedSinceSave(true);
    const std::shared_ptr<StageEntry> e = entry();
    if (!e) return;
    write(*e, before);
    e->updateChildrenDisplayTransforms();
    // An empty hook except for decals.
    if (Stage* stage = panel ? panel->stage(true) : nullptr) afterRestore(*stage, e);
    if (reloadsReferences()) m_context.loadStageModelReferences(true);
    if (Application* app = m_context.application()) app->updateStage();
}

// The later values are taken here, at the time of the undo, not when the edit was made. That is
// what lets a merged run work: with intensity going 1, 2, 3 under one key, m_before holds 1, this
// reads 3 into m_after and writes 1, and redo brings back 3.
void StageEntryValueCommand::undo() {
    captureRedo();
    restore(true);
}

// Writes m_after, which holds only defaults until captureRedo has run, so an undo has to come
// first.
void StageEntryValueCommand::redo() { restore(false); }

bool SetStageCameraValueCommand::accepts(const StageEntry& entry) const { return entry.type() == StageEntryTypeCamera; }

// A field added to the values struct needs a line both here and in writeValues. Read alone it is
// never restored, and written alone it overwrites the entry with the struct's default.
void SetStageCameraValueCommand::readValues(const StageEntry& entry, StageCameraValues& v) const {
    const auto& c = static_cast<const StageEntryCamera&>(entry);
    v.displayScale = c.cameraDisplayScale();
    v.orthographicWidth = c.cameraOrthographicWidth();
    v.lookAt = c.cameraLookAtPos();
    v.focalLength = c.cameraFocalLength();
    v.aperture = c.cameraAperture();
    v.light = c.cameraLight();
    v.nearClip = c.cameraNearClip();
    v.farClip = c.cameraFarClip();
}

// Setters run on the live entry one by one, so those after the look-at point act on a camera that
// may already have been turned.
void SetStageCameraValueCommand::writeValues(StageEntry& entry, const StageCameraValues& v) const {
    auto& c = static_cast<StageEntryCamera&>(entry);
    c.setCameraDisplayScale(v.displayScale);
    c.setCameraOrthographicWidth(v.orthographicWidth);
    // Turning towards an unchanged point would only add float error to the
    // stored rotation.
    if (c.cameraLookAtPos() != v.lookAt) c.setCameraLookAtPos(v.lookAt, true, true, G3D::Vector3::unitY());
    c.setCameraFocalLength(v.focalLength);
    c.setCameraAperture(v.aperture);
    c.setCameraLight(v.light);
    c.setCameraNearClip(v.nearClip);
    c.setCameraFarClip(v.farClip);
}

bool SetStageLightValueCommand::accepts(const StageEntry& entry) const { return entry.type() == StageEntryTypeLight; }

void SetStageLightValueCommand::readValues(const StageEntry& entry, StageLightValues& v) const {
    const auto& l = static_cast<const StageEntryLight&>(entry);
    v.displaySize = l.lightDisplaySize();
    v.active = l.lightActive();
    v.type = l.lightType();
    v.square = l.lightSquare();
    v.intensity = l.lightIntensity();
    v.color = l.lightColor();
    v.angle = l.lightAngle();
    v.penumbra = l.lightPenumbra();
    v.attenuation = l.lightAttenuation();
    v.shadow = l.lightShadow();
    v.shadowResolution = l.lightShadowResolution();
    v.shadowNearClip = l.lightShadowNearClip();
    v.shadowFarClip = l.lightShadowFarClip();
}

// Puts back the whole light, not just the edited field, so a change made to another light field
// after the snapshot is undone with it.
void SetStageLightValueCommand::writeValues(StageEntry& entry, const StageLightValues& v) const {
    auto& l = static_cast<StageEntryLight&>(entry);
    l.setLightDisplaySize(v.displaySize);
    l.setLightActive(v.active);
    l.setLightType(v.type);
    l.setLightSquare(v.square);
    l.setLightIntensity(v.intensity);
    l.setLightColor(v.color);
    l.setLightAngle(v.angle);
    l.setLightPenumbra(v.penumbra);
    l.setLightAttenuation(v.attenuation);
    l.setLightShadow(v.shadow);
    l.setLightShadowResolution(v.shadowResolution);
    l.setLightShadowNearClip(v.shadowNearClip);
    l.setLightShadowFarClip(v.shadowFarClip);
}

bool SetStageNullValueCommand::accepts(const StageEntry& entry) const { return entry.type() == StageEntryTypeNull; }

void SetStageNullValueCommand::readValues(const StageEntry& entry, StageNullValues& v) const {
    const auto& n = static_cast<const StageEntryNull&>(entry);
    v.displaySize = n.nullDisplaySize();
    v.type = n.nullType();
}

void SetStageNullValueCommand::writeValues(StageEntry& entry, const StageNullValues& v) const {
    auto& n = static_cast<StageEntryNull&>(entry);
    n.setNullDisplaySize(v.displaySize);
    n.setNullType(v.type);
}

bool SetStageDecalValueCommand::accepts(const StageEntry& entry) const { return entry.type() == StageEntryTypeDecal; }

void SetStageDecalValueCommand::readValues(const StageEntry& entry, StageDecalValues& v) const {
    const auto& d = static_cast<const StageEntryDecal&>(entry);
    v.uvStart = d.uvOffsetStart();
    v.uvEnd = d.uvOffsetEnd();
}

void SetStageDecalValueCommand::writeValues(StageEntry& entry, const StageDecalValues& v) const {
    auto& d = static_cast<StageEntryDecal&>(entry);
    d.setUvOffsetStart(v.uvStart);
    d.setUvOffsetEnd(v.uvEnd);
}

// Called from restore() once the UV offsets are written, so the stage updates the decal from the
// restored ones. The cast relies on accepts() having admitted decals only.
void SetStageDecalValueCommand::afterRestore(Stage& stage, const std::shared_ptr<StageEntry>& entry) const {
    stage.updateDecal(std::static_pointer_cast<StageEntryDecal>(entry));
}

bool SetStageModelExportValueCommand::accepts(const StageEntry& entry) const {
    return entry.type() == StageEntryTypeModel;
}

void SetStageModelExportValueCommand::readValues(const StageEntry& entry, StageModelExportValues& v) const {
    const auto& m = static_cast<const StageEntryModel&>(entry);
    v.objectLabel = m.exportObjectLabel();
    v.filePath = m.exportFilePath();
}

void SetStageModelExportValueCommand::writeValues(StageEntry& entry, const StageModelExportValues& v) const {
    auto& m = static_cast<StageEntryModel&>(entry);
    m.setExportObjectLabel(v.objectLabel);
    m.setExportFilePath(v.filePath);
}

// Uses only the StageEntry interface and needs no cast, which is why this command can accept every
// kind of entry.
void SetStageEntryTransformCommand::readValues(const StageEntry& e, StageTransformValues& v) const {
    v.scalePivot = e.scalePivotPoint();
    v.scale = e.scale();
    v.scalePivotTranslation = e.scalePivotTranslation();
    v.rotatePivot = e.rotationPivotPoint();
    v.order = e.rotationOrder();
    v.rotation = e.rotation();
    v.rotatePivotTranslation = e.rotationPivotTranslation();
    v.translation = e.translation();
}

void SetStageEntryTransformCommand::writeValues(StageEntry& e, const StageTransformValues& v) const {
    e.setScalePivotPoint(v.scalePivot);
    e.setScale(v.scale);
    e.setScalePivotTranslation(v.scalePivotTranslation);
    e.setRotationPivotPoint(v.rotatePivot);
    // The stored angles are applied in the stored order: the order first.
    e.setRotationOrder(v.order, true);
    e.setRotation(v.rotation);
    e.setRotationPivotTranslation(v.rotatePivotTranslation);
    e.setTranslation(v.translation);
}

// An empty key stays empty and so never merges, even for the same entry. The newline keeps the two
// parts apart: "angle" and "a1" give "angle", a line break, "a1".
std::string stageValueMergeKey(const std::string& key, const std::string& uuid) {
    return key.empty() ? std::string() : key + "\n" + uuid;
}

namespace {

// Common body of the functions below, where C is the command type and what is the name printed to
// the log. It compares merge keys first and creates a command only if the newest entry's key
// differs.
template <class C>
void addStageEntryValueUndoPoint(const StagePaletteContext& context, const std::string& key, const char* what) {
    // With nothing of the command's kind selected the point still goes in:
    // its snapshot stays empty and its undo restores nothing.
    Workspace* workspace = context.workspace();
    if (!workspace) return;
    const std::shared_ptr<StageEntry> entry = context.selectedEntry();
    const std::string mergeKey = stageValueMergeKey(key, entry ? entry->uuid() : std::string());
    auto& queue = workspace->undoQueue();
    // Returning here keeps the first snapshot of the run, so undo goes back to the value before
    // the whole run. Only the newest entry is compared: editing field A, then B, then A again
    // gives three undo steps.
    if (!mergeKey.empty() && !queue.empty() && queue.back() && queue.back()->mergeKey() == mergeKey) return;
    if (out) *out << what << " " << key << std::endl;
    if (const std::shared_ptr<Panel> panel = context.panel()) panel->setChangedSinceSave(true);
    // The key is stored along with the command, for the next call to compare with.
    workspace->addUndoCommand(std::make_shared<C>(context), mergeKey);
}

} // namespace

void addSetStageCameraValueUndoPoint(const StagePaletteContext& context, const std::string& key) {
    addStageEntryValueUndoPoint<SetStageCameraValueCommand>(context, key, "addSetStageCameraValueUndoPoint");
}

void addSetStageLightValueUndoPoint(const StagePaletteContext& context, const std::string& key) {
    addStageEntryValueUndoPoint<SetStageLightValueCommand>(context, key, "addSetStageLightValueUndoPoint");
}

void addSetStageNullValueUndoPoint(const StagePaletteContext& context, const std::string& key) {
    addStageEntryValueUndoPoint<SetStageNullValueCommand>(context, key, "addSetStageNullValueUndoPoint");
}

void addSetStageDecalValueUndoPoint(const StagePaletteContext& context, const std::string& key) {
    addStageEntryValueUndoPoint<SetStageDecalValueCommand>(context, key, "addSetStageDecalValueUndoPoint");
}

void addSetStageModelExportValueUndoPoint(const StagePaletteContext& context, const std::string& key) {
    addStageEntryValueUndoPoint<SetStageModelExportValueCommand>(context, key, "addSetStageModelExportValueUndoPoint");
}

// Unlike the points above, this one takes a snapshot of whichever entry is selected, as its
// command accepts all kinds.
void addSetStageEntryTransformUndoPoint(const StagePaletteContext& context, const std::string& key) {
    addStageEntryValueUndoPoint<SetStageEntryTransformCommand>(context, key, "addSetStageEntryTransformUndoPoint");
}
