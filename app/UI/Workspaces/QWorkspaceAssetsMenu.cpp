#include "UI/Workspaces/QWorkspaceAssetsMenu.h"
#include "Application.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMetaObject>

namespace {

constexpr const char* eventKey = "MenuAssets";
// The workspace's reference manager operation, found by name so that this
// menu does not depend on whether the program was built with it.
constexpr const char* referenceManagerSignature = "manageAssetReferences(bool)";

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
    m_referencesAll = m_references->addAction(tr("All Panels && Clips..."));
    connect(m_referencesAll, &QAction::triggered, this, &M::setAssetRefManagerAllAction);
    m_referencesSelected = m_references->addAction(tr("Selected Panels && Clips..."));
    connect(m_referencesSelected, &QAction::triggered, this, &M::setAssetRefManagerSelectedAction);
    addSeparator();
    m_palette = addAction(tr("Show 'Assets Libraries' Palette Window"));
    m_palette->setCheckable(true);
    m_palette->setShortcut(QKeySequence(tr("Ctrl+Shift+a")));
    connect(m_palette, &QAction::triggered, this, &M::showAssetsPaletteWindowAction);
}

QWorkspaceAssetsMenu::~QWorkspaceAssetsMenu() = default;

bool QWorkspaceAssetsMenu::hasReferenceManager() const {
    return m_workspace && m_workspace->metaObject()->indexOfMethod(referenceManagerSignature) >= 0;
}

void QWorkspaceAssetsMenu::updateMenuShow() {
    restoreMenuEnabled();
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
    QMetaObject::invokeMethod(m_workspace, "manageAssetReferences", Qt::DirectConnection, Q_ARG(bool, selectedOnly));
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
