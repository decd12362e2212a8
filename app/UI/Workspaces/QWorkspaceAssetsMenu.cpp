/*
 * Builds the Assets menu once and brings its enabled state, its reference entries and its palette
 * check mark up to date on aboutToShow. Each chosen entry first records an event under one shared
 * key and then passes the work on to the workspace widget, the reference manager or the base
 * menu's palette handling. Whether the reference manager exists is settled when the program is
 * built, but the entries are created either way, so the menu has the same layout in both builds.
 */
#include "UI/Workspaces/QWorkspaceAssetsMenu.h"
#include "Application.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include <QAction>
#include <QKeySequence>
#include <QMenu>
// The reference manager is its own workspace action; the entries stay greyed
// in a program built without it.
#if __has_include("UI/Workspaces/AssetReferenceActions.h")
#include "UI/Workspaces/AssetReferenceActions.h"
#define QUILL_ASSET_REFERENCE_MANAGER 1
#else
// Defined as 0 instead of left undefined because referenceManagerBuilt() uses the name in an
// ordinary expression.
#define QUILL_ASSET_REFERENCE_MANAGER 0
#endif

namespace {

constexpr const char* eventKey = "MenuAssets";

bool projectOpen() {
    Application* app = Application::current();
    return app && app->project();
}

} // namespace

QWorkspaceAssetsMenu::QWorkspaceAssetsMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("&Assets"), parent, workspace) {
    using M = QWorkspaceAssetsMenu;
    connect(this, &QMenu::aboutToShow, this, &M::updateMenuShow);
    connect(this, &QMenu::aboutToHide, this, &M::updateMenuHide);
    m_libraryManager = addAction(tr("Asset Library Manager..."));
    connect(m_libraryManager, &QAction::triggered, this, &M::setProjectAssetLibraryManagerAction);
    m_references = addMenu(tr("Asset References Manager"));
    // The doubled ampersand shows as one literal ampersand; a single one would mark a keyboard
    // mnemonic.
    m_referencesAll = m_references->addAction(tr("All Panels && Clips..."));
    connect(m_referencesAll, &QAction::triggered, this, &M::setAssetRefManagerAllAction);
    m_referencesSelected = m_references->addAction(tr("Selected Panels && Clips..."));
    connect(m_referencesSelected, &QAction::triggered, this, &M::setAssetRefManagerSelectedAction);
    addSeparator();
    m_palette = addAction(tr("Show 'Assets Libraries' Palette Window"));
    m_palette->setCheckable(true);
    m_palette->setShortcut(QKeySequence(tr("Ctrl+Shift+a")));
    // setChecked() does not emit triggered, so refreshing the check mark in code cannot run this
    // slot; toggled would.
    connect(m_palette, &QAction::triggered, this, &M::showAssetsPaletteWindowAction);
}

QWorkspaceAssetsMenu::~QWorkspaceAssetsMenu() = default;

bool QWorkspaceAssetsMenu::referenceManagerBuilt() { return QUILL_ASSET_REFERENCE_MANAGER != 0; }

bool QWorkspaceAssetsMenu::hasReferenceManager() const { return m_workspace && referenceManagerBuilt(); }

void QWorkspaceAssetsMenu::updateMenuShow() {
    restoreMenuEnabled();
    // This line can only disable. A later opening with a project relies on the
    // restoreMenuEnabled() call before it, so the order matters.
    if (m_menuEnabled && !projectOpen()) setEnabled(false);
    const bool references = hasReferenceManager();
    m_referencesAll->setEnabled(references);
    m_referencesSelected->setEnabled(references);
    updatePaletteAction(paletteName, m_palette);
}

void QWorkspaceAssetsMenu::setProjectAssetLibraryManagerAction() {
    recordEvent(eventKey, "AssetsSettings", "AssetLibraryManager");
    if (m_workspace) m_workspace->manageAssetLibraries(true);
}

void QWorkspaceAssetsMenu::runReferenceManager(bool selectedOnly) {
    if (!projectOpen() || !hasReferenceManager()) return;
#if QUILL_ASSET_REFERENCE_MANAGER
    manageAssetReferences(*m_workspace, selectedOnly);
#else
    (void)selectedOnly;
#endif
}

void QWorkspaceAssetsMenu::setAssetRefManagerAllAction() {
    recordEvent(eventKey, "AssetsSettings", "ReferenceManagerAll");
    runReferenceManager(false);
}

void QWorkspaceAssetsMenu::setAssetRefManagerSelectedAction() {
    recordEvent(eventKey, "AssetsSettings", "ReferenceManagerSelected");
    runReferenceManager(true);
}

void QWorkspaceAssetsMenu::showAssetsPaletteWindowAction() {
    recordEvent(eventKey, "Windows", "ShowAssetPalette");
    showPalette(paletteName);
}
