#include "FakeWorkspace.h"
#include "Layer.h"
#include <QWidget>

FakeWorkspace::FakeWorkspace() = default;

FakeWorkspace::~FakeWorkspace() = default;

QWidget* FakeWorkspace::contentWidget() { return qWidget(); }

QWidget* FakeWorkspace::qWidget() {
    if (!m_widget) m_widget = std::make_unique<QWidget>();
    return m_widget.get();
}

bool FakeWorkspace::generateLayerPreview(std::shared_ptr<Layer>& layer) {
    note("generateLayerPreview", layer ? layer->uuid() : std::string());
    return Workspace::generateLayerPreview(layer, 50, 30, 1.0f);
}

bool FakeWorkspace::generatePanelPreview(std::shared_ptr<Panel>&, bool) {
    note("generatePanelPreview");
    return panelPreviewResult;
}

bool FakeWorkspace::generatePanelStageLayer(std::shared_ptr<Panel>&) {
    note("generatePanelStageLayer");
    return false;
}

int FakeWorkspace::showMessage(int kind, const std::string& title, const std::string& text, const std::string& detailed,
                               const std::string& informative) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back({kind, title, text, detailed, informative});
    if (answers.empty()) return defaultAnswer;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

int FakeWorkspace::showMessage(int kind, const std::string& title, const std::string& text) {
    return showMessage(kind, title, text, std::string(), std::string());
}

void FakeWorkspace::updateCanvasTile(Canvas*, int key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_counts["updateCanvasTile"];
    m_tiles.insert(key);
}

void FakeWorkspace::updateCanvasTiles(Canvas*, const std::unordered_set<int>& keys) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_counts["updateCanvasTiles"];
    m_tiles.insert(keys.begin(), keys.end());
}

void FakeWorkspace::updateCanvasLayer(Canvas*, std::shared_ptr<Layer> layer) {
    note("updateCanvasLayer", layer ? layer->uuid() : std::string());
}

void FakeWorkspace::updateCanvasAll(Canvas*) { note("updateCanvasAll"); }

void FakeWorkspace::undoCommand() {
    note("undoCommand");
    if (undoQueue().empty()) return;
    redoQueue().push_back(undoQueue().back());
    undoQueue().pop_back();
}

void FakeWorkspace::redoCommand() {
    note("redoCommand");
    if (redoQueue().empty()) return;
    undoQueue().push_back(redoQueue().back());
    redoQueue().pop_back();
}

void FakeWorkspace::addUndoCommand(std::shared_ptr<Command> command, std::string mergeKey) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mergeKeys.push_back(mergeKey);
    }
    undoQueue().push_back(std::move(command));
    redoQueue().clear();
}

void FakeWorkspace::runCommand(std::shared_ptr<Command> command, std::string mergeKey) {
    note("runCommand");
    if (runner) runner(command);
    addUndoCommand(std::move(command), std::move(mergeKey));
}

std::vector<FakeWorkspace::Message> FakeWorkspace::messages() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

int FakeWorkspace::count(const std::string& notice) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_counts.find(notice);
    return it == m_counts.end() ? 0 : it->second;
}

std::unordered_set<int> FakeWorkspace::updatedTiles() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tiles;
}

std::vector<std::string> FakeWorkspace::mergeKeys() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mergeKeys;
}

void FakeWorkspace::note(const std::string& notice, const std::string& detail) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_counts[notice];
    m_notices.push_back(detail.empty() ? notice : notice + " " + detail);
}

std::vector<std::string> FakeWorkspace::notices() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_notices;
}

void FakeWorkspace::clearNotices() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_notices.clear();
}
