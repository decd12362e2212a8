/*
 * Builds the Project menu and carries out its entries. The constructor ties the entries to slots;
 * most slots record an event, look up the open project afresh and stop without one, then run a
 * dialog or pass the work to PanelActions, ProjectDialogActions or a workspace command. Questions
 * to the person go through the shared prompts() table or the workspace's message box. Opening the
 * menu refreshes the enabled states and rebuilds the two track submenus, whose entries carry a
 * track uuid that senderTrack() reads back when one is triggered.
 */
#include "UI/Workspaces/QWorkspaceProjectMenu.h"
#include "UI/Dialogs/QTrackInformationDialog.h"
#include "Application.h"
#include "GLG3D/FileSystemLock.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectDefaults.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "QCustomApplication.h"
#include "QFileAccessUtils.h"
#include "QuillAppEnums.h"
#include "Track.h"
#include "TrackClipCommands.h"
#include "UI/Dialogs/ProjectDialogActions.h"
#include "UI/Dialogs/QDocumentSettingsDialog.h"
#include "UI/Dialogs/QProjectDefaultsDialog.h"
#include "UI/Dialogs/QProjectInfoDialog.h"
#include "UI/Dialogs/QProjectNotesDialog.h"
#include "UI/Dialogs/QProjectOverlaysGuidesDialog.h"
#include "UI/Dialogs/QProjectPanelResizeDialog.h"
#include "UI/Dialogs/QRenamePanelDialog.h"
#include "UI/Palettes/PanelActions.h"
#include "UI/QAutoPanelRenamingOptionsMenu.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include "UndoPoints.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QInputDialog>
#include <QKeySequence>
#include <QStyle>

namespace {

constexpr const char* eventKey = "MenuProject";

// Null both when there is no current application and when no project is open, so one test covers
// both. The slots ask on each call and keep no project pointer, because the open project can
// change while the menu lives.
Project* openProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

QString productName() {
    Application* app = Application::current();
    return app && app->product() == ApplicationProduct::Daubmere ? QStringLiteral("Daubmere")
                                                                 : QStringLiteral("Quillmere");
}

// The default panel file: the project's default panel name beside the
// project file.
std::string defaultPanelPath(const Project& project) {
    // The folder is cut at the last slash of either kind: "/work/film/a.prj" gives "/work/film",
    // and a bare "a.prj" gives ".". A project without a file path yields an empty string, which
    // setCopyToDefaultPanel() stops on and defaultPanelExists() reports as absent.
    const std::string& file = project.currentFilePath();
    if (file.empty()) return {};
    const size_t slash = file.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string(".") : file.substr(0, slash);
    return folder + "/" + project.defaultPanelFilePath();
}

bool defaultPanelExists(const std::string& path) {
    // The check runs under the engine's file system mutex, held until return, so it does not
    // overlap other code that takes this lock. An empty path counts as absent without asking the
    // disk.
    G3D::GMutexLock lock(&G3D::engineFileSystemMutex());
    return !path.empty() && QFile::exists(QString::fromStdString(path));
}

bool removeDefaultPanel(const std::string& path) {
    std::string ignored;
    programFileAccess()->allowFile(path, ignored, "", false);
    G3D::GMutexLock lock(&G3D::engineFileSystemMutex());
    return QFile::remove(QString::fromStdString(path));
}

} // namespace

QWorkspaceProjectMenu::Prompts& QWorkspaceProjectMenu::prompts() {
    // Built on the first call and then shared by all menus. The reference is writable, so
    // replacing a member changes how later questions are answered in all of them.
    static Prompts p{[](QDialog& dialog) { return dialog.exec(); },
                     [](const QString& title, const QString& label, int value, int min, int max) -> std::optional<int> {
                         // getInt() returns a number even after a cancel, so ok is the only sign
                         // of one and is turned into an empty optional.
                         bool ok = false;
                         QWidget* parent = QCustomApplication::instance()
                                               ? QCustomApplication::instance()->workspaceWindow()
                                               : nullptr;
                         const int v = QInputDialog::getInt(parent, title, label, value, min, max, 1, &ok);
                         return ok ? std::optional<int>(v) : std::nullopt;
                     },
                     [](const QString& title, const QString& label, const QString& text) -> std::optional<QString> {
                         bool ok = false;
                         QWidget* parent = QCustomApplication::instance()
                                               ? QCustomApplication::instance()->workspaceWindow()
                                               : nullptr;
                         const QString v = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
                         // An accepted empty text comes back as an empty string inside the
                         // optional, which differs from a cancel; setNewAudioTrackAction() tests
                         // for both.
                         return ok ? std::optional<QString>(v) : std::nullopt;
                     }};
    return p;
}

std::function<void(QWorkspaceWidget*, const std::string&)>& QWorkspaceProjectMenu::editTrackHook() {
    // The default looks the project up when the hook is called, not when it is made, so the dialog
    // gets the project open at that moment.
    static std::function<void(QWorkspaceWidget*, const std::string&)> hook = [](QWorkspaceWidget* workspace,
                                                                                const std::string& uuid) {
        editTrackInformation(workspace, openProject(), uuid);
    };
    return hook;
}

// The entry is owned by the menu it is added to, which may be a submenu, but its slot is a member
// of this menu. The shortcut text is read in the platform's native form.
QAction* QWorkspaceProjectMenu::add(QMenu* menu, const QString& text, void (QWorkspaceProjectMenu::*slot)(),
                                    const QString& shortcut) {
    QAction* action = menu->addAction(text);
    if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut, QKeySequence::NativeText));
    connect(action, &QAction::triggered, this, slot);
    return action;
}

QWorkspaceProjectMenu::QWorkspaceProjectMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("&Project"), parent, workspace) {
    using M = QWorkspaceProjectMenu;
    // Qt runs slots in the order they were connected, so this refresh comes before the two track
    // menu rebuilds connected further down.
    connect(this, &QMenu::aboutToShow, this, &M::updateMenuShow);
    connect(this, &QMenu::aboutToHide, this, &M::updateMenuHide);

    add(this, tr("Project Information..."), &M::setProjectInfoAction);
    add(this, tr("Project Notes..."), &M::setProjectNotesAction);
    addSeparator();
    QMenu* settings = addMenu(tr("&Project Settings"));
    add(settings, tr("Panel &View..."), &M::setProjectViewSettingsAction);
    add(settings, tr("Panel Overlays && Guides..."), &M::setProjectOverlaysGuidesAction);
    add(settings, tr("Panel &Naming..."), &M::setProjectNamingSettingsAction);
    add(settings, tr("Panel &Frames Per Second..."), &M::setProjectFramesPerSecondAction);
    settings->addSeparator();
    add(settings, tr("Panel Resolution &Resize..."), &M::setProjectPanelResizeAction);
    QMenu* defaults = addMenu(tr("Project Panel &Defaults"));
    add(defaults, tr("Copy 'Current Panel' to 'Default Panel'..."), &M::setCopyToDefaultPanel);
    add(defaults, tr("Clear 'Default Panel'..."), &M::setClearDefaultPanel);
    defaults->addSeparator();
    add(defaults, tr("&Stage Units..."), &M::setProjectDefaultsAction);
    addSeparator();
    m_autoRenaming = new QAutoPanelRenamingOptionsMenu(tr("Auto Panel Renaming"), this);
    addMenu(m_autoRenaming);
    addSeparator();
    QMenu* newPanel = addMenu(tr("&New Panel"));
    add(newPanel, tr("Increment &Panel Number"), &M::setNewPanelAction, tr("Ctrl+n"));
    add(newPanel, tr("Increment &Shot Number"), &M::setNewPanelShotAction);
    add(newPanel, tr("Increment &Scene Number"), &M::setNewPanelSceneAction);
    QMenu* duplicate = addMenu(tr("&Duplicate Panels"));
    // Kept as a member because updateMenuHide() and updateMenuShow() turn this entry, and with it
    // its shortcut, off and on.
    m_incrementPanelAction =
        add(duplicate, tr("Increment &Panel Number"), &M::setDuplicatePanelAction, tr("Ctrl+Shift+d"));
    add(duplicate, tr("Increment &Shot Number"), &M::setDuplicatePanelShotAction);
    add(duplicate, tr("Increment &Scene Number"), &M::setDuplicatePanelSceneAction);
    addSeparator();
    add(this, tr("&Remove Panels"), &M::setRemovePanelAction);
    add(this, tr("&Delete Panels..."), &M::setDeletePanelAction);
    addSeparator();
    add(this, tr("&Rename Panel..."), &M::setRenamePanelAction);
    add(this, tr("&Set Panels Name..."), &M::setSetPanelsNameAction);
    QMenu* tags = addMenu(tr("&Colour Tag Panels"));
    // The position in this list is the number sent to tagColor(): 0 is None, 3 is Red, 5 is
    // Purple. The order has to match the event names there and the values of PanelTagColor, to
    // which the number is cast.
    const QString tagTexts[6] = {tr("&None"), tr("&Green"), tr("&Yellow"), tr("&Red"), tr("&Blue"), tr("&Purple")};
    for (int color = 0; color < 6; ++color) {
        connect(tags->addAction(tagTexts[color]), &QAction::triggered, this, [this, color] { tagColor(color); });
        if (color == 0) tags->addSeparator();
    }
    addSeparator();
    addSeparator();
    add(this, tr("New Audio Track..."), &M::setNewAudioTrackAction);
    m_editTrackMenu = addMenu(tr("Edit Audio Track Information"));
    m_removeTrackMenu = addMenu(tr("Remove Audio Track"));
    // Both rebuilds hang on this menu's own aboutToShow, not on that of the submenus, so the
    // submenus are filled before the person can reach them.
    connect(this, &QMenu::aboutToShow, this, &M::setEditInfoAudioTrackMenuShow);
    connect(this, &QMenu::aboutToShow, this, &M::setRemoveAudioTrackMenuShow);
    addSeparator();
    m_organiserAction = add(this, tr("Show 'Panel Organiser' Palette Window"), &M::setShowThumbnailPaletteWindowAction,
                            tr("Ctrl+alt+p"));
    m_organiserAction->setCheckable(true);
    m_wasteBinAction = add(this, tr("Show 'Panel Waste Bin' Palette Window"), &M::setShowPanelWasteBinWindowAction,
                           tr("Ctrl+Shift+Backspace"));
    m_wasteBinAction->setCheckable(true);
}

QWorkspaceProjectMenu::~QWorkspaceProjectMenu() = default;

void QWorkspaceProjectMenu::updateMenuShow() {
    // Has to come before the project test below, which may disable the whole menu again.
    restoreMenuEnabled();
    // Undoes the disabling by updateMenuHide(), so the entry can be picked from the open menu in
    // any view mode.
    m_incrementPanelAction->setEnabled(true);
    if (m_menuEnabled && !openProject()) setEnabled(false);
    updatePaletteAction("Panel Organiser", m_organiserAction);
    updatePaletteAction("Panel Waste Bin", m_wasteBinAction);
}

void QWorkspaceProjectMenu::updateMenuHide() {
    // Its key duplicates stage objects in the stage view.
    m_incrementPanelAction->setEnabled(!m_workspace || m_workspace->viewportMode() != 2);
}

int QWorkspaceProjectMenu::runDialog(QDialog& dialog, const QString& subject) {
    dialog.setWindowTitle(productName() + subject);
    // Setting the flags replaces the dialog's whole set and hides a window that is already
    // visible, so it is done before the dialog runs.
    dialog.setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setStyle(QApplication::style());
    dialog.setStyleSheet(QString());
    // Going through prompts() lets a replaced handler answer in place of a real dialog.
    return prompts().exec(dialog);
}

// ---- Dialogs -------------------------------------------------------------------------

void QWorkspaceProjectMenu::setProjectInfoAction() {
    recordEvent(eventKey, "Windows", "Info");
    Project* project = openProject();
    if (!project) return;
    QProjectInfoDialog dialog(nullptr, project);
    runDialog(dialog, tr(": Project Information"));
}

void QWorkspaceProjectMenu::setProjectNotesAction() {
    recordEvent(eventKey, "Windows", "Notes");
    Project* project = openProject();
    if (!project) return;
    QProjectNotesDialog dialog(nullptr, project);
    // The dialog object outlives its window, so its contents can still be applied after it closes;
    // a result other than Accepted drops them.
    if (runDialog(dialog, tr(": Project Notes")) == QDialog::Accepted) dialog.apply();
}

void QWorkspaceProjectMenu::setProjectViewSettingsAction() {
    recordEvent(eventKey, "ProjectSettings", "View");
    if (openProject()) ProjectDialogActions::showViewSettings();
}

void QWorkspaceProjectMenu::setProjectOverlaysGuidesAction() {
    recordEvent(eventKey, "ProjectOverlaysGuides", "Defaults");
    if (!openProject()) return;
    QProjectOverlaysGuidesDialog dialog(nullptr, m_workspace);
    // Runs without runDialog(), so the dialog keeps its own title, flags and style. Its result is
    // not used here.
    prompts().exec(dialog);
}

void QWorkspaceProjectMenu::setProjectNamingSettingsAction() {
    recordEvent(eventKey, "ProjectSettings", "Naming");
    Project* project = openProject();
    if (!project || !m_workspace) return;
    QDocumentSettingsDialog dialog(nullptr, project);
    if (runDialog(dialog, tr(": Project Settings")) != QDialog::Accepted) return;
    WorkspaceMessage confirm;
    confirm.icon = WorkspaceMessage::Icon::Question;
    confirm.title = tr("Rename Panels.");
    confirm.text = tr("Existing Panels will NOT be renamed.\n\nDo you wish to continue?");
    confirm.buttons = {{WorkspaceMessage::Standard::Ok, {}, WorkspaceMessage::Role::Accept, 1},
                       {WorkspaceMessage::Standard::Cancel, {}, WorkspaceMessage::Role::Reject, 0}};
    confirm.defaultButton = 0;
    // Only 1, the number given to the OK button, goes on. Up to here the project has not been
    // touched, so backing out of either dialog changes nothing.
    if (m_workspace->messagePresenter().show(confirm) != 1) return;
    // Added before the first setter, while the project still holds the old naming values.
    UndoPoints::addProjectPanelNamingSettingsUndoPoint(*m_workspace, std::string());
    std::string scheme;
    dialog.namingScheme(scheme);
    project->setNamingScheme(scheme);
    project->setNumSchemeStart(dialog.numSchemeStart());
    project->setNumSchemeIncreament(dialog.numSchemeIncreament());
    project->setNumSchemePadding(dialog.numSchemePadding());
    // Reads the padding just stored, so this test must come after setNumSchemePadding(). With a
    // padding of 1 or less the in-between increment keeps its previous value; with 2 or more it is
    // taken from the dialog.
    if (project->numSchemePadding() > 1)
        project->setNumSchemeInbetweenIncreament(dialog.numSchemeInbetweenIncreament());
}

void QWorkspaceProjectMenu::setProjectFramesPerSecondAction() {
    recordEvent(eventKey, "ProjectSettings", "FramesPerSecond");
    Project* project = openProject();
    if (!project || !project->settings()) return;
    ProjectSettings& s = *project->settings();
    // The current rate is the starting value, and the limits of 1 to 500 keep the default dialog
    // from returning zero or a negative rate.
    const std::optional<int> rate =
        prompts().getInt(tr("Frames Per Second:"), tr("Frames Per Second:"), s.framesPerSecond(), 1, 500);
    // Cancel changes nothing.
    if (!rate) return;
    // The two values after the rate are derived as twice the rate and overwrite what was there: 24
    // gives 48, and the maximum of 500 gives 1000.
    s.setFramesPerSecond(*rate);
    s.setFixedPlaybackFrameInterval(2 * *rate);
    s.setCustomTimingDefaultDuration(2 * *rate);
}

void QWorkspaceProjectMenu::setProjectPanelResizeAction() {
    recordEvent(eventKey, "ProjectSettings", "PanelResize");
    Project* project = openProject();
    if (!project) return;
    QProjectPanelResizeDialog dialog(nullptr, project, m_workspace);
    if (runDialog(dialog, tr(": Set Project Panel Resolution")) == QDialog::Accepted) dialog.resizePanels();
}

void QWorkspaceProjectMenu::setProjectDefaultsAction() {
    recordEvent(eventKey, "ProjectDefaults", "StageUnits");
    Project* project = openProject();
    if (!project) return;
    QProjectDefaultsDialog dialog(nullptr, project);
    // Hidden before the dialog runs, because running it blocks until the person closes it.
    dialog.stageSettingsWidget()->hide();
    if (runDialog(dialog, tr(": Set Project Stage Defaults")) == QDialog::Accepted)
        dialog.applyToProjectDefaults(project->defaults());
}

// ---- Default panel -------------------------------------------------------------------

void QWorkspaceProjectMenu::setCopyToDefaultPanel() {
    recordEvent(eventKey, "ProjectDefaults", "FramesPerSecond");
    Project* project = openProject();
    // A null project gives a null panel, so the next test covers no project, no current panel and
    // no workspace together, and the project can be dereferenced after it.
    std::shared_ptr<Panel> current = project ? project->currentPanel() : nullptr;
    if (!current || !m_workspace) return;
    const std::string path = defaultPanelPath(*project);
    if (path.empty()) return;
    if (defaultPanelExists(path) &&
        m_workspace->showMessage(12, "Default Panel Exists:",
                                 "Do you wish to overwrite the Current 'Default Panel'?\n\nThis action is NOT "
                                 "Undoable.\n") != 1)
        return;
    // The path was joined with "/", so this cut gives the folder back: "/work/film/x" gives
    // "/work/film". Access is requested before saveAs() writes there.
    programFileAccess()->allowFolder(path.substr(0, path.find_last_of('/')), "", false);
    // A copy of its own, with a uuid of its own, written beside the old
    // default and moved over it only when complete: a failed write keeps
    // the old default.
    auto copy = std::make_shared<Panel>(*current, false);
    std::string error;
    // The manager receives the copy only after the save succeeded. A failure leaves the default
    // panel it already holds in place and shows the text that saveAs() put in error.
    if (copy->saveAs(error, "DefaultPanel", path, false, false)) {
        if (Application* app = Application::current())
            if (ProjectPanelManager* manager = app->projectPanelManager()) manager->setDefaultPanel(copy);
        m_workspace->showMessage(0, "Default Panel:", "New 'Default Panel' has been set.\n");
    } else {
        m_workspace->showMessage(2, "Default Panel:", "Failed to set new 'Default Panel'.\n\n'" + error + "'\n");
    }
}

void QWorkspaceProjectMenu::setClearDefaultPanel() {
    recordEvent(eventKey, "ProjectDefaults", "FramesPerSecond");
    Project* project = openProject();
    if (!project || !m_workspace) return;
    const std::string path = defaultPanelPath(*project);
    // Covers the empty path as well, so a project without a file path gets the same notice as one
    // whose folder holds no default panel.
    if (!defaultPanelExists(path)) {
        m_workspace->showMessage(0, "Default Panel:", "No 'Default Panel' is currently set.\n");
        return;
    }
    if (m_workspace->showMessage(
            12, "Default Panel Exists:", "Remove the Current 'Default Panel'?\n\nThis action is NOT Undoable.\n") != 1)
        return;
    if (!removeDefaultPanel(path))
        m_workspace->showMessage(2, "Default Panel:",
                                 "Failed to remove the 'Default Panel' file:\n\n'" + path +
                                     "'\n\nCheck that the project folder can be written and try again.\n");
}

// ---- Panels --------------------------------------------------------------------------

void QWorkspaceProjectMenu::setNewPanelAction() {
    // The six new and duplicate slots share one pattern and differ in the event name and in the
    // PanelIncrement they pass on, which selects the panel, shot or scene number.
    recordEvent(eventKey, "Panels", "NewPanel");
    if (openProject()) PanelActions::newPanel(PanelIncrement::Panel);
}
void QWorkspaceProjectMenu::setNewPanelShotAction() {
    recordEvent(eventKey, "Panels", "NewShot");
    if (openProject()) PanelActions::newPanel(PanelIncrement::Shot);
}
void QWorkspaceProjectMenu::setNewPanelSceneAction() {
    recordEvent(eventKey, "Panels", "NewScene");
    if (openProject()) PanelActions::newPanel(PanelIncrement::Scene);
}
void QWorkspaceProjectMenu::setDuplicatePanelAction() {
    recordEvent(eventKey, "Panels", "DuplicatePanel");
    if (openProject()) PanelActions::duplicateSelected(PanelIncrement::Panel);
}
void QWorkspaceProjectMenu::setDuplicatePanelShotAction() {
    recordEvent(eventKey, "Panels", "DuplicateShot");
    if (openProject()) PanelActions::duplicateSelected(PanelIncrement::Shot);
}
void QWorkspaceProjectMenu::setDuplicatePanelSceneAction() {
    recordEvent(eventKey, "Panels", "DuplicateScene");
    if (openProject()) PanelActions::duplicateSelected(PanelIncrement::Scene);
}
void QWorkspaceProjectMenu::setRemovePanelAction() {
    recordEvent(eventKey, "Panels", "Remove");
    // This flag is what separates removing from deleting: false here, true in
    // setDeletePanelAction().
    if (openProject()) PanelActions::removeSelected(false);
}
void QWorkspaceProjectMenu::setDeletePanelAction() {
    recordEvent(eventKey, "Panels", "Delete");
    if (openProject()) PanelActions::removeSelected(true);
}

void QWorkspaceProjectMenu::setRenamePanelAction() {
    recordEvent(eventKey, "Panels", "Rename");
    Project* project = openProject();
    std::shared_ptr<Panel> panel = project ? project->currentPanel() : nullptr;
    if (!panel) return;
    QRenamePanelDialog dialog(nullptr, QString::fromStdString(panel->name()));
    if (prompts().exec(dialog) == QDialog::Accepted) PanelActions::renameCurrent(dialog.panelName().toStdString());
}

void QWorkspaceProjectMenu::setSetPanelsNameAction() {
    recordEvent(eventKey, "Windows", "SetPanelsName");
    ProjectDialogActions::showSetPanelsName();
}

void QWorkspaceProjectMenu::tagColor(int color) {
    // Indexed without a range check, so color must be 0 to 5; the constructor's loop stays within
    // that.
    static const char* const names[6] = {"TagColorNone", "TagColorGreen", "TagColorYellow",
                                         "TagColorRed",  "TagColorBlue",  "TagColorPurple"};
    recordEvent(eventKey, "Panels", names[color]);
    if (openProject()) PanelActions::tagSelected(PanelTagColor(color));
}

// ---- Tracks --------------------------------------------------------------------------

void QWorkspaceProjectMenu::setNewAudioTrackAction() {
    recordEvent(eventKey, "Edit", "NewAudioTrack");
    Project* project = openProject();
    if (!project || !m_workspace) return;
    // The number comes from the count of tracks, not from their labels: two tracks propose "Audio
    // Track 3". The person can change the text before accepting.
    const QString proposed = QStringLiteral("Audio Track %1").arg(project->tracks().size() + 1);
    const std::optional<QString> label = prompts().getText(tr("New Audio Track:"), tr("Label:"), proposed);
    if (label && !label->isEmpty()) m_workspace->runCommand(new AddTrackCommand(label->toStdString()));
}

void QWorkspaceProjectMenu::rebuildTrackMenu(QMenu* menu, bool edit) {
    // Clearing deletes the entries this menu owns, so the list is built anew and shows no track
    // that has since gone. Without a project it stays empty.
    menu->clear();
    Project* project = openProject();
    if (!project) return;
    for (const std::shared_ptr<Track>& track : project->tracks()) {
        if (!track) continue;
        const QString label = QString::fromStdString(track->label());
        QAction* action = menu->addAction(edit ? QStringLiteral("Edit \"%1\"...").arg(label)
                                               : QStringLiteral("Remove \"%1\"").arg(label));
        // The entry carries the uuid, not the label or a track pointer: two labels may be equal,
        // and the track may be gone by the time the entry is triggered.
        action->setData(QString::fromStdString(track->uuid()));
        connect(action, &QAction::triggered, this,
                edit ? &QWorkspaceProjectMenu::setEditInfoAudioTrackAction
                     : &QWorkspaceProjectMenu::setRemoveAudioTrackAction);
    }
}

// The track the triggering entry names, when the project still has it.
std::string QWorkspaceProjectMenu::senderTrack() const {
    // sender() is only valid while a signal runs the slot. When a track slot is called directly
    // the action is null, the uuid stays empty and the slot does nothing.
    auto* action = qobject_cast<QAction*>(sender());
    Project* p = openProject();
    const std::string uuid = action ? action->data().toString().toStdString() : std::string();
    // The track is looked up again because the entry dates from when the menu opened. An empty
    // string tells both callers to stop.
    return p && !uuid.empty() && p->track(uuid) ? uuid : std::string();
}

void QWorkspaceProjectMenu::setEditInfoAudioTrackAction() {
    recordEvent(eventKey, "Edit", "EditInfoAudioTrack");
    const std::string uuid = senderTrack();
    // The function is tested first, since calling an empty std::function throws.
    if (!uuid.empty() && editTrackHook()) editTrackHook()(m_workspace, uuid);
}

void QWorkspaceProjectMenu::setRemoveAudioTrackAction() {
    recordEvent(eventKey, "Edit", "RemoveAudioTrack");
    const std::string uuid = senderTrack();
    if (!uuid.empty() && m_workspace) m_workspace->runCommand(new RemoveTrackCommand(uuid));
}

void QWorkspaceProjectMenu::setEditInfoAudioTrackMenuShow() {
    recordEvent(eventKey, "Edit", "EditInfoAudioTrack");
    rebuildTrackMenu(m_editTrackMenu, true);
}

void QWorkspaceProjectMenu::setRemoveAudioTrackMenuShow() {
    recordEvent(eventKey, "Edit", "RemoveAudioTrack");
    rebuildTrackMenu(m_removeTrackMenu, false);
}

// ---- Palettes ------------------------------------------------------------------------

void QWorkspaceProjectMenu::setShowThumbnailPaletteWindowAction() {
    recordEvent(eventKey, "Windows", "ShowThumbnailPalette");
    // The palette is named by this text, which must stay the same as the one updateMenuShow()
    // passes to updatePaletteAction().
    showPalette("Panel Organiser");
}

void QWorkspaceProjectMenu::setShowPanelWasteBinWindowAction() {
    recordEvent(eventKey, "Windows", "ShowPanelWasteBinPalette");
    showPalette("Panel Waste Bin");
}
