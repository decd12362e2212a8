#pragma once
#include "UI/Workspaces/QWorkspaceMenu.h"
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QAction;
class QDialog;
class QMenu;
class QAutoPanelRenamingOptionsMenu;

// The Project menu: what concerns the project as a whole: its information
// and notes, its settings dialogs (panel view, overlays and guides, naming,
// frame rate, resolution), the default panel and stage units, automatic
// renaming, panel and track operations and the two panel palettes.
class QWorkspaceProjectMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    QWorkspaceProjectMenu(QWidget* parent, QWorkspaceWidget* workspace);
    ~QWorkspaceProjectMenu() override;

    // What asks the person: a modal dialog run (its result), a number and a
    // text. The program shows real dialogs; tests answer them.
    struct Prompts {
        std::function<int(QDialog&)> exec;
        // Empty when cancelled.
        std::function<std::optional<int>(const QString& title, const QString& label, int value, int min, int max)>
            getInt;
        std::function<std::optional<QString>(const QString& title, const QString& label, const QString& text)> getText;
    };
    static Prompts& prompts();
    // Opens the track information dialog for a track uuid; while unset the
    // "Edit Audio Track Information" entries are greyed.
    static std::function<void(QWorkspaceWidget*, const std::string& trackUuid)>& editTrackHook();

    QAutoPanelRenamingOptionsMenu* autoRenamingMenu() const { return m_autoRenaming; }
    QMenu* editTrackMenu() const { return m_editTrackMenu; }
    QMenu* removeTrackMenu() const { return m_removeTrackMenu; }

public slots:
    void updateMenuShow();
    void updateMenuHide();

    void setProjectInfoAction();
    void setProjectNotesAction();
    void setProjectViewSettingsAction();
    void setProjectNamingSettingsAction();
    void setProjectFramesPerSecondAction();
    void setProjectOverlaysGuidesAction();
    void setProjectPanelResizeAction();
    void setCopyToDefaultPanel();
    void setClearDefaultPanel();
    void setProjectDefaultsAction();
    void setNewPanelAction();
    void setNewPanelShotAction();
    void setNewPanelSceneAction();
    void setDuplicatePanelAction();
    void setDuplicatePanelShotAction();
    void setDuplicatePanelSceneAction();
    void setRenamePanelAction();
    void setRemovePanelAction();
    void setDeletePanelAction();
    void setSetPanelsNameAction();
    void setNewAudioTrackAction();
    void setEditInfoAudioTrackMenuShow();
    void setEditInfoAudioTrackAction();
    void setRemoveAudioTrackMenuShow();
    void setRemoveAudioTrackAction();
    void setShowThumbnailPaletteWindowAction();
    void setShowPanelWasteBinWindowAction();

private:
    std::string senderTrack() const;
    QAction* add(QMenu* menu, const QString& text, void (QWorkspaceProjectMenu::*slot)(),
                 const QString& shortcut = QString());
    void rebuildTrackMenu(QMenu* menu, bool edit);
    void tagColor(int color);
    // The modal set-up: no parent, the product's name and the subject as the
    // title, title and close buttons only.
    static int runDialog(QDialog& dialog, const QString& subject);

    QAutoPanelRenamingOptionsMenu* m_autoRenaming = nullptr;
    QMenu* m_editTrackMenu = nullptr;
    QMenu* m_removeTrackMenu = nullptr;
    QAction* m_organiserAction = nullptr;
    QAction* m_incrementPanelAction = nullptr;
    QAction* m_wasteBinAction = nullptr;
};
