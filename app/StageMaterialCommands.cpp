/*
 * Creates, renames, duplicates, assigns and deletes stage materials as undoable commands. A
 * material's use is recorded twice, as a uuid on the model or decal entry and as a mapped object
 * on the material, so assigning and deleting have to update both. Two free functions hide the
 * difference between models and decals from the commands. Changed decals are only flagged while
 * entries are walked, and the decal collection is rebuilt once afterwards. New and duplicated
 * materials get their uuid at construction, so a repeated exec brings them back under the same
 * one.
 */
#include "StageMaterialCommands.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Decal.h"
#include "GLG3D/VisibleEntity.h"
#include "Guid.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryDecal.h"
#include "StageEntryModel.h"
#include "StageMaterial.h"

// Empty for an entry that is neither model nor decal, which lets callers pass in entries of mixed
// types.
std::string entryMaterial(const StageEntry& entry) {
    if (auto model = dynamic_cast<const StageEntryModel*>(&entry)) return model->material();
    if (auto decal = dynamic_cast<const StageEntryDecal*>(&entry)) return decal->material();
    return {};
}

// The result says whether the entry is of a type that carries a material, not whether the uuid was
// found: an unknown uuid is still stored, and only the visible look stays as it was. decalChanged
// is set but never cleared, so one flag can gather the outcome of a whole loop.
bool setEntryMaterial(Stage& stage, StageEntry& entry, const std::string& materialUuid, bool& decalChanged) {
    std::shared_ptr<StageMaterial> material = stage.stageMaterial(materialUuid);
    if (auto model = dynamic_cast<StageEntryModel*>(&entry)) {
        model->setMaterial(materialUuid);
        auto visible = std::dynamic_pointer_cast<G3D::VisibleEntity>(entry.entity());
        // A model without an entity or articulated model still gets its uuid above; only the
        // override on the rendered model is left out.
        if (material && visible && visible->articulatedModel())
            visible->articulatedModel()->setMaterialOverride(material->universalMaterial());
        return true;
    }
    if (auto decal = dynamic_cast<StageEntryDecal*>(&entry)) {
        decal->setMaterial(materialUuid);
        // Flags a rebuild only when a live decal really took the new material.
        if (material && decal->decal()) {
            decal->decal()->material = material->universalMaterial();
            decalChanged = true;
        }
        return true;
    }
    return false;
}

// ---- new --------------------------------------------------------------------------------

NewStageMaterialCommand::NewStageMaterialCommand(const std::string& panelUuid, const std::string& label,
                                                 bool uniqueLabel)
    : StageCommand(panelUuid), m_materialUuid(Guid::create(true)), m_label(label.empty() ? "Untitled Material" : label),
      m_uniqueLabel(uniqueLabel) {}

NewStageMaterialCommand::~NewStageMaterialCommand() = default;

// Uses the uuid fixed at construction, so after undo and another exec, later commands that hold
// this uuid can find the material again.
void NewStageMaterialCommand::exec() {
    Stage* s = workspaceStage();
    if (!s) return;
    auto material = std::make_shared<StageMaterial>(m_label);
    material->setUuid(m_materialUuid);
    // The free label is sought before the material joins the stage, so the new material cannot
    // clash with itself.
    if (m_uniqueLabel) {
        std::string label;
        uniqueMaterialLabel(m_label, label);
        material->setLabel(label);
    }
    s->addStageMaterial(material);
    m_createdUuid = m_materialUuid;
    // Has to be read before the next line selects the new material, or undo would select the one
    // it has just removed.
    m_previousSelection = s->stageMaterialSelected();
    s->setStageMaterialSelected(m_materialUuid);
    stageChanged();
    updateStage();
}

void NewStageMaterialCommand::undo() {
    Stage* s = workspaceStage();
    if (!s) return;
    s->removeStageMaterial(m_createdUuid);
    s->setStageMaterialSelected(m_previousSelection);
    stageChanged();
    updateStage();
}

// ---- rename -----------------------------------------------------------------------------

SetStageMaterialLabelCommand::SetStageMaterialLabelCommand(const std::string& panelUuid,
                                                           const std::string& materialUuid, const std::string& label,
                                                           bool uniqueLabel)
    : StageCommand(panelUuid), m_materialUuid(materialUuid), m_label(label), m_uniqueLabel(uniqueLabel) {}

SetStageMaterialLabelCommand::~SetStageMaterialLabelCommand() = default;

// Works on the material found by uuid at each run, and does nothing when there is none.
void SetStageMaterialLabelCommand::exec() {
    Stage* s = stage(true);
    std::shared_ptr<StageMaterial> material = s ? s->stageMaterial(m_materialUuid) : nullptr;
    if (!material) return;
    // Saved ahead of the placeholder label below; taken later, undo would bring back the
    // placeholder.
    m_previousLabel = material->label();
    if (m_uniqueLabel) {
        // Its own label is not taken by another material.
        material->setLabel("TEMP LABEL");
        std::string label;
        uniqueMaterialLabel(m_label, label);
        material->setLabel(label);
    } else {
        // Without the unique flag the label is taken as given, even when another material already
        // has it.
        material->setLabel(m_label);
    }
    stageChanged();
    updateStage();
}

// Writes the saved label back as it was, without passing it through uniqueMaterialLabel.
void SetStageMaterialLabelCommand::undo() {
    Stage* s = stage(true);
    std::shared_ptr<StageMaterial> material = s ? s->stageMaterial(m_materialUuid) : nullptr;
    if (!material) return;
    material->setLabel(m_previousLabel);
    stageChanged();
    updateStage();
}

// ---- duplicate --------------------------------------------------------------------------

DuplicateStageMaterialCommand::DuplicateStageMaterialCommand(const std::string& panelUuid,
                                                             const std::string& sourceUuid, bool uniqueLabel)
    : StageCommand(panelUuid), m_sourceUuid(sourceUuid), m_uniqueLabel(uniqueLabel), m_copyUuid(Guid::create(true)) {}

DuplicateStageMaterialCommand::~DuplicateStageMaterialCommand() = default;

void DuplicateStageMaterialCommand::exec() {
    Stage* s = stage(true);
    std::shared_ptr<StageMaterial> source = s ? s->stageMaterial(m_sourceUuid) : nullptr;
    // Cleared before the source is looked up, so a repeated exec that finds no source does not
    // leave the flag of an earlier run standing for undo.
    m_made = false;
    if (!source) return;
    auto copy = std::make_shared<StageMaterial>(*source, true);
    // Gives the copy its own uuid before it is added, so that source and copy are separate
    // materials in the stage.
    copy->setUuid(m_copyUuid);
    if (m_uniqueLabel) {
        std::string label;
        // Starts from the source's present label, so a source renamed between two runs passes its
        // new name on to the copy.
        uniqueMaterialLabel(source->label(), label);
        copy->setLabel(label);
    }
    s->addStageMaterial(copy);
    m_previousSelection = s->stageMaterialSelected();
    s->setStageMaterialSelected(m_copyUuid);
    m_made = true;
    stageChanged();
    updateStage();
}

void DuplicateStageMaterialCommand::undo() {
    Stage* s = stage(true);
    // Without m_made, undoing an exec that made nothing would still overwrite the current
    // selection with a stale one.
    if (!s || !m_made) return;
    s->removeStageMaterial(m_copyUuid);
    s->setStageMaterialSelected(m_previousSelection);
    stageChanged();
    updateStage();
}

// ---- assign -----------------------------------------------------------------------------

AssignStageMaterialCommand::AssignStageMaterialCommand(const std::string& panelUuid, const std::string& materialUuid,
                                                       const std::string& entryUuid)
    : AssignStageMaterialCommand(panelUuid, materialUuid, std::vector<std::string>{entryUuid}) {}

AssignStageMaterialCommand::AssignStageMaterialCommand(const std::string& panelUuid, const std::string& materialUuid,
                                                       const std::vector<std::string>& entryUuids)
    : StageCommand(panelUuid), m_materialUuid(materialUuid), m_entryUuids(entryUuids) {}

AssignStageMaterialCommand::~AssignStageMaterialCommand() = default;

// Walks the entries in list order, noting the former material of each one that takes the new
// material. An unknown material uuid leaves the entries alone.
void AssignStageMaterialCommand::exec() {
    Stage* s = workspaceStage();
    if (!s) return;
    std::shared_ptr<StageMaterial> material = s->stageMaterial(m_materialUuid);
    bool decals = false;
    if (material) {
        // Keeps one slot per listed entry, so both lists share an index. With a camera between two
        // models on A and B, the slots are A, empty, B, and undo still pairs each model with its
        // own material.
        m_previous.assign(m_entryUuids.size(), std::string());
        for (size_t i = 0; i < m_entryUuids.size(); ++i) {
            const auto it = s->stageEntries().find(m_entryUuids[i]);
            if (it == s->stageEntries().end() || !it->second) continue;
            StageEntry& entry = *it->second;
            // Read before setEntryMaterial overwrites the uuid it comes from.
            const std::string previous = entryMaterial(entry);
            if (!setEntryMaterial(*s, entry, m_materialUuid, decals)) continue;
            m_previous[i] = previous;
            // Unregistering comes before registering because old and new may be the same material:
            // reassigning A to an entry on A then ends with the entry listed, while the opposite
            // order would drop it.
            if (std::shared_ptr<StageMaterial> old = s->stageMaterial(previous)) old->removeMappedObject(entry.uuid());
            material->addMappedObject(entry.uuid());
        }
    }
    if (decals) s->rebuildDecalCollection();
    stageChanged();
    updateStage();
}

// Goes by the slots exec filled, and passes over entries that have since left the stage.
void AssignStageMaterialCommand::undo() {
    Stage* s = workspaceStage();
    if (!s) return;
    bool decals = false;
    for (size_t i = 0; i < m_entryUuids.size() && i < m_previous.size(); ++i) {
        const auto it = s->stageEntries().find(m_entryUuids[i]);
        if (it == s->stageEntries().end() || !it->second) continue;
        std::shared_ptr<StageMaterial> previous = s->stageMaterial(m_previous[i]);
        // An entry whose former material is no longer in the stage keeps the one it has now.
        if (!previous) continue;
        StageEntry& entry = *it->second;
        // Asks the entry what it holds now instead of assuming m_materialUuid, so the mapping is
        // taken off the material actually in use.
        const std::string current = entryMaterial(entry);
        if (!setEntryMaterial(*s, entry, m_previous[i], decals)) continue;
        if (std::shared_ptr<StageMaterial> now = s->stageMaterial(current)) now->removeMappedObject(entry.uuid());
        previous->addMappedObject(entry.uuid());
    }
    if (decals) s->rebuildDecalCollection();
    stageChanged();
    updateStage();
}

// ---- delete -----------------------------------------------------------------------------

DeleteStageMaterialCommand::DeleteStageMaterialCommand(const std::string& panelUuid, const std::string& materialUuid)
    : StageCommand(panelUuid), m_materialUuid(materialUuid) {}

DeleteStageMaterialCommand::~DeleteStageMaterialCommand() = default;

// Drops what an earlier run recorded before any early return, so undo after a refused delete finds
// no m_removed and does nothing.
void DeleteStageMaterialCommand::exec() {
    m_removed.reset();
    m_movedEntries.clear();
    m_hadSelection = false;
    Stage* s = workspaceStage();
    if (!s) return;
    std::shared_ptr<StageMaterial> fallback = s->stageMaterial("default");
    std::shared_ptr<StageMaterial> material = s->stageMaterial(m_materialUuid);
    // "default" is what the others fall back on.
    if (!material || m_materialUuid == "default") return;
    // This shared pointer keeps the material alive while it is out of the stage, and undo adds the
    // same object back.
    m_removed = material;
    m_previousSelection = s->stageMaterialSelected();
    m_hadSelection = true;
    if (s->stageMaterialSelected() == m_materialUuid) {
        // The material just before it in label order, else "default".
        std::map<std::string, std::string> byLabel;
        for (const auto& [uuid, m] : s->stageMaterials())
            if (m) byLabel[m->label()] = uuid;
        // The map is sorted by label, so the walk stops with the neighbour before the deleted one.
        // With Brick, Metal and Wood, deleting Metal selects Brick; deleting Brick stops at the
        // first step and leaves "default".
        std::string chosen = "default";
        for (const auto& [label, uuid] : byLabel) {
            if (uuid == m_materialUuid) break;
            chosen = uuid;
        }
        s->setStageMaterialSelected(chosen);
    }
    s->removeStageMaterial(m_materialUuid);
    // Every model and decal on it, whether or not the material listed it.
    bool decals = false;
    for (const auto& [uuid, entry] : s->stageEntries()) {
        if (!entry || entryMaterial(*entry) != m_materialUuid) continue;
        setEntryMaterial(*s, *entry, "default", decals);
        // Remembers just the entries moved here, so undo leaves alone those that were on "default"
        // already.
        m_movedEntries.push_back(uuid);
        if (fallback) fallback->addMappedObject(uuid);
    }
    if (decals) s->rebuildDecalCollection();
    stageChanged();
    updateStage();
}

// Returns the material to the stage first, then the selection, then the entries that were moved
// off it.
void DeleteStageMaterialCommand::undo() {
    Stage* s = workspaceStage();
    if (!s || !m_removed) return;
    // Has to come before the loop: setEntryMaterial looks the material up in the stage, and
    // without it entries would get the uuid back but not the look.
    s->addStageMaterial(m_removed);
    // A selection made since stays when there was none to give back.
    if (m_hadSelection && !m_previousSelection.empty()) s->setStageMaterialSelected(m_previousSelection);
    std::shared_ptr<StageMaterial> fallback = s->stageMaterial("default");
    bool decals = false;
    for (const std::string& uuid : m_movedEntries) {
        // An entry deleted in the meantime is skipped; the recorded uuids do not keep it alive.
        const auto it = s->stageEntries().find(uuid);
        if (it == s->stageEntries().end() || !it->second) continue;
        setEntryMaterial(*s, *it->second, m_materialUuid, decals);
        if (fallback) fallback->removeMappedObject(uuid);
    }
    if (decals) s->rebuildDecalCollection();
    stageChanged();
    updateStage();
}
