#pragma once
#include <QMenu>
#include <functional>

// The right-click menu over panels: new, duplicate, remove, rename, name and
// colour-tag. It works on the project's current and selected panels; the
// view first makes an unselected panel under the pointer the one selected.
class QPanelContextMenu : public QMenu {
    Q_OBJECT
public:
    explicit QPanelContextMenu(QWidget* parent = nullptr);
    QPanelContextMenu(const QString& title, QWidget* parent);
    ~QPanelContextMenu() override;

    // Asks for the current panel's new name, starting from `name`; false
    // when cancelled. Tests answer it themselves.
    using NamePrompt = std::function<bool(QString& name)>;
    void setNamePrompt(NamePrompt prompt) { m_prompt = std::move(prompt); }

    QAction *newPanelAction, *newSceneAction, *newShotAction;
    QAction *duplicatePanelAction, *duplicateSceneAction, *duplicateShotAction;
    QAction *removePanelsAction, *renamePanelAction;
    QAction *tagNoneAction, *tagGreenAction, *tagYellowAction, *tagRedAction, *tagBlueAction, *tagPurpleAction;
    QAction *setPanelsNameAction, *sortPanelsAction;

public slots:
    void menuShow() {}
    void setRenamePanelAction();

private:
    NamePrompt m_prompt;
};
