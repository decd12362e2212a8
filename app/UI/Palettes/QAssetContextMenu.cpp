#include "UI/Palettes/QAssetContextMenu.h"
#include "AssetEntry.h"
#include "UI/Palettes/QAssetsPaletteWidget.h"
#include <mutex>
#include <string>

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
    connect(m_add, &QAction::triggered, palette, &QAssetsPaletteWidget::setAddToolButton);
    connect(m_addInPlace, &QAction::triggered, palette, &QAssetsPaletteWidget::setAddInPlaceToolButton);
    connect(m_addFolder, &QAction::triggered, palette, &QAssetsPaletteWidget::setAddGroupToolButton);
    connect(m_rename, &QAction::triggered, palette, &QAssetsPaletteWidget::setRenameToolButton);
    connect(m_remove, &QAction::triggered, palette, &QAssetsPaletteWidget::setRemoveToolButton);
    connect(m_showInOS, &QAction::triggered, palette, &QAssetsPaletteWidget::setShowInFinderToolButton);
    connect(m_refresh, &QAction::triggered, palette, &QAssetsPaletteWidget::setRefreshToolButton);
}

void QAssetContextMenu::menuShow() {
    std::shared_ptr<AssetEntry> entry = m_palette->currentEntry();
    std::string type = "Unknown";
    if (entry) {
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
