#pragma once
#include "Workspace.h"
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

// The workspace of the program's tests. Messages are recorded and answered
// from a script instead of shown; commands go into the undo queue, run by a
// runner the test may set; notices are counted.
class FakeWorkspace : public Workspace {
public:
    struct Message {
        int kind;
        std::string title, text, detailed, informative;
    };

    FakeWorkspace();
    ~FakeWorkspace() override;

    QWidget* contentWidget() override;
    QWidget* qWidget() override;
    using Workspace::generateLayerPreview;
    // The base thumbnail at 50 x 30.
    bool generateLayerPreview(std::shared_ptr<Layer>& layer) override;
    bool generatePanelPreview(std::shared_ptr<Panel>& panel, bool flag) override;
    bool generatePanelStageLayer(std::shared_ptr<Panel>& panel) override;
    int showMessage(int kind, const std::string& title, const std::string& text, const std::string& detailed,
                    const std::string& informative) override;
    int showMessage(int kind, const std::string& title, const std::string& text) override;
    void updateGL() override { note("updateGL"); }
    void updateViewport(bool refreshOnly) override { note(refreshOnly ? "updateViewport(true)" : "updateViewport"); }
    void updateUI() override { note("updateUI"); }
    void updateCanvasTile(Canvas* canvas, int key) override;
    void updateCanvasTiles(Canvas* canvas, const std::unordered_set<int>& keys) override;
    void updateCanvasLayer(Canvas* canvas, std::shared_ptr<Layer> layer) override;
    void updateCanvasAll(Canvas* canvas) override;
    void completeTools(bool stopPlayback) override { note(stopPlayback ? "completeTools(true)" : "completeTools"); }
    void cancelTools() override { note("cancelTools"); }
    // Move the newest entry between the queues; the test's runner, when set,
    // is not involved.
    void undoCommand() override;
    void redoCommand() override;
    void addUndoCommand(std::shared_ptr<Command> command, std::string mergeKey) override;
    void runCommand(std::shared_ptr<Command> command, std::string mergeKey) override;

    // Answers of showMessage, in order; `defaultAnswer` once they run out.
    std::deque<int> answers;
    int defaultAnswer = 1;
    // Runs each command given to runCommand before it is queued.
    std::function<void(const std::shared_ptr<Command>&)> runner;
    bool panelPreviewResult = true;

    std::vector<Message> messages() const;
    int count(const std::string& notice) const;
    std::unordered_set<int> updatedTiles() const;
    std::vector<std::string> mergeKeys() const;
    // Every notice in the order given; a layer's notices name its uuid
    // ("updateCanvasLayer <uuid>").
    std::vector<std::string> notices() const;
    void clearNotices();

private:
    void note(const std::string& notice, const std::string& detail = std::string());

    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
    std::map<std::string, int> m_counts;
    std::vector<std::string> m_notices;
    std::unordered_set<int> m_tiles;
    std::vector<std::string> m_mergeKeys;
    std::unique_ptr<QWidget> m_widget;
};
