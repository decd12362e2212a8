/*
 * Builds a popup of group, duplicate, delete and material actions, and brings it up to date from
 * the stage selection just before it opens. The constructor creates the fixed actions once;
 * menuShow then sets their enabled state and refills the material submenu. The slots hold no
 * editing logic: they pass the shared context to StageEntryActions, which works on the selection
 * as it is when the action fires.
 */
#include "UI/Palettes/Stage/QStageEntryContextMenu.h"
#include "Stage.h"
#include "StageEntryModel.h"
#include "StageMaterial.h"
#include "UI/Palettes/Stage/StageEntryActions.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <QAction>

// The context is kept by reference, so it must outlive the menu.
QStageEntryContextMenu::QStageEntryContextMenu(QWidget* parent, const StagePaletteContext& context)
    : QMenu(parent), m_context(context) {
    newGroupAction = addAction(tr("New Group"));
    addToNewGroupAction = addAction(tr("Add To New Group"));
    addSeparator();
    duplicateAction = addAction(tr("Duplicate"));
    addSeparator();
    deleteAction = addAction(tr("Delete"));
    addSeparator();
    materialMenu = addMenu(tr("Set Material"));
    connect(this, &QMenu::aboutToShow, this, &QStageEntryContextMenu::menuShow);
    connect(newGroupAction, &QAction::triggered, this, &QStageEntryContextMenu::setNewGroupAction);
    connect(addToNewGroupAction, &QAction::triggered, this, &QStageEntryContextMenu::setAddToNewGroupAction);
    connect(duplicateAction, &QAction::triggered, this, &QStageEntryContextMenu::setDuplicateAction);
    connect(deleteAction, &QAction::triggered, this, &QStageEntryContextMenu::setDeleteAction);
}

void QStageEntryContextMenu::menuShow() {
    const std::shared_ptr<StageEntry> entry = m_context.selectedEntry();
    // Clearing comes before the early returns, so materials from an earlier opening can't linger.
    materialMenu->clear();
    if (!entry) {
        for (QAction* a : {addToNewGroupAction, duplicateAction, deleteAction}) a->setEnabled(false);
        materialMenu->setEnabled(false);
        return;
    }
    // A selected camera greys out grouping, duplicating and deleting; New Group is left enabled in
    // every case.
    const bool camera = entry->type() == StageEntryTypeCamera;
    for (QAction* a : {addToNewGroupAction, duplicateAction, deleteAction}) a->setEnabled(!camera);
    const auto model = std::dynamic_pointer_cast<StageEntryModel>(entry);
    materialMenu->setEnabled(bool(model));
    Stage* stage = m_context.stage();
    if (!model || !stage) return;
    for (const auto& [uuid, material] : stage->stageMaterials()) {
        if (!material) continue;
        QAction* action = materialMenu->addAction(QString::fromStdString(material->label()));
        // The uuid travels with the action because labels need not be unique; setMaterialAction
        // reads it back.
        action->setData(QString::fromStdString(uuid));
        action->setCheckable(true);
        action->setChecked(uuid == model->material());
        connect(action, &QAction::triggered, this, &QStageEntryContextMenu::setMaterialAction);
    }
}

void QStageEntryContextMenu::setNewGroupAction() {
    if (m_context.stage()) StageEntryActions::newGroup(m_context);
}

void QStageEntryContextMenu::setAddToNewGroupAction() { StageEntryActions::addToNewGroup(m_context); }

void QStageEntryContextMenu::setDuplicateAction() { StageEntryActions::duplicate(m_context); }

void QStageEntryContextMenu::setDeleteAction() { StageEntryActions::deleteSelection(m_context); }

void QStageEntryContextMenu::setMaterialAction() {
    // One slot serves all the material actions, so sender() tells which was picked; a direct call
    // has no sender and does nothing.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action) return;
    StageEntryActions::assignMaterial(m_context, action->data().toString().toStdString());
}
