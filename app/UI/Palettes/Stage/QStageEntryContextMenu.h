#pragma once
#include <QMenu>

class QAction;
class StagePaletteContext;

// The outliner's right-click menu, acting on the stage selection: new
// group, group the selection, duplicate, delete, and a material for the
// selected models and decals. It refreshes itself every time it opens.
class QStageEntryContextMenu : public QMenu {
    Q_OBJECT
public:
    QStageEntryContextMenu(QWidget* parent, const StagePaletteContext& context);

    QAction* newGroupAction = nullptr;
    QAction* addToNewGroupAction = nullptr;
    QAction* duplicateAction = nullptr;
    QAction* deleteAction = nullptr;
    QMenu* materialMenu = nullptr;

public slots:
    void menuShow();
    void setNewGroupAction();
    void setAddToNewGroupAction();
    void setDuplicateAction();
    void setDeleteAction();
    void setMaterialAction();

private:
    const StagePaletteContext& m_context;
};
