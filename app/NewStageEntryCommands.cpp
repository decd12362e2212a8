/*
 * Adds entries to a stage as undoable steps, with one shared exec and undo and a small factory for
 * each kind of entry. exec asks makeEntry for the entry, gives it the command's uuid, puts it
 * under the root, selects it alone and then calls added. undo finds the entry by the uuid exec
 * stored, takes it out and writes the saved selection back. The subclasses differ in their default
 * label and the entry they construct, and the light also does extra work in added.
 */
#include "NewStageEntryCommands.h"
#include "Application.h"
#include "Guid.h"
#include "Project.h"
#include "ProjectDefaults.h"
#include "Stage.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryNull.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include "Workspace.h"

NewStageEntryCommand::NewStageEntryCommand(const std::string& panelUuid, const std::string& label, bool uniqueLabel)
    : StageCommand(panelUuid), m_entryUuid(Guid::create(true)), m_label(label), m_uniqueLabel(uniqueLabel) {}

NewStageEntryCommand::~NewStageEntryCommand() = default;

void NewStageEntryCommand::exec() {
    Stage* s = workspaceStage();
    Project* project = Application::current() ? Application::current()->project() : nullptr;
    // The project's defaults are needed to build an entry, so without them the stage is left
    // untouched.
    if (!s || !project || !project->defaults()) return;
    std::shared_ptr<StageEntry> entry = makeEntry(m_label, *project->defaults());
    entry->setUuid(m_entryUuid);
    // The label is made unique before the entry joins the stage, so it is not compared with
    // itself.
    if (m_uniqueLabel) {
        std::string label;
        uniqueEntryLabel(entry->label(), label);
        entry->setLabel(label);
    }
    s->addEntryToRoot(entry, true);
    m_createdUuid = entry->uuid();
    std::deque<std::string>& selection = s->stageEntriesSelected();
    // The old selection is copied out before the next line overwrites it, since the reference
    // points at the stage's own list.
    m_savedSelection.assign(selection.begin(), selection.end());
    selection.assign(1, m_createdUuid);
    stageChanged();
    // Called once the entry is on the stage and before the view is updated, so what the hook
    // prepares is ready for that update.
    added(*entry);
    updateStageView();
    // The new selection reaches the palettes with the stage notice.
    updateStage();
}

void NewStageEntryCommand::undo() {
    Stage* s = workspaceStage();
    if (!s) return;
    const auto it = s->stageEntries().find(m_createdUuid);
    if (it != s->stageEntries().end()) {
        // Holding the pointer keeps the entry alive after its removal, when its type is still read
        // and the iterator may no longer be valid.
        std::shared_ptr<StageEntry> entry = it->second;
        s->removeEntry(entry, true, true);
        // Taking an entry out leaves its engine decal drawn until the
        // collections are made again.
        if (entry && entry->type() == StageEntryTypeDecal) s->rebuildDecalCollection();
    }
    s->stageEntriesSelected().assign(m_savedSelection.begin(), m_savedSelection.end());
    stageChanged();
    updateStageView();
    updateStage();
    // An empty uuid marks the entry as off the stage until exec runs again.
    m_createdUuid.clear();
    m_savedSelection.clear();
}

// ---- the family ---------------------------------------------------------------------------

NewStageDecalCommand::NewStageDecalCommand(const std::string& panelUuid, const std::string& label, bool uniqueLabel)
    : NewStageEntryCommand(panelUuid, label.empty() ? "Untitled Decal" : label, uniqueLabel) {}

std::shared_ptr<StageEntry> NewStageDecalCommand::makeEntry(const std::string& label, const ProjectDefaults&) {
    return std::make_shared<StageEntryDecal>(label);
}

NewStageGroupCommand::NewStageGroupCommand(const std::string& panelUuid, const std::string& label, bool uniqueLabel)
    : NewStageEntryCommand(panelUuid, label.empty() ? "Untitled Group" : label, uniqueLabel) {}

// Groups and locators are the same class of entry and differ only in the null type set here.
std::shared_ptr<StageEntry> NewStageGroupCommand::makeEntry(const std::string& label, const ProjectDefaults& defaults) {
    auto null = std::make_shared<StageEntryNull>(label);
    null->setNullType(StageEntryNullTypeGroup);
    null->setNullDisplaySize(defaults.nullDisplaySize());
    return null;
}

NewStageLocatorCommand::NewStageLocatorCommand(const std::string& panelUuid, const std::string& label, bool uniqueLabel)
    : NewStageEntryCommand(panelUuid, label.empty() ? "Untitled Locator" : label, uniqueLabel) {}

std::shared_ptr<StageEntry> NewStageLocatorCommand::makeEntry(const std::string& label,
                                                              const ProjectDefaults& defaults) {
    auto null = std::make_shared<StageEntryNull>(label);
    null->setNullType(StageEntryNullTypeLocator);
    null->setNullDisplaySize(defaults.nullDisplaySize());
    return null;
}

// Unlike its siblings, this one has no default label: an empty label is passed on as it is.
NewStageLightCommand::NewStageLightCommand(const std::string& panelUuid, int lightType, const std::string& label,
                                           bool uniqueLabel)
    : NewStageEntryCommand(panelUuid, label, uniqueLabel), m_lightType(lightType) {}

std::shared_ptr<StageEntry> NewStageLightCommand::makeEntry(const std::string& label, const ProjectDefaults& defaults) {
    auto light = std::make_shared<StageEntryLight>(label);
    light->setLightDisplaySize(defaults.lightDisplaySize());
    light->setLightShadow(defaults.lightShadow());
    light->setLightShadowResolution(defaults.lightShadowResolution());
    light->setLightShadowNearClip(defaults.lightShadowNearClip());
    light->setLightShadowFarClip(defaults.lightShadowFarClip());
    light->setLightType(StageEntryLight::StageEntryLightType(m_lightType));
    light->updateLight();
    // With shadows on in the defaults, a directional light (type 2) gets true above and false
    // here, while a spot light keeps true. The resolution and clip values stay set either way.
    if (m_lightType != StageEntryLight::StageEntryLightTypeSpot) light->setLightShadow(false);
    return light;
}

// Off the GUI thread the light is still added, but its shadow map and the model references are not
// prepared here.
void NewStageLightCommand::added(StageEntry& entry) {
    if (!onGuiThread()) return;
    // The cast holds because this class's makeEntry builds a StageEntryLight.
    static_cast<StageEntryLight&>(entry).updateShadowMap();
    // The stage's textures and models the light shows, behind the progress dialog.
    Application* app = Application::current();
    // A dynamic_cast of null gives null, so having no application, no workspace or another kind of
    // workspace all skip the loading.
    if (auto* stageWorkspace = dynamic_cast<StagePaletteWorkspace*>(app ? app->workspace() : nullptr))
        stageWorkspace->loadStageModelReferences(panel(), true);
}
