/*
 * Gives panel-editing commands their access to the panel, its canvas and its stage, and tells the
 * rest of the program what they changed. A step usually gets its canvas from stepCanvas, which
 * loads what is unloaded and turns a failed load into a message, then edits, and ends in
 * pictureChanged. Notices to the interface pass through workspace() or onGuiThread(), so they fall
 * away on a worker thread while the panel's own change marks are still set. The last helpers
 * record where layers stood and put them back for undo.
 */
#include "PanelCommand.h"
#include "AddedLayer.h"
#include "Application.h"
#include "Canvas.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "Stage.h"
#include "Workspace.h"
#include <QCoreApplication>
#include <QThread>
#include <set>

PanelCommand::PanelCommand(const std::string& panelUuid) : m_panelUuid(panelUuid) {}

PanelCommand::~PanelCommand() = default;

std::shared_ptr<Panel> PanelCommand::panel() const {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    return project ? project->panel(m_panelUuid) : nullptr;
}

Canvas* PanelCommand::canvasOf(const std::shared_ptr<Panel>& panel, bool load, std::string& error) {
    if (!panel) return nullptr;
    // A changed panel is held whole, its stage too: a save can then write it
    // even when its file has gone meanwhile.
    const bool stageToo = !panel->stageLoaded() && !panel->stageLoadFailed();
    // Without `load` a loaded canvas is enough; with it, a missing stage sends even a loaded
    // canvas on to the manager. A stage whose load has failed before does not count as missing, so
    // it is not tried again at every step.
    if (panel->canvasLoaded() && (!load || !stageToo)) return panel->canvas(true);
    if (!load) return nullptr;
    Application* app = Application::current();
    ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr;
    // Without a manager nothing can be loaded, but a canvas that is already there can still be
    // edited.
    if (!manager) return panel->canvasLoaded() ? panel->canvas(true) : nullptr;
    std::string stageError;
    manager->loadPanel(panel->uuid(), !panel->canvasLoaded(), false, error);
    // Stage errors go into a string of their own and are dropped: the caller asked for the canvas,
    // and a failed stage does not stop the step.
    if (panel->canvasLoaded() && stageToo) manager->loadPanel(panel->uuid(), false, true, stageError);
    return panel->canvasLoaded() ? panel->canvas(true) : nullptr;
}

Canvas* PanelCommand::canvas(bool load) {
    // canvasOf appends to the string it gets, so the last load's text has to go first.
    m_loadError.clear();
    return canvasOf(panel(), load, m_loadError);
}

Stage* PanelCommand::stage(bool load) {
    m_loadError.clear();
    std::shared_ptr<Panel> p = panel();
    if (!p) return nullptr;
    if (p->stageLoaded()) return p->stage(true);
    if (!load) return nullptr;
    // Application::current() needs no null check here, since panel() could not have found a panel
    // without it.
    ProjectPanelManager* manager = Application::current()->projectPanelManager();
    if (!manager) return nullptr;
    manager->loadPanel(m_panelUuid, false, true, m_loadError);
    return p->stageLoaded() ? p->stage(true) : nullptr;
}

Canvas* PanelCommand::stepCanvas(bool& ok, std::string& messages) { return stepCanvas(panel(), ok, messages); }

Canvas* PanelCommand::stepCanvas(const std::shared_ptr<Panel>& p, bool& ok, std::string& messages) {
    // A panel that is gone is not a failure: the command has nothing to do.
    if (!p) return nullptr;
    m_loadError.clear();
    if (Canvas* c = canvasOf(p, true, m_loadError)) return c;
    std::string text;
    name(text);
    ok = false;
    messages += "The picture of panel \"" + p->name() + "\" could not be loaded, so \"" + text +
                "\" changed nothing. The panel file may be missing or damaged.\n";
    if (!m_loadError.empty()) {
        // The loader's text may lack a final line break; one is added so that the next message
        // starts on its own line.
        messages += m_loadError;
        if (messages.back() != '\n') messages += '\n';
    }
    return nullptr;
}

void PanelCommand::redoByExec() {
    // Both are reset first, so that an earlier failure or its messages cannot show up as the
    // outcome of this redo.
    execOk = true;
    execMessages.clear();
    exec();
    redoOk = execOk;
    redoMessages = execMessages;
}

void PanelCommand::setChangedSinceSave() {
    if (std::shared_ptr<Panel> p = panel()) p->setChangedSinceSave(true);
}

void PanelCommand::setCanvasPreviewChanged() {
    if (std::shared_ptr<Panel> p = panel()) p->setCanvasPreviewChanged(true);
}

void PanelCommand::setStagePreviewChanged() {
    if (std::shared_ptr<Panel> p = panel()) p->setStagePreviewChanged(true);
}

void PanelCommand::generatePanelPreview() {
    Workspace* w = workspace();
    std::shared_ptr<Panel> p = panel();
    if (w && p) w->generatePanelPreview(p, false);
}

void PanelCommand::pictureChanged(PictureRefresh refresh, bool panelPreview) {
    // With neither canvas nor layer, no thumbnail is made and no tiles are redrawn; only the panel
    // as a whole is refreshed.
    panelPictureChanged(panel(), nullptr, nullptr, refresh, panelPreview);
}

void PanelCommand::pictureChanged(Canvas* canvas, const std::shared_ptr<Layer>& layer, PictureRefresh refresh,
                                  bool panelPreview) {
    panelPictureChanged(panel(), canvas, layer, refresh, panelPreview);
}

void PanelCommand::panelPictureChanged(const std::shared_ptr<Panel>& panel, Canvas* canvas,
                                       const std::shared_ptr<Layer>& layer, PictureRefresh refresh, bool panelPreview) {
    // These marks are set on whatever thread runs the step, so a change made by an import thread
    // still counts as unsaved. The notices below are the part that is skipped there.
    if (panel) {
        panel->setChangedSinceSave(true);
        panel->setCanvasPreviewChanged(true);
    }
    if (layer) {
        generateLayerPreview(layer);
        if (canvas) updateCanvasLayer(canvas, layer);
    }
    Workspace* w = workspace();
    if (panelPreview && w && panel) {
        std::shared_ptr<Panel> p = panel;
        w->generatePanelPreview(p, false);
    }
    if (refresh == PictureRefresh::Canvas)
        updateCanvas();
    else if (refresh == PictureRefresh::CurrentLayer)
        updateCurrentLayer();
}

void PanelCommand::takeOut(Canvas& canvas, AddedLayer& added) {
    if (std::shared_ptr<Layer> layer = canvas.getLayer(added.uuid())) updateCanvasLayer(&canvas, layer);
    added.remove(canvas);
}

// Walks the parent's children while remembering the last one passed. With children A, B, C, layer
// B gives place A with intoGroup false, and layer A gives the parent with intoGroup true. Null
// children do not count as siblings. When false is returned, both outputs are left as they were.
bool PanelCommand::layerPlace(const std::shared_ptr<Layer>& layer, std::string& placeUuid, bool& intoGroup) {
    std::shared_ptr<Layer> parent = layer ? layer->parent().lock() : nullptr;
    if (!parent) return false;
    const std::string* above = nullptr;
    for (const auto& child : parent->children()) {
        if (!child) continue;
        if (child->uuid() == layer->uuid()) {
            intoGroup = above == nullptr;
            placeUuid = intoGroup ? parent->uuid() : *above;
            return true;
        }
        above = &child->uuid();
    }
    return false;
}

// `places` and `intoGroup` run parallel to `layers` by index. Example: C (place B) and B (place A)
// listed in that order. The first pass skips C, as B is still waiting, and adds B; the second pass
// adds C behind it.
void PanelCommand::putBackAtPlaces(Canvas& canvas, const std::vector<std::shared_ptr<Layer>>& layers,
                                   const std::vector<std::string>& places, const std::vector<bool>& intoGroup) {
    std::set<std::string> waiting;
    for (const auto& layer : layers)
        if (layer) waiting.insert(layer->uuid());
    std::vector<bool> done(layers.size(), false);
    // Places were taken from one tree, so they form chains without loops; a
    // pass that places nothing (a damaged record) puts the rest back as
    // they come rather than dropping them.
    for (bool force = false; !waiting.empty();) {
        bool placed = false;
        for (size_t i = 0; i < layers.size(); ++i) {
            if (done[i] || !layers[i] || (!force && waiting.count(places[i]))) continue;
            canvas.addLayer(layers[i], places[i], true, intoGroup[i]);
            // Erased at once rather than after the pass, so a layer further down the list that
            // waits for this one can follow in the same pass.
            waiting.erase(layers[i]->uuid());
            done[i] = placed = true;
        }
        // A pass that placed nothing would repeat forever. The forced pass ignores the waiting
        // places and adds every layer that is left, which ends the loop.
        force = !placed;
    }
}

bool PanelCommand::onGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    // Without a Qt application there is no GUI thread to compare with, and the caller counts as
    // being on it.
    return !app || QThread::currentThread() == app->thread();
}

Workspace* PanelCommand::workspace() {
    Application* app = Application::current();
    // The thread check sits here, so a helper that starts from workspace() needs only a null
    // check.
    return app && onGuiThread() ? app->workspace() : nullptr;
}

void PanelCommand::completeTools() {
    if (Workspace* w = workspace()) w->completeTools(true);
}

void PanelCommand::updateCanvasLayer(Canvas* canvas, const std::shared_ptr<Layer>& layer) {
    if (Workspace* w = workspace()) w->updateCanvasLayer(canvas, layer);
}

void PanelCommand::updateCanvasAll(Canvas* canvas) {
    if (Workspace* w = workspace()) w->updateCanvasAll(canvas);
}

void PanelCommand::generateLayerPreview(std::shared_ptr<Layer> layer) {
    Workspace* w = workspace();
    if (w && layer) w->generateLayerPreview(layer);
}

void PanelCommand::updateCanvas() {
    Application* app = Application::current();
    // Goes to the application, not the workspace, so it has to check the thread itself.
    if (app && onGuiThread()) app->updateCanvas();
}

void PanelCommand::updateCurrentLayer() {
    Application* app = Application::current();
    if (app && onGuiThread()) app->updateCurrentLayer();
}

void PanelCommand::updateViewport(bool refreshOnly) {
    if (Workspace* w = workspace()) w->updateViewport(refreshOnly);
}

void PanelCommand::saveSelection(Canvas& canvas, std::string& current, std::map<std::string, bool>& selection) {
    current = canvas.getCurrentLayerUuid();
    selection = canvas.currentSelectedtLayerUuids();
}

void PanelCommand::restoreSelection(Canvas& canvas, const std::string& current,
                                    const std::map<std::string, bool>& selection) {
    canvas.setCurrentLayer(current, true);
    // Written after setCurrentLayer, so that whatever that call does to the selection is replaced
    // by the saved one.
    canvas.currentSelectedtLayerUuids() = selection;
}
