#pragma once
#include "UI/Workspaces/QWorkspaceMenu.h"
#include <QString>
#include <functional>
#include <QStringList>
#include <map>

class QAction;
class QPaletteWidget;
class QApplicationPreferences;

// The Window menu: the settings of the main window rather than of the
// document (view mode, palette docks, common settings, toolbar labels), one
// entry per palette, and in the image product the open images. Its check
// marks keep no state of their own: each opening reads them back from the
// workspace, the toolbar, the preferences and the palette windows.
class QWorkspaceWindowMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    QWorkspaceWindowMenu(QWidget* parent, QWorkspaceWidget* workspace);
    ~QWorkspaceWindowMenu() override;

    // The palettes by title, in title order: the application's registry
    // unless a test puts another source in before the menu is built.
    using PaletteSource = std::function<std::map<QString, QPaletteWidget*>()>;
    static void setPaletteSource(PaletteSource source);

    QAction* paletteAction(const QString& title) const;
    const std::map<QString, QAction*>& imageActions() const { return m_imageActions; }

public slots:
    void updateMenuShow();
    void updateMenuHide();

    void setViewportModeCanvasAction(bool checked);
    void setViewportModeStageAction(bool checked);
    void setHidePaletteDocksAction(bool checked);
    void setProminentDocksVerticalAction(bool checked);
    void setProminentDocksHorizontalAction(bool checked);
    void setPaletteDocksLockSizeAction(bool checked);
    void setPaletteDocksScrollableAction(bool checked);
    void setCommonMainWindowSettingsAction(bool checked);
    void setCommonAssetPaletteSettingsAction(bool checked);
    void setMainToolbarSettingsHideLabelsAutoAction(bool checked);
    void setMainToolbarSettingsHideLabelsShowAction(bool checked);
    void setMainToolbarSettingsHideLabelsHideAction(bool checked);
    void setResetDefaultWorkspacesMenuAction();
    void setPaletteMenuAction(bool checked);
    void setImageMenuAction(bool checked);

private:
    using Toggle = void (QWorkspaceWindowMenu::*)(bool);
    QAction* addToggle(QMenu* menu, const char* text, Toggle slot);
    void updateImageMenu();
    void setProminence(bool horizontal);
    void setLabelsMode(int mode);
    static std::map<QString, QPaletteWidget*> palettes();
    // The same titles, null for a palette not made yet.
    static std::map<QString, QPaletteWidget*> madePalettes();
    // Their titles alone, palettes not made yet included.
    static QStringList paletteTitles();
    static QApplicationPreferences* preferences();

    bool m_imageProduct;
    QAction* m_resetWorkspace = nullptr;
    QAction* m_viewCanvas = nullptr;
    QAction* m_viewStage = nullptr;
    QAction* m_hideDocks = nullptr;
    QAction* m_prominentVertical = nullptr;
    QAction* m_prominentHorizontal = nullptr;
    QAction* m_lockSize = nullptr;
    QAction* m_scrollable = nullptr;
    QAction* m_commonMainWindow = nullptr;
    QAction* m_commonAssetPalette = nullptr;
    QAction* m_labelsAuto = nullptr;
    QAction* m_labelsShow = nullptr;
    QAction* m_labelsHide = nullptr;
    std::map<QString, QAction*> m_paletteActions;
    std::map<QString, QAction*> m_imageActions;
};
