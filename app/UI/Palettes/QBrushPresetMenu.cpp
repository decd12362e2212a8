/*
 * Rebuilds itself from the library on each aboutToShow, turning folders into submenus and brushes
 * into actions. While filling, it records in m_presetActions which brush each action stands for,
 * and the one slot shared by those actions looks up its sender there. A picked brush goes into the
 * canvas tool settings, is reported to the UI services if there are any, and then the tools are
 * refreshed. The other entries pass straight to BrushLibraryActions or Application.
 */
#include "UI/Palettes/QBrushPresetMenu.h"
#include "Application.h"
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "UI/Palettes/BrushLibraryActions.h"
#include "UI/Palettes/BrushLibraryEdits.h"
#include "UI/QApplicationUIServices.h"

QBrushPresetMenu::QBrushPresetMenu(QWidget* parent) : QMenu(QString(), parent) {
    connect(this, &QMenu::aboutToShow, this, &QBrushPresetMenu::menuShow);
}

QBrushPresetMenu::~QBrushPresetMenu() { m_presetActions.clear(); }

void QBrushPresetMenu::menuShow() {
    // clear() deletes the actions this menu owns, and the map is keyed by action address, so both
    // are emptied together before new entries are added.
    clear();
    m_presetActions.clear();
    connect(addAction(tr("&New Brush Preset...")), &QAction::triggered, this, &QBrushPresetMenu::setAddPushButton);
    addSeparator();
    addAction(tr("Brush Presets:"))->setEnabled(false);
    Application* app = Application::current();
    auto library = app ? app->brushPresets() : nullptr;
    // With no library, or an empty one, the menu ends at the disabled heading.
    if (!library || !library->rootFolder() || library->rootFolder()->sizeBrushPresetBase() == 0) return;
    fill(this, library->rootFolder());
    addSeparator();
    connect(addAction(tr("&Reset Brush Presets")), &QAction::triggered, this, &QBrushPresetMenu::setResetAction);
    connect(addAction(tr("&Clear Brush Presets")), &QAction::triggered, this, &QBrushPresetMenu::setClearAction);
    addSeparator();
    connect(addAction(tr("&Import Brush Presets...")), &QAction::triggered, this, &QBrushPresetMenu::setImportAction);
    connect(addAction(tr("&Export Brush Presets...")), &QAction::triggered, this, &QBrushPresetMenu::setExportAction);
}

// Walks the tree depth first, keeping the library's order. Every level adds to the same map, so
// one slot serves brushes at any depth. A child that is neither folder nor brush is skipped.
void QBrushPresetMenu::fill(QMenu* target, const std::shared_ptr<BrushFolder>& folder) {
    for (const auto& child : folder->children()) {
        if (auto sub = std::dynamic_pointer_cast<BrushFolder>(child)) {
            fill(target->addMenu(QString::fromStdString(sub->label())), sub);
        } else if (auto brush = std::dynamic_pointer_cast<BrushPreset>(child)) {
            QAction* action = target->addAction(QString::fromStdString(brush->label()));
            // The shared pointer keeps the brush alive until the next refill, even if the library
            // lets go of it meanwhile.
            m_presetActions[action] = brush;
            connect(action, &QAction::triggered, this, &QBrushPresetMenu::setBrushPresetAction);
        }
    }
}

void QBrushPresetMenu::setBrushPresetAction() {
    // sender() is only set while a signal is being delivered. Called directly, the slot looks up
    // null, finds nothing and returns.
    auto found = m_presetActions.find(qobject_cast<QAction*>(sender()));
    Application* app = Application::current();
    if (found == m_presetActions.end() || !found->second || !app) return;
    const std::string segment = BrushLibraryEdits::selectBrush(*app->canvasToolsSettings(), *found->second);
    if (QApplicationUIServices* services = QApplicationUIServices::current())
        services->recordEvent("BrushPresetMenu", segment, found->second->label());
    // Must follow selectBrush, so that the refresh sees the newly chosen brush.
    app->updateTools();
}

void QBrushPresetMenu::setAddPushButton() { BrushLibraryActions::newBrushPreset(); }

void QBrushPresetMenu::setResetAction() {
    if (Application* app = Application::current()) {
        app->resetBrushPresets();
        app->updateTools();
    }
}

void QBrushPresetMenu::setClearAction() { BrushLibraryActions::clearBrushPresets(); }
void QBrushPresetMenu::setImportAction() { BrushLibraryActions::importBrushPresets(); }
void QBrushPresetMenu::setExportAction() { BrushLibraryActions::exportBrushPresets(); }
