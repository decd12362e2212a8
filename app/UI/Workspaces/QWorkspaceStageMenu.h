#pragma once
#include "QWorkspaceMenu.h"
#include "UI/Workspaces/StageMenuRules.h"
#include <array>
#include <functional>
#include <memory>

class ModelExportBase;
class QAction;
class QMenu;

// The "&Stage" menu: edits the current panel's stage (pivot and transform,
// duplicate, group, materials, nulls, lights, decals) through undoable
// commands, and exports the selected entries as an Alembic file through
// the Alembic plug-in. Its entries are enabled only in the stage viewport,
// so its keys act only there.
class QWorkspaceStageMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    QWorkspaceStageMenu(QWidget* parent, QWorkspaceWidget* workspace);
    ~QWorkspaceStageMenu() override;

    // Tween and track across panels belong to their dialogs: while unset,
    // their two entries stay greyed. (workspace, track = false for tween).
    static std::function<void(QWorkspaceWidget*, bool track)>& tweenTrackHook();
    // A new Alembic exporter, empty without the plug-in; the application's
    // plug-in unless a test gives another.
    static std::function<std::shared_ptr<ModelExportBase>()>& alembicExporter();

    QAction* item(StageMenuRules::StageItem item) const { return m_items[size_t(item)]; }
    QAction* newGroupAction() const { return m_newGroup; }
    QAction* newLocatorAction() const { return m_newLocator; }
    QAction* newSpotLightAction() const { return m_newSpotLight; }
    QAction* newDirectionalLightAction() const { return m_newDirectionalLight; }
    // Null without the development features.
    QAction* newPointLightAction() const { return m_newPointLight; }
    QAction* newDecalAction() const { return m_newDecal; }
    // The facts the enable rules read, from the current document.
    StageMenuRules::StageFacts facts() const;

public slots:
    void updateMenuShow();
    void updateMenuHide();
    void setCenterPivotAction();
    void setResetTransformAction();
    void setTweenMenuAction();
    void setTrackMenuAction();
    void setDuplicateMenuAction();
    void setGroupObjectsAction();
    void setUngroupObjectsAction();
    void setStageAddDecalAction();
    void setStageAddGroupAction();
    void setStageAddLocatorAction();
    void setStageAddSpotLightAction();
    void setStageAddPointLightAction();
    void setStageAddDirectionalLightAction();
    void setStageAddMaterialAction();
    void setStageDeleteSeletedMaterialAction();
    void setStageAssignSelectedMaterialToSelectedModelsAction();
    void setStageSelectedMaterialOfSelectedModelAction();
    void setExportSelectedAlembicAction();

private:
    QAction* add(QMenu* menu, const QString& text, void (QWorkspaceStageMenu::*slot)(),
                 const QString& shortcut = QString());
    void applyEnabled(bool onShow);

    std::array<QAction*, StageMenuRules::stageItemCount> m_items{};
    QAction* m_newGroup = nullptr;
    QAction* m_newLocator = nullptr;
    QAction* m_newSpotLight = nullptr;
    QAction* m_newPointLight = nullptr;
    QAction* m_newDirectionalLight = nullptr;
    QAction* m_newDecal = nullptr;
};
