/*
 * Builds the Stage menu and turns its entries into commands on the current panel's stage. The
 * constructor files most actions in m_items by StageItem; at each opening and closing facts()
 * gathers the selection, view mode and plug-in state, and applyEnabled() asks StageMenuRules which
 * items that allows. Most slots check for a stage, record an event and run a command built from
 * the panel's uuid and the selection. Tweening and tracking go out through a hook, and the Alembic
 * export calls the exporter directly, with no command.
 */
#include "QWorkspaceStageMenu.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "ModelExportBase.h"
#include "NewStageEntryCommands.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QCustomApplication.h"
#include "QFileAccessUtils.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryDecal.h"
#include "StageEntryModel.h"
#include "StageHierarchyCommands.h"
#include "StageMaterialCommands.h"
#include "StagePasteCommands.h"
#include "StagePivotCommands.h"
#include "StageSelectionCommands.h"
#include "UI/Workspaces/StageLayerRules.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include <QSettings>

using StageMenuRules::StageItem;

namespace {

constexpr const char* eventKey = "MenuStage";
// The settings key under which the last export folder is kept between runs; changing the text
// loses the folder people have stored.
constexpr const char* alembicFolderKey = "UI/FileDialogPaths/exportAlembic";

void record(const char* segment, const char* value) { QWorkspaceMenu::recordEvent(eventKey, segment, value); }

Project* project() { return Application::current() ? Application::current()->project() : nullptr; }

// The entry of the first selected uuid, which the one-entry actions act on.
std::shared_ptr<StageEntry> firstSelected(Stage& stage) {
    // Only the front uuid is tried. If the stage has no entry for it the result is null, even when
    // later uuids in the selection are valid.
    if (stage.stageEntriesSelected().empty()) return nullptr;
    auto it = stage.stageEntries().find(stage.stageEntriesSelected().front());
    return it != stage.stageEntries().end() ? it->second : nullptr;
}

// The selected models and decals, in selection order.
std::vector<std::string> materialTargets(Stage& stage) {
    std::vector<std::string> targets;
    for (const std::string& uuid : stage.stageEntriesSelected()) {
        auto it = stage.stageEntries().find(uuid);
        // Skips uuids that have no entry in the stage, so the list can be shorter than the
        // selection, or empty.
        if (it == stage.stageEntries().end() || !it->second) continue;
        if (std::dynamic_pointer_cast<StageEntryModel>(it->second) ||
            std::dynamic_pointer_cast<StageEntryDecal>(it->second))
            targets.push_back(uuid);
    }
    return targets;
}

QString alembicMissingTip() {
    return QObject::tr("Needs the Alembic export plug-in (QuillPluginAlembic), which was not found beside the "
                       "program. Install it and start the program again.");
}

} // namespace

// Empty until other code assigns it, and while empty applyEnabled() keeps both entries disabled
// and their slots return early. The bool tells the two uses apart: false for tween, true for
// track.
std::function<void(QWorkspaceWidget*, bool)>& QWorkspaceStageMenu::tweenTrackHook() {
    static std::function<void(QWorkspaceWidget*, bool)> hook;
    return hook;
}

std::function<std::shared_ptr<ModelExportBase>()>& QWorkspaceStageMenu::alembicExporter() {
    static std::function<std::shared_ptr<ModelExportBase>()> make = []() -> std::shared_ptr<ModelExportBase> {
        // A plug-in missing at the first look stays missing for the run;
        // looking again at every menu refresh would only repeat the log.
        static bool missing = false;
        QCustomApplication* app = QCustomApplication::instance();
        std::shared_ptr<ModelExportBase> exporter = app && !missing ? app->createAlembicExport() : nullptr;
        // Once this is true the exporter above is null without createAlembicExport() being called,
        // so it stays true. A first call made before the application instance exists counts as
        // missing too. While the plug-in is found, each call asks for an exporter again.
        missing = !exporter;
        return exporter;
    };
    return make;
}

QAction* QWorkspaceStageMenu::add(QMenu* menu, const QString& text, void (QWorkspaceStageMenu::*slot)(),
                                  const QString& shortcut) {
    QAction* action = menu->addAction(text);
    if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut));
    connect(action, &QAction::triggered, this, slot);
    return action;
}

QWorkspaceStageMenu::QWorkspaceStageMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("&Stage"), parent, workspace) {
    using M = QWorkspaceStageMenu;
    connect(this, &QMenu::aboutToShow, this, &M::updateMenuShow);
    connect(this, &QMenu::aboutToHide, this, &M::updateMenuHide);
    const Application* app = Application::current();
    // Read once, while the menu is built, so a change of this preference shows only in a menu made
    // afterwards.
    const bool development = app && app->preferences() && app->preferences()->showDevelopmentFeatures();
    // Files an action under its StageItem number, which is how applyEnabled() finds it. An item
    // that is not set, such as the decals menu without development features, is passed over there.
    auto set = [this](StageItem item, QAction* action) { m_items[size_t(item)] = action; };

    set(StageItem::CentrePivot, add(this, tr("Centre Model Pivot"), &M::setCenterPivotAction));
    set(StageItem::ResetTransform, add(this, tr("Reset Model Transform"), &M::setResetTransformAction));
    addSeparator();
    set(StageItem::Tween, add(this, tr("Tween Object..."), &M::setTweenMenuAction));
    set(StageItem::Track, add(this, tr("Track Object..."), &M::setTrackMenuAction));
    addSeparator();
    set(StageItem::Duplicate, add(this, tr("Duplicate Objects"), &M::setDuplicateMenuAction, tr("Ctrl+Shift+d")));
    addSeparator();
    set(StageItem::Group, add(this, tr("Group Objects"), &M::setGroupObjectsAction, tr("Ctrl+G")));
    set(StageItem::Ungroup, add(this, tr("Ungroup Objects"), &M::setUngroupObjectsAction, tr("Ctrl+Shift+G")));
    addSeparator();

    // A submenu is filed through its menuAction(), so the rules can enable or disable it as a
    // whole.
    QMenu* materials = addMenu(tr("Materials"));
    set(StageItem::MaterialsMenu, materials->menuAction());
    set(StageItem::NewMaterial, add(materials, tr("New Material"), &M::setStageAddMaterialAction));
    materials->addSeparator();
    set(StageItem::DeleteMaterial,
        add(materials, tr("Delete Selected Material"), &M::setStageDeleteSeletedMaterialAction));
    set(StageItem::AssignMaterial, add(materials, tr("Assign Selected Material to Selected Models"),
                                       &M::setStageAssignSelectedMaterialToSelectedModelsAction));
    set(StageItem::SelectMaterial,
        add(materials, tr("Select Material from Selected Model"), &M::setStageSelectedMaterialOfSelectedModelAction));
    QMenu* nulls = addMenu(tr("Nulls"));
    set(StageItem::NullsMenu, nulls->menuAction());
    // Held in a member of its own and not in m_items, so applyEnabled() does not touch it; it is
    // reachable only while the Nulls submenu is enabled. The light and decal entries below work
    // the same way.
    m_newGroup = add(nulls, tr("New Group"), &M::setStageAddGroupAction);
    m_newLocator = add(nulls, tr("New Locator"), &M::setStageAddLocatorAction);
    QMenu* lights = addMenu(tr("Lights"));
    set(StageItem::LightsMenu, lights->menuAction());
    m_newSpotLight = add(lights, tr("New Spotlight"), &M::setStageAddSpotLightAction);
    if (development) {
        m_newPointLight = add(lights, tr("New Point Light"), &M::setStageAddPointLightAction);
        m_newPointLight->setEnabled(false);
    }
    m_newDirectionalLight = add(lights, tr("New Directional Light"), &M::setStageAddDirectionalLightAction);
    if (development) {
        QMenu* decals = addMenu(tr("Decals"));
        set(StageItem::DecalsMenu, decals->menuAction());
        m_newDecal = add(decals, tr("New Decal"), &M::setStageAddDecalAction);
    }
    addSeparator();
    QMenu* exports = addMenu(tr("Export Selected"));
    // The greyed entry says why it is greyed.
    exports->setToolTipsVisible(true);
    set(StageItem::ExportMenu, exports->menuAction());
    set(StageItem::ExportAlembic, add(exports, tr("'ABC' Alembic File..."), &M::setExportSelectedAlembicAction));
}

QWorkspaceStageMenu::~QWorkspaceStageMenu() = default;

StageMenuRules::StageFacts QWorkspaceStageMenu::facts() const {
    StageMenuRules::StageFacts f;
    f.stageMode = m_workspace && m_workspace->viewportMode() == 2;
    // Asks for an exporter at each refresh only to see whether there is one, then drops it. This
    // runs at every opening and closing of the menu, so the factory should stay cheap.
    if (const auto& make = alembicExporter()) f.alembicAvailable = make() != nullptr;
    // Without a project, workspace or stage the selection facts keep their defaults, while the
    // view mode and plug-in facts above are already set.
    Stage* stage = project() && m_workspace ? m_workspace->stage() : nullptr;
    if (!stage) return f;
    std::vector<int> types;
    for (const std::string& uuid : stage->stageEntriesSelected()) {
        auto it = stage->stageEntries().find(uuid);
        // A uuid without an entry is counted as type 0 and not skipped, so types has one element
        // for each selected uuid: three selected with one stale gives three elements, one of them
        // 0.
        types.push_back(it != stage->stageEntries().end() && it->second ? int(it->second->type()) : 0);
    }
    StageMenuRules::gatherEntryFacts(types, f);
    f.materialSelected = !stage->stageMaterialSelected().empty();
    return f;
}

void QWorkspaceStageMenu::applyEnabled(bool onShow) {
    // The facts are gathered once and used for the whole loop, so all items are judged against the
    // same state.
    const StageMenuRules::StageFacts f = facts();
    for (int i = 0; i < StageMenuRules::stageItemCount; ++i) {
        QAction* action = m_items[size_t(i)];
        if (!action) continue;
        const auto item = StageItem(i);
        // The show and hide rules are separate because the state set on hide is the one in force
        // while the menu is closed, when a disabled action's shortcut does not fire. The hook test
        // below can only take enabling away, never grant it.
        bool enabled =
            onShow ? StageMenuRules::stageItemEnabledOnShow(item, f) : StageMenuRules::stageItemEnabledOnHide(item, f);
        // Tween and track wait for their dialogs.
        if ((item == StageItem::Tween || item == StageItem::Track) && !tweenTrackHook()) enabled = false;
        action->setEnabled(enabled);
    }
    // Used without a null test, unlike in the loop, because the constructor files this item in
    // every configuration.
    m_items[size_t(StageItem::ExportAlembic)]->setToolTip(f.alembicAvailable ? QString() : alembicMissingTip());
}

void QWorkspaceStageMenu::updateMenuShow() {
    // Restores the menu before the panel test, which may disable it as a whole again. The items
    // are refreshed in both cases.
    restoreMenuEnabled();
    if (m_menuEnabled && (!m_workspace || !m_workspace->panel())) setEnabled(false);
    applyEnabled(true);
}

// Leaves the actions in the state their shortcuts need until the next opening.
void QWorkspaceStageMenu::updateMenuHide() { applyEnabled(false); }

// ---- Pivot, transform, duplicate, group

void QWorkspaceStageMenu::setCenterPivotAction() {
    const std::shared_ptr<Panel> panel = m_workspace ? m_workspace->panel() : nullptr;
    Stage* stage = panel ? panel->stage(true) : nullptr;
    // An empty selection stops here, so no event is recorded and no command is run for it.
    if (!stage || stage->stageEntriesSelected().empty()) return;
    record("StageObject", "CenterPivot");
    m_workspace->runCommand(new CenterPivotGeometryCommand(panel->uuid(), stage->stageEntriesSelected()));
}

void QWorkspaceStageMenu::setResetTransformAction() {
    const std::shared_ptr<Panel> panel = m_workspace ? m_workspace->panel() : nullptr;
    Stage* stage = panel ? panel->stage(true) : nullptr;
    // Acts on the first selected entry alone, while centring the pivot passes on the whole
    // selection.
    const std::shared_ptr<StageEntry> entry = stage ? firstSelected(*stage) : nullptr;
    if (!entry) return;
    record("StageObject", "ResetTransform");
    m_workspace->runCommand(new ResetTransformGeometryCommand(panel->uuid(), entry->uuid()));
}

void QWorkspaceStageMenu::setTweenMenuAction() {
    // Viewport mode, stage and hook are tested again here, so a call that does not come from a
    // freshly updated menu does nothing when one of them is not right.
    if (!m_workspace || m_workspace->viewportMode() != 2 || !m_workspace->stage() || !tweenTrackHook()) return;
    tweenTrackHook()(m_workspace, false);
}

void QWorkspaceStageMenu::setTrackMenuAction() {
    if (!m_workspace || m_workspace->viewportMode() != 2 || !m_workspace->stage() || !tweenTrackHook()) return;
    tweenTrackHook()(m_workspace, true);
}

void QWorkspaceStageMenu::setDuplicateMenuAction() {
    Application* app = Application::current();
    Project* p = project();
    // Works on the project's current panel, where the neighbouring slots take the workspace's
    // panel.
    if (!m_workspace || !app || !app->projectPanelManager() || !p || !p->currentPanel()) return;
    record("StageObject", "Duplicate");
    const std::shared_ptr<Panel> panel = p->currentPanel();
    std::string ignored;
    // The panel is loaded before its stage is asked for. The message text is dropped; if no stage
    // results, nothing is run.
    app->projectPanelManager()->loadPanel(panel->uuid(), false, true, ignored);
    if (Stage* stage = panel->stage(true))
        m_workspace->runCommand(
            new DuplicateStageObjectsCommand(stage->stageEntriesSelected(), panel->uuid(), panel->uuid(), true, true));
}

void QWorkspaceStageMenu::setGroupObjectsAction() {
    Stage* stage = m_workspace ? m_workspace->stage() : nullptr;
    // Here and in the slots below, a stage from the workspace is taken to mean that it has a panel
    // too, so panel() is used without a test of its own.
    if (!stage) return;
    record("StageObject", "Group");
    m_workspace->runCommand(new GroupStageObjectsCommand(m_workspace->panel()->uuid(), stage->stageEntriesSelected(),
                                                         "Untitled Group", true, true, true));
}

void QWorkspaceStageMenu::setUngroupObjectsAction() {
    Stage* stage = m_workspace ? m_workspace->stage() : nullptr;
    if (!stage) return;
    record("StageObject", "Ungroup");
    m_workspace->runCommand(
        new UngroupStageObjectsCommand(m_workspace->panel()->uuid(), stage->stageEntriesSelected(), true));
}

// ---- New entries

void QWorkspaceStageMenu::setStageAddMaterialAction() {
    if (!m_workspace || !m_workspace->stage()) return;
    record("StageObjectAdd", "Material");
    m_workspace->runCommand(new NewStageMaterialCommand(m_workspace->panel()->uuid(), "Untitled Material", true));
}

void QWorkspaceStageMenu::setStageAddGroupAction() {
    if (!m_workspace || !m_workspace->stage()) return;
    record("StageObjectAdd", "Group");
    m_workspace->runCommand(new NewStageGroupCommand(m_workspace->panel()->uuid(), "Untitled Group", true));
}

void QWorkspaceStageMenu::setStageAddLocatorAction() {
    if (!m_workspace || !m_workspace->stage()) return;
    record("StageObjectAdd", "Locator");
    m_workspace->runCommand(new NewStageLocatorCommand(m_workspace->panel()->uuid(), "Untitled Locator", true));
}

void QWorkspaceStageMenu::setStageAddSpotLightAction() {
    if (!m_workspace || !m_workspace->stage()) return;
    record("StageObjectAdd", "LightSpot");
    // The 0 goes with the spot light; the directional light below runs the same command with 2.
    m_workspace->runCommand(new NewStageLightCommand(m_workspace->panel()->uuid(), 0, "Untitled Spot Light", true));
}

void QWorkspaceStageMenu::setStageAddPointLightAction() {}

void QWorkspaceStageMenu::setStageAddDirectionalLightAction() {
    if (!m_workspace || !m_workspace->stage()) return;
    record("StageObjectAdd", "LightDirectional");
    m_workspace->runCommand(
        new NewStageLightCommand(m_workspace->panel()->uuid(), 2, "Untitled Directional Light", true));
}

void QWorkspaceStageMenu::setStageAddDecalAction() {
    if (!m_workspace || !m_workspace->stage()) return;
    record("StageObjectAdd", "Decal");
    m_workspace->runCommand(new NewStageDecalCommand(m_workspace->panel()->uuid(), "Untitled Decal", true));
}

// ---- Materials

void QWorkspaceStageMenu::setStageDeleteSeletedMaterialAction() {
    Stage* stage = m_workspace ? m_workspace->stage() : nullptr;
    // The material named "default" cannot be deleted from here, and with no material selected
    // there is nothing to do. Both stop before the event is recorded.
    if (!stage || stage->stageMaterialSelected().empty() || stage->stageMaterialSelected() == "default") return;
    record("StageMaterial", "DeleteSeleted");
    m_workspace->runCommand(
        new DeleteStageMaterialCommand(m_workspace->panel()->uuid(), stage->stageMaterialSelected()));
}

void QWorkspaceStageMenu::setStageAssignSelectedMaterialToSelectedModelsAction() {
    Stage* stage = project() && m_workspace ? m_workspace->stage() : nullptr;
    // The material object is fetched only to check that the selection names a real one; the
    // command itself gets the uuid. It is looked up only when stage is set, so a non-null material
    // also means stage can be dereferenced below.
    const std::shared_ptr<StageMaterial> material = stage ? m_workspace->selectedStageMaterial() : nullptr;
    if (!material) return;
    record("StageMaterial", "AssignSelected");
    m_workspace->runCommand(new AssignStageMaterialCommand(m_workspace->panel()->uuid(), stage->stageMaterialSelected(),
                                                           materialTargets(*stage)));
}

void QWorkspaceStageMenu::setStageSelectedMaterialOfSelectedModelAction() {
    Stage* stage = project() && m_workspace ? m_workspace->stage() : nullptr;
    const std::shared_ptr<StageEntry> entry = stage ? firstSelected(*stage) : nullptr;
    if (!entry) return;
    record("StageMaterial", "SelectedMaterial");
    // Stays empty only for an entry that is neither model nor decal, and that case returns below,
    // so the select command is not run for an entry of another type.
    std::string material;
    if (auto model = std::dynamic_pointer_cast<StageEntryModel>(entry))
        material = model->material();
    else if (auto decal = std::dynamic_pointer_cast<StageEntryDecal>(entry))
        material = decal->material();
    else
        return;
    m_workspace->runCommand(new SelectStageMaterialCommand(m_workspace->panel()->uuid(), material));
}

// ---- Alembic export

void QWorkspaceStageMenu::setExportSelectedAlembicAction() {
    Stage* stage = m_workspace ? m_workspace->stage() : nullptr;
    if (!stage) return;
    WorkspaceMessagePresenter& boxes = m_workspace->messagePresenter();
    // Resolves the uuids to entries before any dialog opens. The shared pointers keep those
    // entries alive while the person chooses a file, and uuids that no longer resolve are left
    // out.
    std::vector<std::shared_ptr<StageEntry>> entries;
    for (const std::string& uuid : stage->stageEntriesSelected())
        if (std::shared_ptr<StageEntry> entry = stage->stageEntry(uuid, false)) entries.push_back(entry);
    if (entries.empty()) {
        boxes.show(workspaceNotice(WorkspaceMessage::Icon::Critical, QStringLiteral("Error"),
                                   tr("No Valid Stage Entry selected.\n")));
        return;
    }
    const auto& make = alembicExporter();
    // Asked for again instead of relying on the disabled entry, so the slot also explains itself
    // when it is called with the plug-in missing.
    std::shared_ptr<ModelExportBase> exporter = make ? make() : nullptr;
    if (!exporter) {
        boxes.show(workspaceNotice(WorkspaceMessage::Icon::Critical, tr("Alembic Export"),
                                   tr("The selected stage objects were not exported."), alembicMissingTip()));
        return;
    }
    QSettings settings;
    // The documents folder is used until a first export has stored a folder.
    const std::string start =
        settings.value(alembicFolderKey, QCustomApplication::documentsPath()).toString().toStdString();
    std::string path;
    std::shared_ptr<FileAccessUtils> files = programFileAccess();
    // The order matters: files is tested before it is used, and path is read only after saveFile()
    // has reported success. A cancel ends here with no message and the stored folder unchanged.
    if (!files ||
        !files->saveFile(start, path, "abc", tr("Alembic").toStdString(),
                         tr("Save Alembic Cache File:").toStdString()) ||
        path.empty())
        return;
    // Stored before the export starts, so the chosen folder is remembered even when writing fails.
    settings.setValue(alembicFolderKey, QString::fromStdString(projectFolder(path)));
    ModelExportBaseSettings options;
    options.archiveType = 1;
    // Limits the file to the stage entries gathered above, leaving the panel's camera out.
    options.exportPanelCamera = false;
    options.exportStageObjects = true;
    options.visibilityAsZeroScale = false;
    // Only a failure brings up a message; a successful export ends silently.
    if (!exporter->exportStageEntries(path, entries, options))
        boxes.show(workspaceNotice(
            WorkspaceMessage::Icon::Critical, tr("Alembic Export"),
            tr("The selected stage objects could not be exported to \"%1\".").arg(QString::fromStdString(path)),
            tr("The Alembic plug-in reported a failure while writing the file. Check that the folder exists, is "
               "writable and has space, then export again.")));
}
