/*
 * Builds the layer menu from one table, sets which entries are enabled each time the menu is about
 * to open, and carries out the chosen entry. The state is first gathered into a Conditions value
 * and then judged per item by enabledWhen(), which touches no widgets. The action slots look up
 * the workspace afresh when triggered, so they hold no layer between opening and choosing. They
 * hand the work to the workspace operations, to the shared LayerActions functions, or to a command
 * built for the selected layers.
 */
#include "UI/Palettes/QLayerContextMenu.h"
#include "UI/Palettes/LayerActions.h"
#include "Application.h"
#include "Canvas.h"
#include "Command.h"
#include "Layer.h"
#include "LayerPropertyCommands.h"
#include "MergeLayersCommands.h"
#include "Panel.h"
#include "PasteImageAndTextCommands.h"
#include "UI/QWorkspacePaletteOperations.h"
#include "UI/QWorkspaceUIServices.h"
#include "Workspace.h"
#include "G3D/Rect2D.h"
#include <QAction>
#include <QInputDialog>

// Either pointer may be null; without a canvas there is no current layer, and the tests that
// depend on one come out false.
QLayerContextMenu::Conditions QLayerContextMenu::conditions(QWorkspacePaletteOperations* workspace, Canvas* canvas) {
    Conditions c;
    c.canvas = workspace && workspace->viewportMode() == 1;
    std::shared_ptr<Layer> current = canvas ? canvas->getCurrentLayer() : nullptr;
    c.current = current != nullptr;
    if (canvas) {
        std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();
        // A quick mask that exists but has empty bounds counts as no selection.
        c.selection = mask && !mask->boundingBox().isEmpty();
        // Merging the selection takes at least two layers.
        c.several = canvas->currentSelectedtLayerUuids().size() >= 2;
        std::shared_ptr<Layer> stage = canvas->getStageLayer();
        // Compared by uuid, not by pointer, so two objects for the same layer still match.
        c.stage = current && stage && stage->uuid() == current->uuid();
    }
    c.text = current && current->type() == LayerType::Text;
    c.editable = current && current->worldVisible() && current->worldEditable();
    return c;
}

// With the stage as the current layer, Delete, Rename, Hide and Lock are off while Duplicate stays
// on. With a text layer and no selection, Rasterise is on and New Layer Via Cut is off.
bool QLayerContextMenu::enabledWhen(Item item, const Conditions& c) {
    switch (item) {
        case Item::NewLayer:
        case Item::NewTextLayer:
        case Item::NewGroup:
        case Item::DeleteHidden: return true;
        case Item::NewLayerViaCopy:
        case Item::Duplicate:
        case Item::AddToGroup: return c.canvas && c.current;
        case Item::NewLayerViaCut: return c.canvas && c.current && c.selection;
        case Item::Delete:
        case Item::Rename:
        case Item::Hide:
        case Item::Lock: return c.canvas && c.current && !c.stage;
        case Item::Rasterise: return c.canvas && c.current && c.text;
        case Item::MergeSelected: return c.canvas && c.several;
        case Item::MergeDown:
        case Item::MergeVisible: return c.canvas && c.editable;
        case Item::Flatten: return c.canvas;
    }
    // Reached only for a value that is no named item. The switch has no default, so a compiler can
    // warn when a new item is not handled.
    return false;
}

QLayerContextMenu::QLayerContextMenu(QWidget* parent) : QLayerContextMenu(QString(), parent) {}

QLayerContextMenu::QLayerContextMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
    // Held as a member so that the question can be answered without a dialog. The text goes in as
    // the suggestion and comes back as the answer; on cancel it is left as it was and the result
    // is false.
    m_askText = [](const QString& dialogTitle, const QString& label, QString& text) {
        bool ok = false;
        const QString answer = QInputDialog::getText(nullptr, dialogTitle, label, QLineEdit::Normal, text, &ok);
        if (ok) text = answer;
        return ok;
    };
    struct Entry {
        Item item;
        const char* label;
        void (QLayerContextMenu::*slot)();
        bool separatorAfter;
    };
    // The order here is the order in the menu. menuShow() reaches the actions by item value, so an
    // item that it enables or disables needs a row in this table.
    static const Entry entries[] = {
        {Item::NewLayer, "&New Layer", &QLayerContextMenu::setNewAction, false},
        {Item::NewTextLayer, "&New Text Layer", &QLayerContextMenu::setNewTextAction, false},
        {Item::NewLayerViaCopy, "New Layer Via Copy", &QLayerContextMenu::setNewLayerViaCopyAction, false},
        {Item::NewLayerViaCut, "New Layer Via Cut", &QLayerContextMenu::setNewLayerViaCutAction, true},
        {Item::Duplicate, "&Duplicate Layers", &QLayerContextMenu::setPaintLayerCopyAction, true},
        {Item::NewGroup, "New Group", &QLayerContextMenu::setNewGroupAction, false},
        {Item::AddToGroup, "Add To New Group", &QLayerContextMenu::setAddToGroupAction, true},
        {Item::Delete, "&Delete Layers", &QLayerContextMenu::setPaintLayerDeleteAction, false},
        {Item::DeleteHidden, "&Delete Hidden Layers", &QLayerContextMenu::setLayerDeleteHiddenAction, true},
        {Item::Rename, "Rename Layer...", &QLayerContextMenu::setRenameLayerAction, false},
        {Item::Hide, "Hide Layers", &QLayerContextMenu::setHideLayersAction, false},
        {Item::Lock, "Lock Layers", &QLayerContextMenu::setLockLayersAction, false},
        {Item::Rasterise, "Rasterise Layers", &QLayerContextMenu::setRasteriseLayersAction, true},
        {Item::MergeSelected, "&Merge Selected", &QLayerContextMenu::setMergeSelectedAction, false},
        {Item::MergeDown, "Merge Down", &QLayerContextMenu::setMergeWithBelowAction, false},
        {Item::MergeVisible, "&Merge Visible", &QLayerContextMenu::setMergeVisibleAction, true},
        {Item::Flatten, "&Flatten Image", &QLayerContextMenu::setFlattenImageAction, false},
    };
    for (const Entry& entry : entries) {
        QAction* action = addAction(tr(entry.label));
        // Filed under the item's value, not its place in the table, so rows can be moved freely.
        m_actions[size_t(entry.item)] = action;
        connect(action, &QAction::triggered, this, entry.slot);
        if (entry.separatorAfter) addSeparator();
    }
    // aboutToShow comes before the menu appears, so the entries reflect the state at that moment.
    connect(this, &QMenu::aboutToShow, this, &QLayerContextMenu::menuShow);
}

QLayerContextMenu::~QLayerContextMenu() = default;

void QLayerContextMenu::menuShow() {
    Application* app = Application::current();
    Workspace* w = app ? app->workspace() : nullptr;
    QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current();
    const bool live = w && w->qWidget() && operations;
    // Without a live workspace the whole menu is disabled, and a later opening enables it again.
    setEnabled(live);
    if (!live) return;
    const Conditions c = conditions(operations, w->canvas());
    for (int i = 0; i < itemCount; ++i) {
        const Item item = Item(i);
        // These four are never touched here and keep the enabled state they were created with. An
        // item added to this list no longer follows enabledWhen().
        const bool always = item == Item::NewLayer || item == Item::NewTextLayer || item == Item::NewGroup ||
                            item == Item::DeleteHidden;
        if (!always) m_actions[size_t(i)]->setEnabled(enabledWhen(item, c));
    }
}

void QLayerContextMenu::setNewAction() {
    // New Layer and New Text Layer share one call and differ only in the argument, 0 here and 2
    // there.
    if (QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current()) operations->newTextLayer(0);
}

void QLayerContextMenu::setNewTextAction() {
    if (QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current()) operations->newTextLayer(2);
}

void QLayerContextMenu::setNewLayerViaCopyAction() {
    std::shared_ptr<Panel> panel;
    Canvas* canvas = nullptr;
    std::shared_ptr<Layer> current;
    QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current();
    // currentLayer() fills in all three variables and fails when there is no current layer. The
    // copy is made from that layer alone, not from the whole selection.
    if (operations && LayerActions::currentLayer(panel, canvas, current)) operations->newLayerViaCopy(current);
}

void QLayerContextMenu::setNewLayerViaCutAction() {
    std::shared_ptr<Panel> panel;
    Canvas* canvas = nullptr;
    std::shared_ptr<Layer> current;
    QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current();
    if (operations && LayerActions::currentLayer(panel, canvas, current)) operations->newLayerViaCut(current);
}

void QLayerContextMenu::setPaintLayerCopyAction() { LayerActions::duplicateSelected(); }

void QLayerContextMenu::setNewGroupAction() {
    // The empty list creates a group without members; Add To New Group goes through
    // groupSelected() instead.
    if (QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current()) operations->newLayerGroup({});
}

void QLayerContextMenu::setAddToGroupAction() { LayerActions::groupSelected(); }

void QLayerContextMenu::setPaintLayerDeleteAction() { LayerActions::deleteSelected(); }

void QLayerContextMenu::setLayerDeleteHiddenAction() {
    std::shared_ptr<Panel> panel;
    Canvas* canvas = nullptr;
    QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current();
    // The entry is enabled whatever the state, so the test for a panel and canvas has to be made
    // here. No current layer is needed.
    if (operations && LayerActions::panelAndCanvas(panel, canvas)) operations->deleteHiddenLayers();
}

void QLayerContextMenu::setRenameLayerAction() {
    std::shared_ptr<Panel> panel;
    Canvas* canvas = nullptr;
    std::shared_ptr<Layer> current;
    QWorkspaceUIServices* services = QWorkspaceUIServices::current();
    if (!services || !LayerActions::currentLayer(panel, canvas, current)) return;
    QString text = QString::fromStdString(current->label());
    // The dialog starts with the present label. Cancelling, or having no function to ask with,
    // leaves the layer unnamed anew and makes no call.
    if (!m_askText || !m_askText(tr("Set Layer Name"), tr("Layer Name:"), text)) return;
    services->renameLayer(current, text, true);
}

void QLayerContextMenu::setHideLayersAction() {
    // Every selected layer gets the opposite of the current layer's flag.
    LayerActions::runOnSelection(
        [](const std::string& panel, std::vector<std::string> layers, Layer& current) -> std::shared_ptr<Command> {
            // The parentheses matter: they make one equal flag per layer, where braces would list
            // two values. With three layers selected and the current one visible, all three get
            // false, even one that was hidden already, so a mixed selection ends up uniform.
            std::vector<bool> visible(layers.size(), !current.visible());
            return std::make_shared<SetLayerVisibilityCommand>(panel, std::move(layers), std::move(visible));
        });
}

void QLayerContextMenu::setLockLayersAction() {
    LayerActions::runOnSelection(
        [](const std::string& panel, std::vector<std::string> layers, Layer& current) -> std::shared_ptr<Command> {
            // The flags say editable, not locked: if the current layer is editable, every layer in
            // the list gets false.
            std::vector<bool> editable(layers.size(), !current.editable());
            return std::make_shared<SetLayerLockedCommand>(panel, std::move(layers), std::move(editable));
        });
}

void QLayerContextMenu::setRasteriseLayersAction() {
    LayerActions::runOnSelection(
        [](const std::string& panel, std::vector<std::string> layers, Layer&) -> std::shared_ptr<Command> {
            // The whole selection is passed on, although the menu entry is enabled by the current
            // layer's type alone.
            return std::make_shared<RasterizeLayerCommand>(panel, layers);
        });
}

void QLayerContextMenu::setMergeSelectedAction() { LayerActions::mergeSelected(); }

void QLayerContextMenu::setMergeWithBelowAction() { LayerActions::mergeWithBelow(); }

void QLayerContextMenu::setMergeVisibleAction() {
    // Merge Visible and Flatten Image run the same function and differ only in the last argument,
    // false here and true for flattening.
    LayerActions::mergeVisible(LayerActions::applicationWorkspace(), false);
}

void QLayerContextMenu::setFlattenImageAction() {
    LayerActions::mergeVisible(LayerActions::applicationWorkspace(), true);
}
