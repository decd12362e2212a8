/*
 * Declares a menu that reads its state from the palette when shown and sends each triggered action
 * back to it. The accessors hand out the actions themselves, so a caller can trigger them or read
 * their state.
 */
#pragma once
#include <QMenu>

class QAction;
class QAssetsPaletteWidget;

// The asset tree's context menu; every entry runs the palette's own action.
class QAssetContextMenu : public QMenu {
    Q_OBJECT
public:
    QAssetContextMenu(QAssetsPaletteWidget* palette, QWidget* parent);

    // This name hides QMenu's addAction overloads for callers that hold this type.
    QAction* addAction() const { return m_add; }
    QAction* addInPlaceAction() const { return m_addInPlace; }
    QAction* addFolderAction() const { return m_addFolder; }
    QAction* renameAction() const { return m_rename; }
    QAction* removeAction() const { return m_remove; }
    QAction* showInOSAction() const { return m_showInOS; }
    QAction* refreshAction() const { return m_refresh; }

public slots:
    void menuShow();
    void setAddAction();
    void setAddInPlaceAction();
    void setAddFolderAction();
    void setRenameAction();
    void setRemoveAction();
    void setShowInOSAction();
    void setRefreshAction();

private:
    // Used without a null check, so the palette must exist and outlive the menu.
    QAssetsPaletteWidget* m_palette;
    QAction* m_add;
    QAction* m_addInPlace;
    QAction* m_addFolder;
    QAction* m_rename;
    QAction* m_remove;
    QAction* m_showInOS;
    QAction* m_refresh;
};
