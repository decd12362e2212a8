/*
 * Applies preset focal lengths to a stage camera while the user hovers over a menu, with undo. The
 * menu and its command hold uuids and look the camera up through stageCamera() on each use, so one
 * that has since been removed is simply skipped. A hover first records an undo point, then writes
 * the length, passes it on to the panel if this is the panel's camera, and updates the stage. The
 * command's restore() repeats the same writes for undo and redo.
 */
#include "UI/QStageCameraFocalLengthMenu.h"
#include "Application.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "UI/Palettes/Stage/StageCameraRules.h"
#include "UI/Palettes/Stage/StageEntryValueCommands.h"
#include "Workspace.h"
#include <QAction>
#include <ostream>

namespace {

const char* menuKey = "SetStageCameraFocalLengthMenu";

} // namespace

std::shared_ptr<StageEntryCamera> stageCamera(const StagePaletteContext& context, const std::string& panelUuid,
                                              const std::string& cameraUuid) {
    Project* project = context.project();
    const std::shared_ptr<Panel> panel = project ? project->panel(panelUuid) : nullptr;
    // A panel whose stage is not loaded counts as having no camera; stage(true) is not called for
    // it.
    Stage* stage = panel && panel->stageLoaded() ? panel->stage(true) : nullptr;
    const std::shared_ptr<StageEntry> entry = stage ? stage->stageEntry(cameraUuid, true) : nullptr;
    // This type test is what makes the static cast below valid. An entry of another type under the
    // same uuid gives null.
    if (!entry || entry->type() != StageEntryTypeCamera) return nullptr;
    return std::static_pointer_cast<StageEntryCamera>(entry);
}

void followPanelCameraFocalLength(const StagePaletteContext& context, const std::string& panelUuid,
                                  const StageEntryCamera& camera) {
    Project* project = context.project();
    const std::shared_ptr<Panel> panel = project ? project->panel(panelUuid) : nullptr;
    Stage* stage = panel && panel->stageLoaded() ? panel->stage(true) : nullptr;
    // The comparison is by address, so the caller must pass the object that lives in this panel's
    // stage, as stageCamera() returns it. A copy with the same uuid would be ignored.
    if (!stage || stage->panelCamera().get() != &camera) return;
    panel->setStageCameraFocalLength(camera.cameraFocalLength());
    context.refreshStageViews();
}

QStageCameraFocalLengthMenu::QStageCameraFocalLengthMenu(QWidget* parent, const StagePaletteContext& context)
    : QMenu(QString(), parent), m_context(context) {
    // The camera section's presets, so the two can never differ.
    for (const StageCameraRules::FocalLengthPreset& preset : StageCameraRules::focalLengthPresets()) {
        // The menu's own text for 70 mm ends in a blank; its lookups by text
        // depend on that.
        QString text = tr(preset.text);
        if (preset.length == 70.0f) text += ' ';
        QAction* action = addAction(text);
        // The length travels with the action, so menuShow() and menuhovered() need not parse the
        // text.
        action->setData(preset.length);
    }
    connect(this, &QMenu::aboutToShow, this, &QStageCameraFocalLengthMenu::menuShow);
    connect(this, &QMenu::hovered, this, &QStageCameraFocalLengthMenu::menuhovered);
}

// The panel uuid is read now, so the menu stays tied to this panel even if another becomes current
// before a hover. A null camera clears both uuids.
void QStageCameraFocalLengthMenu::setCamera(const std::shared_ptr<StageEntryCamera>& camera) {
    m_panelUuid = camera ? m_context.panelUuid() : std::string();
    m_cameraUuid = camera ? camera->uuid() : std::string();
}

std::shared_ptr<StageEntryCamera> QStageCameraFocalLengthMenu::camera() const {
    return stageCamera(m_context, m_panelUuid, m_cameraUuid);
}

void QStageCameraFocalLengthMenu::menuShow() {
    const std::shared_ptr<StageEntryCamera> c = camera();
    if (!c) return;
    for (QAction* action : actions()) {
        // Blocked so that ticking an entry notifies no listener. The earlier blocked state is put
        // back afterwards, not just switched off.
        const bool blocked = action->blockSignals(true);
        action->setCheckable(true);
        // The comparison is exact: a length that equals no preset leaves every entry unticked.
        action->setChecked(action->data().toFloat() == c->cameraFocalLength());
        action->blockSignals(blocked);
    }
}

void QStageCameraFocalLengthMenu::menuhovered(QAction* action) {
    const float length = action ? action->data().toFloat() : 0.0f;
    const std::shared_ptr<StageEntryCamera> c = camera();
    // The range test is written as a negation so that NaN is refused too: both comparisons are
    // then false and the negation returns.
    if (!c || !(length >= StageCameraRules::minimumFocalLength && length <= StageCameraRules::maximumFocalLength))
        return;
    // Must come before the new length is written, because captureUndo() reads the length from the
    // live camera and would otherwise see the new one.
    addFocalLengthUndoPoint();
    c->setCameraFocalLength(length);
    followPanelCameraFocalLength(m_context, m_panelUuid, *c);
    if (Application* app = m_context.application()) app->updateStage();
}

void QStageCameraFocalLengthMenu::addFocalLengthUndoPoint() {
    Workspace* workspace = m_context.workspace();
    if (!workspace) return;
    // Hovers over one camera's presets are one step; another camera's start
    // their own.
    const std::string mergeKey = stageValueMergeKey(menuKey, m_cameraUuid);
    auto& queue = workspace->undoQueue();
    // While the newest undo step carries this key, no other is added. Hovering over 35, 50 and 85
    // in turn makes one step at 35, and the other two return here.
    if (!queue.empty() && queue.back() && queue.back()->mergeKey() == mergeKey) return;
    if (out) *out << "addSetStageCameraValueUndoPoint " << menuKey << std::endl;
    Project* project = m_context.project();
    if (const std::shared_ptr<Panel> panel = project ? project->panel(m_panelUuid) : nullptr)
        panel->setChangedSinceSave(true);
    workspace->addUndoCommand(
        std::make_shared<SetStageCameraFocalLengthMenuCommand>(m_context, m_panelUuid, m_cameraUuid), mergeKey);
}

SetStageCameraFocalLengthMenuCommand::SetStageCameraFocalLengthMenuCommand(const StagePaletteContext& context,
                                                                           const std::string& panelUuid,
                                                                           const std::string& cameraUuid)
    : m_context(context), m_panelUuid(panelUuid), m_cameraUuid(cameraUuid) {}

// If the camera is not found the field keeps its initial 0, which restore() treats as nothing to
// write.
void SetStageCameraFocalLengthMenuCommand::captureUndo(Workspace*) {
    if (const auto c = stageCamera(m_context, m_panelUuid, m_cameraUuid)) m_undoFocalLength = c->cameraFocalLength();
}

void SetStageCameraFocalLengthMenuCommand::captureRedo() {
    if (const auto c = stageCamera(m_context, m_panelUuid, m_cameraUuid)) m_redoFocalLength = c->cameraFocalLength();
}

void SetStageCameraFocalLengthMenuCommand::restore(float length) {
    Project* project = m_context.project();
    if (const std::shared_ptr<Panel> panel = project ? project->panel(m_panelUuid) : nullptr)
        panel->setChangedSinceSave(true);
    const std::shared_ptr<StageEntryCamera> c = stageCamera(m_context, m_panelUuid, m_cameraUuid);
    if (!c || length == 0) return;
    c->setCameraFocalLength(length);
    followPanelCameraFocalLength(m_context, m_panelUuid, *c);
    if (Application* app = m_context.application()) app->updateStage();
}

// The redo length is read only now, since merged hovers go on changing the camera after the
// command was made, and it must be read before restore() overwrites it. Starting at 28 and
// hovering over 35 and then 85, undo keeps 85 for redo and writes 28 back.
void SetStageCameraFocalLengthMenuCommand::undo() {
    captureRedo();
    restore(m_undoFocalLength);
}

// Relies on captureRedo() having run, which undo() sees to.
void SetStageCameraFocalLengthMenuCommand::redo() { restore(m_redoFocalLength); }
