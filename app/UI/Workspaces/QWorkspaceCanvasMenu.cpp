/*
 * Builds the Canvas menu from an item table, with the Selection entries and the Effects sub-menu
 * worked in, and turns each chosen entry into a workspace call, a LayerActions call or a command
 * run by the workspace. Show and hide apply the table's rules to the entries and then grey those
 * whose dialog hook is unset. A slot records its event first, then checks the canvas, layer or
 * project it needs and returns quietly if one is missing. Entries with a dialog do nothing more
 * when the user cancels.
 */
#include "QWorkspaceCanvasMenu.h"
#include "Application.h"
#include "Canvas.h"
#include "CanvasGeometryCommands.h"
#include "CanvasMenuItems.h"
#include "CanvasMenuSupport.h"
#include "CanvasToolsSettings.h"
#include "Command.h"
#include "FillLayerCommands.h"
#include "Layer.h"
#include "LayerPropertyCommands.h"
#include "MergeLayersCommands.h"
#include "UI/Palettes/LayerActions.h"
#include "Panel.h"
#include "PasteImageAndTextCommands.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QWorkspaceCanvasEffectsMenu.h"
#include "QWorkspaceCanvasSelectionMenu.h"
#include "ReorderLayersCommands.h"
#include "SmartFillLayerCommand.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include <QInputDialog>
#include <deque>

namespace {
constexpr const char* eventKey = "MenuCanvas";

bool imageProduct() {
    const Application* app = Application::current();
    return app && app->product() == ApplicationProduct::Daubmere;
}

// Null both without an application and without an open project, so callers need a single test.
Project* currentProject() { return Application::current() ? Application::current()->project() : nullptr; }

// The project's current panel when its canvas is loaded.
std::shared_ptr<Panel> projectPanelWithCanvas() {
    Project* project = currentProject();
    std::shared_ptr<Panel> panel = project ? project->currentPanel() : nullptr;
    return panel && panel->canvasLoaded() ? panel : nullptr;
}
} // namespace

CanvasMenuDialogs& QWorkspaceCanvasMenu::dialogs() {
    // One set of hooks serves every Canvas menu, and callers may replace them through the returned
    // reference. Only the layer name prompt and the stage layer generator get a default here; the
    // other hooks stay as CanvasMenuDialogs constructs them until they are set elsewhere.
    static CanvasMenuDialogs shared = [] {
        CanvasMenuDialogs d;
        d.askLayerName = [](const QString& label) -> std::optional<QString> {
            bool ok = false;
            const QString text = QInputDialog::getText(nullptr, tr("Set Layer Name"), tr("Layer Name:"),
                                                       QLineEdit::Normal, label, &ok, Qt::WindowFlags(), Qt::ImhNone);
            // Cancelling gives nullopt, which is different from accepting an empty text: the empty
            // string is returned as a name and setRenameLayerAction() passes it on.
            if (!ok) return std::nullopt;
            return text;
        };
        d.generateStageLayers = [](QWorkspaceWidget* workspace, const std::vector<std::shared_ptr<Panel>>& panels,
                                   bool confirm) {
            if (workspace) workspace->generateStageLayers(panels, confirm);
        };
        return d;
    }();
    return shared;
}

QWorkspaceCanvasMenu::QWorkspaceCanvasMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("&Canvas"), parent, workspace) {
    connect(this, SIGNAL(aboutToShow()), this, SLOT(updateMenuShow()));
    connect(this, SIGNAL(aboutToHide()), this, SLOT(updateMenuHide()));
    m_items = buildMenuItems(this, this, "QWorkspaceCanvasMenu", canvasMenuItems(), imageProduct(),
                             [this, workspace](QMenu* into, size_t row) -> QAction* {
                                 // Only Selection is told apart by its text. Any other row handed
                                 // to this callback becomes the Effects sub-menu, so a further
                                 // special row in the table needs a branch of its own.
                                 const MenuItemSpec& spec = canvasMenuItems()[row];
                                 if (std::string(spec.text) == "Selection") {
                                     // Its entries, separators included, open this menu; the
                                     // Selection menu itself is never shown.
                                     m_selectionMenu = new QWorkspaceCanvasSelectionMenu(this, workspace);
                                     // Adding an existing action does not transfer its ownership
                                     // to the menu that shows it. The Selection menu, which
                                     // supplies the entries, is therefore created with this menu
                                     // as its parent and kept.
                                     for (QAction* action : m_selectionMenu->actions()) into->addAction(action);
                                     // The row has been replaced by several entries, so there is
                                     // no single action to hand back for it.
                                     return nullptr;
                                 }
                                 m_effectsMenu = new QWorkspaceCanvasEffectsMenu(this, workspace);
                                 into->addMenu(m_effectsMenu);
                                 return m_effectsMenu->menuAction();
                             });
    disableUnwired();
}

QAction* QWorkspaceCanvasMenu::item(const char* text) const {
    const int i = menuItemIndex(canvasMenuItems(), text);
    // The index of a row in the table is also its index in m_items.actions. The result is null for
    // an unknown text and can be null for a known row without an action, so callers have to test
    // it.
    return i < 0 ? nullptr : m_items.actions[size_t(i)];
}

void QWorkspaceCanvasMenu::disableUnwired() {
    // This method only disables and never enables. It must run after the table rules have set the
    // states, otherwise they could enable an entry that has no dialog. With askFill unset, for
    // example, "Fill..." ends up grey even where the canvas rules allow it. The hooks are read on
    // each call, so one that is set later counts from the next show or hide.
    const CanvasMenuDialogs& d = dialogs();
    const std::pair<const char*, bool> wired[] = {
        {"Rename Layer...", bool(d.askLayerName)},     {"Fill...", bool(d.askFill)},
        {"Quick Matte Fill...", bool(d.askSmartFill)}, {"Canvas Size...", bool(d.askCanvasSize)},
        {"Image Size...", bool(d.askImageSize)},       {"Force Stage Layer Regeneration", bool(d.generateStageLayers)},
    };
    for (const auto& [text, isWired] : wired) {
        if (isWired) continue;
        const int i = menuItemIndex(canvasMenuItems(), text);
        if (i < 0) continue;
        // A row that heads a sub-menu is greyed through that menu, which closes off its entries
        // without changing their own states.
        if (QMenu* sub = m_items.subMenus[size_t(i)])
            sub->setEnabled(false);
        else if (QAction* action = m_items.actions[size_t(i)])
            action->setEnabled(false);
    }
}

void QWorkspaceCanvasMenu::updateMenuShow() {
    restoreMenuEnabled();
    // Only disables, so restoreMenuEnabled() has to come first; otherwise one opening without a
    // panel could leave the menu disabled for later ones.
    if (isMenuEnabled() && !workspace()->panel()) setDisabled(true);
    applyShowRules(canvasMenuItems(), m_items, canvasMenuFacts(workspace()));
    disableUnwired();
}

void QWorkspaceCanvasMenu::updateMenuHide() {
    // While the menu is closed, the viewport mode takes the place of the canvas facts in this
    // switch. An entry may then be enabled without a usable layer, so the slots cannot rely on the
    // enabled state and check for themselves.
    applyHideSwitch(canvasMenuItems(), m_items, workspace()->viewportMode() == 1);
    disableUnwired();
}

// ---- New, duplicate, delete, rename ----------------------------------------------------

void QWorkspaceCanvasMenu::setnewLayerAction() {
    recordMenuEvent(eventKey, "CanvasLayers", "New");
    // The plain layer and the text layer use the same workspace call; only the argument, 0 here
    // and 2 in setNewTextLayerAction(), tells them apart.
    workspace()->newTextLayer(0);
}

void QWorkspaceCanvasMenu::setNewTextLayerAction() {
    recordMenuEvent(eventKey, "CanvasLayers", "NewText");
    workspace()->newTextLayer(2);
}

void QWorkspaceCanvasMenu::setNewGroupLayerAction() {
    recordMenuEvent(eventKey, "CanvasLayers", "NewGroup");
    // The empty list asks for a group without members, whatever is selected;
    // setGroupLayersAction() is the entry that passes the selected layers.
    workspace()->newLayerGroup({});
}

void QWorkspaceCanvasMenu::setNewLayerViaCopyAction() {
    recordMenuEvent(eventKey, "CanvasLayers", "NewViaCopy");
    std::shared_ptr<Panel> panel = workspace()->panel();
    Canvas* canvas = menuLoadedCanvas(workspace());
    // The layer can be non-null only if the canvas is, so the test below also covers the later
    // uses of the canvas.
    std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
    if (!panel || !layer) return;
    // With a selection the selected area becomes a layer; otherwise the
    // selected layers are duplicated.
    if (int(canvas->selectionMode()) != 0)
        workspace()->newLayerViaCopy(layer);
    else
        workspace()->duplicateLayers(menuSelectedLayers(*canvas, 0), panel);
}

void QWorkspaceCanvasMenu::setNewLayerViaCutAction() {
    recordMenuEvent(eventKey, "CanvasLayers", "NewViaCut");
    Canvas* canvas = menuLoadedCanvas(workspace());
    std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
    // Unlike the copy entry, this one does not look at the selection mode and has no fallback to
    // duplicating layers.
    if (layer) workspace()->newLayerViaCut(layer);
}

void QWorkspaceCanvasMenu::setCopyLayerAction() {
    recordMenuEvent(eventKey, "CanvasLayers", "Copy");
    Canvas* canvas = menuLoadedCanvas(workspace());
    if (!canvas || !canvas->getCurrentLayer()) return;
    // The null panel is the only difference from the duplicate call in setNewLayerViaCopyAction(),
    // which names the workspace panel.
    workspace()->duplicateLayers(menuSelectedLayers(*canvas, 0), nullptr);
}

void QWorkspaceCanvasMenu::setDeleteLayersAction() {
    recordMenuEvent(eventKey, "CanvasLayers", "Delete");
    Canvas* canvas = menuLoadedCanvas(workspace());
    if (!canvas || canvas->currentSelectedtLayerUuids().empty()) return;
    // The container pairs each uuid with a flag, so being listed in it does not mean being
    // selected. From a: true and b: false, only a goes into the list to delete.
    std::vector<std::string> uuids;
    for (const auto& [uuid, selected] : canvas->currentSelectedtLayerUuids())
        if (selected) uuids.push_back(uuid);
    workspace()->deleteLayers(uuids);
}

void QWorkspaceCanvasMenu::setLayerDeleteHiddenAction() {
    recordMenuEvent(eventKey, "CanvasLayers", "DeleteHidden");
    Canvas* canvas = menuLoadedCanvas(workspace());
    if (canvas && canvas->getCurrentLayer()) workspace()->deleteHiddenLayers();
}

void QWorkspaceCanvasMenu::setRenameLayerAction() {
    recordMenuEvent(eventKey, "CanvasLayers", "Rename");
    Canvas* canvas = menuLoadedCanvas(workspace());
    std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
    if (!layer || !dialogs().askLayerName) return;
    const std::optional<QString> name = dialogs().askLayerName(QString::fromStdString(layer->label()));
    if (name) workspace()->renameLayer(layer, *name, true);
}

// ---- Layer state, merging, grouping ----------------------------------------------------

namespace {
// The workspace panel, its loaded canvas, a current layer and the selected
// layers; false when one of them is missing.
bool selectedLayersOfPanel(QWorkspaceWidget* workspace, std::shared_ptr<Panel>& panel, std::shared_ptr<Layer>& layer,
                           std::vector<std::string>& selected) {
    // The out parameters are filled step by step, so after a false result some may be set and
    // others not. Callers must return without using them.
    panel = workspace->panel();
    Canvas* canvas = menuLoadedCanvas(workspace);
    layer = canvas ? canvas->getCurrentLayer() : nullptr;
    if (!panel || !layer) return false;
    selected = menuSelectedLayers(*canvas, 0);
    return !selected.empty();
}
} // namespace

void QWorkspaceCanvasMenu::setHideLayersAction() {
    recordMenuEvent(eventKey, "CanvasLayers", "Hide");
    std::shared_ptr<Panel> panel;
    std::shared_ptr<Layer> layer;
    std::vector<std::string> selected;
    if (!selectedLayersOfPanel(workspace(), panel, layer, selected)) return;
    // The new values are worked out from the current layer's visibility and the number of layers
    // alone. The states of the other selected layers play no part, and the count keeps values in
    // step with selected.
    const std::vector<bool> values = toggledLayerValues(layer->visible(), selected.size());
    workspace()->runCommand(new SetLayerVisibilityCommand(panel->uuid(), selected, values));
}

void QWorkspaceCanvasMenu::setLockLayersAction() {
    recordMenuEvent(eventKey, "CanvasLayers", "Lock");
    std::shared_ptr<Panel> panel;
    std::shared_ptr<Layer> layer;
    std::vector<std::string> selected;
    if (!selectedLayersOfPanel(workspace(), panel, layer, selected)) return;
    const std::vector<bool> values = toggledLayerValues(layer->editable(), selected.size());
    workspace()->runCommand(new SetLayerLockedCommand(panel->uuid(), selected, values));
}

void QWorkspaceCanvasMenu::setRasteriseLayersAction() {
    recordMenuEvent(eventKey, "CanvasLayers", "Rasterise");
    std::shared_ptr<Panel> panel;
    std::shared_ptr<Layer> layer;
    std::vector<std::string> selected;
    if (!selectedLayersOfPanel(workspace(), panel, layer, selected)) return;
    workspace()->runCommand(new RasterizeLayerCommand(panel->uuid(), selected));
}

void QWorkspaceCanvasMenu::setMergeLayerSelectedAction() {
    recordMenuEvent(eventKey, "CanvasLayers", "MergeSelected");
    std::shared_ptr<Panel> panel;
    std::shared_ptr<Layer> layer;
    std::vector<std::string> selected;
    if (!selectedLayersOfPanel(workspace(), panel, layer, selected)) return;
    workspace()->runCommand(new MergeLayersCommand(panel->uuid(), selected, layer->uuid()));
}

void QWorkspaceCanvasMenu::setMergeLayerWithBelowAction() {
    recordMenuEvent(eventKey, "CanvasLayers", "MergeWithBelow");
    LayerActions::mergeWithBelow();
}

void QWorkspaceCanvasMenu::setMergeLayerVisibleAction() {
    recordMenuEvent(eventKey, "CanvasLayers", "MergeVisible");
    LayerActions::mergeVisible(workspace(), false);
}

void QWorkspaceCanvasMenu::setFlattenImageAction() {
    recordMenuEvent(eventKey, "CanvasLayers", "Flatten");
    // Flattening is the same operation as merging the visible layers, with the flag set to true.
    LayerActions::mergeVisible(workspace(), true);
}

void QWorkspaceCanvasMenu::setGroupLayersAction() {
    recordMenuEvent(eventKey, "CanvasLayers", "GroupLayers");
    // Grouping and ungrouping start from the project's current panel, whereas Hide and Lock start
    // from the workspace's panel. The result still goes through the workspace.
    std::shared_ptr<Panel> panel = projectPanelWithCanvas();
    if (!panel) return;
    // No selected layer still makes an empty group.
    workspace()->newLayerGroup(menuSelectedLayers(*panel->canvas(true), 2));
}

void QWorkspaceCanvasMenu::setUngroupLayersAction() {
    recordMenuEvent(eventKey, "CanvasLayers", "UngroupLayers");
    std::shared_ptr<Panel> panel = projectPanelWithCanvas();
    std::shared_ptr<Layer> layer = panel ? panel->canvas(true)->getCurrentLayer() : nullptr;
    // Only a group can be taken apart; with any other current layer the entry does nothing beyond
    // recording its event.
    if (!layer || layer->type() != LayerType::Group) return;
    workspace()->runCommand(new UngroupLayers(panel->uuid(), layer->uuid()));
}

// ---- Canvas geometry -------------------------------------------------------------------

void QWorkspaceCanvasMenu::setCanvasSizeAction() {
    recordMenuEvent(eventKey, "Resize", "CanvasSize");
    // The resize, rotate and fill entries use menuLoadCanvas(), while the layer entries above use
    // menuLoadedCanvas(). These are two different helpers with similar names, so take care when
    // copying a slot.
    Canvas* canvas = menuLoadCanvas(workspace());
    if (!canvas || !dialogs().askCanvasSize) return;
    const std::optional<CanvasSizeRequest> size = dialogs().askCanvasSize(canvas->width(), canvas->height());
    if (!size) return;
    // The dialog's anchor number is cast straight to CanvasResizeAnchor, so the two numberings
    // have to agree.
    workspace()->runCommand(new CanvasResizeCommand(workspace()->panel()->uuid(), size->width, size->height,
                                                    CanvasResizeMode::ResizeCanvas, CanvasResizeAnchor(size->anchor)));
}

void QWorkspaceCanvasMenu::setImageSizeAction() {
    recordMenuEvent(eventKey, "Resize", "ImageSize");
    Canvas* canvas = menuLoadCanvas(workspace());
    if (!canvas || !dialogs().askImageSize) return;
    const std::optional<ImageSizeRequest> size = dialogs().askImageSize(canvas->width(), canvas->height());
    if (!size) return;
    // Image Size runs the same command as Canvas Size but takes the mode from the dialog and fixes
    // the anchor. The dialog's resampleMode therefore has to use the numbering of
    // CanvasResizeMode, where ResizeCanvas is the mode of the other entry.
    workspace()->runCommand(new CanvasResizeCommand(workspace()->panel()->uuid(), size->width, size->height,
                                                    CanvasResizeMode(size->resampleMode), CanvasResizeAnchor::UpLeft));
}

void QWorkspaceCanvasMenu::rotateCanvas(int mode) {
    if (!menuLoadCanvas(workspace())) return;
    // The mode is a CanvasRotateMode carried as an int. The two flips are modes of the same
    // command, so all five slots below end here.
    workspace()->runCommand(new CanvasRotateCommand(workspace()->panel()->uuid(), CanvasRotateMode(mode)));
}

void QWorkspaceCanvasMenu::setCanvasRotate180Action() {
    recordMenuEvent(eventKey, "Rotate", "Rotate180");
    rotateCanvas(int(CanvasRotateMode::Rotate180));
}

void QWorkspaceCanvasMenu::setCanvasRotate90cAction() {
    recordMenuEvent(eventKey, "Rotate", "Rotate90");
    rotateCanvas(int(CanvasRotateMode::Rotate90c));
}

void QWorkspaceCanvasMenu::setCanvasRotate90ccAction() {
    recordMenuEvent(eventKey, "Rotate", "Rotate90cc");
    rotateCanvas(int(CanvasRotateMode::Rotate90cc));
}

void QWorkspaceCanvasMenu::setCanvasRotateFlipHAction() {
    recordMenuEvent(eventKey, "Rotate", "FlipHorizontal");
    rotateCanvas(int(CanvasRotateMode::FlipHorizontal));
}

void QWorkspaceCanvasMenu::setCanvasRotateFlipVAction() {
    recordMenuEvent(eventKey, "Rotate", "FlipVertical");
    rotateCanvas(int(CanvasRotateMode::FlipVertical));
}

// ---- Fills -----------------------------------------------------------------------------

void QWorkspaceCanvasMenu::setFillLayerAction() {
    recordMenuEvent(eventKey, "Canvas", "FillLayer");
    Canvas* canvas = menuLoadCanvas(workspace());
    if (!canvas || !canvas->getCurrentLayer() || !dialogs().askFill) return;
    const std::optional<CanvasFillRequest> fill = dialogs().askFill();
    if (!fill) return;
    // The layer uuid is read after the dialog has closed, so the fill goes to the layer that is
    // current at that moment.
    workspace()->runCommand(new FillLayerCommand(workspace()->panel()->uuid(), canvas->getCurrentLayerUuid(),
                                                 fill->color, fill->behind, fill->newLayer));
}

void QWorkspaceCanvasMenu::setOpacityFillLayerAction() {
    recordMenuEvent(eventKey, "Canvas", "OpacityFillLayer");
    Application* app = Application::current();
    Canvas* canvas = menuLoadCanvas(workspace());
    if (!app || !app->canvasToolsSettings() || !canvas || !canvas->getCurrentLayer()) return;
    // There is no dialog for this fill: the colour is the current tool's, which is why the tool
    // settings are required above.
    LayerActions::opacityFillLayers(workspace(), workspace()->panel()->uuid(), menuSelectedLayers(*canvas, 1),
                                    app->canvasToolsSettings()->currentToolColorRGB());
}

void QWorkspaceCanvasMenu::setSmartFillLayerAction() {
    recordMenuEvent(eventKey, "Canvas", "SmartFillLayer");
    Canvas* canvas = menuLoadCanvas(workspace());
    // The shared pointer keeps the layer alive while the dialog is open and while other panels are
    // loaded further down.
    std::shared_ptr<Layer> current = canvas ? canvas->getCurrentLayer() : nullptr;
    if (!current || !dialogs().askSmartFill) return;
    const std::optional<CanvasSmartFillRequest> fill = dialogs().askSmartFill();
    if (!fill) return;
    // Tested before any target is collected, so a refused gap loads no panel and changes nothing.
    if (!smartFillGapAllowed(fill->mode, fill->gapLimit)) {
        workspace()->showMessage(
            2, tr("Quick Matte Fill:").toStdString(),
            tr("Matte Fill 'Classic' mode only supports below '40' pixel gap closing.").toStdString());
        return;
    }
    std::vector<std::pair<std::string, std::string>> targets;
    int overlapping = 0;
    // Target 0 fills just the current layer. Target 1 looks in each selected panel for a layer
    // with the current layer's label, and any other value takes each panel's own current layer.
    // With three selected panels of which one has no layer of that label, target 1 gives two
    // fills.
    if (fill->target == 0) {
        targets.emplace_back(workspace()->panel()->uuid(), current->uuid());
    } else {
        Application* app = Application::current();
        Project* project = app->project();
        ProjectPanelManager* manager = app->projectPanelManager();
        const std::string label = current->label();
        for (const std::shared_ptr<Panel>& selected :
             project ? project->selectedPanels() : std::vector<std::shared_ptr<Panel>>()) {
            if (!selected || !manager) continue;
            std::string error;
            // Selected panels need not have their canvas in memory, so each is loaded before its
            // canvas is asked for.
            manager->loadPanel(selected->uuid(), true, false, error);
            Canvas* other = selected->canvas(true);
            // A panel still without a canvas after the load is passed over, and the fill goes on
            // with the rest.
            if (!other) continue;
            std::shared_ptr<Layer> layer =
                fill->target == 1 ? other->getLayerViaLabel(label) : other->getCurrentLayer();
            if (!layer) continue;
            targets.emplace_back(selected->uuid(), layer->uuid());
            // The panel is already in the target list at this point, so the count only feeds the
            // message below and removes no fill. It stays 0 for target 0, which never gets here.
            if (fill->useCanvasBoundary &&
                rectOverlapsAllCanvasEdges(other->width(), other->height(), layer->boundingBox(), false))
                ++overlapping;
        }
    }
    if (overlapping > 0)
        workspace()->showMessage(
            1, tr("Quick Matte Fill:").toStdString(),
            tr("Unable to fill using 'Use Canvas Boundary' Option with '%1' panels.\nLayer overlaps all Canvas "
               "Boundaries Edges in Panel.")
                .arg(overlapping)
                .toStdString());
    // Builds the command for one pair of panel uuid and layer uuid, in that order. It captures by
    // reference, so it must not outlive this function.
    auto command = [&](const std::pair<std::string, std::string>& target) {
        return std::make_shared<SmartFillLayerCommand>(target.first, target.second, fill->gapLimit, fill->color,
                                                       int(fill->newLayer), fill->useCanvasBoundary, fill->mode);
    };
    // A single fill is run as it is, and several are wrapped so that the workspace receives one
    // command. Three targets give one compound of three fills in the order of the selected panels;
    // no targets run nothing.
    if (targets.size() == 1) {
        workspace()->runCommand(command(targets.front()), std::string());
    } else if (targets.size() > 1) {
        std::deque<std::shared_ptr<Command>> fills;
        for (const auto& target : targets) fills.push_back(command(target));
        workspace()->runCommand(new CompoundCommand(fills, "Quick Matte Fill Layers", true));
    }
}

// ---- Stage layers ----------------------------------------------------------------------

void QWorkspaceCanvasMenu::regenerate(const char* value, bool needsProject, int which) {
    recordMenuEvent(eventKey, "CanvasLayers", value);
    const auto& generate = dialogs().generateStageLayers;
    Project* project = currentProject();
    // needsProject has to be true whenever which is not 0, because the last branch uses the
    // project without another test.
    if (!generate || (needsProject && !project)) return;
    if (which == 0) {
        std::shared_ptr<Panel> panel = workspace()->panel();
        // The workspace's own panel is regenerated with the confirm flag off; the selected and
        // all-panels cases below pass it as true.
        if (panel) generate(workspace(), {panel}, false);
    } else {
        generate(workspace(), which == 1 ? project->selectedPanels() : project->allPanels(), true);
    }
}

void QWorkspaceCanvasMenu::setRegenerateCurrentStageLayersPushButton() {
    // Needs no project, since the panel comes from the workspace.
    regenerate("ForceStageLayerRegenerationCurrent", false, 0);
}

void QWorkspaceCanvasMenu::setRegenerateSelectedStageLayersPushButton() {
    regenerate("ForceStageLayerRegenerationSelected", true, 1);
}

void QWorkspaceCanvasMenu::setRegenerateAllStageLayersPushButton() {
    regenerate("ForceStageLayerRegenerationAll", true, 2);
}
