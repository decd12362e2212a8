/*
 * Builds the Selection menu from the table of canvasSelectionMenuItems() and turns its entries
 * into commands on the current panel's selection. The constructor, item() and the show and hide
 * handlers read that same table, so an entry and its action are matched by position. The slots
 * record a menu event, complete the tools in use and hand the workspace a new command; selecting
 * by opacity is passed on to LayerActions instead. A slot that finds no project, canvas or layer
 * to work on runs no command.
 */
#include "QWorkspaceCanvasSelectionMenu.h"
#include "Application.h"
#include "CanvasMenuItems.h"
#include "CanvasMenuSupport.h"
#include "Canvas.h"
#include "FillLayerCommands.h"
#include "UI/Palettes/LayerActions.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "SelectionCommands.h"
#include "UI/Workspaces/QWorkspaceWidget.h"

namespace {
constexpr const char* eventKey = "MenuCanvas";
constexpr const char* segment = "CanvasSelect";

// The current panel's canvas when the project has one loaded.
Canvas* projectLoadedCanvas(Project* project) {
    // canvasLoaded() is asked before canvas(true), so no project, no current panel and a canvas
    // not yet loaded all end as null.
    std::shared_ptr<Panel> panel = project ? project->currentPanel() : nullptr;
    return panel && panel->canvasLoaded() ? panel->canvas(true) : nullptr;
}
} // namespace

QWorkspaceCanvasSelectionMenu::QWorkspaceCanvasSelectionMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("&Selection"), parent, workspace) {
    connect(this, SIGNAL(aboutToShow()), this, SLOT(updateMenuShow()));
    connect(this, SIGNAL(aboutToHide()), this, SLOT(updateMenuHide()));
    const Application* app = Application::current();
    const bool image = app && app->product() == ApplicationProduct::Daubmere;
    m_items = buildMenuItems(this, this, "QWorkspaceCanvasSelectionMenu", canvasSelectionMenuItems(), image);
}

QAction* QWorkspaceCanvasSelectionMenu::item(const char* text) const {
    const int i = menuItemIndex(canvasSelectionMenuItems(), text);
    // The position in the table is also the position in m_items.actions; a negative one means the
    // table has no such text.
    return i < 0 ? nullptr : m_items.actions[size_t(i)];
}

void QWorkspaceCanvasSelectionMenu::updateMenuShow() {
    // The restore has to precede the panel test: setDisabled(true) lasts until something enables
    // the menu again, so one opening without a panel would otherwise affect the later ones.
    restoreMenuEnabled();
    if (isMenuEnabled() && !workspace()->panel()) setDisabled(true);
    applyShowRules(canvasSelectionMenuItems(), m_items, canvasMenuFacts(workspace()));
}

void QWorkspaceCanvasSelectionMenu::updateMenuHide() {
    applyHideSwitch(canvasSelectionMenuItems(), m_items, workspace()->viewportMode() == 1);
}

void QWorkspaceCanvasSelectionMenu::setSelectCanvasAreaAction() {
    recordMenuEvent(eventKey, segment, "CanvasArea");
    Project* project = Application::current() ? Application::current()->project() : nullptr;
    Canvas* canvas = menuLoadedCanvas(workspace());
    if (!project || !canvas) return;
    workspace()->completeTools(true);
    workspace()->runCommand(new RectangleSelectionCommand(project->currentPanelUuid(), G3D::Vector2(0, 0),
                                                          G3D::Vector2(float(canvas->width()), float(canvas->height())),
                                                          0));
}

void QWorkspaceCanvasSelectionMenu::setSelectLayersAreaAction() {
    recordMenuEvent(eventKey, segment, "LayersArea");
    Project* project = Application::current() ? Application::current()->project() : nullptr;
    Canvas* canvas = menuLoadedCanvas(workspace());
    if (!project || !canvas) return;
    // The current layer and the boxes are read after this call, so whatever the tools change on
    // completion is part of the measured area.
    workspace()->completeTools(true);
    std::shared_ptr<Layer> current = canvas->getCurrentLayer();
    if (!current) return;
    // The current layer counts even when it is not among the selected ones.
    G3D::Rect2D area = current->boundingBox();
    const std::map<std::string, bool>& selected = canvas->currentSelectedtLayerUuids();
    // Each merge gives the smallest box around both: (10,10)-(50,50) and (100,20)-(120,80) become
    // (10,10)-(120,80), including the gap between them.
    for (const std::shared_ptr<Layer>& layer : canvas->getLayers())
        if (layer && selected.count(layer->uuid())) area = area.merge(layer->boundingBox());
    workspace()->runCommand(new RectangleSelectionCommand(project->currentPanelUuid(), area.x0y0(), area.x1y1(), 0));
}

void QWorkspaceCanvasSelectionMenu::setSelectLayersOpacityAction() {
    recordMenuEvent(eventKey, segment, "LayersOpacity");
    Application* app = Application::current();
    LayerActions::selectLayersOpacity(workspace(), app ? app->project() : nullptr);
}

void QWorkspaceCanvasSelectionMenu::setSelectionInverseCanvasAreaAction() {
    recordMenuEvent(eventKey, segment, "InverseCanvasArea");
    workspace()->completeTools(true);
    Project* project = Application::current() ? Application::current()->project() : nullptr;
    // A canvas is found only through a project, so once it is not null the project can be used
    // below without a test of its own.
    Canvas* canvas = projectLoadedCanvas(project);
    if (!canvas) return;
    workspace()->runCommand(new InverseSelectionCommand(
        project->currentPanelUuid(), G3D::Rect2D::xyxy(0.0f, 0.0f, float(canvas->width()), float(canvas->height()))));
}

void QWorkspaceCanvasSelectionMenu::setSelectionInverseLayersAreaAction() {
    recordMenuEvent(eventKey, segment, "InverseLayerArea");
    workspace()->completeTools(true);
    Project* project = Application::current() ? Application::current()->project() : nullptr;
    // Looked up after completeTools(), so the layer and its box are those the tools leave behind.
    Canvas* canvas = projectLoadedCanvas(project);
    std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
    if (!layer) return;
    workspace()->runCommand(new InverseSelectionCommand(project->currentPanelUuid(), layer->boundingBox()));
}

void QWorkspaceCanvasSelectionMenu::setSelectNoneAction() {
    recordMenuEvent(eventKey, segment, "None");
    workspace()->completeTools(true);
    Project* project = Application::current() ? Application::current()->project() : nullptr;
    // Clearing needs only the panel's uuid, so unlike the other entries it does not ask for a
    // loaded canvas.
    if (!project) return;
    workspace()->runCommand(new DeselectSelectionCommand(project->currentPanelUuid()));
}
