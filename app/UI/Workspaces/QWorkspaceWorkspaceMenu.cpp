/*
 * Fills the menu with two fixed entries and, at each opening, a fresh list of workspaces. Both the
 * previous entry and the named ones end in switchTo, which shows the palette docks and then runs
 * the command that changes workspace. The list entries carry the workspace id as their data, so
 * the slot never depends on the displayed title.
 */
#include "UI/Workspaces/QWorkspaceWorkspaceMenu.h"
#include "Application.h"
#include "UI/ApplicationWorkspaces.h"
#include "UI/Dialogs/QWorkspaceManagerDialog.h"
#include "UI/QApplicationPreferences.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "WorkspaceModeCommands.h"
#include <QAction>

namespace {

constexpr const char* eventKey = "MenuWorkspace";

} // namespace

// The closing separator has to be the last thing added, because updateMenuShow appends the
// workspace entries below it.
QWorkspaceWorkspaceMenu::QWorkspaceWorkspaceMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("Work&space"), parent, workspace) {
    connect(this, &QMenu::aboutToShow, this, &QWorkspaceWorkspaceMenu::updateMenuShow);
    connect(this, &QMenu::aboutToHide, this, &QWorkspaceWorkspaceMenu::updateMenuHide);
    m_previous = addAction(tr("Previous Workspace"));
    m_previous->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_QuoteLeft));
    connect(m_previous, &QAction::triggered, this, &QWorkspaceWorkspaceMenu::setPreviousWorkspaceMenuAction);
    addSeparator();
    m_manager = addAction(tr("Workspace Manager..."));
    connect(m_manager, &QAction::triggered, this, &QWorkspaceWorkspaceMenu::setWorkspaceManagerMenuAction);
    addSeparator();
}

QWorkspaceWorkspaceMenu::~QWorkspaceWorkspaceMenu() = default;

// The menu is disabled without an open project, yet the list is still rebuilt. Old entries are
// removed at once and deleted later from the event loop, and m_entries is cleared so that no
// pointer to them remains.
void QWorkspaceWorkspaceMenu::updateMenuShow() {
    restoreMenuEnabled();
    Application* app = Application::current();
    if (m_menuEnabled && (!app || !app->project())) setDisabled(true);
    for (QAction* action : m_entries) {
        removeAction(action);
        action->deleteLater();
    }
    m_entries.clear();
    ApplicationWorkspaces* spaces = m_workspace ? m_workspace->workspaces() : nullptr;
    if (!spaces) return;
    for (const std::string& id : spaces->workspaces()) {
        const auto title = spaces->workspaceTitles().find(id);
        // A workspace without a title is shown by its id.
        const QString text = QString::fromStdString(title != spaces->workspaceTitles().end() ? title->second : id);
        QAction* action = addAction(text);
        action->setData(QString::fromStdString(id));
        action->setCheckable(true);
        action->setChecked(id == spaces->currentWorkspace());
        // Unlike toggled, triggered is not emitted by setChecked, so marking the current workspace
        // never starts a switch.
        connect(action, &QAction::triggered, this, &QWorkspaceWorkspaceMenu::setWorkspaceMenuAction);
        m_entries.push_back(action);
    }
}

void QWorkspaceWorkspaceMenu::updateMenuHide() {}

// The docks are made visible first, so updateUI and the new workspace don't start with them
// hidden. Without suitable preferences that step is skipped and the switch goes on; without a
// workspace nothing more happens.
void QWorkspaceWorkspaceMenu::switchTo(const std::string& id) {
    Application* app = Application::current();
    if (auto* preferences = dynamic_cast<QApplicationPreferences*>(app ? app->preferences() : nullptr))
        preferences->setPaletteDocksVisible(true);
    if (!m_workspace) return;
    m_workspace->updateUI();
    m_workspace->runCommand(new SetWorkspaceUICommand(id), std::string());
}

void QWorkspaceWorkspaceMenu::setPreviousWorkspaceMenuAction() {
    recordEvent(eventKey, "Workspace", "Previous");
    ApplicationWorkspaces* spaces = m_workspace ? m_workspace->workspaces() : nullptr;
    if (!spaces) return;
    // Copied: the switch makes this workspace current and the current one
    // previous.
    const std::string previous = spaces->previousWorkspace();
    switchTo(previous);
}

void QWorkspaceWorkspaceMenu::setWorkspaceMenuAction() {
    recordEvent(eventKey, "Workspace", "Set");
    auto* action = qobject_cast<QAction*>(sender());
    // Null when the slot is called directly and not by an entry's signal.
    if (!action) return;
    switchTo(action->data().toString().toStdString());
}

void QWorkspaceWorkspaceMenu::setWorkspaceManagerMenuAction() {
    recordEvent(eventKey, "Workspace", "Manager");
    QWorkspaceManagerDialog::run(m_workspace);
}
