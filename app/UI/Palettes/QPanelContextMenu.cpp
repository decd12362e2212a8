/*
 * Builds the panel menu once, in the constructor, and hands each choice to PanelActions or to a
 * dialog. A local helper ties most entries to a record of their use and a piece of work; Rename
 * has its own slot. Building the menu reads nothing from the project, so the panels affected are
 * settled only when an entry is triggered. The dialog runner and the Set Panels Name opener are
 * also looked up at that moment and may be set any time after construction.
 */
#include "UI/Palettes/QPanelContextMenu.h"
#include "ProjectSettings.h"
#include "QuillAppEnums.h"
#include "UI/Dialogs/ProjectDialogActions.h"
#include "UI/Dialogs/QRenamePanelDialog.h"
#include "UI/Palettes/PanelActions.h"

namespace {

void record(const char* value) { PanelActions::record("ContextMenu", "Panel", value); }

} // namespace

QPanelContextMenu::QPanelContextMenu(QWidget* parent) : QPanelContextMenu(QString(), parent) {}

QPanelContextMenu::QPanelContextMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
    // The event text is kept as a bare pointer inside the connection, so it has to outlive the
    // menu, as string literals do. The menu passed in is the connection's context, so the
    // connection ends with it.
    auto add = [](QMenu* menu, const QString& text, const char* event, std::function<void()> work) {
        QAction* action = menu->addAction(text);
        // The record comes before the work, and an empty work function is allowed: such an entry
        // only records.
        QObject::connect(action, &QAction::triggered, menu, [event, work = std::move(work)] {
            record(event);
            if (work) work();
        });
        return action;
    };
    addSeparator();
    QMenu* newMenu = addMenu(tr("&New Panel"));
    newPanelAction =
        add(newMenu, tr("Increment &Panel Number"), "NewPanel", [] { PanelActions::newPanel(PanelIncrement::Panel); });
    newShotAction =
        add(newMenu, tr("Increment &Shot Number"), "NewShot", [] { PanelActions::newPanel(PanelIncrement::Shot); });
    newSceneAction =
        add(newMenu, tr("Increment &Scene Number"), "NewScene", [] { PanelActions::newPanel(PanelIncrement::Scene); });
    QMenu* duplicateMenu = addMenu(tr("&Duplicate Panels"));
    duplicatePanelAction = add(duplicateMenu, tr("Increment &Panel Number"), "DuplicatePanel",
                               [] { PanelActions::duplicateSelected(PanelIncrement::Panel); });
    duplicateShotAction = add(duplicateMenu, tr("Increment &Shot Number"), "DuplicateShot",
                              [] { PanelActions::duplicateSelected(PanelIncrement::Shot); });
    duplicateSceneAction = add(duplicateMenu, tr("Increment &Scene Number"), "DuplicateScene",
                               [] { PanelActions::duplicateSelected(PanelIncrement::Scene); });
    addSeparator();
    removePanelsAction = add(this, tr("&Remove Panels"), "Remove", [] { PanelActions::removeSelected(false); });
    addSeparator();
    // Connected straight to the slot and not through the helper, because the slot makes its own
    // record and the choice would otherwise be recorded twice.
    renamePanelAction = addAction(tr("&Rename Panel..."));
    connect(renamePanelAction, &QAction::triggered, this, &QPanelContextMenu::setRenamePanelAction);
    setPanelsNameAction = add(this, tr("&Set Panels Name..."), "SetPanelsName", [this] {
        if (m_showSetPanelsName)
            m_showSetPanelsName();
        else
            ProjectDialogActions::showSetPanelsName();
    });
    addSeparator();
    QMenu* tagMenu = addMenu(tr("&Colour Tag Panels"));
    tagNoneAction = add(tagMenu, tr("&None"), "TagColorNone", [] { PanelActions::tagSelected(PanelTagColor::None); });
    tagMenu->addSeparator();
    tagGreenAction =
        add(tagMenu, tr("&Green"), "TagColorGreen", [] { PanelActions::tagSelected(PanelTagColor::Green); });
    tagYellowAction =
        add(tagMenu, tr("&Yellow"), "TagColorYellow", [] { PanelActions::tagSelected(PanelTagColor::Yellow); });
    tagRedAction = add(tagMenu, tr("&Red"), "TagColorRed", [] { PanelActions::tagSelected(PanelTagColor::Red); });
    tagBlueAction = add(tagMenu, tr("&Blue"), "TagColorBlue", [] { PanelActions::tagSelected(PanelTagColor::Blue); });
    tagPurpleAction =
        add(tagMenu, tr("&Purple"), "TagColorPurple", [] { PanelActions::tagSelected(PanelTagColor::Purple); });
    addSeparator();
    // Only counted: sorting is the organiser's Sort Panels button.
    sortPanelsAction = add(this, tr("&Re-Sort Selected Panels"), "Sort", {});
    addSeparator();
    connect(this, &QMenu::aboutToShow, this, &QPanelContextMenu::menuShow);
}

QPanelContextMenu::~QPanelContextMenu() = default;

// Records first, so a choice made without a current panel is recorded too. The dialog starts with
// the current name, and the panel is renamed only on Accepted, whether that answer came from
// exec() or from the runner.
void QPanelContextMenu::setRenamePanelAction() {
    record("Rename");
    if (!PanelActions::hasCurrentPanel()) return;
    QRenamePanelDialog dialog(nullptr, QString::fromStdString(PanelActions::currentName()));
    dialog.setModal(true);
    const int result = m_runner ? m_runner(dialog) : dialog.exec();
    if (result == QDialog::Accepted) PanelActions::renameCurrent(dialog.panelName().toStdString());
}
