/*
 * Fills the asset tree's context menu and passes each chosen entry on to the palette. Entries are
 * made once in the constructor, while their enabled states are worked out anew each time the menu
 * is about to show, from the palette's current asset. The menu holds no asset itself: the palette
 * looks its selection up again when an action runs.
 */
#include "UI/Palettes/QAssetContextMenu.h"
#include "AssetEntry.h"
#include "UI/Palettes/QAssetsPaletteWidget.h"
#include <mutex>
#include <string>

// The calls name QMenu::addAction in full because the class has its own addAction() without
// arguments, which hides the inherited overloads inside this class.
QAssetContextMenu::QAssetContextMenu(QAssetsPaletteWidget* palette, QWidget* parent)
    : QMenu(parent), m_palette(palette) {
    m_add = QMenu::addAction(tr("&Add"));
    m_addInPlace = QMenu::addAction(tr("&Add In Place"));
    addSeparator();
    m_addFolder = QMenu::addAction(tr("&Add Folder..."));
    m_rename = QMenu::addAction(tr("&Rename..."));
    m_remove = QMenu::addAction(tr("&Move to Trash"));
    addSeparator();
    m_showInOS = QMenu::addAction(tr("&Show in File Manager"));
    addSeparator();
    m_refresh = QMenu::addAction(tr("&Refresh"));
    connect(this, &QMenu::aboutToShow, this, &QAssetContextMenu::menuShow);
    using M = QAssetContextMenu;
    connect(m_add, &QAction::triggered, this, &M::setAddAction);
    connect(m_addInPlace, &QAction::triggered, this, &M::setAddInPlaceAction);
    connect(m_addFolder, &QAction::triggered, this, &M::setAddFolderAction);
    connect(m_rename, &QAction::triggered, this, &M::setRenameAction);
    connect(m_remove, &QAction::triggered, this, &M::setRemoveAction);
    connect(m_showInOS, &QAction::triggered, this, &M::setShowInOSAction);
    connect(m_refresh, &QAction::triggered, this, &M::setRefreshAction);
}

// Without a current asset the type reads "Unknown" and the five entries set here are disabled,
// since each palette test returns false for null. Show in File Manager and Refresh are not
// touched, so they stay enabled.
void QAssetContextMenu::menuShow() {
    std::shared_ptr<AssetEntry> entry = m_palette->currentEntry();
    std::string type = "Unknown";
    if (entry) {
        // The lock ends with this block because the palette's tests below take the same mutex, and
        // a std::mutex locked twice by one thread would hang.
        std::lock_guard<std::mutex> guard(entry->lock);
        AssetEntry::typeToString(entry->type, type);
    }
    m_add->setText(tr("&Add (Type: '") + QString::fromStdString(type) + "')");
    m_add->setEnabled(QAssetsPaletteWidget::canAddAsset(entry));
    m_addInPlace->setEnabled(QAssetsPaletteWidget::canAddAssetInPlace(entry));
    m_addFolder->setEnabled(QAssetsPaletteWidget::canAddAssetFolder(entry));
    m_rename->setEnabled(QAssetsPaletteWidget::canChangeAsset(entry));
    m_remove->setEnabled(QAssetsPaletteWidget::canChangeAsset(entry));
}

// Each entry runs the palette's own action, as its tool button does.
void QAssetContextMenu::setAddAction() { m_palette->setAddToolButton(); }
void QAssetContextMenu::setAddInPlaceAction() { m_palette->setAddInPlaceToolButton(); }
void QAssetContextMenu::setAddFolderAction() { m_palette->setAddGroupToolButton(); }
void QAssetContextMenu::setRenameAction() { m_palette->setRenameToolButton(); }
void QAssetContextMenu::setRemoveAction() { m_palette->setRemoveToolButton(); }
void QAssetContextMenu::setShowInOSAction() { m_palette->setShowInFinderToolButton(); }
void QAssetContextMenu::setRefreshAction() { m_palette->setRefreshToolButton(); }
