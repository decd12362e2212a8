/*
 * Builds the menu once and keeps its marks in step with the program. The constructor lays out the
 * fixed entries and binds the checkable ones to slots through toggled; updateMenuShow then runs at
 * each opening, rebuilds the image entries where there are some and rewrites the marks. Since
 * toggled also fires for changes made in code, marks are set either with signals blocked or before
 * the connection exists. The slots act on the preferences, the toolbar or the workspace and don't
 * correct neighbouring marks, which stay as they are until the next opening.
 */
#include "QWorkspaceWindowMenu.h"
#include "Application.h"
#include "Panel.h"
#include "Project.h"
#include "QCustomApplication.h"
#include "QuillCoreStreams.h"
#include "UI/ApplicationWorkspaces.h"
#include "UI/PaletteRegistry.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/QApplicationPreferences.h"
#include "UI/QApplicationUIServices.h"
#include "UI/Workspaces/QWorkspaceToolbarWidget.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "WorkspaceModeCommands.h"
#include <QAction>
#include <QCoreApplication>
#include <QSignalBlocker>

namespace {

constexpr const char* eventKey = "MenuWindow";

// Holds the replacement palette source. The static is made on the first call, so a source can be
// set at any point of startup, and the reference lets setPaletteSource overwrite it. While the
// function is empty, the lookups below use the application's registry.
QWorkspaceWindowMenu::PaletteSource& paletteSourceHook() {
    static QWorkspaceWindowMenu::PaletteSource source;
    return source;
}

// Writes a mark without running its slot. Without the blocker, opening the menu would emit toggled
// for each mark that changed and so run mode switches, preference writes and layout reloads. A
// null action is skipped.
void setChecked(QAction* action, bool checked) {
    if (!action) return;
    const QSignalBlocker blocker(action);
    action->setChecked(checked);
}

} // namespace

// The product kind is read once and decides the menu's shape: the image product gets the reset
// entry, otherwise the view mode entries are made, and the pointers of the other kind stay null.
// The palette entries are fixed here as well, so a title registered later gets none until a new
// menu is built. The image entries come last because updateImageMenu appends them after the final
// separator.
QWorkspaceWindowMenu::QWorkspaceWindowMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("&Window"), parent, workspace), m_imageProduct(Application::currentIsImageProduct()) {
    connect(this, &QMenu::aboutToShow, this, &QWorkspaceWindowMenu::updateMenuShow);
    connect(this, &QMenu::aboutToHide, this, &QWorkspaceWindowMenu::updateMenuHide);

    if (m_imageProduct) {
        m_resetWorkspace = addAction(tr("Reset Workspace"));
        connect(m_resetWorkspace, &QAction::triggered, this,
                &QWorkspaceWindowMenu::setResetDefaultWorkspacesMenuAction);
    } else {
        addSeparator();
        QMenu* viewMode = addMenu(tr("View Mode"));
        m_viewCanvas = addToggle(viewMode, "Canvas", &QWorkspaceWindowMenu::setViewportModeCanvasAction);
        m_viewStage = addToggle(viewMode, "Stage", &QWorkspaceWindowMenu::setViewportModeStageAction);
    }
    addSeparator();
    m_hideDocks = addToggle(this, "Hide Palette Docks", &QWorkspaceWindowMenu::setHidePaletteDocksAction);
    m_hideDocks->setShortcut(QKeySequence(tr("Shift+Tab"), QKeySequence::NativeText));
    QMenu* docks = addMenu(tr("Palette Docks Settings"));
    QMenu* prominent = docks->addMenu(tr("Prominent Docks"));
    m_prominentVertical = addToggle(prominent, "Left/Right", &QWorkspaceWindowMenu::setProminentDocksVerticalAction);
    m_prominentHorizontal =
        addToggle(prominent, "Top/Bottom", &QWorkspaceWindowMenu::setProminentDocksHorizontalAction);
    docks->addSeparator();
    m_lockSize = addToggle(docks, "Lock Size", &QWorkspaceWindowMenu::setPaletteDocksLockSizeAction);
    m_scrollable = addToggle(docks, "Scrollable", &QWorkspaceWindowMenu::setPaletteDocksScrollableAction);
    addSeparator();
    QMenu* mainWindow = addMenu(tr("Main Window Settings"));
    m_commonMainWindow =
        addToggle(mainWindow, "Common Main Window Settings", &QWorkspaceWindowMenu::setCommonMainWindowSettingsAction);
    m_commonAssetPalette = addToggle(mainWindow, "Common Asset Palette Settings",
                                     &QWorkspaceWindowMenu::setCommonAssetPaletteSettingsAction);
    // The entry stays hidden but keeps its slot, and updateMenuShow still updates its mark.
    m_commonAssetPalette->setVisible(false);
    QMenu* toolbar = addMenu(tr("Main Toolbar Settings"));
    QMenu* labels = toolbar->addMenu(tr("Show Labels"));
    m_labelsAuto = addToggle(labels, "Auto", &QWorkspaceWindowMenu::setMainToolbarSettingsHideLabelsAutoAction);
    m_labelsShow = addToggle(labels, "Show", &QWorkspaceWindowMenu::setMainToolbarSettingsHideLabelsShowAction);
    m_labelsHide = addToggle(labels, "Hide", &QWorkspaceWindowMenu::setMainToolbarSettingsHideLabelsHideAction);
    addSeparator();
    for (const QString& title : paletteTitles()) {
        QAction* action = addAction(title);
        action->setCheckable(true);
        connect(action, &QAction::toggled, this, &QWorkspaceWindowMenu::setPaletteMenuAction);
        m_paletteActions[title] = action;
    }
    if (m_imageProduct) {
        addSeparator();
        updateImageMenu();
    }
}

QWorkspaceWindowMenu::~QWorkspaceWindowMenu() = default;

// Set this before a menu is constructed: the entries come from the titles known at that moment,
// while later lookups ask the source again. An empty function goes back to the registry.
void QWorkspaceWindowMenu::setPaletteSource(PaletteSource source) { paletteSourceHook() = std::move(source); }

// A replacement source is called in full and only its keys are kept. With neither a source nor an
// application the list is empty, and the menu simply has no palette entries.
QStringList QWorkspaceWindowMenu::paletteTitles() {
    QStringList titles;
    if (paletteSourceHook()) {
        for (const auto& [title, palette] : paletteSourceHook()()) titles << title;
    } else if (QCustomApplication* app = QCustomApplication::instance()) {
        // Palettes not made yet get their entry too.
        titles = app->palettes().titles();
    }
    return titles;
}

// Titles for which the registry gives no widget are left out, so with the registry as source the
// pointers in the result are not null. Compare madePalettes, which keeps such titles.
std::map<QString, QPaletteWidget*> QWorkspaceWindowMenu::palettes() {
    if (paletteSourceHook()) return paletteSourceHook()();
    std::map<QString, QPaletteWidget*> list;
    if (QCustomApplication* app = QCustomApplication::instance())
        for (const QString& title : app->palettes().titles())
            if (QPaletteWidget* widget = app->palettes().paletteWidget(title)) list[title] = widget;
    return list;
}

std::map<QString, QPaletteWidget*> QWorkspaceWindowMenu::madePalettes() {
    if (paletteSourceHook()) return paletteSourceHook()();
    std::map<QString, QPaletteWidget*> list;
    if (QCustomApplication* app = QCustomApplication::instance())
        for (const QString& title : app->palettes().titles()) list[title] = app->madePaletteWidget(title);
    return list;
}

// Null when there is no application, or when its preferences are not a QApplicationPreferences.
// Callers test for this and skip the store, but may still refresh the workspace.
QApplicationPreferences* QWorkspaceWindowMenu::preferences() {
    Application* app = Application::current();
    return app ? dynamic_cast<QApplicationPreferences*>(app->preferences()) : nullptr;
}

// Null for a title that had no entry when the menu was built. updateMenuShow relies on this to
// pass over palettes registered since then.
QAction* QWorkspaceWindowMenu::paletteAction(const QString& title) const {
    const auto found = m_paletteActions.find(title);
    return found != m_paletteActions.end() ? found->second : nullptr;
}

QAction* QWorkspaceWindowMenu::addToggle(QMenu* menu, const char* text, Toggle slot) {
    QAction* action = menu->addAction(tr(text));
    action->setCheckable(true);
    connect(action, &QAction::toggled, this, slot);
    return action;
}

// Drops the old entries and appends one per open image. Without a project it stops after the
// clearing, so no entry of a closed project remains.
void QWorkspaceWindowMenu::updateImageMenu() {
    for (const auto& [uuid, action] : m_imageActions) {
        removeAction(action);
        // The entry leaves the menu at once but is deleted only when control returns to the event
        // loop, so an action still delivering a signal stays valid until then.
        action->deleteLater();
    }
    m_imageActions.clear();
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    if (!project) return;
    const std::string current = project->currentPanelUuid();
    for (const std::shared_ptr<Panel>& panel : project->panels()) {
        if (!panel) continue;
        QString text = QString::fromStdString(panel->name());
        if (panel->changedSinceSave()) text += QLatin1Char('*');
        QAction* action = addAction(text);
        action->setCheckable(true);
        const QString uuid = QString::fromStdString(panel->uuid());
        // The slot finds the image by this uuid and not by the text, which can be shared by two
        // images and gains a star when there are unsaved changes: "Sky" becomes "Sky*".
        action->setData(uuid);
        action->setChecked(panel->uuid() == current);
        // Bound after the mark is set, so building fires nothing.
        connect(action, &QAction::toggled, this, &QWorkspaceWindowMenu::setImageMenuAction);
        m_imageActions[uuid] = action;
    }
}

// Enabling comes first, since an earlier opening may have left the menu disabled. The state is
// read from the program's workspace widget where there is one, otherwise from the menu's own.
void QWorkspaceWindowMenu::updateMenuShow() {
    restoreMenuEnabled();
    if (m_imageProduct) updateImageMenu();
    QCustomApplication* program = QCustomApplication::instance();
    QWorkspaceWidget* shown = program && program->workspaceWidget() ? program->workspaceWidget() : m_workspace;
    // With no workspace or with viewport mode 0 the whole menu is disabled, and the marks keep
    // their last values because nothing below runs.
    if (!shown || shown->viewportMode() == 0) {
        setDisabled(true);
        return;
    }
    setEnabled(true);
    const bool horizontal = shown->paletteDocksHorizontalProminent();
    // The two entries have no action group, so their exclusiveness comes from here: one value and
    // its opposite leave exactly one of them checked.
    setChecked(m_prominentVertical, !horizontal);
    setChecked(m_prominentHorizontal, horizontal);
    if (const QApplicationPreferences* p = preferences()) {
        setChecked(m_commonMainWindow, p->commonMainWindowSettings());
        setChecked(m_commonAssetPalette, p->commonAssetPaletteSettings());
        // The entry says hide while the preference says visible, hence the negation here and again
        // in setHidePaletteDocksAction.
        setChecked(m_hideDocks, !p->paletteDocksVisible());
        setChecked(m_lockSize, p->paletteDocksLockSize());
        setChecked(m_scrollable, p->paletteDocksScrollable());
    }
    if (QWorkspaceToolbarWidget* toolbar = shown->toolbarWidget()) {
        // The numbers match those passed to setLabelsMode: 2 is auto, 1 show and 0 hide. Any other
        // value leaves all three unchecked.
        const int mode = toolbar->showLabelsMode();
        setChecked(m_labelsAuto, mode == 2);
        setChecked(m_labelsShow, mode == 1);
        setChecked(m_labelsHide, mode == 0);
    }
    if (!m_imageProduct) {
        setChecked(m_viewCanvas, shown->viewportMode() == 1);
        setChecked(m_viewStage, shown->viewportMode() == 2);
    }
    for (const auto& [title, palette] : madePalettes()) {
        QAction* action = paletteAction(title);
        if (!action) continue;
        // One not made yet is not on screen.
        QPaletteTabWidget* tabs = palette ? palette->tabWidget() : nullptr;
        // The test is on the tab widget, not on the page, so a palette behind another tab of a
        // visible group is still checked.
        setChecked(action, tabs && tabs->isVisible());
        action->setEnabled(true);
    }
}

void QWorkspaceWindowMenu::updateMenuHide() {}

// The argument is ignored because toggled fires both ways: choosing the entry while it is checked
// clears the mark and runs the same command again. The next opening reads the mode back.
void QWorkspaceWindowMenu::setViewportModeCanvasAction(bool) {
    recordEvent(eventKey, "ViewportMode", "Canvas");
    if (m_workspace) m_workspace->runCommand(new SwitchToCanvasModeCommand());
}

void QWorkspaceWindowMenu::setViewportModeStageAction(bool) {
    recordEvent(eventKey, "ViewportMode", "Stage");
    if (m_workspace) m_workspace->runCommand(new SwitchToStageModeCommand());
}

// The preference is written before updateUI, so the refresh already finds the new value. The lock
// and scroll slots below follow the same order.
void QWorkspaceWindowMenu::setHidePaletteDocksAction(bool checked) {
    recordEvent(eventKey, "PaletteDocks", "Hide");
    if (QApplicationPreferences* p = preferences()) p->setPaletteDocksVisible(!checked);
    if (m_workspace) m_workspace->updateUI();
}

void QWorkspaceWindowMenu::setPaletteDocksLockSizeAction(bool checked) {
    recordEvent(eventKey, "PaletteDocks", "LockSize");
    if (QApplicationPreferences* p = preferences()) p->setPaletteDocksLockSize(checked);
    if (m_workspace) m_workspace->updateUI();
}

void QWorkspaceWindowMenu::setPaletteDocksScrollableAction(bool checked) {
    recordEvent(eventKey, "PaletteDocks", "Scrollable");
    if (QApplicationPreferences* p = preferences()) p->setPaletteDocksScrollable(checked);
    if (m_workspace) m_workspace->updateUI();
}

void QWorkspaceWindowMenu::setProminentDocksVerticalAction(bool) {
    recordEvent(eventKey, "ProminentDocks", "Vertical");
    setProminence(false);
}

void QWorkspaceWindowMenu::setProminentDocksHorizontalAction(bool) {
    recordEvent(eventKey, "ProminentDocks", "Horizontal");
    setProminence(true);
}

// The order matters: the new nesting is set on the workspace, saved under the current name, and
// loaded again from there. Loading before saving would bring back the old nesting. The name is
// taken once, so both steps use the same store. Events are processed before each refresh so that
// pending layout work is done first.
void QWorkspaceWindowMenu::setProminence(bool horizontal) {
    if (!m_workspace) return;
    // The docks are rebuilt from the stored layout, so the new nesting goes
    // through the store of the current workspace.
    const std::string current = QApplicationUIServices::workspaceName();
    m_workspace->setPaletteDocksHorizontalProminent(horizontal);
    m_workspace->saveUISettings(current);
    m_workspace->loadUISettings(current);
    QCoreApplication::processEvents();
    m_workspace->refresh();
    QCoreApplication::processEvents();
    m_workspace->refresh();
}

void QWorkspaceWindowMenu::setCommonMainWindowSettingsAction(bool checked) {
    recordEvent(eventKey, "Common", "MainWindowSettings");
    if (QApplicationPreferences* p = preferences()) p->setCommonMainWindowSettings(checked);
    if (m_workspace) m_workspace->refresh();
}

void QWorkspaceWindowMenu::setCommonAssetPaletteSettingsAction(bool checked) {
    recordEvent(eventKey, "Common", "AssetPaletteSettings");
    if (QApplicationPreferences* p = preferences()) p->setCommonAssetPaletteSettings(checked);
}

// Does nothing without a workspace or a toolbar. The mode is stored before updateUI, which then
// redraws with it.
void QWorkspaceWindowMenu::setLabelsMode(int mode) {
    QWorkspaceToolbarWidget* toolbar = m_workspace ? m_workspace->toolbarWidget() : nullptr;
    if (!toolbar) return;
    toolbar->setShowLabelsMode(mode);
    toolbar->updateUI();
}

void QWorkspaceWindowMenu::setMainToolbarSettingsHideLabelsAutoAction(bool) {
    recordEvent(eventKey, "Common", "MainToolbarSettingsHideLabelsAuto");
    setLabelsMode(2);
}

void QWorkspaceWindowMenu::setMainToolbarSettingsHideLabelsShowAction(bool) {
    recordEvent(eventKey, "Common", "MainToolbarSettingsHideLabelsShow");
    setLabelsMode(1);
}

void QWorkspaceWindowMenu::setMainToolbarSettingsHideLabelsHideAction(bool) {
    recordEvent(eventKey, "Common", "MainToolbarSettingsHideLabelsHide");
    setLabelsMode(0);
}

// The primary workspace is made current before the reset, so the reset runs with that one
// selected. If there is no workspace list, the reset still runs on its own.
void QWorkspaceWindowMenu::setResetDefaultWorkspacesMenuAction() {
    recordEvent(eventKey, "Workspace", "Reset");
    if (!m_workspace) return;
    if (ApplicationWorkspaces* workspaces = m_workspace->workspaces())
        workspaces->setCurrentWorkspace(workspaces->primaryWorkspace());
    m_workspace->resetDefaultWorkspaceUI();
}

// Works only when called through a signal, because sender() is null on a direct call. Showing
// finds the palette by the entry's text, which is its title; hiding compares the action itself.
void QWorkspaceWindowMenu::setPaletteMenuAction(bool checked) {
    auto* action = qobject_cast<QAction*>(sender());
    if (!action) return;
    const std::map<QString, QPaletteWidget*> list = palettes();
    if (checked) {
        const auto found = list.find(action->text());
        if (found != list.end() && m_workspace) m_workspace->showPaletteWindow(found->second);
        recordEvent(eventKey, "PaletteShow", action->text().toUtf8().constData());
    } else {
        for (const auto& [title, palette] : list) {
            // A palette without a tab widget has no page to take away, so it is skipped and no
            // hide event is recorded. The list is a local copy, which removing a page can't
            // disturb.
            if (paletteAction(title) != action || !palette || !palette->tabWidget()) continue;
            palette->tabWidget()->removePage(title, true, true);
            recordEvent(eventKey, "PaletteHide", title.toUtf8().constData());
            break;
        }
    }
    // Runs after showing and hiding alike, even when no palette matched.
    if (Application* app = Application::current()) app->updateProject();
}

// Unchecking is ignored: choosing the current image again only clears its mark until the next
// rebuild. The uuid must also be among the entries of the latest rebuild.
void QWorkspaceWindowMenu::setImageMenuAction(bool checked) {
    auto* action = qobject_cast<QAction*>(sender());
    if (!m_workspace || !action || !checked) return;
    const QString uuid = action->data().toString();
    if (m_imageActions.count(uuid)) m_workspace->setCurrentPanel(uuid.toStdString(), true, true, false, false);
}
