/*
 * Runs commands against a document and compares byte-string snapshots of it. CommandWorkspace
 * keeps the newest entry at the back of its undo and redo queues and moves commands between them;
 * exactUndoRedo drives one command through exec, undo, redo and undo, and calls a state function
 * after each step. That function usually comes from CommandFixture::canvasState, which serialises
 * the canvas through canvasRecord. CommandFixture ties workspace, project and panel manager to the
 * fake application and has to untie them again before its members are destroyed.
 */
#include "CommandHarness.h"
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "Layer.h"
#include "LayerText.h"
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
    // A null command leaves both queues as they were, so commands waiting for redo stay available.
    if (!command) return;
    if (command->showProgress()) {
        // The recorder lives only for this block, so a command must not keep the pointer past
        // exec.
        ProgressRecorder progress;
        command->exec(&progress);
    } else {
        command->exec();
    }
    command->setExecuted(true);
    command->setMergeKey(mergeKey);
    undoQueue().push_back(command);
    // Trimming follows the push so that the new command counts: with a limit of 50 and 50 entries,
    // the push makes 51 and the oldest one goes.
    trim();
    // The commands waiting for redo were undone from a state that this command has now changed, so
    // they can no longer be replayed.
    redoQueue().clear();
    // A failed exec is reported but not unwound: the command is already on the undo queue by now.
    report(*command, Step::Exec);
}

void CommandWorkspace::addUndoCommand(std::shared_ptr<Command> command, std::string mergeKey) {
    if (!command) return;
    // The capture takes the document as it is at this moment, so callers add the undo point first
    // and make their edit afterwards. Nothing is executed here and no messages are reported.
    command->captureUndo(this);
    command->setMergeKey(mergeKey);
    undoQueue().push_back(command);
    trim();
    redoQueue().clear();
}

void CommandWorkspace::undoCommand() {
    // The empty test has to come first, because back() on an empty deque is undefined.
    if (undoQueue().empty() || !undoQueue().back()) return;
    std::shared_ptr<Command> command = undoQueue().back();
    // A refused command stays at the back of the queue, so the older entries under it cannot be
    // undone either.
    if (!command->isUndoable()) {
        showMessage(0, "Undo Command: \"" + nameOf(*command) + "\".",
                    "The \"" + nameOf(*command) + "\" Command is not Undoable.");
        return;
    }
    move(undoQueue(), redoQueue(), Step::Undo);
}

void CommandWorkspace::redoCommand() {
    // No isUndoable() test is needed for entries that came here through undoCommand(), which has
    // already made it.
    if (redoQueue().empty() || !redoQueue().back()) return;
    move(redoQueue(), undoQueue(), Step::Redo);
}

// Entries go from back to back, which reverses their order as redo needs it: undoing B and then A
// from [A, B] leaves [B, A] on the redo queue, and the next redo takes A first.
void CommandWorkspace::move(std::deque<std::shared_ptr<Command>>& from, std::deque<std::shared_ptr<Command>>& to,
                            Step step) {
    // This copy of the pointer keeps the command alive through the pop and the report below.
    std::shared_ptr<Command> command = from.back();
    ProgressRecorder progress;
    ProgressIndicator* indicator = command->showProgress() ? &progress : nullptr;
    if (step == Step::Undo)
        command->undo(indicator);
    else
        command->redo(indicator);
    // The command changes queues whether or not the step succeeded; a failure shows only in the
    // report.
    to.push_back(command);
    from.pop_back();
    report(*command, step);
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
    // Success without messages stays silent. Success with messages is still shown, and so is a
    // failure without messages, as an unknown error.
    if (messages.empty() && ok) return;
    const std::string name = nameOf(command);
    // The first argument is 0 for a successful step that has messages and 2 for a failed one.
    showMessage(ok ? 0 : 2, "Command: \"" + name + "\".",
                messages.empty() ? "An Unknown Error occurred during \"" + name + "\"."
                                 : std::string("The following ") + (ok ? "Messages" : "Errors") +
                                       " occurred during \"" + name + "\":",
                std::string(), messages);
}

void CommandWorkspace::trim() {
    Application* app = Application::current();
    const ApplicationPreferences* preferences = app ? app->preferences() : nullptr;
    // Without an application or its preferences the limit falls back to 50.
    const int limit = preferences ? preferences->undoLimit() : 50;
    // At most one entry goes per call, which matches the single push made before it. With a limit
    // of 0 that entry is the command just pushed, and undo then finds nothing.
    if (int(undoQueue().size()) > limit) undoQueue().pop_front();
}

// ---- the fixture --------------------------------------------------------------------

CommandFixture::CommandFixture(int panelCount, int width, int height) : project(width, height) {
    // Names count up from "A" and the numbers from 1, so two panels become "A" with 1 and "B" with
    // 2.
    for (int i = 0; i < panelCount; ++i) project.addPanel(std::string(1, char('A' + i)), true, uint8_t(i + 1));
    project.save();
    manager = std::make_unique<ProjectPanelManager>(&workspace, &project.project());
    app.setWorkspace(&workspace);
    app.setProjectPanelManager(manager.get(), false);
    // With no panels, uuid("A") would throw, so the project then stays without a current panel.
    if (panelCount > 0) {
        project.project().setCurrentPanelUuid(uuid("A"), false, true);
        workspace.panel() = panel("A");
    }
}

CommandFixture::~CommandFixture() {
    // The application is declared first and so destroyed last. Its pointers to the manager and the
    // workspace are cleared here, while both still exist, and the workspace lets go of its panel
    // before the project goes.
    workspace.panel().reset();
    app.setProjectPanelManager(nullptr, true);
    app.setWorkspace(nullptr);
}

std::shared_ptr<Panel> CommandFixture::panel(const std::string& name) {
    std::shared_ptr<Panel> p = project.project().panelName(name);
    // Throwing ends the test with the name that was asked for, instead of a null pointer turning
    // up later in the test.
    if (!p) throw std::runtime_error("no panel " + name);
    return p;
}

std::string CommandFixture::uuid(const std::string& name) { return panel(name)->uuid(); }

Canvas& CommandFixture::canvas(const std::string& name) {
    // The canvas belongs to the panel, so the reference should not be kept across unload(), which
    // closes it.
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
    // The name is copied and the panel looked up at each call, so the function still works after
    // unload(). It holds the fixture's address and must not outlive it. The default argument puts
    // the quick mask into the record.
    return [this, name] { return commandtest::canvasState(*panel(name)); };
}

void CommandFixture::unload(const std::string& name) {
    std::shared_ptr<Panel> p = panel(name);
    std::string error;
    // Closing the canvas after a failed save could lose its edits, so a failure stops here.
    if (!p->save(error, false, false)) throw std::runtime_error("panel not saved: " + error);
    p->closeCanvas();
}

void CommandFixture::buildScene(const std::string& name) {
    Canvas& c = canvas(name);
    // The scene is built around the canvas's own "Layer 1", so it has to be there under that
    // label.
    const std::string first = c.getLayerViaLabel("Layer 1")->uuid();
    // Adds a layer next to the layer whose uuid is `place`: above it by default, under it with
    // `below`, or inside it, as a group, with `into`.
    auto add = [&](const std::string& label, LayerType type, const std::string& place, bool below, bool into) {
        auto layer = std::make_shared<Layer>(label, type);
        c.addLayer(layer, place, below, into);
        return layer;
    };
    // Locked goes in before Hidden because each lands directly under "Layer 1": the second pushes
    // the first down, which gives Layer 1, Hidden, Locked.
    auto locked = add("Locked", LayerType::Bitmap, first, true, false);
    // Filled before it is locked, so the fill does not depend on what a locked layer accepts.
    locked->fillColorLayer(40, 30, 60, 46, 250, 220, 0, 255);
    locked->setEditable(false);
    auto hidden = add("Hidden", LayerType::Bitmap, first, true, false);
    hidden->fillColorLayer(40, 0, 60, 20, 128, 128, 128, 255);
    hidden->setVisible(false);
    auto title = add("Title", LayerType::Text, first, false, false);
    title->layerText()->insertText("Hi", 0, 2, 0);
    // The matrix is given row by row: 10 and 20 end the first two rows and move the text by that
    // much in x and y, without scaling or turning it.
    title->layerText()->setTransform(G3D::Matrix2D(1, 0, 10, 0, 1, 20, 0, 0, 1));
    auto group = add("Group 1", LayerType::Group, title->uuid(), false, false);
    // Sea goes in before Sky because each new member lands at the top of the group.
    auto sea = add("Sea", LayerType::Bitmap, group->uuid(), false, true);
    sea->fillColorLayer(0, 20, 30, 40, 0, 200, 40, 255);
    auto sky = add("Sky", LayerType::Bitmap, group->uuid(), false, true);
    sky->fillColorLayer(0, 0, 30, 10, 20, 60, 230, 255);
    auto ink = add("Ink", LayerType::Bitmap, group->uuid(), false, false);
    ink->fillColorLayer(4, 4, 20, 12, 220, 20, 20, 255);
    ink->setOpacity(0.8f);
    ink->setBlendType(LayerBlendType::Multiply);
    c.setCurrentLayer(ink, true);
}

void CommandFixture::select(const std::string& name, int x0, int y0, int x1, int y1, uint8_t alpha) {
    Canvas& c = canvas(name);
    std::shared_ptr<Layer> mask = c.getQuickMaskLayer();
    // A mask already on the canvas is reused, so a second call fills into the same layer instead
    // of replacing it.
    if (!mask) {
        mask = std::make_shared<Layer>("Mask");
        c.setQuickMaskLayer(mask);
    }
    mask->fillColorLayer(x0, y0, x1, y1, 255, 0, 0, alpha);
    c.setSelectionMode(CanvasSelectionMode::QuickMask);
}

// ---- records ---------------------------------------------------------------------------

namespace {

// Gives equal sets of tiles an equal iteration order, whatever order they were created in. Only
// the map is rebuilt; the tiles themselves are shared, not copied.
void sortTiles(Layer& layer) {
    Layer::TileMap& tiles = layer.tiles();
    std::vector<std::pair<int, std::shared_ptr<Tile>>> sorted(tiles.begin(), tiles.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // A new map rather than clear(), which may keep the old bucket count and with it a trace of
    // the former size in the iteration order.
    tiles = Layer::TileMap();
    for (auto& [key, tile] : sorted) tiles.emplace(key, std::move(tile));
}

} // namespace

// Works on a copy because sorting the tiles and setting layers would otherwise change the canvas
// under test.
std::string canvasRecord(Canvas& canvas, bool withQuickMask) {
    // A copy keeps the uuids; its current layer and selection are set as the
    // original's, also where they name no layer.
    Canvas copy(canvas, true, true);
    // A copy of a canvas whose stage layer is not in its tree makes one: it
    // is taken out again, so the record says what the canvas holds.
    std::shared_ptr<Layer> stage = canvas.getStageLayer();
    if (!stage || !canvas.hasLayer(stage->uuid())) {
        if (std::shared_ptr<Layer> made = copy.getStageLayer()) copy.removeLayer(made->uuid());
        copy.setStageLayer(stage);
    }
    copy.setCurrentLayer(canvas.getCurrentLayerUuid(), true);
    copy.currentSelectedtLayerUuids() = canvas.currentSelectedtLayerUuids();
    for (const auto& layer : copy.getLayers())
        if (layer) sortTiles(*layer);
    G3D::BinaryOutput out;
    std::string error;
    // An incomplete record could match another incomplete one by chance, so a failure throws.
    if (!copy.streamOut(out, error)) throw std::runtime_error("canvas record: " + error);
    if (std::shared_ptr<Layer> mask = copy.getQuickMaskLayer(); mask && withQuickMask) {
        sortTiles(*mask);
        mask->streamOut(out, error);
    }
    // Written with or without the mask, so a change of mode alone makes records differ.
    out.writeInt32(int32_t(copy.selectionMode()));
    // The tree as links, so that equal labels in different groups count.
    // The root group is made anew at every load: it is named, not its uuid.
    for (const auto& layer : canvas.getLayers()) {
        if (!layer) continue;
        std::shared_ptr<Layer> parent = layer->parent().lock();
        out.writeString(layer->uuid());
        // A layer without a parent gives an empty string, a top-level one "<root>" and a group
        // member the group's uuid. Moving Sea out of Group 1 therefore changes the record even
        // where the order of layers stays the same.
        out.writeString(!parent ? std::string() : parent == canvas.getRootLayerGroup() ? "<root>" : parent->uuid());
    }
    // The length is passed explicitly because the record may contain zero bytes, which would end a
    // plain C string.
    return std::string(reinterpret_cast<const char*>(out.getCArray()), size_t(out.size()));
}

std::string canvasState(Panel& panel, bool withQuickMask) {
    Canvas* canvas = panel.canvas(true);
    std::ostringstream size;
    // The panel's own size leads the record, as in "64x48;", so a resize shows even where there is
    // no canvas.
    size << panel.canvasWidth() << "x" << panel.canvasHeight() << ";";
    return size.str() + (canvas ? canvasRecord(*canvas, withQuickMask) : std::string("<no canvas>"));
}

testing::AssertionResult sameRecord(const std::string& expected, const std::string& actual) {
    if (expected == actual) return testing::AssertionSuccess();
    // Counts the equal leading bytes. "abcd" against "abXd" gives 2; where one record is the start
    // of the other, as "abc" of "abcde", it gives the shorter length, 3, and the sizes tell the
    // rest.
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    return testing::AssertionFailure() << "records differ from byte " << at << " (sizes " << expected.size() << " and "
                                       << actual.size() << ")";
}

// ---- the round trip -----------------------------------------------------------------------

RoundTrip exactUndoRedo(CommandWorkspace& workspace, const std::function<std::shared_ptr<Command>()>& make,
                        const std::function<std::string()>& state, Expect expect) {
    RoundTrip trip;
    // Built first: what the test sets up for it counts as the state before.
    trip.command = make();
    trip.before = state();
    const std::string name = trip.command ? nameOf(*trip.command) : std::string("<none>");
    // A null command is ignored here, so `executed` equals `before` and Expect::Changes reports
    // it.
    workspace.runCommand(trip.command, "");
    trip.executed = state();
    // Acts on the newest queue entry, which is the command just run. If it is not undoable, the
    // state stays as executed and the comparison of `undone` fails.
    workspace.undoCommand();
    trip.undone = state();
    workspace.redoCommand();
    trip.redone = state();
    // The second undo finds commands whose redo rebuilds something that their undo no longer
    // recognises, such as a layer under a new uuid.
    workspace.undoCommand();
    trip.undoneAgain = state();
    // These checks do not stop the test, so each failing step is reported and the caller still
    // gets the states. The document ends as it was before, with the command on the redo queue.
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
    // The undo point has to be recorded before the edit; taken afterwards, it would capture the
    // edited state and undo would bring back nothing.
    record();
    edit();
    // The callback returns no command, so the newest undo entry is taken as the one it recorded.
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

std::array<int, 4> pixelOf(const Layer& layer, int x, int y) {
    const unsigned char* p = layer.getPixel(x, y);
    return p ? std::array<int, 4>{p[0], p[1], p[2], p[3]} : std::array<int, 4>{0, 0, 0, 0};
}

std::vector<std::string> layerTree(Canvas& canvas) {
    std::vector<std::string> rows;
    for (const auto& layer : canvas.getLayers()) {
        if (!layer) continue;
        int depth = 0;
        // Counts the groups between the layer and the root, which is not counted itself: Group 1
        // has depth 0 and Sky depth 1, which gives "  Sky".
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

std::vector<std::string> pictureNotices(const FakeWorkspace& workspace) {
    std::vector<std::string> kept;
    // Searching backwards from position 0 can match only at the start, so the first two kinds may
    // have more text after the name, while the panel notice has to match as a whole.
    for (const std::string& notice : workspace.notices())
        if (notice.rfind("generateLayerPreview", 0) == 0 || notice.rfind("updateCanvasLayer", 0) == 0 ||
            notice == "generatePanelPreview")
            kept.push_back(notice);
    return kept;
}

} // namespace commandtest
