#include "UI/Palettes/QColorSwatchContextMenu.h"
#include "Application.h"
#include "ColorSwatches.h"
#include "UI/Palettes/QColorSwatchPaletteWidget.h"

QColorSwatchContextMenu::QColorSwatchContextMenu(QWidget* parent, QColorSwatchPaletteWidget* palette)
    : QMenu(parent), m_palette(palette) {
    connect(addAction(tr("&New Colour...")), &QAction::triggered, this, &QColorSwatchContextMenu::setAddAction);
    addSeparator();
    connect(addAction(tr("&Reset Favourite Colours")), &QAction::triggered, this,
            &QColorSwatchContextMenu::setResetQuickAction);
    addSeparator();
    connect(addAction(tr("&Reset Colours")), &QAction::triggered, this, &QColorSwatchContextMenu::setResetAction);
    connect(addAction(tr("&Clear Colours")), &QAction::triggered, this, &QColorSwatchContextMenu::setClearAction);
    addSeparator();
    connect(addAction(tr("&Import Colours...")), &QAction::triggered, this, &QColorSwatchContextMenu::setImportAction);
    connect(addAction(tr("&Export Colours...")), &QAction::triggered, this, &QColorSwatchContextMenu::setExportAction);
}

void QColorSwatchContextMenu::setAddAction() {
    if (m_palette) m_palette->setAddPushButton();
}

void QColorSwatchContextMenu::setResetQuickAction() {
    Application* app = Application::current();
    if (!app) return;
    app->resetQuickColorSwatches();
    app->updateTools();
}

void QColorSwatchContextMenu::setClearAction() {
    Application* app = Application::current();
    if (!app) return;
    app->colorSwatches()->colors().clear();
    if (m_palette) m_palette->updateUI();
}

void QColorSwatchContextMenu::setResetAction() {
    Application* app = Application::current();
    if (!app) return;
    app->resetColorSwatches();
    if (m_palette) m_palette->updateUI();
}

void QColorSwatchContextMenu::setImportAction() {
    if (m_palette) m_palette->setImportPreset();
}

void QColorSwatchContextMenu::setExportAction() {
    if (m_palette) m_palette->setExportPreset();
}
