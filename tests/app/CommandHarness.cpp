#include "CommandHarness.h"
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "Tile.h"
#include "G3D/BinaryOutput.h"
#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace commandtest {

// ---- the workspace ----------------------------------------------------------------

void CommandWorkspace::runCommand(std::shared_ptr<Command> command, std::string mergeKey) {
    if (!command) return;
    if (command->showProgress()) {
        ProgressRecorder progress;
        command->exec(&progress);
    } else {
        command->exec();
    }
    command->setExecuted(true);
    command->setMergeKey(mergeKey);
    undoQueue().push_back(command);
    trim();
    redoQueue().clear();
    report(*command, Step::Exec);
}

void CommandWorkspace::addUndoCommand(std::shared_ptr<Command> command, std::string mergeKey) {
    if (!command) return;
    command->captureUndo(this);
    command->setMergeKey(mergeKey);
    undoQueue().push_back(command);
    trim();
    redoQueue().clear();
}

void CommandWorkspace::undoCommand() {
    if (undoQueue().empty() || !undoQueue().back()) return;
    std::shared_ptr<Command> command = undoQueue().back();
    if (!command->isUndoable()) {
        showMessage(0, "Undo Command: \"" + nameOf(*command) + "\".",
                    "The \"" + nameOf(*command) + "\" Command is not Undoable.");
        return;
    }
    if (command->showProgress()) {
        ProgressRecorder progress;
        command->undo(&progress);
    } else {
        command->undo();
    }
    redoQueue().push_back(command);
    undoQueue().pop_back();
    report(*command, Step::Undo);
}

void CommandWorkspace::redoCommand() {
    if (redoQueue().empty() || !redoQueue().back()) return;
    std::shared_ptr<Command> command = redoQueue().back();
    if (command->showProgress()) {
        ProgressRecorder progress;
        command->redo(&progress);
    } else {
        command->redo();
    }
    undoQueue().push_back(command);
    redoQueue().pop_back();
    report(*command, Step::Redo);
}

std::string CommandWorkspace::newestUndoName() {
    return undoQueue().empty() || !undoQueue().back() ? std::string() : nameOf(*undoQueue().back());
}

void CommandWorkspace::report(Command& command, Step step) {
    std::string messages;
    bool ok = true;
    switch (step) {
        case Step::Exec:
            command.appendExecMessages(messages);
            ok = command.execSucceeded();
            break;
        case Step::Undo:
            command.appendUndoMessages(messages);
            ok = command.undoSucceeded();
            break;
        case Step::Redo:
            command.appendRedoMessages(messages);
            ok = command.redoSucceeded();
            break;
    }
    if (messages.empty() && ok) return;
    const std::string name = nameOf(command);
    showMessage(ok ? 0 : 2, "Command: \"" + name + "\".",
                messages.empty() ? "An Unknown Error occurred during \"" + name + "\"."
                                 : std::string("The following ") + (ok ? "Messages" : "Errors") +
                                       " occurred during \"" + name + "\":",
                std::string(), messages);
}

void CommandWorkspace::trim() {
    Application* app = Application::current();
    const ApplicationPreferences* preferences = app ? app->preferences() : nullptr;
    const int limit = preferences ? preferences->undoLimit() : 50;
    if (int(undoQueue().size()) > limit) undoQueue().pop_front();
}

// ---- the fixture --------------------------------------------------------------------

CommandFixture::CommandFixture(int panelCount, int width, int height) : project(width, height) {
    for (int i = 0; i < panelCount; ++i) project.addPanel(std::string(1, char('A' + i)), true, uint8_t(i + 1));
    project.save();
    manager = std::make_unique<ProjectPanelManager>(&workspace, &project.project());
    app.setWorkspace(&workspace);
    app.setProjectPanelManager(manager.get(), false);
    if (panelCount > 0) {
        project.project().setCurrentPanelUuid(uuid("A"), false, true);
        workspace.panel() = panel("A");
    }
}

CommandFixture::~CommandFixture() {
    workspace.panel().reset();
    app.setProjectPanelManager(nullptr, true);
    app.setWorkspace(nullptr);
}

std::shared_ptr<Panel> CommandFixture::panel(const std::string& name) {
    std::shared_ptr<Panel> p = project.project().panelName(name);
    if (!p) throw std::runtime_error("no panel " + name);
    return p;
}

std::string CommandFixture::uuid(const std::string& name) { return panel(name)->uuid(); }

Canvas& CommandFixture::canvas(const std::string& name) {
    Canvas* c = panel(name)->canvas(true);
    if (!c) throw std::runtime_error("no canvas in panel " + name);
    return *c;
}

std::shared_ptr<Layer> CommandFixture::layer(const std::string& panelName, const std::string& label) {
    std::shared_ptr<Layer> l = canvas(panelName).getLayerViaLabel(label);
    if (!l) throw std::runtime_error("no layer " + label + " in panel " + panelName);
    return l;
}

std::function<std::string()> CommandFixture::canvasState(const std::string& name) {
    return [this, name] { return commandtest::canvasState(*panel(name)); };
}

void CommandFixture::unload(const std::string& name) {
    std::shared_ptr<Panel> p = panel(name);
    std::string error;
    if (!p->save(error, false, false)) throw std::runtime_error("panel not saved: " + error);
    p->closeCanvas();
}

// ---- records ---------------------------------------------------------------------------

namespace {

void sortTiles(Layer& layer) {
    Layer::TileMap& tiles = layer.tiles();
    std::vector<std::pair<int, std::shared_ptr<Tile>>> sorted(tiles.begin(), tiles.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    tiles = Layer::TileMap();
    for (auto& [key, tile] : sorted) tiles.emplace(key, std::move(tile));
}

} // namespace

std::string canvasRecord(Canvas& canvas) {
    // A copy keeps the uuids; its current layer and selection are set as the
    // original's, also where they name no layer.
    Canvas copy(canvas, true, true);
    copy.setCurrentLayer(canvas.getCurrentLayerUuid(), true);
    copy.currentSelectedtLayerUuids() = canvas.currentSelectedtLayerUuids();
    for (const auto& layer : copy.getLayers())
        if (layer) sortTiles(*layer);
    G3D::BinaryOutput out;
    std::string error;
    if (!copy.streamOut(out, error)) throw std::runtime_error("canvas record: " + error);
    if (std::shared_ptr<Layer> mask = copy.getQuickMaskLayer()) {
        sortTiles(*mask);
        mask->streamOut(out, error);
    }
    out.writeInt32(int32_t(copy.selectionMode()));
    // The tree as links, so that equal labels in different groups count.
    for (const auto& layer : canvas.getLayers()) {
        if (!layer) continue;
        std::shared_ptr<Layer> parent = layer->parent().lock();
        out.writeString(layer->uuid());
        out.writeString(parent ? parent->uuid() : std::string());
    }
    return std::string(reinterpret_cast<const char*>(out.getCArray()), size_t(out.size()));
}

std::string canvasState(Panel& panel) {
    Canvas* canvas = panel.canvas(true);
    std::ostringstream size;
    size << panel.canvasWidth() << "x" << panel.canvasHeight() << ";";
    return size.str() + (canvas ? canvasRecord(*canvas) : std::string("<no canvas>"));
}

testing::AssertionResult sameRecord(const std::string& expected, const std::string& actual) {
    if (expected == actual) return testing::AssertionSuccess();
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    return testing::AssertionFailure() << "records differ from byte " << at << " (sizes " << expected.size() << " and "
                                       << actual.size() << ")";
}

// ---- the round trip -----------------------------------------------------------------------

RoundTrip exactUndoRedo(CommandWorkspace& workspace, const std::function<std::shared_ptr<Command>()>& make,
                        const std::function<std::string()>& state, Expect expect) {
    RoundTrip trip;
    trip.before = state();
    trip.command = make();
    const std::string name = trip.command ? nameOf(*trip.command) : std::string("<none>");
    workspace.runCommand(trip.command, "");
    trip.executed = state();
    workspace.undoCommand();
    trip.undone = state();
    workspace.redoCommand();
    trip.redone = state();
    workspace.undoCommand();
    trip.undoneAgain = state();
    if (expect == Expect::Changes)
        EXPECT_NE(trip.before, trip.executed) << "\"" << name << "\" changed nothing";
    else
        EXPECT_TRUE(sameRecord(trip.before, trip.executed)) << "\"" << name << "\" changed the document";
    EXPECT_TRUE(sameRecord(trip.before, trip.undone)) << "undo of \"" << name << "\"";
    EXPECT_TRUE(sameRecord(trip.executed, trip.redone)) << "redo of \"" << name << "\"";
    EXPECT_TRUE(sameRecord(trip.before, trip.undoneAgain)) << "second undo of \"" << name << "\"";
    return trip;
}

RoundTrip exactUndoRedoOfEdit(CommandWorkspace& workspace, const std::function<void()>& record,
                              const std::function<void()>& edit, const std::function<std::string()>& state) {
    RoundTrip trip;
    trip.before = state();
    record();
    edit();
    trip.command = workspace.undoQueue().empty() ? nullptr : workspace.undoQueue().back();
    trip.executed = state();
    workspace.undoCommand();
    trip.undone = state();
    workspace.redoCommand();
    trip.redone = state();
    workspace.undoCommand();
    trip.undoneAgain = state();
    EXPECT_NE(trip.before, trip.executed) << "the edit changed nothing";
    EXPECT_TRUE(sameRecord(trip.before, trip.undone)) << "undo";
    EXPECT_TRUE(sameRecord(trip.executed, trip.redone)) << "redo";
    EXPECT_TRUE(sameRecord(trip.before, trip.undoneAgain)) << "second undo";
    return trip;
}

std::vector<std::string> layerTree(Canvas& canvas) {
    std::vector<std::string> rows;
    for (const auto& layer : canvas.getLayers()) {
        if (!layer) continue;
        int depth = 0;
        for (auto p = layer->parent().lock(); p && p != canvas.getRootLayerGroup(); p = p->parent().lock()) ++depth;
        rows.push_back(std::string(size_t(depth) * 2, ' ') + layer->label());
    }
    return rows;
}

std::string nameOf(Command& command) {
    std::string text;
    command.name(text);
    return text;
}

} // namespace commandtest
