#pragma once
#include "UI/QToolbarBaseWidget.h"
#include <QString>
#include <functional>
#include <map>
#include <string>

class ApplicationWorkspaces;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;

// The right-hand toolbar of the workspace's toolbar row: the palettes menu,
// toggles for four palettes and for the palette docks, and the named
// workspaces with a switch back to the previous one.
class QWindowsToolbarWidget : public QToolbarBaseWidget {
    Q_OBJECT
public:
    explicit QWindowsToolbarWidget(QWidget* parent = nullptr);
    ~QWindowsToolbarWidget() override;

    void updateUI() override;
    virtual void initTooltips();

    // The named workspaces; the application's unless a test sets others.
    void setWorkspaces(ApplicationWorkspaces* workspaces) { m_workspaces = workspaces; }
    ApplicationWorkspaces* workspaces() const;
    // Switches the visible layout to a workspace identifier; the default
    // goes through the workspace widget.
    std::function<void(const std::string&)> switchWorkspace;
    // Opens the workspace manager; empty until that dialog exists.
    std::function<void()> editWorkspaces;

    QComboBox* workspaceComboBox() const { return m_workspaceComboBox; }
    QMenu* palettesMenu() const { return m_palettesMenu; }
    const std::map<QString, QAction*>& paletteActions() const { return m_paletteActions; }

public slots:
    void setWorkspaceComboBox(int index);
    void setSwitchWorkspaceToolButton();
    void setShowThumbnailPalettetoolButton();
    void setShowPanelWasteBinToolButton();
    void setShowAssetPaletteToolButton();
    void setShowScriptEditorPaletteToolButton();
    void setHidePalettesToolButton();
    void updatePaletteMenuShow();
    void setPaletteMenuAction(bool checked);

private:
    QToolButton* makeButton(const char* name, const char* icon, QSize iconSize, bool checkable);
    void togglePalette(const QString& title, const char* segment);
    void runSwitch(const std::string& workspace);
    int viewportMode() const;

    QLabel* m_palettesLabel = nullptr;
    QToolButton* m_moreButton = nullptr;
    QToolButton* m_thumbnailButton = nullptr;
    QToolButton* m_wasteBinButton = nullptr;
    QToolButton* m_assetButton = nullptr;
    QToolButton* m_scriptEditorButton = nullptr;
    QToolButton* m_hidePalettesButton = nullptr;
    QWidget* m_workspaceWidget = nullptr;
    QLabel* m_workspaceLabel = nullptr;
    QComboBox* m_workspaceComboBox = nullptr;
    QToolButton* m_switchButton = nullptr;
    QMenu* m_palettesMenu = nullptr;
    std::map<QString, QAction*> m_paletteActions;
    ApplicationWorkspaces* m_workspaces = nullptr;
};
