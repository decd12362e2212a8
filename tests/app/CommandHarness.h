// The command test harness: a workspace that runs commands as the program's
// does, a saved project with a panel manager behind a fake application, and
// the execute / undo / redo / undo round trip that compares the document's
// records byte for byte.
//
// A command test builds its command on the fixture's project and hands it
// to exactUndoRedo:
//
//     CommandFixture f;                       // panels "A" and "B"
//     auto trip = exactUndoRedo(f.workspace,
//         [&] { return std::make_shared<NewLayerCommand>(f.uuid("A")); },
//         f.canvasState("A"));
//
// The state callable reads what the command may change; canvasState reads
// the panel's canvas record (Canvas::streamOut) with its quick mask,
// selection mode and the panel's canvas size.
#pragma once
#include "../core/LogCapture.h"
#include "Command.h"
#include "FakeApplication.h"
#include "FakeWorkspace.h"
#include "ProgressIndicator.h"
#include "TestProject.h"
#include <gtest/gtest.h>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Canvas;
class Layer;
class Panel;
class ProjectPanelManager;

namespace commandtest {

// Runs commands the way the program's workspace does: exec (with a
// recording progress indicator when the command asks for progress), then
// onto the undo queue with its key, trimmed to the undo limit, the redo
// queue emptied; an undo point gets captureUndo instead of exec. Undo
// refuses a command that is not undoable. A failed step or its messages are
// shown (recorded by the fake) as the program shows them.
class CommandWorkspace : public FakeWorkspace {
public:
    void runCommand(std::shared_ptr<Command> command, std::string mergeKey) override;
    void addUndoCommand(std::shared_ptr<Command> command, std::string mergeKey) override;
    void undoCommand() override;
    void redoCommand() override;

    std::string newestUndoName();

private:
    enum class Step { Exec, Undo, Redo };
    // Undo or redo of the newest entry of `from`, which then goes to `to`.
    void move(std::deque<std::shared_ptr<Command>>& from, std::deque<std::shared_ptr<Command>>& to, Step step);
    void report(Command& command, Step step);
    void trim();
};

// What a progress indicator was told, in order.
class ProgressRecorder : public ProgressIndicator {
public:
    void setLabel(const std::string& label) override { labels.push_back(label); }
    void setProgress(int value) override { values.push_back(m_progress = value); }
    void setProgressMin(int value) override { m_min = value; }
    void setProgressMax(int value) override { m_max = value; }
    int progress() override { return m_progress; }
    int progressMin() override { return m_min; }
    int progressMax() override { return m_max; }
    void setSuccess(bool) override {}
    void appendError(const std::string&) override {}

    std::vector<std::string> labels;
    std::vector<int> values;

private:
    int m_progress = 0, m_min = 0, m_max = 0;
};

// A saved project with panels "A" and "B" (64 x 48, "Layer 1" over the
// stage layer), its panel manager installed in a fake application whose
// workspace is a CommandWorkspace showing panel "A". Panels are loaded.
class CommandFixture {
public:
    explicit CommandFixture(int panelCount = 2, int width = 64, int height = 48);
    ~CommandFixture();

    std::shared_ptr<Panel> panel(const std::string& name);
    std::string uuid(const std::string& name);
    Canvas& canvas(const std::string& name);
    // The layer of the panel's canvas with that label.
    std::shared_ptr<Layer> layer(const std::string& panelName, const std::string& label);
    std::function<std::string()> canvasState(const std::string& name);
    // Closes the panel's canvas after saving it, so that the next command
    // step loads it again.
    void unload(const std::string& name);

    // Gives the panel's canvas a tree of every kind of layer, top first:
    //   Ink        bitmap, red 4..20 x 4..12, opacity 0.8, multiply
    //   Group 1    group holding
    //     Sky      bitmap, blue 0..30 x 0..10
    //     Sea      bitmap, green 0..30 x 20..40
    //   Title      text layer "Hi" at (10, 20)
    //   Layer 1    the panel's first layer
    //   Hidden     bitmap, hidden, grey 40..60 x 0..20
    //   Locked     bitmap, locked, yellow 40..60 x 30..46
    //   Stage      the stage layer
    // Ink is current and the only selected layer.
    void buildScene(const std::string& name);
    // A selection in the quick mask: rectangle x0..x1 x y0..y1 at `alpha`.
    void select(const std::string& name, int x0, int y0, int x1, int y1, uint8_t alpha = 255);

    FakeApplication app;
    CommandWorkspace workspace;
    TestProject project;
    std::unique_ptr<ProjectPanelManager> manager;
    LogCapture log;
};

// The canvas record, with the quick mask, the selection mode and the layer
// tree. Tile maps are unordered, so each layer's tiles are written in key
// order: their order is not part of the document. The quick mask is not
// saved with the panel: compare without it across a reload.
std::string canvasRecord(Canvas& canvas, bool withQuickMask = true);
std::string canvasState(Panel& panel, bool withQuickMask = true);

struct RoundTrip {
    std::string before, executed, undone, redone, undoneAgain;
    std::shared_ptr<Command> command;
};

enum class Expect { Changes, NoChange };

// The thumbnail, layer and panel picture notices the workspace was given, in order.
std::vector<std::string> pictureNotices(const FakeWorkspace& workspace);

// Builds the command (with whatever the test sets up for it), reads the
// state, runs the command through the workspace, then undo, redo and undo
// again: undo gives back `before` exactly and redo `executed` exactly.
RoundTrip exactUndoRedo(CommandWorkspace& workspace, const std::function<std::shared_ptr<Command>()>& make,
                        const std::function<std::string()>& state, Expect expect = Expect::Changes);

// The same for an edit made directly after recording an undo point.
RoundTrip exactUndoRedoOfEdit(CommandWorkspace& workspace, const std::function<void()>& record,
                              const std::function<void()>& edit, const std::function<std::string()>& state);

// Equal records, or where they first differ.
testing::AssertionResult sameRecord(const std::string& expected, const std::string& actual);

// A layer's pixel as R, G, B, A; transparent black where it has no tile.
std::array<int, 4> pixelOf(const Layer& layer, int x, int y);

// Layer labels of the canvas in drawing order, top first, a group's
// members indented by two blanks per level.
std::vector<std::string> layerTree(Canvas& canvas);

std::string nameOf(Command& command);

} // namespace commandtest
