#pragma once
#include <QMenu>
#include <functional>

class QRenamePanelDialog;

// The right-click menu over panels: new, duplicate, remove, rename, name and
// colour-tag. It works on the project's current and selected panels; the
// view first makes an unselected panel under the pointer the one selected.
class QPanelContextMenu : public QMenu {
    Q_OBJECT
public:
    explicit QPanelContextMenu(QWidget* parent = nullptr);
    QPanelContextMenu(const QString& title, QWidget* parent);
    ~QPanelContextMenu() override;

    // Runs the rename dialog and returns its result (exec() unless set);
    // tests answer it themselves.
    using DialogRunner = std::function<int(QRenamePanelDialog& dialog)>;
    void setDialogRunner(DialogRunner runner) { m_runner = std::move(runner); }
    // Shows the application's Set Panels Name window; tests count it.
    void setSetPanelsNameOpener(std::function<void()> opener) { m_showSetPanelsName = std::move(opener); }

    QAction *newPanelAction, *newSceneAction, *newShotAction;
    QAction *duplicatePanelAction, *duplicateSceneAction, *duplicateShotAction;
    QAction *removePanelsAction, *renamePanelAction;
    QAction *tagNoneAction, *tagGreenAction, *tagYellowAction, *tagRedAction, *tagBlueAction, *tagPurpleAction;
    QAction *setPanelsNameAction, *sortPanelsAction;

public slots:
    void menuShow() {}
    void setRenamePanelAction();

private:
    DialogRunner m_runner;
    std::function<void()> m_showSetPanelsName;
};
