#pragma once
#include "UI/Workspaces/QWorkspaceMenu.h"

class QAction;
class QMenu;

// The project-wide asset operations: the library manager, the reference
// manager for all panels and clips or for the selected panels, and the
// asset libraries palette. The menu is enabled exactly when the menu bar
// allows it and a project is open; the palette entry's check mark follows
// whether the palette is shown each time the menu opens.
class QWorkspaceAssetsMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    QWorkspaceAssetsMenu(QWidget* parent, QWorkspaceWidget* workspace);
    ~QWorkspaceAssetsMenu() override;

    QAction* libraryManagerAction() const { return m_libraryManager; }
    QAction* referencesAllAction() const { return m_referencesAll; }
    QAction* referencesSelectedAction() const { return m_referencesSelected; }
    QAction* paletteAction() const { return m_palette; }
    QMenu* referencesMenu() const { return m_references; }

    // Whether the program was built with the reference manager.
    static bool referenceManagerBuilt();
    // The palette the checkable entry shows.
    static constexpr const char* paletteName = "Asset Libraries";

public slots:
    void updateMenuShow();
    void updateMenuHide() {}
    void setProjectAssetLibraryManagerAction();
    void setAssetRefManagerAllAction();
    void setAssetRefManagerSelectedAction();
    void showAssetsPaletteWindowAction();

private:
    // Whether the workspace offers the reference manager.
    bool hasReferenceManager() const;
    void runReferenceManager(bool selectedOnly);

    QAction* m_libraryManager = nullptr;
    QMenu* m_references = nullptr;
    QAction* m_referencesAll = nullptr;
    QAction* m_referencesSelected = nullptr;
    QAction* m_palette = nullptr;
};
