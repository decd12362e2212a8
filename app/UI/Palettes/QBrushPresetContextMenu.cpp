/*
 * Builds a menu whose entries are wired once in the constructor and either hand the work to
 * BrushLibraryActions or Application, or change the state of the palette given to it. The preview
 * entries all end in setPreviewMode, which writes the palette's previewMode and refreshes it. The
 * tick marks go the other way: menuShow reads previewMode just before the menu opens, so the
 * palette holds the only copy of the mode. Without a palette the library entries still work and
 * the preview entries do nothing.
 */
#include "UI/Palettes/QBrushPresetContextMenu.h"
#include "Application.h"
#include "UI/Palettes/BrushLibraryActions.h"
#include "UI/Palettes/QBrushPresetsPaletteWidget.h"

QBrushPresetContextMenu::QBrushPresetContextMenu(QWidget* parent, QBrushPresetsPaletteWidget* palette)
    : QMenu(parent), m_palette(palette) {
    connect(addAction(tr("&New Brush Preset...")), &QAction::triggered, this, &QBrushPresetContextMenu::setAddAction);
    connect(addAction(tr("&New Preset Group...")), &QAction::triggered, this,
            &QBrushPresetContextMenu::setAddGroupAction);
    addSeparator();
    connect(addAction(tr("&Reset Favourite Brush Presets")), &QAction::triggered, this,
            &QBrushPresetContextMenu::setResetQuickAction);
    addSeparator();
    connect(addAction(tr("&Reset Brush Presets")), &QAction::triggered, this, &QBrushPresetContextMenu::setResetAction);
    connect(addAction(tr("&Clear Brush Presets")), &QAction::triggered, this, &QBrushPresetContextMenu::setClearAction);
    addSeparator();
    connect(addAction(tr("&Import Brush Presets...")), &QAction::triggered, this,
            &QBrushPresetContextMenu::setImportAction);
    connect(addAction(tr("&Export Brush Presets...")), &QAction::triggered, this,
            &QBrushPresetContextMenu::setExportAction);
    addSeparator();
    QMenu* preview = addMenu(tr("Preview Mode"));
    // Takes the slot as a member pointer so the four modes share one wiring. The entries form no
    // exclusive group, so Qt toggles just the clicked one; menuShow puts the ticks right at the
    // next opening.
    auto checkable = [&](const QString& text, void (QBrushPresetContextMenu::*slot)()) {
        QAction* action = preview->addAction(text);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_list = checkable(tr("&List"), &QBrushPresetContextMenu::setPreviewListAction);
    m_tip = checkable(tr("&Tip"), &QBrushPresetContextMenu::setPreviewTipAction);
    m_stroke = checkable(tr("&Stroke"), &QBrushPresetContextMenu::setPreviewStrokeAction);
    // A doubled ampersand shows as one literal character, while a single one marks the shortcut
    // letter.
    m_strokeTip = checkable(tr("&Tip && Stroke "), &QBrushPresetContextMenu::setPreviewStrokeTipAction);
    connect(this, &QMenu::aboutToShow, this, &QBrushPresetContextMenu::menuShow);
}

// Ties mode numbers 1 to 4 to their entries; another number gives null, so callers must check the
// range or the result.
QAction* QBrushPresetContextMenu::previewAction(int mode) const {
    switch (mode) {
        case 1: return m_list;
        case 2: return m_tip;
        case 3: return m_stroke;
        case 4: return m_strokeTip;
        default: return nullptr;
    }
}

void QBrushPresetContextMenu::menuShow() {
    // The range check comes first because previewAction returns null outside 1 to 4. An unknown
    // mode leaves the ticks as they were.
    if (!m_palette || m_palette->previewMode < 1 || m_palette->previewMode > 4) return;
    // Sets all four entries, not just the current one: with previewMode 3, m_stroke is ticked and
    // the other three are cleared.
    for (int mode = 1; mode <= 4; ++mode) previewAction(mode)->setChecked(mode == m_palette->previewMode);
}

void QBrushPresetContextMenu::setAddAction() { BrushLibraryActions::newBrushPreset(); }
void QBrushPresetContextMenu::setAddGroupAction() { BrushLibraryActions::newBrushGroup(); }

void QBrushPresetContextMenu::setResetQuickAction() {
    Application* app = Application::current();
    if (!app || !app->quickBrushPresets()) return;
    app->resetQuickBrushPresets();
    // Comes after the reset so that the tools are refreshed against the new favourites.
    app->updateTools();
}

void QBrushPresetContextMenu::setResetAction() {
    if (Application* app = Application::current()) app->resetBrushPresets();
    if (m_palette) m_palette->updateUI();
}

void QBrushPresetContextMenu::setClearAction() {
    BrushLibraryActions::clearBrushPresets();
    if (m_palette) m_palette->updateUI();
}

void QBrushPresetContextMenu::setImportAction() { BrushLibraryActions::importBrushPresets(); }
void QBrushPresetContextMenu::setExportAction() { BrushLibraryActions::exportBrushPresets(); }
void QBrushPresetContextMenu::setPreviewListAction() { setPreviewMode(1); }
void QBrushPresetContextMenu::setPreviewTipAction() { setPreviewMode(2); }
void QBrushPresetContextMenu::setPreviewStrokeAction() { setPreviewMode(3); }
void QBrushPresetContextMenu::setPreviewStrokeTipAction() { setPreviewMode(4); }

// The mode is stored before updateUI, which asks the list to repaint. A hidden palette skips that
// refresh and catches up when it is next shown.
void QBrushPresetContextMenu::setPreviewMode(int mode) {
    if (!m_palette) return;
    m_palette->previewMode = mode;
    m_palette->updateUI();
}
